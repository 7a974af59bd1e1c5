/*
 * Binds the names of the calendar colours, the common calendar and the date-time picker to their
 * accessors, and settles which values go out as dates. The common calendar's bindings serve the
 * month calendar too, since its adapter and the picker's both extend the common one. A struct of
 * using-declarations opens the protected members, and a specialization for one event parameter
 * turns a number into a date. That specialization stands ahead of the bindings because C++ wants
 * it declared before the first use that would instantiate the general template.
 */
#include "adapters/zelcomctrls_calendar.h"

// The picker's OnUserInput hands its DateAndTime (a TDateTime, which is a double) to listeners as
// a date; what they leave there goes back as a number.
template <>
struct zel::EventParamView<TDateTimePickerClassInfo, &TDateTimePicker::GetOnUserInput, 2> {
    using Type = zel::TzelDate;
};

namespace {
// The common calendar's members are protected: the adapter reaches them through this struct.
struct TCommonCalendarAccess : TCommonCalendar {
    using TCommonCalendar::GetCalColors;
    using TCommonCalendar::SetCalColors;
    using TCommonCalendar::GetCalendarHandle;
    using TCommonCalendar::GetCalExceptionClass;
    using TCommonCalendar::SetCalExceptionClass;
    using TCommonCalendar::GetDate;
    using TCommonCalendar::SetDate;
    using TCommonCalendar::GetDateTime;
    using TCommonCalendar::SetDateTime;
    using TCommonCalendar::GetEndDate;
    using TCommonCalendar::SetEndDate;
    using TCommonCalendar::GetFirstDayOfWeek;
    using TCommonCalendar::SetFirstDayOfWeek;
    using TCommonCalendar::GetMaxDate;
    using TCommonCalendar::SetMaxDate;
    using TCommonCalendar::GetMaxSelectRange;
    using TCommonCalendar::SetMaxSelectRange;
    using TCommonCalendar::GetMinDate;
    using TCommonCalendar::SetMinDate;
    using TCommonCalendar::GetMonthDelta;
    using TCommonCalendar::SetMonthDelta;
    using TCommonCalendar::GetMultiSelect;
    using TCommonCalendar::SetMultiSelect;
    using TCommonCalendar::GetShowToday;
    using TCommonCalendar::SetShowToday;
    using TCommonCalendar::GetShowTodayCircle;
    using TCommonCalendar::SetShowTodayCircle;
    using TCommonCalendar::GetWeekNumbers;
    using TCommonCalendar::SetWeekNumbers;
    using TCommonCalendar::GetOnGetMonthInfo;
    using TCommonCalendar::SetOnGetMonthInfo;
};
using A = TCommonCalendarAccess;
}  // namespace

// These accessors are named on the class itself, without an access struct, unlike those of the
// common calendar below.
void TMonthCalColorsClassInfo::Members(TzelMembers<TMonthCalColorsClassInfo, TMonthCalColors>& m) {
    m.Property<&TMonthCalColors::GetBackColor, &TMonthCalColors::SetBackColor>("BackColor");
    m.Property<&TMonthCalColors::GetTextColor, &TMonthCalColors::SetTextColor>("TextColor");
    m.Property<&TMonthCalColors::GetTitleBackColor, &TMonthCalColors::SetTitleBackColor>("TitleBackColor");
    m.Property<&TMonthCalColors::GetTitleTextColor, &TMonthCalColors::SetTitleTextColor>("TitleTextColor");
    m.Property<&TMonthCalColors::GetMonthBackColor, &TMonthCalColors::SetMonthBackColor>("MonthBackColor");
    m.Property<&TMonthCalColors::GetTrailingTextColor, &TMonthCalColors::SetTrailingTextColor>("TrailingTextColor");
}

