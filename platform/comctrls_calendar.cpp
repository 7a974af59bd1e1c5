// Calendars: today on the window system's clock, exception classes as values, the calendar
// colours and the base every calendar shares (its date, range and limits, each checked before
// anything changes).
#include "platform/comctrls_calendar.h"

#include <cmath>
#include <ctime>
#include <mutex>
#include <unordered_set>

#include "platform/controls_internal.h"
#include "platform/rtlconsts.h"
#include "platform/winsys.h"

// ---------------------------------------------------------------------------------------------
// Today

namespace {

TDateTime VirtualClockDate = 36526.0;  // 2000-01-01 until a test names its day

}  // namespace

TDateTime WindowSystemNow() {
    const TClock& Clock = GetClock();
    // The virtual clock counts milliseconds, which become a fraction of a day: 43200000 ms after
    // the start adds 0.5, noon of the day that was set.
    if (Clock.IsVirtual())
        return VirtualClockDate + static_cast<double>(Clock.Now()) / static_cast<double>(MSecsPerDay);
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    // tm counts years from 1900 and months from 0, hence the two offsets. tm_sec may be 60 in a
    // leap second, which is held at 59 to stay an ordinary time of day.
    return CombineDateTime(EncodeDate(static_cast<Word>(Local.tm_year + 1900), static_cast<Word>(Local.tm_mon + 1),
                                      static_cast<Word>(Local.tm_mday)),
                           EncodeTime(static_cast<Word>(Local.tm_hour), static_cast<Word>(Local.tm_min),
                                      static_cast<Word>(std::min(Local.tm_sec, 59)), 0));
}

// Only the starting day moves; the time already elapsed on the virtual clock is still added to it.
void SetVirtualClockDate(TDateTime Value) { VirtualClockDate = Value; }

// ---------------------------------------------------------------------------------------------
// Exception classes

namespace {

// Records are known by address, not by name, and Lock guards each access to the set.
struct TExceptClasses {
    std::mutex Lock;
    std::unordered_set<ExceptClass> Known;
};
TExceptClasses& ExceptClasses() {
    // Built on first use, so a class registered during static initialization, in whatever order,
    // finds the set ready.
    static TExceptClasses Classes;
    return Classes;
}

// The library's exceptions a calendar may be told to raise, known from the first look-up on.
void RegisterLibraryExceptClasses() {
    // The static's initializer runs once, even with several threads arriving together. Each call
    // below reaches RegisterExceptClass, which takes the lock for itself.
    static const bool Done = [] {
        ExceptClassOf<Exception>("Exception");
        ExceptClassOf<EConvertError>("EConvertError");
        ExceptClassOf<EInvalidOperation>("EInvalidOperation");
        ExceptClassOf<ERangeError>("ERangeError");
        ExceptClassOf<ECommonCalendarError>("ECommonCalendarError");
        ExceptClassOf<EMonthCalError>("EMonthCalError");
        ExceptClassOf<EDateTimeError>("EDateTimeError");
        return true;
    }();
    (void)Done;
}

}  // namespace

void RegisterExceptClass(ExceptClass Class) {
    TExceptClasses& C = ExceptClasses();
    const std::lock_guard<std::mutex> Guard(C.Lock);
    // Inserting a record that is already there changes nothing.
    C.Known.insert(Class);
}

ExceptClass ExceptClassFromAddress(std::uintptr_t Address) {
    // This must come before the lock is taken here: registering locks the same mutex, which is not
    // recursive.
    RegisterLibraryExceptClasses();
    const auto* Class = reinterpret_cast<ExceptClass>(Address);
    {
        TExceptClasses& C = ExceptClasses();
        const std::lock_guard<std::mutex> Guard(C.Lock);
        // The lookup compares addresses only, so an arbitrary number can be tested without being
        // dereferenced.
        if (C.Known.count(Class)) return Class;
    }
    // The address is read as a class only once IsKnownClass has recognised it. Zero and unknown
    // addresses go on to the EInvalidPointer below.
    if (Address && IsKnownClass(reinterpret_cast<const void*>(Address)))
        throw EInvalidCast(Fmt(rtl::SNotExceptionClass, {reinterpret_cast<TClass>(Address)->ClassName()}));
    throw EInvalidPointer(Fmt(rtl::SNotExceptionClassAddress, {IntToHex(static_cast<Int64>(Address), 8)}));
}

