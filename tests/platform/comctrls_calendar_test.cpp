// Calendars: the date functions, bad dates and limits refused with the calendar's exception
// class, the week's first day and week numbers in the layout, a month calendar's days and ranges
// chosen by the mouse and the keys (each choice a click), and both calendars through a form file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <limits>
#include <vector>

#include "platform/classreg.h"
#include "platform/comctrls.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/textform.h"
#include "platform/typinfo.h"

namespace {

// Whole days come back without a time part, so the tests compare them with EXPECT_EQ, and adding 1
// to one gives the next day.
TDateTime D(Word Y, Word M, Word Day) { return EncodeDate(Y, M, Day); }

// A set drops the order in which the class lists its properties. Comparing two such sets fails on
// a missing name as well as on an unexpected one.
std::set<std::string> Published(TClass Class) {
    std::set<std::string> Result;
    for (const TPropInfo* P : GetPropInfos(Class)) Result.insert(P->Name);
    return Result;
}

TEST(CalendarPublish, EachCalendarPublishesWhatTheLibraryPublishesForIt) {
    const std::string Common = "Anchors BiDiMode CalColors Constraints Date DragCursor DragKind DragMode Enabled Font "
                               "ImeMode ImeName MaxDate MinDate ParentBiDiMode ParentFont ParentShowHint PopupMenu "
                               "ShowHint TabOrder TabStop Visible OnClick OnContextPopup OnDblClick OnDragDrop "
                               "OnDragOver OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp "
                               "OnStartDock OnStartDrag ";
    struct TCase {
        TClass Class;
        std::string Members;  // beyond what TWinControl publishes
    } Cases[] = {
        {TMonthCalendar::StaticClass(), Common + "Align AutoSize BorderWidth MultiSelect EndDate FirstDayOfWeek "
                                                 "MaxSelectRange ShowToday ShowTodayCircle WeekNumbers OnGetMonthInfo"},
        {TDateTimePicker::StaticClass(), Common + "CalAlignment Time ShowCheckbox Checked Color DateFormat DateMode "
                                                  "Kind ParseInput ParentColor OnCloseUp OnChange OnDropDown "
                                                  "OnUserInput"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Class->ClassName());
        // The names published by TWinControl are read from the class itself, so a property added
        // there needs no change in this test. Only what a calendar publishes beyond them stands in
        // the table.
        std::set<std::string> Expected = Published(TWinControl::StaticClass());
        std::istringstream In(C.Members);
        // Names are split at white space, which is why Common ends with a space: without it
        // "OnStartDrag" and the "Align" appended next would merge into the single name
        // "OnStartDragAlign".
        for (std::string W; In >> W;) Expected.insert(W);
        EXPECT_EQ(Published(C.Class), Expected);
    }
}

class CalendarTest : public ::testing::Test {
protected:
    // The clock is fixed so that "today" is the same on every run. Tests that set no date rely on
    // it: BorderWidthInsetsTheMonthsAndAutoSizeMakesRoomForIt asks for days of December 2026
    // straight after creating its calendar.
    void SetUp() override {
        ResetWindowSystem();
        SetVirtualClockDate(D(2026, 12, 22));
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 600, 400);
        Root->HandleNeeded();
    }
    // Root owns the calendars made by MakeCalendar, so freeing it frees them too. This comes
    // before the reset, while the window system that holds their windows is still as the test left
    // it.
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    // The calendar keeps its own width and height and only moves to (10, 10), so client and screen
    // coordinates differ. Messages left over from creating it are handled here, before the test
    // sends input of its own.
    TMonthCalendar* MakeCalendar() {
        auto* C = new TMonthCalendar(Root);
        C->SetParent(Root);
        C->SetBounds(10, 10, C->GetWidth(), C->GetHeight());
        ProcessPendingMessages();
        return C;
    }
    static TPoint Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
    TWinControl* Root = nullptr;
};