// A using-declaration names the base class's own member, so &A::GetDate is a pointer to a member
// of TCommonCalendar. It works on any TCommonCalendar object without a cast, and no
// TCommonCalendarAccess object has to exist. Another protected member needs its using line in that
// struct first, or its address cannot be taken here.
void TCommonCalendarClassInfo::Members(TzelMembers<TCommonCalendarClassInfo, TCommonCalendar>& m) {
    m.Property<&A::GetCalColors, &A::SetCalColors>("CalColors");
    m.Property<&A::GetCalendarHandle>("CalendarHandle");  // a 4-byte buffer: the calendar's window
    m.Property<&A::GetCalExceptionClass, &A::SetCalExceptionClass>("CalExceptionClass");
    // Date goes through the plain getter and gives a number, while DateTime below wraps the
    // getter's result in TzelDate. With the calendar at midnight on 1 January 2000, Date reads as
    // 36526 and DateTime as that date. The wrapping lambda calls through a member pointer because
    // a direct c.GetDateTime() would be refused, the member being protected.
    m.Property<&A::GetDate, &A::SetDate>("Date");
    // Read as a date-time Variant; written from any Variant that converts to a number.
    m.Property<[](TCommonCalendar& c) { return zel::TzelDate{(c.*&A::GetDateTime)()}; }, &A::SetDateTime>("DateTime");
    m.Property<&A::GetEndDate, &A::SetEndDate>("EndDate");
    m.Property<&A::GetFirstDayOfWeek, &A::SetFirstDayOfWeek>("FirstDayOfWeek");
    m.Property<&A::GetMaxDate, &A::SetMaxDate>("MaxDate");
    m.Property<&A::GetMaxSelectRange, &A::SetMaxSelectRange>("MaxSelectRange");
    m.Property<&A::GetMinDate, &A::SetMinDate>("MinDate");
    m.Property<&A::GetMonthDelta, &A::SetMonthDelta>("MonthDelta");
    m.Property<&A::GetMultiSelect, &A::SetMultiSelect>("MultiSelect");
    m.Property<&A::GetShowToday, &A::SetShowToday>("ShowToday");
    m.Property<&A::GetShowTodayCircle, &A::SetShowTodayCircle>("ShowTodayCircle");
    m.Property<&A::GetWeekNumbers, &A::SetWeekNumbers>("WeekNumbers");
    m.Event<&A::GetOnGetMonthInfo, &A::SetOnGetMonthInfo>("OnGetMonthInfo");
}

// DateTime, Date, MinDate, MaxDate and CalColors have no line here: the common calendar's adapter
// binds them, and the picker's descriptors just change their visibility.
void TDateTimePickerClassInfo::Members(TzelMembers<TDateTimePickerClassInfo, TDateTimePicker>& m) {
    m.Property<&TDateTimePicker::GetDroppedDown>("DroppedDown");
    m.Property<&TDateTimePicker::GetCalAlignment, &TDateTimePicker::SetCalAlignment>("CalAlignment");
    // Time uses the plain getter, without the TzelDate wrapping that DateTime gets.
    m.Property<&TDateTimePicker::GetTime, &TDateTimePicker::SetTime>("Time");
    m.Property<&TDateTimePicker::GetShowCheckbox, &TDateTimePicker::SetShowCheckbox>("ShowCheckbox");
    m.Property<&TDateTimePicker::GetChecked, &TDateTimePicker::SetChecked>("Checked");
    m.Property<&TDateTimePicker::GetDateFormat, &TDateTimePicker::SetDateFormat>("DateFormat");
    m.Property<&TDateTimePicker::GetDateMode, &TDateTimePicker::SetDateMode>("DateMode");
    m.Property<&TDateTimePicker::GetKind, &TDateTimePicker::SetKind>("Kind");
    m.Property<&TDateTimePicker::GetParseInput, &TDateTimePicker::SetParseInput>("ParseInput");
    m.Event<&TDateTimePicker::GetOnCloseUp, &TDateTimePicker::SetOnCloseUp>("OnCloseUp");
    m.Event<&TDateTimePicker::GetOnChange, &TDateTimePicker::SetOnChange>("OnChange");
    m.Event<&TDateTimePicker::GetOnDropDown, &TDateTimePicker::SetOnDropDown>("OnDropDown");
    // The getter named here is part of the key of the EventParamView specialization above, along
    // with the adapter class and the number 2. Counted from zero, 2 is the third of Sender,
    // UserString, DateAndTime and AllowChange. If the getter or the order of the parameters
    // changes, the key has to follow, or DateAndTime loses its view as a date.
    m.Event<&TDateTimePicker::GetOnUserInput, &TDateTimePicker::SetOnUserInput>("OnUserInput");
}