// ---------------------------------------------------------------------------------------------
// TMonthCalColors

TMonthCalColors::TMonthCalColors(TCommonCalendar* AOwner)
    : FOwner(AOwner), FColors{clWindow, clWindowText, clActiveCaption, clWhite, clWhite, clInactiveCaptionText} {}

void TMonthCalColors::Publish(TClassBuilder<TMonthCalColors>& c) {
    // Attaches the default and the conversion between colours and their names. The defaults listed
    // here repeat the constructor's initial values, so the two lists have to be changed together.
    auto Color = [&](auto Decl, TColor Default) { Decl.Default(Default).Idents(&ColorToIdent, &IdentToColor); };
    Color(c.Property<&TMonthCalColors::GetBackColor, &TMonthCalColors::SetBackColor>("BackColor"), clWindow);
    Color(c.Property<&TMonthCalColors::GetTextColor, &TMonthCalColors::SetTextColor>("TextColor"), clWindowText);
    Color(c.Property<&TMonthCalColors::GetTitleBackColor, &TMonthCalColors::SetTitleBackColor>("TitleBackColor"),
          clActiveCaption);
    Color(c.Property<&TMonthCalColors::GetTitleTextColor, &TMonthCalColors::SetTitleTextColor>("TitleTextColor"),
          clWhite);
    Color(c.Property<&TMonthCalColors::GetMonthBackColor, &TMonthCalColors::SetMonthBackColor>("MonthBackColor"),
          clWhite);
    Color(c.Property<&TMonthCalColors::GetTrailingTextColor, &TMonthCalColors::SetTrailingTextColor>(
              "TrailingTextColor"),
          clInactiveCaptionText);
}

void TMonthCalColors::Assign(TPersistent* Source) {
    // A null Source also gives null here and is left to the inherited Assign, like an object of
    // another class.
    auto* From = dynamic_cast<TMonthCalColors*>(Source);
    if (!From) {
        TPersistent::Assign(Source);
        return;
    }
    // Copying the array directly, not through SetColor, gives a single repaint for all the
    // colours.
    std::copy(std::begin(From->FColors), std::end(From->FColors), std::begin(FColors));
    if (FOwner) FOwner->CalendarChanged();
}

TPersistent* TMonthCalColors::GetOwner() { return FOwner; }

void TMonthCalColors::SetColor(TCalColor Index, TColor Value) {
    if (FColors[Index] == Value) return;
    FColors[Index] = Value;
    if (FOwner) FOwner->CalendarChanged();
}

// ---------------------------------------------------------------------------------------------
// TCommonCalendar

namespace {

// A value that is no calendar date, such as NaN, is written as a plain number, so an error message
// can still quote it.
String DateText(TDateTime Value) {
    return IsCalendarDate(Value) ? FormatDateTime("yyyy-mm-dd", Value) : FloatToStr(Value);
}

}  // namespace

// The colours receive this calendar while it is still being constructed; that works because their
// constructor only stores the pointer and does not call back.
TCommonCalendar::TCommonCalendar(TComponent* AOwner)
    : TWinControl(AOwner), FCalColors(new TMonthCalColors(this)), FCalExceptionClass(
                                                                      ExceptClassOf<ECommonCalendarError>(
                                                                          "ECommonCalendarError")) {
    // Date and end both start as today at midnight, a range of one day.
    FDateTime = FEndDate = DateOf(WindowSystemNow());
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
}

TCommonCalendar::~TCommonCalendar() {
    FCalColors->Free();
    FCalColors = nullptr;
}

