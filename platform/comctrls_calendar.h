// Calendars of the ComCtrls unit: the calendar colours, the base every calendar shares (a date or
// a range of dates kept within limits, the first day of the week, bold days asked of the
// application) and the month calendar, which shows as many months as fit and is chosen in by the
// mouse and the keys. "Today" comes from the window system's clock.
#pragma once

#include <cstdint>

#include "platform/comctrls_common.h"

class TCommonCalendar;

// ---------------------------------------------------------------------------------------------
// "Today" and "now" on the window system's clock: on the virtual clock, the date it was set to
// (SetVirtualClockDate) and the time that passed on it since; on the real clock, the machine's
// local date and time. So no test ever sees the real date.
TDateTime WindowSystemNow();
void SetVirtualClockDate(TDateTime Value);

// ---------------------------------------------------------------------------------------------
// Exception classes as values. The library's exceptions are C++ classes, so a class a calendar is
// told to raise is the record of one: its name and how to raise it. Records are made once per
// class (ExceptClassOf) and known from then on, so an address that comes back can be checked.

struct TExceptClassRec {
    const char* Name;
    void (*Raise)(const String& Message);  // throws the class's exception
};
using ExceptClass = const TExceptClassRec*;

void RegisterExceptClass(ExceptClass Class);
template <class E>
ExceptClass ExceptClassOf(const char* Name) {
    static_assert(std::is_base_of_v<Exception, E>);
    static const TExceptClassRec Rec{Name, [](const String& Message) { throw E(Message); }};
    static const bool Known = (RegisterExceptClass(&Rec), true);
    (void)Known;
    return &Rec;
}
// The exception class at an address: EInvalidCast "Class <name> is not an exception class" for a
// class of the object model, EInvalidPointer for anything else; 0 is refused as well.
ExceptClass ExceptClassFromAddress(std::uintptr_t Address);

// The calendars' own errors: the month calendar raises EMonthCalError, the date-time picker
// EDateTimeError, unless told another class.
ZEL_DECLARE_EXCEPTION(ECommonCalendarError, Exception);
ZEL_DECLARE_EXCEPTION(EMonthCalError, ECommonCalendarError);
ZEL_DECLARE_EXCEPTION(EDateTimeError, ECommonCalendarError);

// ---------------------------------------------------------------------------------------------
// TMonthCalColors: the colours a calendar paints with; a change repaints the calendar.

class TMonthCalColors : public TPersistent {
    ZEL_CLASS(TMonthCalColors, TPersistent)
public:
    explicit TMonthCalColors(TCommonCalendar* AOwner = nullptr);
    static void Publish(TClassBuilder<TMonthCalColors>& c);
    void Assign(TPersistent* Source) override;

    TColor GetBackColor() const noexcept { return FColors[ccBack]; }
    void SetBackColor(TColor Value) { SetColor(ccBack, Value); }
    TColor GetTextColor() const noexcept { return FColors[ccText]; }
    void SetTextColor(TColor Value) { SetColor(ccText, Value); }
    TColor GetTitleBackColor() const noexcept { return FColors[ccTitleBack]; }
    void SetTitleBackColor(TColor Value) { SetColor(ccTitleBack, Value); }
    TColor GetTitleTextColor() const noexcept { return FColors[ccTitleText]; }
    void SetTitleTextColor(TColor Value) { SetColor(ccTitleText, Value); }
    TColor GetMonthBackColor() const noexcept { return FColors[ccMonthBack]; }
    void SetMonthBackColor(TColor Value) { SetColor(ccMonthBack, Value); }
    TColor GetTrailingTextColor() const noexcept { return FColors[ccTrailingText]; }
    void SetTrailingTextColor(TColor Value) { SetColor(ccTrailingText, Value); }

protected:
    TPersistent* GetOwner() override;

private:
    enum TCalColor : int { ccBack, ccText, ccTitleBack, ccTitleText, ccMonthBack, ccTrailingText, ccCount };
    void SetColor(TCalColor Index, TColor Value);
    TCommonCalendar* FOwner;
    TColor FColors[ccCount];
};