TEST_F(CalendarTest, BadDatesAndLimitsRaiseTheCalendarsErrorAndChangeNothing) {
    TMonthCalendar* C = MakeCalendar();
    C->SetName("Cal");
    // The order matters because a limit that excludes the current date is refused. The new
    // calendar stands on the clock's 22 December 2026, which both limits admit, and only then does
    // the date move to 15 June.
    C->SetMinDate(D(2026, 1, 1));
    C->SetMaxDate(D(2026, 12, 31));
    C->SetDate(D(2026, 6, 15));
    // NaN compares false with everything, so a plain check against lower and upper bounds would
    // let it through. Infinity and 3e6 test the other ways out: 3e6 is a finite count of days, but
    // the last day of the year 9999 is number 2958465.
    const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
    struct TCase {
        const char* Name;
        // A plain function pointer is enough here, since lambdas that capture nothing convert to
        // it.
        void (*Set)(TMonthCalendar*, double);
        double Value;
        const char* Message;
    } Cases[] = {
        {"Date NaN", [](TMonthCalendar* c, double v) { c->SetDate(v); }, NaN, "Date NAN of Cal is not a date"},
        {"DateTime infinite", [](TMonthCalendar* c, double v) { c->SetDateTime(v); }, Inf, "is not a date"},
        {"Date past the calendar", [](TMonthCalendar* c, double v) { c->SetDate(v); }, 3e6, "lies outside the calendar"},
        {"Date before MinDate", [](TMonthCalendar* c, double v) { c->SetDate(v); }, D(2025, 12, 31),
         "Date 2025-12-31 of Cal is before MinDate 2026-01-01"},
        {"Date after MaxDate", [](TMonthCalendar* c, double v) { c->SetDate(v); }, D(2027, 1, 1),
         "Date 2027-01-01 of Cal is after MaxDate 2026-12-31"},
        {"MinDate after MaxDate", [](TMonthCalendar* c, double v) { c->SetMinDate(v); }, D(2027, 1, 1),
         "MinDate 2027-01-01 of Cal is after MaxDate 2026-12-31"},
        {"MaxDate before the date", [](TMonthCalendar* c, double v) { c->SetMaxDate(v); }, D(2026, 6, 1),
         "Date 2026-06-15 of Cal is after MaxDate 2026-06-01"},
        {"MinDate NaN", [](TMonthCalendar* c, double v) { c->SetMinDate(v); }, NaN, "MinDate NAN of Cal is not a date"},
        {"EndDate NaN", [](TMonthCalendar* c, double v) { c->SetEndDate(v); }, -Inf, "EndDate"},
    };
    // The cases share one calendar, and each must leave the date and both limits as they were
    // before the loop. A setter that stored its value before checking it would fail here and also
    // upset the cases that follow.
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        // EXPECT_THROW would check the class but not the text, so the error is caught by hand.
        // ADD_FAILURE does not leave the test, so the three state checks below still run when
        // nothing is thrown. An exception of another class passes this handler and fails the test.
        try {
            K.Set(C, K.Value);
            ADD_FAILURE() << "no error";
        } catch (const EMonthCalError& E) {
            EXPECT_NE(E.Message().find(K.Message), String::npos) << E.Message();
        }
        EXPECT_EQ(C->GetDate(), D(2026, 6, 15));
        EXPECT_EQ(C->GetMinDate(), D(2026, 1, 1));
        EXPECT_EQ(C->GetMaxDate(), D(2026, 12, 31));
    }
    // A range longer than MaxSelectRange, or ending before it starts.
    C->SetMultiSelect(true);
    // The range counts both its ends. From 15 June, seven days reach 21 June, so 22 June is
    // refused as the eighth day and 14 June because it lies before the start.
    C->SetMaxSelectRange(7);
    EXPECT_THROW(C->SetEndDate(D(2026, 6, 22)), EMonthCalError);
    EXPECT_THROW(C->SetEndDate(D(2026, 6, 14)), EMonthCalError);
    C->SetEndDate(D(2026, 6, 21));
    EXPECT_EQ(C->GetEndDate(), D(2026, 6, 21));
    // A range holds at least the start day itself, so a maximum of zero is refused.
    EXPECT_THROW(C->SetMaxSelectRange(0), EMonthCalError);
}