void TCommonCalendar::Publish(TClassBuilder<TCommonCalendar>&) {}

HWND TCommonCalendar::GetCalendarHandle() { return GetHandle(); }

void TCommonCalendar::SetCalExceptionClass(ExceptClass Value) {
    // CalendarError calls through this pointer without a test, so null must never be stored.
    if (!Value) throw EInvalidCast(Fmt(rtl::SNoExceptionClass, {controls_detail::NameOf(this)}));
    FCalExceptionClass = Value;
}

void TCommonCalendar::CalendarError(const String& Message) const {
    FCalExceptionClass->Raise(Message);
    throw ECommonCalendarError(Message);  // a record whose raise returned
}

namespace {
// Day is expected without a time. The limits lose theirs here, so a MaxDate of 36526.75 still
// admits day 36526; a limit of 0 leaves that side open.
bool Within(TDateTime Day, TDateTime MinDate, TDateTime MaxDate) {
    return (MinDate == 0 || Day >= DateOf(MinDate)) && (MaxDate == 0 || Day <= DateOf(MaxDate));
}
}  // namespace

void TCommonCalendar::CheckDate(TDateTime Value, const char* Name) const {
    const String Text = DateText(Value);
    // NaN and the infinities are caught first with a message of their own. Only the calendar's
    // range is tested here; MinDate and MaxDate are left to CheckSelection.
    if (!std::isfinite(Value)) CalendarError(Fmt(rtl::SCalendarNoDate, {Name, Text, controls_detail::NameOf(this)}));
    if (!IsCalendarDate(Value)) CalendarError(Fmt(rtl::SCalendarOutside, {Name, Text, controls_detail::NameOf(this)}));
}

void TCommonCalendar::CheckLimits(TDateTime MinDate, TDateTime MaxDate) const {
    CheckDate(MinDate, "MinDate");
    CheckDate(MaxDate, "MaxDate");
    // Only days are compared and equal ones pass, which leaves a single day to choose.
    if (MinDate != 0 && MaxDate != 0 && DateOf(MinDate) > DateOf(MaxDate))
        CalendarError(Fmt(rtl::SCalendarLimits, {DateText(MinDate), controls_detail::NameOf(this), DateText(MaxDate)}));
}

void TCommonCalendar::CheckSelection(TDateTime DateTime, TDateTime EndDate, TDateTime MinDate,
                                     TDateTime MaxDate) const {
    // The limits come in as parameters, so a setter can try a new limit against the selection
    // before storing it. Comparing whole days lets any time on a limit's own day pass.
    auto Check = [&](TDateTime Value, const char* Name) {
        CheckDate(Value, Name);
        const TDateTime Day = DateOf(Value);
        if (MinDate != 0 && Day < DateOf(MinDate))
            CalendarError(Fmt(rtl::SCalendarBeforeMin, {Name, DateText(Value), controls_detail::NameOf(this), DateText(MinDate)}));
        if (MaxDate != 0 && Day > DateOf(MaxDate))
            CalendarError(Fmt(rtl::SCalendarAfterMax, {Name, DateText(Value), controls_detail::NameOf(this), DateText(MaxDate)}));
    };
    Check(DateTime, "Date");
    // Without MultiSelect the end has no meaning and is not examined.
    if (!FMultiSelect) return;
    Check(EndDate, "EndDate");
    if (DateOf(EndDate) < DateOf(DateTime))
        CalendarError(Fmt(rtl::SCalendarEndBeforeDate, {DateText(EndDate), controls_detail::NameOf(this), DateText(DateTime)}));
    // Both ends count, hence the + 1: 36526 to 36530 is five days.
    if (DateOf(EndDate) - DateOf(DateTime) + 1 > FMaxSelectRange)
        CalendarError(Fmt(rtl::SCalendarRangeTooLong,
                          {DateText(DateTime), DateText(EndDate), controls_detail::NameOf(this), IntToStr(FMaxSelectRange)}));
}

