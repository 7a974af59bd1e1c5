// Adapters of the ComCtrls unit's calendars: the calendar colours, the common calendar (the base
// of the month calendar's and the date-time picker's adapters), the month calendar and the
// date-time picker. Date, EndDate, MinDate and MaxDate travel as plain floating-point Variants,
// DateTime as a date-time Variant; all are assigned from the Variant converted to a number.
#pragma once

#include "adapters/zelclasses.h"
#include "adapters/zelcontrols.h"
#include "platform/comctrls_datetimepicker.h"

// An exception class travels as the address of its record; one that comes back must be a record
// the library knows (ExceptClassFromAddress refuses a class of the object model and anything else).
template <>
struct zel::TzelValue<ExceptClass> : zel::TzelDirect<ExceptClass> {
    // The address is itself the value, so the second argument goes unused and nothing has to be
    // stored for the caller. The Variant carries a bare address.
    static Variant ToVariant(ExceptClass v, void*) { return Variant::FromAddress(v); }
    // The check is needed on this side alone: an address coming in may be any number, while a
    // value going out already has the type ExceptClass. An assignment to CalExceptionClass passes
    // through here before the setter gets it.
    static ExceptClass FromVariant(const Variant& v) { return ExceptClassFromAddress(v.AsAddress()); }
};

// Extends the adapter of TPersistent, not that of a window control: the colours are a part of a
// calendar, reached through its CalColors property.
class TMonthCalColorsClassInfo : public TzelAdapter<TMonthCalColorsClassInfo, TMonthCalColors, TPersistentClassInfo> {
    ZEL_CLASS(TMonthCalColorsClassInfo, TPersistentClassInfo)
public:
    // The six properties are all rw/publ, and each has a getter and setter pair in Members under
    // the same name.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "BackColor rw/publ · TextColor rw/publ · TitleBackColor rw/publ · TitleTextColor rw/publ · "
            "MonthBackColor rw/publ · TrailingTextColor rw/publ",
        .Constructors = "Create(AOwner)",
    };
    static void Members(TzelMembers<TMonthCalColorsClassInfo, TMonthCalColors>& m);
};

// Holds the bindings that the month calendar's and the picker's adapters share, so a change here
// reaches both.
class TCommonCalendarClassInfo : public TzelAdapter<TCommonCalendarClassInfo, TCommonCalendar, TWinControlClassInfo> {
    ZEL_CLASS(TCommonCalendarClassInfo, TWinControlClassInfo)
public:
    // Every entry here is marked prot. A derived adapter raises the ones it exposes with an entry
    // such as ~MinDate -> publ, and a member it leaves out keeps the mark given here. MonthDelta,
    // for example, is raised by neither of the two.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "CalColors rw/prot · CalendarHandle r/prot · CalExceptionClass rw/prot · Date rw/prot · "
            "DateTime rw/prot · EndDate rw/prot · FirstDayOfWeek rw/prot · MaxDate rw/prot · "
            "MaxSelectRange rw/prot · MinDate rw/prot · MonthDelta rw/prot · MultiSelect rw/prot · "
            "ShowToday rw/prot · ShowTodayCircle rw/prot · WeekNumbers rw/prot",
        .Events = "OnGetMonthInfo(Sender,Month,MonthBoldInfo)/prot",
    };
    // Defined in the .cpp file because its bindings need the struct that opens the protected
    // members, and that struct is local to the file.
    static void Members(TzelMembers<TCommonCalendarClassInfo, TCommonCalendar>& m);
};

class TMonthCalendarClassInfo : public TzelAdapter<TMonthCalendarClassInfo, TMonthCalendar, TCommonCalendarClassInfo> {
    ZEL_CLASS(TMonthCalendarClassInfo, TCommonCalendarClassInfo)
public:
    // The tilde entries draw on two levels: Date and WeekNumbers come from the common calendar's
    // adapter, Align and TabStop from the adapters above it. DateTime is not among them, so it
    // stays prot for a month calendar, while the picker makes it public.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~AutoSize -> publ · ~BorderWidth -> publ · ~BiDiMode -> publ · "
            "~CalColors -> publ · ~Constraints -> publ · ~MultiSelect -> publ · ~Date -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · ~EndDate -> publ · "
            "~FirstDayOfWeek -> publ · ~Font -> publ · ~ImeMode -> publ · ~ImeName -> publ · ~MaxDate -> publ · "
            "~MaxSelectRange -> publ · ~MinDate -> publ · ~ParentBiDiMode -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · ~ShowToday -> publ · "
            "~ShowTodayCircle -> publ · ~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ · "
            "~WeekNumbers -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnGetMonthInfo -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    // Every descriptor entry above has a tilde, so there is nothing to bind and the parameter
    // stays unnamed. An entry without a tilde would need its binding here.
    static void Members(TzelMembers<TMonthCalendarClassInfo, TMonthCalendar>&) {}
};

// Takes its date members from the common calendar's adapter and adds those of the drop-down, the
// check box and the text input.
class TDateTimePickerClassInfo
    : public TzelAdapter<TDateTimePickerClassInfo, TDateTimePicker, TCommonCalendarClassInfo> {
    ZEL_CLASS(TDateTimePickerClassInfo, TCommonCalendarClassInfo)
public:
    // Entries without a tilde are the picker's own and are bound in Members: nine properties and
    // four events. DroppedDown is the one marked r and has a getter alone. The order of the names
    // in OnUserInput counts: DateAndTime is at index 2 from zero, the index for which its view as
    // a date is declared.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~DateTime -> public · DroppedDown r · ~Anchors -> publ · ~BiDiMode -> publ · CalAlignment rw/publ · "
            "~CalColors -> publ · ~Constraints -> publ · ~Date -> publ · Time rw/publ · ShowCheckbox rw/publ · "
            "Checked rw/publ · ~Color -> publ · DateFormat rw/publ · DateMode rw/publ · ~DragCursor -> publ · "
            "~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · ~Font -> publ · ~ImeMode -> publ · "
            "~ImeName -> publ · Kind rw/publ · ~MaxDate -> publ · ~MinDate -> publ · ParseInput rw/publ · "
            "~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · OnCloseUp(Sender)/publ · OnChange(Sender)/publ · ~OnContextPopup -> publ · "
            "OnDropDown(Sender)/publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · ~OnKeyDown -> publ · "
            "~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · "
            "OnUserInput(Sender,UserString,DateAndTime,AllowChange)/publ",
    };
    static void Members(TzelMembers<TDateTimePickerClassInfo, TDateTimePicker>& m);
};