TEST_F(CalendarTest, CalExceptionClassRaisesTheClassGivenAndRefusesOneThatIsNoExceptionClass) {
    TMonthCalendar* C = MakeCalendar();
    // From here on a bad date raises ERangeError instead of the default EMonthCalError, although
    // the check that fails is the same.
    C->SetCalExceptionClass(ExceptClassOf<ERangeError>("ERangeError"));
    EXPECT_THROW(C->SetDate(std::nan("")), ERangeError);
    // Classes of the object model and other addresses are refused; so is none.
    try {
        ExceptClassFromAddress(AddressOf(TMonthCalendar::StaticClass()));
        ADD_FAILURE() << "a control class was taken";
    } catch (const EInvalidCast& E) {
        EXPECT_EQ(E.Message(), "Class TMonthCalendar is not an exception class");
    }
    // A local variable has a perfectly good address, but no class stands there. That gives
    // EInvalidPointer, as address zero does, while a real class of the wrong kind gives
    // EInvalidCast.
    int Local = 0;
    EXPECT_THROW(ExceptClassFromAddress(AddressOf(&Local)), EInvalidPointer);
    EXPECT_THROW(ExceptClassFromAddress(0), EInvalidPointer);
    EXPECT_THROW(C->SetCalExceptionClass(nullptr), EInvalidCast);
    // The refused nullptr has left the earlier choice in place, and turning that class into an
    // address and back yields the same class.
    EXPECT_EQ(C->GetCalExceptionClass(), ExceptClassOf<ERangeError>("ERangeError"));
    EXPECT_EQ(ExceptClassFromAddress(AddressOf(C->GetCalExceptionClass())), C->GetCalExceptionClass());
}

TEST_F(CalendarTest, TheFirstDayOfTheWeekStartsTheRowsAndWeekNumbersStandBeside) {
    TMonthCalendar* C = MakeCalendar();
    C->SetDate(D(2026, 12, 10));
    // The layout starts at the last chosen weekday before 1 December. A Sunday start goes back two
    // days to 29 November, a Friday start four days to 27 November. With a Tuesday start the 1st
    // would itself open a row, and a whole week of November is put before it, from the 24th.
    struct TCase {
        TCalDayOfWeek First;
        TDateTime FirstShown;  // December 2026 begins on a Tuesday
    } Cases[] = {
        {dowLocaleDefault, D(2026, 11, 29)}, {dowSunday, D(2026, 11, 29)}, {dowMonday, D(2026, 11, 30)},
        {dowTuesday, D(2026, 11, 24)},       {dowFriday, D(2026, 11, 27)},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(static_cast<int>(K.First));
        C->SetFirstDayOfWeek(K.First);
        // An empty rectangle means that the day is not shown. Together these checks pin the grid
        // to six rows of seven: days 0 to 41 from FirstShown have a place, days -1 and 42 have
        // none, and the second row starts with day 7.
        EXPECT_TRUE(IsRectEmpty(C->DayRect(K.FirstShown - 1)));
        const TRect First = C->DayRect(K.FirstShown);
        ASSERT_FALSE(IsRectEmpty(First));
        EXPECT_EQ(C->DayRect(K.FirstShown + 6).Top, First.Top);
        EXPECT_GT(C->DayRect(K.FirstShown + 7).Top, First.Top);
        EXPECT_FALSE(IsRectEmpty(C->DayRect(K.FirstShown + 41)));
        EXPECT_TRUE(IsRectEmpty(C->DayRect(K.FirstShown + 42)));
        // HitTest undoes DayRect, both in client coordinates: the centre of a day's cell must give
        // back that day, wherever the chosen first weekday has moved it.
        EXPECT_EQ(C->HitTest(Center(C->DayRect(D(2026, 12, 17)))).Day, D(2026, 12, 17));
    }

    // With Monday first, a week belongs to the year that holds its Thursday: the row from 29
    // December 2025 has Thursday 1 January 2026 and is week 1, while the row from 28 December 2026
    // has Thursday the 31st and is week 53. With Sunday first, the week holding 1 January is week
    // 1, so the row from 27 December 2026 is already week 1 and 4 January 2026 begins week 2.
    struct TWeek {
        TCalDayOfWeek First;
        TDateTime RowStart;
        Integer Number;
    } Weeks[] = {
        {dowMonday, D(2026, 12, 28), 53}, {dowMonday, D(2027, 1, 4), 1},  {dowMonday, D(2020, 12, 28), 53},
        {dowMonday, D(2021, 1, 4), 1},    {dowMonday, D(2025, 12, 29), 1}, {dowSunday, D(2026, 12, 27), 1},
        {dowSunday, D(2026, 12, 20), 52}, {dowSunday, D(2026, 1, 4), 2},
    };
    for (const TWeek& W : Weeks) {
        C->SetFirstDayOfWeek(W.First);
        EXPECT_EQ(C->WeekNumber(W.RowStart), W.Number) << FormatDateTime("yyyy-mm-dd", W.RowStart);
    }
    // The numbers take a column of their own before the days.
    C->SetAutoSize(true);
    // The last week case left Sunday as the first day, and the measurements below depend on it: 6
    // December has to stand in the first column, next to the place where the numbers will appear.
    const TRect Before = C->DayRect(D(2026, 12, 6));  // a Sunday: the first column
    const Integer Narrow = C->GetWidth();
    C->SetWeekNumbers(true);
    const TRect After = C->DayRect(D(2026, 12, 6));
    EXPECT_EQ(C->GetWidth(), Narrow + Before.Width()) << "an auto-sized calendar makes room for the column";
    EXPECT_EQ(After.Left - Before.Left, Before.Width());
    // Half a cell to the left of the first day column lands in the middle of the number column,
    // which is as wide as a day.
    EXPECT_EQ(C->HitTest({After.Left - Before.Width() / 2, After.Top + 2}).Kind,
              TMonthCalendar::THitKind::WeekNumber);
    // A larger font makes larger days, and the calendar grows to fit them.
    const Integer Width = C->GetWidth();
    // No messages are processed between this call and the checks, so the layout and the width must
    // follow the font at once.
    C->GetFont()->SetSize(14);
    EXPECT_GT(C->DayRect(D(2026, 12, 6)).Width(), After.Width());
    EXPECT_GT(C->GetWidth(), Width);
}