bool TCommonCalendar::DayAllowed(TDateTime Day) const noexcept {
    // IsCalendarDate comes first so that the later tests only see real dates.
    return IsCalendarDate(Day) && Within(DateOf(Day), FMinDate, FMaxDate);
}

TDateTime TCommonCalendar::ClampDay(TDateTime Day) const noexcept {
    Day = std::clamp(DateOf(Day), MinDateTime, MaxDateTime - 1);
    // The maximum is applied last, so it wins if the limits cross, which can happen while a form
    // loads and they are not yet checked together.
    if (FMinDate != 0) Day = std::max(Day, DateOf(FMinDate));
    if (FMaxDate != 0) Day = std::min(Day, DateOf(FMaxDate));
    return Day;
}

void TCommonCalendar::SetSelection(TDateTime DateTime, TDateTime EndDate) {
    // The end is stored as a whole day, while the date keeps its time. Without MultiSelect the end
    // passed in is replaced by the date's day.
    EndDate = FMultiSelect ? DateOf(EndDate) : DateOf(DateTime);
    if (!FComponentState.Contains(csLoading)) CheckSelection(DateTime, EndDate, FMinDate, FMaxDate);
    // All checks are over by now, so a raised error leaves both fields as they were. An unchanged
    // selection is not announced.
    if (DateTime == FDateTime && EndDate == FEndDate) return;
    FDateTime = DateTime;
    FEndDate = EndDate;
    SelectionChanged();
}

// Only the day is replaced: with 36526.75 stored, setting 36530 gives 36530.75.
void TCommonCalendar::SetDate(TDateTime Value) { SetDateTime(CombineDateTime(Value, TimeOf(FDateTime))); }

void TCommonCalendar::SetDateTime(TDateTime Value) {
    // For a value that is not finite CheckDate raises, so the assignment is reached only while
    // loading. Limits are not consulted then, because they may not have been read yet; Loaded does
    // that.
    if (!std::isfinite(Value) || FComponentState.Contains(csLoading)) {
        CheckDate(Value, "Date");
        FDateTime = Value;
        return;
    }
    // A range keeps its end while it still fits after the new start.
    TDateTime End = FEndDate;
    // With the end on 36530 and at most 31 days, a start of 36528 keeps the end. A start of 36531
    // lies past it and 36499 would make 32 days, so either collapses the range to the new day.
    const TDateTime Day = DateOf(Value);
    if (!FMultiSelect || End < Day || End - Day + 1 > FMaxSelectRange) End = Day;
    SetSelection(Value, End);
}

void TCommonCalendar::SetEndDate(TDateTime Value) {
    if (FComponentState.Contains(csLoading) || !FMultiSelect) {
        // Without MultiSelect the end is the date itself; the value is only kept.
        CheckDate(Value, "EndDate");
        FEndDate = DateOf(Value);
        return;
    }
    SetSelection(FDateTime, Value);
}

void TCommonCalendar::SetMinDate(TDateTime Value) {
    if (!FComponentState.Contains(csLoading)) {
        // The new limit is tested against the other stored limit and the current selection, and
        // refused if either conflicts. To move from 100..200 to 300..400, set MaxDate first, then
        // the date, then MinDate; starting with MinDate = 300 fails against the old maximum.
        CheckLimits(Value, FMaxDate);
        CheckSelection(FDateTime, GetEndDate(), Value, FMaxDate);
    } else {
        CheckDate(Value, "MinDate");
    }
    FMinDate = Value;
    CalendarChanged();
}

void TCommonCalendar::SetMaxDate(TDateTime Value) {
    if (!FComponentState.Contains(csLoading)) {
        // The same test from the other side: a maximum before the selected date, or before the end
        // of a range, is refused rather than moving the selection.
        CheckLimits(FMinDate, Value);
        CheckSelection(FDateTime, GetEndDate(), FMinDate, Value);
    } else {
        CheckDate(Value, "MaxDate");
    }
    FMaxDate = Value;
    CalendarChanged();
}

