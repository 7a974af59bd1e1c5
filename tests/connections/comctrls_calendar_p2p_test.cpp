// A property-to-property connection from a date-time picker's DateTime (a date-time Variant) to a
// month calendar's Date (taken as a number) on the picker's OnChange: the calendar follows every
// field a person changes by the keys, and a date the picker refuses copies nothing.
#include "adapters/zelcomctrls_calendar.h"
#include "connection_test_support.h"
#include "platform/input.h"

using namespace conn_test;

namespace {

class CalendarConnectionTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        SetVirtualClockDate(EncodeDate(2026, 12, 22));
        TWndClass cls;
        if (!GetClassInfo("ZelCalendarP2PHost", cls)) {
            cls.lpszClassName = "ZelCalendarP2PHost";
            RegisterClass(cls);
        }
        Window = CreateWindowEx(0, "ZelCalendarP2PHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, 0);
        auto* site = Make<TWinControl>("Site");
        site->SetParentWindow(Window);
        site->SetBounds(0, 0, 500, 300);
        Picker = Make<TDateTimePicker>("Picker");
        Picker->SetParent(site);
        Picker->SetBounds(10, 10, 150, Picker->GetHeight());
        Calendar = Make<TMonthCalendar>("Calendar");
        Calendar->SetParent(site);
        Calendar->SetBounds(10, 50, Calendar->GetWidth(), Calendar->GetHeight());
    }
    void TearDown() override {
        ConnectionTest::TearDown();
        DestroyWindow(Window);
    }
    HWND Window = 0;
    TDateTimePicker* Picker = nullptr;
    TMonthCalendar* Calendar = nullptr;
};

TEST_F(CalendarConnectionTest, TheCalendarFollowsThePickersFieldsAsTheyAreChanged) {
    Picker->SetDateTime(EncodeDate(2026, 1, 30) + 0.5);
    auto* link = Link("PickerToCalendar", Picker, "DateTime", Calendar, "Date", "OnChange");
    ASSERT_TRUE(link->Connect());
    EXPECT_EQ(Calendar->GetDate(), EncodeDate(2026, 1, 30)) << "copied once when connected";
    InputFocus(Picker->GetHandle());
    const struct {
        Word Key;
        TDateTime Date;  // the calendar's after the key
    } keys[] = {
        {VK_UP, EncodeDate(2026, 1, 30)},  // no 30 February: the picker refuses, nothing is copied
        {VK_RIGHT, EncodeDate(2026, 1, 30)},
        {VK_UP, EncodeDate(2026, 1, 31)},
        {VK_RIGHT, EncodeDate(2026, 1, 31)},
        {VK_DOWN, EncodeDate(2025, 1, 31)},
    };
    std::vector<TDateTime> seen, expected;
    for (const auto& k : keys) {
        InputKeyPress(k.Key);
        ProcessPendingMessages();
        seen.push_back(Calendar->GetDate());
        expected.push_back(k.Date);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Calendar->GetDateTime(), EncodeDate(2025, 1, 31)) << "the calendar's own time of day stays";
    EXPECT_EQ(Calendar->GetFirstVisibleMonth(), EncodeDate(2025, 1, 1));
    link->Unconnect();
    link->Free();
}

}  // namespace