TEST_F(CalendarTest, BorderWidthInsetsTheMonthsAndAutoSizeMakesRoomForIt) {
    TMonthCalendar* C = MakeCalendar();
    C->SetAutoSize(true);
    const TRect Day = C->DayRect(D(2026, 12, 10));
    const Integer Width = C->GetWidth(), Height = C->GetHeight();
    C->SetBorderWidth(7);
    // Seven pixels are added on each of two sides, hence 14 for the width and for the height,
    // while a day moves by only one border, 7 to the right and 7 down.
    EXPECT_EQ(C->GetWidth(), Width + 14);
    EXPECT_EQ(C->GetHeight(), Height + 14);
    EXPECT_EQ(C->DayRect(D(2026, 12, 10)), OffsetRect(Day, 7, 7));
    EXPECT_EQ(C->VisibleMonthCount(), 1);
    // The border is no part of the calendar: a press there chooses nothing; the days still choose.
    EXPECT_EQ(C->HitTest({3, 3}).Kind, TMonthCalendar::THitKind::Nowhere);
    InputClick(C->GetHandle(), Center(C->DayRect(D(2026, 12, 10))));
    ProcessPendingMessages();
    EXPECT_EQ(C->GetDate(), D(2026, 12, 10));
    // Without AutoSize a border too wide for two months leaves one.
    C->SetAutoSize(false);
    C->SetBorderWidth(0);
    // Width was measured without a border. Two of its pixels are counted once however many months
    // stand side by side, so this is the exact width for two months. A border of 4 then takes 8
    // pixels, and the second month no longer fits.
    C->SetBounds(10, 10, 2 * (Width - 2) + 2, Height);
    EXPECT_EQ(C->VisibleMonthCount(), 2);
    C->SetBorderWidth(4);
    EXPECT_EQ(C->VisibleMonthCount(), 1);
}

// Hears the calendar's clicks.
class TClicks : public TObject {
    ZEL_CLASS(TClicks, TObject)
public:
    int Count = 0;
    void Click(TObject*) { ++Count; }
};