void TCommonCalendar::SetMaxSelectRange(Integer Value) {
    // A single day already counts as a range of 1, so nothing smaller could hold a selection.
    if (Value < 1)
        CalendarError(Fmt(rtl::SCalendarTooSmall, {"MaxSelectRange", IntToStr(Value), controls_detail::NameOf(this), "1"}));
    // For example, 36526 to 36535 is ten days; a new maximum of 7 moves the end to 36532. The end
    // only moves towards the start, so it stays within the limits without another check.
    FMaxSelectRange = Value;
    // A longer range than now allowed keeps its first days.
    if (FMultiSelect && FEndDate - GetDate() + 1 > Value) FEndDate = GetDate() + Value - 1;
    CalendarChanged();
}

void TCommonCalendar::SetMonthDelta(Integer Value) {
    // 0 pages by the months shown.
    if (Value < 0) CalendarError(Fmt(rtl::SCalendarTooSmall, {"MonthDelta", IntToStr(Value), controls_detail::NameOf(this), "0"}));
    // No repaint follows, as the paging step changes nothing on display.
    FMonthDelta = Value;
}

void TCommonCalendar::SetMultiSelect(bool Value) {
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    // Switching either way leaves just the date's day selected. An end given while MultiSelect was
    // off is dropped here, so a range has to be set after turning it on.
    FEndDate = GetDate();
    CalendarChanged();
}

void TCommonCalendar::SetFirstDayOfWeek(TCalDayOfWeek Value) {
    if (Value == FFirstDayOfWeek) return;
    FFirstDayOfWeek = Value;
    CalendarChanged();
}

void TCommonCalendar::SetShowToday(bool Value) {
    if (Value == FShowToday) return;
    FShowToday = Value;
    CalendarChanged();
}

void TCommonCalendar::SetShowTodayCircle(bool Value) {
    if (Value == FShowTodayCircle) return;
    FShowTodayCircle = Value;
    CalendarChanged();
}

void TCommonCalendar::SetWeekNumbers(bool Value) {
    if (Value == FWeekNumbers) return;
    FWeekNumbers = Value;
    CalendarChanged();
}

void TCommonCalendar::SetOnGetMonthInfo(TOnGetMonthInfoEvent Value) {
    FOnGetMonthInfo = Value;
    CalendarChanged();  // the bold days may be others now
}

Integer TCommonCalendar::FirstWeekDay() const noexcept {
    // dowMonday is 0; the locale's week starts on Sunday.
    if (FFirstDayOfWeek == dowLocaleDefault) return 1;
    // Counting from Sunday as 1 shifts the enum by two: Monday 0 becomes 2, Saturday 5 becomes 7,
    // and Sunday 6 would become 8 and wraps to 1.
    return static_cast<Integer>(FFirstDayOfWeek) + 2 > 7 ? 1 : static_cast<Integer>(FFirstDayOfWeek) + 2;
}

Cardinal TCommonCalendar::MonthBoldInfo(Word Month) {
    // The handler fills this in by reference; starting at 0 means no bold days when it sets
    // nothing. Days 1 and 15 would come back as 0x4001.
    Cardinal Bold = 0;
    Fire(FOnGetMonthInfo, this, static_cast<Cardinal>(Month), Bold);
    return Bold;
}

void TCommonCalendar::Loaded() {
    TWinControl::Loaded();
    // A stored form gives the limits and the dates in any order: they are checked together now.
    CheckLimits(FMinDate, FMaxDate);
    // Follows the check of the limits, so the selection is measured against a pair known to be in
    // order.
    CheckSelection(FDateTime, GetEndDate(), FMinDate, FMaxDate);
    // While loading, the date setters store their values without announcing them, so descendants
    // hear of the final selection here.
    SelectionChanged();
}

void TCommonCalendar::CalendarChanged() { Invalidate(); }
