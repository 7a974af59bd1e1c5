// What the calendars look like: a month calendar with a range chosen, bold days and week numbers
// beside one of two months, and one inside a border; a date-time picker closed (with its check box and in the long
// format, and a time picker) and dropped down.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/comctrls.h"
#include "platform/input.h"

namespace {

class TBoldDays : public TObject {
    ZEL_CLASS(TBoldDays, TObject)
public:
    // The 1st, the 15th and the 24th of every month.
    void MonthInfo(TObject*, Cardinal, Cardinal& Bold) { Bold = 1u << 0 | 1u << 14 | 1u << 23; }
};

class CalendarPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        SetScreenSize(700, 230);
        SetVirtualClockDate(EncodeDate(2026, 12, 22));
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 700, 230);
        Root->SetColor(clBtnFace);
        Root->HandleNeeded();
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    template <class T>
    T* Add(TRect Bounds) {
        auto* C = new T(Root);
        // A height of 0 keeps the control's own.
        C->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height() ? Bounds.Height() : C->GetHeight());
        C->SetParent(Root);
        return C;
    }
    TWinControl* Root = nullptr;
    TBoldDays Bold;
};

TEST_F(CalendarPaintTest, MonthCalendarsWithARangeBoldDaysAndWeekNumbers) {
    auto* One = Add<TMonthCalendar>(Bounds(8, 8, 10, 10));
    One->SetAutoSize(true);
    One->SetMultiSelect(true);
    One->SetDate(EncodeDate(2026, 12, 8));
    One->SetEndDate(EncodeDate(2026, 12, 12));
    One->SetOnGetMonthInfo(TOnGetMonthInfoEvent::Bind<&TBoldDays::MonthInfo>(&Bold));

    // Two months side by side, the week from Monday with its numbers, no today line.
    auto* Two = Add<TMonthCalendar>(Bounds(8, 8, 10, 10));
    Two->SetFirstDayOfWeek(dowMonday);
    Two->SetWeekNumbers(true);
    Two->SetShowToday(false);
    Integer W = 0, H = 0;
    Two->CanAutoSize(W, H);
    Two->SetBounds(One->GetLeft() + One->GetWidth() + 8, 8, 2 * (W - 2) + 2, H);
    Two->SetDate(EncodeDate(2027, 1, 4));
    ASSERT_EQ(Two->VisibleMonthCount(), 2);
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_calendar_month"));
}

TEST_F(CalendarPaintTest, AMonthCalendarInsideItsBorder) {
    // The border in the control's colour; the calendar, its frame focused, inside it.
    auto* Cal = Add<TMonthCalendar>(Bounds(8, 8, 10, 10));
    Cal->SetAutoSize(true);
    Cal->SetColor(clInfoBk);
    Cal->SetBorderWidth(10);
    Cal->SetDate(EncodeDate(2026, 12, 18));
    InputFocus(Cal->GetHandle());
    ProcessPendingMessages();
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_calendar_border"));
}

TEST_F(CalendarPaintTest, DateTimePickersClosedAndDroppedDown) {
    auto* Short = Add<TDateTimePicker>(Bounds(8, 8, 160, 0));
    Short->SetDate(EncodeDate(2026, 12, 22));
    auto* Long = Add<TDateTimePicker>(Bounds(8, 40, 240, 0));
    Long->SetDateFormat(dfLong);
    Long->SetShowCheckbox(true);
    Long->SetDate(EncodeDate(2026, 12, 22));
    auto* Unchecked = Add<TDateTimePicker>(Bounds(256, 40, 200, 0));
    Unchecked->SetShowCheckbox(true);
    Unchecked->SetChecked(false);
    auto* Time = Add<TDateTimePicker>(Bounds(256, 8, 120, 0));
    Time->SetKind(dtkTime);
    Time->SetTime(EncodeTime(14, 35, 20, 0));
    // The time picker has the focus, its minutes chosen.
    InputFocus(Time->GetHandle());
    InputKeyPress(VK_RIGHT);
    ProcessPendingMessages();
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_datetimepicker_closed"));

    // The drop-down button opens the month calendar under the picker, the focus staying on it.
    InputClick(Short->GetHandle(), {Short->GetWidth() - 6, Short->GetHeight() / 2});
    ProcessPendingMessages();
    ASSERT_TRUE(Short->GetDroppedDown());
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_datetimepicker_dropped"));
}

}  // namespace