// ---------------------------------------------------------------------------------------------
// TCommonCalendar: what the month calendar and the date-time picker share. A date (with its
// time of day in DateTime), with MultiSelect a range Date..EndDate of at most MaxSelectRange
// days, kept within MinDate..MaxDate (0: no limit). A date that is NaN, infinite, outside the
// calendar or outside the limits raises the CalExceptionClass error and changes nothing; while
// a form loads the values are kept and checked together in Loaded.

ZEL_ENUM(TCalDayOfWeek, Byte, dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday,
         dowLocaleDefault)
using TOnGetMonthInfoEvent = TClosure<void(TObject* Sender, Cardinal Month, Cardinal& MonthBoldInfo)>;

class TCommonCalendar : public TWinControl {
    ZEL_CLASS(TCommonCalendar, TWinControl)
public:
    explicit TCommonCalendar(TComponent* AOwner);
    ~TCommonCalendar() override;
    static void Publish(TClassBuilder<TCommonCalendar>& c);

    // The days of a month (1..12) that the application shows bold: bit N - 1 for day N.
    Cardinal MonthBoldInfo(Word Month);
    // The first day of the week as 1 (Sunday) .. 7 (Saturday), the locale's for dowLocaleDefault.
    Integer FirstWeekDay() const noexcept;
    // Whether a day may be chosen: within the calendar and the limits.
    bool DayAllowed(TDateTime Day) const noexcept;
    TDateTime Today() const { return DateOf(WindowSystemNow()); }

protected:
    // Protected in the library's sense: the ready classes publish them.
    TMonthCalColors* GetCalColors() const noexcept { return FCalColors; }
    void SetCalColors(TMonthCalColors* Value) { FCalColors->Assign(Value); }
    virtual HWND GetCalendarHandle();
    ExceptClass GetCalExceptionClass() const noexcept { return FCalExceptionClass; }
    void SetCalExceptionClass(ExceptClass Value);
    TDateTime GetDate() const noexcept { return DateOf(FDateTime); }
    void SetDate(TDateTime Value);
    TDateTime GetDateTime() const noexcept { return FDateTime; }
    void SetDateTime(TDateTime Value);
    TDateTime GetEndDate() const noexcept { return FMultiSelect ? FEndDate : GetDate(); }
    void SetEndDate(TDateTime Value);
    TCalDayOfWeek GetFirstDayOfWeek() const noexcept { return FFirstDayOfWeek; }
    void SetFirstDayOfWeek(TCalDayOfWeek Value);
    TDateTime GetMaxDate() const noexcept { return FMaxDate; }
    void SetMaxDate(TDateTime Value);
    Integer GetMaxSelectRange() const noexcept { return FMaxSelectRange; }
    void SetMaxSelectRange(Integer Value);
    TDateTime GetMinDate() const noexcept { return FMinDate; }
    void SetMinDate(TDateTime Value);
    Integer GetMonthDelta() const noexcept { return FMonthDelta; }
    void SetMonthDelta(Integer Value);
    bool GetMultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool GetShowToday() const noexcept { return FShowToday; }
    void SetShowToday(bool Value);
    bool GetShowTodayCircle() const noexcept { return FShowTodayCircle; }
    void SetShowTodayCircle(bool Value);
    bool GetWeekNumbers() const noexcept { return FWeekNumbers; }
    void SetWeekNumbers(bool Value);
    TOnGetMonthInfoEvent GetOnGetMonthInfo() const noexcept { return FOnGetMonthInfo; }
    void SetOnGetMonthInfo(TOnGetMonthInfoEvent Value);

    void Loaded() override;
    // Something the calendar shows changed (by code or by the user): repaint.
    virtual void CalendarChanged();
    // The date or the range changed.
    virtual void SelectionChanged() { CalendarChanged(); }
    // Raises the CalExceptionClass error with the message.
    [[noreturn]] void CalendarError(const String& Message) const;
    // The value checked as a date of the calendar within the limits; Name names it in the error.
    void CheckDate(TDateTime Value, const char* Name) const;
    // The selection put in place after its checks (a range only with MultiSelect).
    void SetSelection(TDateTime DateTime, TDateTime EndDate);
    // The nearest day within the calendar and the limits.
    TDateTime ClampDay(TDateTime Day) const noexcept;