TEST_F(CalendarTest, RangesChosenByTheMouseStayWithinMaxSelectRange) {
    TMonthCalendar* C = MakeCalendar();
    // The counter stays bound for the whole test and is not reset between steps, so the loop
    // compares it with a running total.
    TClicks Clicks;
    C->SetOnClick(TNotifyEvent::Bind<&TClicks::Click>(&Clicks));
    C->SetDate(D(2026, 12, 1));
    C->SetMultiSelect(true);
    C->SetMaxSelectRange(5);
    const HWND W = C->GetHandle();
    // The cell is looked up when a step runs, not when the table is built, so it fits the layout
    // of that moment. InputClick takes these client coordinates together with the window, whereas
    // InputDrag needs the screen coordinates that the next lambda makes of them.
    auto At = [&](Word Day) { return Center(C->DayRect(D(2026, 12, Day))); };
    auto Screen = [&](Word Day) { return C->ClientToScreen(At(Day)); };
    // The steps build on one another. The click on the 10th sets the day from which the
    // shift-clicks reach: the 20th is cut to 14, as 10 to 14 are five days, and the 3rd is cut to
    // 6 on the other side. Drags start anew from the day pressed, so 2 to 23 becomes 2 to 6, and
    // dragging from 21 back to 19 still gives the earlier day as Date.
    struct TStep {
        const char* What;
        std::function<void()> Do;
        TDateTime Date, EndDate;
    } Steps[] = {
        {"click", [&] { InputClick(W, At(10)); }, D(2026, 12, 10), D(2026, 12, 10)},
        {"shift-click after", [&] { InputClick(W, At(13), TInputButton::Left, imShift); }, D(2026, 12, 10), D(2026, 12, 13)},
        {"shift-click past the range", [&] { InputClick(W, At(20), TInputButton::Left, imShift); }, D(2026, 12, 10),
         D(2026, 12, 14)},
        {"shift-click before", [&] { InputClick(W, At(3), TInputButton::Left, imShift); }, D(2026, 12, 6), D(2026, 12, 10)},
        {"drag", [&] { InputDrag(Screen(15), Screen(17), 4); }, D(2026, 12, 15), D(2026, 12, 17)},
        {"drag past the range", [&] { InputDrag(Screen(2), Screen(23), 6); }, D(2026, 12, 2), D(2026, 12, 6)},
        {"drag backwards", [&] { InputDrag(Screen(21), Screen(19), 3); }, D(2026, 12, 19), D(2026, 12, 21)},
    };
    int Expected = 0;
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Do();
        ProcessPendingMessages();
        EXPECT_EQ(C->GetDate(), S.Date);
        EXPECT_EQ(C->GetEndDate(), S.EndDate);
        // One step raises exactly one OnClick, even a drag that passes over several days or one
        // whose range is cut short.
        EXPECT_EQ(Clicks.Count, ++Expected);
    }
    // Without MultiSelect a drag moves the one day; a shift-click chooses one.
    C->SetMultiSelect(false);
    // The day follows the pointer from the 8th to the 11th. Date and EndDate stay equal, so no
    // range is left over from the time when MultiSelect was on.
    InputDrag(Screen(8), Screen(11), 3);
    ProcessPendingMessages();
    EXPECT_EQ(C->GetDate(), D(2026, 12, 11));
    EXPECT_EQ(C->GetEndDate(), D(2026, 12, 11));
}