    friend class TMonthCalColors;
    TMonthCalColors* FCalColors;
    ExceptClass FCalExceptionClass;
    TDateTime FDateTime;
    TDateTime FEndDate;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    Integer FMaxSelectRange = 31;
    Integer FMonthDelta = 1;
    TCalDayOfWeek FFirstDayOfWeek = dowLocaleDefault;
    bool FMultiSelect = false;
    bool FShowToday = true;
    bool FShowTodayCircle = true;
    bool FWeekNumbers = false;
    TOnGetMonthInfoEvent FOnGetMonthInfo;

private:
    void CheckLimits(TDateTime MinDate, TDateTime MaxDate) const;
    void CheckSelection(TDateTime DateTime, TDateTime EndDate, TDateTime MinDate, TDateTime MaxDate) const;
};

// ---------------------------------------------------------------------------------------------
// TMonthCalendar: one month, or as many as fit in the control, each with a title (the month and
// the year; the first and last titles of the top row carry the paging arrows), the week-day
// header from FirstDayOfWeek, week numbers, the neighbour months' trailing days greyed, today
// circled, the chosen day or range highlighted and the bold days the application names, inside
// a border of BorderWidth in the control's colour. The mouse chooses a day, Shift or a drag a
// range (MultiSelect, within MaxSelectRange); the arrows page by MonthDelta (the wheel by a
// month); the keys move the day (arrows), the month (PageUp/PageDown) and to the month's first or
// last day (Home/End), Shift extending a range. A choice by the mouse or a key fires OnClick.

class TMonthCalendar : public TCommonCalendar {
    ZEL_CLASS(TMonthCalendar, TCommonCalendar)
public:
    explicit TMonthCalendar(TComponent* AOwner);
    ~TMonthCalendar() override;
    static void Publish(TClassBuilder<TMonthCalendar>& c);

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

    // The first month shown (its first day), and how many months are shown.
    TDateTime GetFirstVisibleMonth() const noexcept { return FFirstMonth; }
    Integer VisibleMonthCount() const noexcept { return FColumns * FRows; }

    // What lies at a point of the client area.
    enum class THitKind : Byte { Nowhere, PrevButton, NextButton, Title, DayName, WeekNumber, Day, TodayLink };
    struct THit {
        THitKind Kind = THitKind::Nowhere;
        TDateTime Day = 0;  // Day: the day there (a trailing day of a neighbour month included)
    };
    THit HitTest(TPoint P);
    // The rectangle of a day shown (empty when it is not shown).
    TRect DayRect(TDateTime Day);
    // The number shown beside the week row starting on RowStart: from Monday, the week holding
    // the year's first Thursday is week 1; from any other day, the week holding January 1.
    Integer WeekNumber(TDateTime RowStart) const;

    void PaintWindow(HDC DC) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    void CalendarChanged() override;
    void SelectionChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void FontChanged(TObject* Sender) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void WMGetDlgCode(TMessage& Message);

    // The user chose Day (a range from the anchor with Extend); the months follow it.
    void ChooseByUser(TDateTime Day, bool Extend);
    // The months shown move by Months.
    void PageMonths(Integer Months);
    // The key's move as the user makes it; false for a key that does not move.
    bool MoveByKey(Word Key, TShiftState Shift);
    // The user changed the selection (the drop-down calendar hears of it here).
    virtual void SelectedByUser(bool Final) { (void)Final; }

    bool FDragging = false;  // a press on a day, until the release
    TDateTime FAnchor = 0;   // where a range chosen by the user starts

private:
    struct TMetrics {
        Integer Cell = 0, Row = 0, Title = 0, Header = 0, WeekColumn = 0, Margin = 0, Today = 0;
        Integer MonthWidth = 0, MonthHeight = 0;
    };
    // Measured once per font; the week numbers and the today line are counted in each time.
    TMetrics Metrics();
    // The calendar inside its border (BorderWidth in the control's colour all round).
    TRect ContentRect() const;
    void LayOut();
    TRect MonthRect(Integer Index);
    TDateTime MonthAt(Integer Index) const;  // the first day of the Index-th month shown
    TDateTime FirstCellDay(TDateTime Month) const;
    void ShowDay(TDateTime Day);
    TRect TodayRect();

    TControlCanvas* FCanvas;
    TSize FDigitsExtent{};  // "00" in the font; cx 0 until measured
    TDateTime FFirstMonth = 0;
    Integer FColumns = 1;
    Integer FRows = 1;
};