TEST_F(CalendarTest, TheArrowsPageByMonthDeltaAndTheKeysMoveTheDay) {
    TMonthCalendar* C = MakeCalendar();
    C->SetDate(D(2026, 1, 31));
    // With a delta of 3, one click on the right arrow leads from January to April 2026, and two
    // clicks on the left one lead back through January to October 2025.
    C->SetMonthDelta(3);
    const HWND W = C->GetHandle();
    const TRect Whole = C->GetClientRect();
    InputClick(W, {Whole.Right - 12, 14});  // the right arrow of the title
    ProcessPendingMessages();
    EXPECT_EQ(C->GetFirstVisibleMonth(), D(2026, 4, 1));
    InputClick(W, {12, 14});
    InputClick(W, {12, 14});
    ProcessPendingMessages();
    EXPECT_EQ(C->GetFirstVisibleMonth(), D(2025, 10, 1));
    EXPECT_EQ(C->GetDate(), D(2026, 1, 31)) << "paging shows other months, the date stays";
    // The wheel pages by a month; the today line goes back to today.
    InputFocus(W);
    // The wheel ignores MonthDelta. One notch towards the user goes a single month forward, from
    // October to November; two notches the other way, sent as one turn, go back two months to
    // September.
    InputWheel(C->ClientToScreen({40, 80}), -WHEEL_DELTA);
    ProcessPendingMessages();
    EXPECT_EQ(C->GetFirstVisibleMonth(), D(2025, 11, 1));
    InputWheel(C->ClientToScreen({40, 80}), 2 * WHEEL_DELTA);
    ProcessPendingMessages();
    EXPECT_EQ(C->GetFirstVisibleMonth(), D(2025, 9, 1));
    // This line at the bottom of the client area does more than page: it also sets the date to the
    // clock's 22 December 2026, which is why the date is put back before the keys are tried.
    InputClick(W, {Whole.Left + 60, Whole.Bottom - 8});
    ProcessPendingMessages();
    EXPECT_EQ(C->GetDate(), D(2026, 12, 22));
    EXPECT_EQ(C->GetFirstVisibleMonth(), D(2026, 12, 1));
    C->SetDate(D(2026, 1, 31));

    // Each key starts from the day the previous one reached. PageDown from 31 January is cut to 28
    // February, and PageUp from there gives 28 January, since the 31st is not remembered. Up and
    // Down move by a week, Home and End within the month.
    struct TKey {
        Word Key;
        TInputModifiers Modifiers;
        TDateTime Date;
    } Keys[] = {
        {VK_RIGHT, 0, D(2026, 2, 1)}, {VK_LEFT, 0, D(2026, 1, 31)}, {VK_DOWN, 0, D(2026, 2, 7)},
        {VK_UP, 0, D(2026, 1, 31)},   {VK_NEXT, 0, D(2026, 2, 28)}, {VK_PRIOR, 0, D(2026, 1, 28)},
        {VK_HOME, 0, D(2026, 1, 1)},  {VK_END, 0, D(2026, 1, 31)},
    };
    for (const TKey& K : Keys) {
        InputKeyPress(K.Key, K.Modifiers);
        ProcessPendingMessages();
        EXPECT_EQ(C->GetDate(), K.Date) << K.Key;
    }
    EXPECT_EQ(C->GetFirstVisibleMonth(), D(2026, 1, 1)) << "the months follow the day";
    // Shift extends a range from the day; the limits hold the keys back.
    C->SetMultiSelect(true);
    // Date stays at 31 January as the start of the range, and each press moves EndDate on by one
    // day, across the end of the month to 2 February.
    InputKeyPress(VK_RIGHT, imShift);
    InputKeyPress(VK_RIGHT, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(C->GetDate(), D(2026, 1, 31));
    EXPECT_EQ(C->GetEndDate(), D(2026, 2, 2));
    C->SetMultiSelect(false);
    // A week further on lies past the new limit, so the key stops on 3 February. Keys are cut to
    // the limit without an error, while SetDate raises one for a day outside the limits.
    C->SetMaxDate(D(2026, 2, 3));
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    EXPECT_EQ(C->GetDate(), D(2026, 2, 3));
}

// Hears a calendar's key events and clicks in order, with the selection each click sees.
class TKeyClicks : public TObject {
    ZEL_CLASS(TKeyClicks, TObject)
public:
    std::vector<std::string> Events;
    bool TakeKeys = false;  // OnKeyDown takes every key
    // Shift's own key events are left out.
    void KeyDown(TObject*, Word& Key, TShiftState) {
        if (Key == VK_SHIFT) return;
        Events.push_back("KeyDown");
        // Key is passed by reference, and setting it to 0 tells the calendar that the key has been
        // dealt with. It then neither moves the day nor raises a click, though KeyUp still
        // arrives.
        if (TakeKeys) Key = 0;
    }
    void KeyUp(TObject*, Word& Key, TShiftState) {
        if (Key != VK_SHIFT) Events.push_back("KeyUp");
    }
    void Click(TObject* Sender) {
        auto* C = static_cast<TMonthCalendar*>(Sender);
        // The selection is read inside the handler, so the recorded text shows what a program
        // would see at that moment. A click raised before the day moved would record the old day,
        // for instance 12-10 instead of 12-11.
        Events.push_back("Click " + std::string(FormatDateTime("mm-dd", C->GetDate()).c_str()) + ".." +
                         std::string(FormatDateTime("mm-dd", C->GetEndDate()).c_str()));
    }
};

TEST_F(CalendarTest, AKeyThatMovesTheDayClicksOnceTheNewDayIsInPlace) {
    TMonthCalendar* C = MakeCalendar();
    TKeyClicks Rec;
    C->SetOnKeyDown(TKeyEvent::Bind<&TKeyClicks::KeyDown>(&Rec));
    C->SetOnKeyUp(TKeyEvent::Bind<&TKeyClicks::KeyUp>(&Rec));
    C->SetOnClick(TNotifyEvent::Bind<&TKeyClicks::Click>(&Rec));
    // The limit falls on the last day of the month shown, so the Right key has nowhere to go from
    // 31 December and must stay silent.
    C->SetMaxDate(D(2026, 12, 31));
    InputFocus(C->GetHandle());
    using TEvents = std::vector<std::string>;
    struct TCase {
        const char* Name;
        TDateTime From;
        bool MultiSelect, TakeKeys;
        Word Key;
        TInputModifiers Modifiers;
        TEvents Events;
    } Cases[] = {
        {"an arrow", D(2026, 12, 10), false, false, VK_RIGHT, 0, {"KeyDown", "Click 12-11..12-11", "KeyUp"}},
        {"PageUp", D(2026, 12, 10), false, false, VK_PRIOR, 0, {"KeyDown", "Click 11-10..11-10", "KeyUp"}},
        {"Home", D(2026, 12, 10), false, false, VK_HOME, 0, {"KeyDown", "Click 12-01..12-01", "KeyUp"}},
        {"Shift extends the range", D(2026, 12, 10), true, false, VK_DOWN, imShift,
         {"KeyDown", "Click 12-10..12-17", "KeyUp"}},
        {"held back by MaxDate: no change, no click", D(2026, 12, 31), false, false, VK_RIGHT, 0, {"KeyDown", "KeyUp"}},
        {"End on the month's last day", D(2026, 12, 31), false, false, VK_END, 0, {"KeyDown", "KeyUp"}},
        {"a key that moves nothing", D(2026, 12, 10), false, false, 'A', 0, {"KeyDown", "KeyUp"}},
        {"OnKeyDown took the key", D(2026, 12, 10), false, true, VK_RIGHT, 0, {"KeyDown", "KeyUp"}},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        C->SetMultiSelect(K.MultiSelect);
        C->SetDate(K.From);
        Rec.TakeKeys = K.TakeKeys;
        // The record is emptied after the calendar has been set up, so only what the key press
        // itself causes is compared.
        Rec.Events.clear();
        InputKeyPress(K.Key, K.Modifiers);
        ProcessPendingMessages();
        EXPECT_EQ(Rec.Events, K.Events);
        // Two events mean a KeyDown and a KeyUp with no click between them. For those cases the
        // date must be unchanged as well, or a day could move without the program hearing of it.
        if (K.Events.size() == 2) {
            EXPECT_EQ(C->GetDate(), K.From) << "nothing moved";
        }
    }
}

TEST_F(CalendarTest, TheCalendarsFirstAndLastDaysShowAndHoldTheKeysBack) {
    TMonthCalendar* C = MakeCalendar();
    InputFocus(C->GetHandle());
    // These are the first and last days a date can hold. The six rows shown for December 9999
    // reach beyond the last one, so painting and hit testing must cope with cells that have no
    // date.
    struct TEdge {
        TDateTime Day;
        Word Key;
        TDateTime Neighbour;  // a day beside it in the month shown
    } Edges[] = {{D(9999, 12, 31), VK_RIGHT, D(9999, 12, 30)}, {D(1, 1, 1), VK_LEFT, D(1, 1, 2)}};
    for (const TEdge& E : Edges) {
        SCOPED_TRACE(FormatDateTime("yyyy-mm-dd", E.Day));
        C->SetDate(E.Day);
        EXPECT_NO_THROW(UpdateAllWindows());
        EXPECT_EQ(C->HitTest(Center(C->DayRect(E.Neighbour))).Day, E.Neighbour);
        InputKeyPress(E.Key);
        InputKeyPress(VK_NEXT);
        InputKeyPress(VK_PRIOR);
        ProcessPendingMessages();
        EXPECT_TRUE(IsCalendarDate(C->GetDate()));
        // The keys may end up to a month away from the edge. From 31 December 9999, Right and
        // PageDown are held back, but PageUp still goes to 30 November, 31 days earlier. From 1
        // January of year 1, PageDown and PageUp cancel out.
        EXPECT_EQ(std::abs(C->GetDate() - E.Day) <= 31, true) << FormatDateTime("yyyy-mm-dd", C->GetDate());
    }
}

TEST_F(CalendarTest, AColourChangeRepaintsTheCalendar) {
    TMonthCalendar* C = MakeCalendar();
    // Painting first clears what is still due from creating the calendar. The assertion makes sure
    // of that, so an update region found later can only come from the colour.
    UpdateAllWindows();
    TRect Due{};
    ASSERT_FALSE(GetUpdateRect(C->GetHandle(), Due, false));
    C->GetCalColors()->SetMonthBackColor(clYellow);
    EXPECT_TRUE(GetUpdateRect(C->GetHandle(), Due, false));
    UpdateAllWindows();
    C->GetCalColors()->SetMonthBackColor(clYellow);
    EXPECT_FALSE(GetUpdateRect(C->GetHandle(), Due, false)) << "the same colour again changes nothing";
}

TEST_F(CalendarTest, TodayComesFromTheWindowSystemsClock) {
    TMonthCalendar* C = MakeCalendar();
    EXPECT_EQ(C->Today(), D(2026, 12, 22));
    // The clock stood at midnight on the 22nd, and 36 hours lead to noon on the 23rd. Today must
    // therefore move on by one day and drop the half day, as it is compared with a whole date.
    GetVirtualClock()->Advance(36 * 3600 * 1000);
    ProcessPendingMessages();
    EXPECT_EQ(C->Today(), D(2026, 12, 23));
    EXPECT_EQ(C->HitTest(Center(C->DayRect(D(2026, 12, 23)))).Kind, TMonthCalendar::THitKind::Day);
}

TEST_F(CalendarTest, CalendarsStreamThroughAFormFileAndWriteBackTheSame) {
    ComCtrlsInitialization();
    TForm Form(nullptr);
    Form.SetName("Holder");
    auto* Month = new TMonthCalendar(&Form);
    Month->SetName("Month");
    Month->SetParent(&Form);
    Month->SetMultiSelect(true);
    Month->SetMinDate(D(2026, 1, 1));
    Month->SetDate(D(2026, 3, 2));
    Month->SetEndDate(D(2026, 3, 6));
    Month->SetFirstDayOfWeek(dowMonday);
    Month->SetWeekNumbers(true);
    Month->GetCalColors()->SetTitleBackColor(clGreen);
    auto* Picker = new TDateTimePicker(&Form);
    Picker->SetName("Picker");
    Picker->SetParent(&Form);
    // The picker holds the date and the time in one value, the time as a fraction of a day: 8:30
    // is 8.5 / 24, or 0.354166 with more digits following.
    Picker->SetDateTime(D(2026, 3, 2) + EncodeTime(8, 30, 0, 0));
    Picker->SetKind(dtkTime);
    Picker->SetShowCheckbox(true);
    const String Text = WriteComponentToText(&Form);
    // Dates are written as day numbers counted from 30 December 1899: 46023 is 1 January 2026, and
    // 46083 and 46087 are 2 and 6 March. The line for Time gives only the leading digits, so the
    // rounding of the last ones does not matter.
    for (const char* Line : {"Date = 46083.0", "EndDate = 46087.0", "MinDate = 46023.0", "FirstDayOfWeek = dowMonday",
                             "CalColors.TitleBackColor = clGreen", "Time = 0.354166", "Kind = dtkTime"})
        EXPECT_NE(Text.find(Line), String::npos) << Line << "\n" << Text;

    TForm Copy(nullptr);
    ReadComponentFromText(Text, &Copy);
    auto* ReadMonth = dynamic_cast<TMonthCalendar*>(Copy.FindComponent("Month"));
    auto* ReadPicker = dynamic_cast<TDateTimePicker*>(Copy.FindComponent("Picker"));
    ASSERT_TRUE(ReadMonth && ReadPicker);
    EXPECT_EQ(ReadMonth->GetEndDate(), D(2026, 3, 6));
    EXPECT_EQ(ReadMonth->GetCalColors()->GetTitleBackColor(), clGreen);
    // The time passes through decimal text, so it is compared with a tolerance, 1e-9 of a day,
    // which is less than a tenth of a millisecond.
    EXPECT_NEAR(ReadPicker->GetDateTime(), D(2026, 3, 2) + EncodeTime(8, 30, 0, 0), 1e-9);
    // Writing the copy again catches what the single checks above leave out: a property lost,
    // altered or written in another order would change the text.
    EXPECT_EQ(WriteComponentToText(&Copy), Text);
    ComCtrlsFinalization();
}

}  // namespace
