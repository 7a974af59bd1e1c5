// The date-time picker: fields edited by the keys with dates the calendar does not have refused,
// the drop-down calendar with its events in order, the check box, the spin buttons of a time
// picker, and free text handed to OnUserInput.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/comctrls.h"
#include "platform/input.h"

namespace {

// Drives a TDateTimePicker with simulated mouse and keyboard input and compares its date, text,
// selected field and events with what a user should get. PickerTest builds the picker on a root
// window, gives it the focus and binds its events to a TPickerSink, which logs them as strings so
// that a test can check their order as well as their number. Input is followed by
// ProcessPendingMessages before a result is checked: Key and Type do both, while clicks in the
// tests do it by hand. Dates set by code are expected to leave the log empty.
TDateTime D(Word Y, Word M, Word Day) { return EncodeDate(Y, M, Day); }

// Hears the picker's events, in order.
class TPickerSink : public TObject {
    ZEL_CLASS(TPickerSink, TObject)
public:
    std::vector<std::string> Log;
    // Parsed and Allow are the answers UserInput gives. A test sets them before it presses Enter,
    // because the handler reads them while that key is processed.
    TDateTime Parsed = 0;
    bool Allow = true;
    void Change(TObject*) { Log.push_back("change"); }
    void DropDown(TObject*) { Log.push_back("dropdown"); }
    void CloseUp(TObject*) { Log.push_back("closeup"); }
    // Answers with the month number itself, so a bold mask of 12 for December shows that this
    // handler was asked and was given the right month. It logs nothing, which keeps the
    // drop-down's event lists free of it.
    void MonthInfo(TObject*, Cardinal Month, Cardinal& Bold) { Bold = Month; }
    // The text is logged before the answer is given, so a refused text shows up too, just without
    // a "change" after it.
    void UserInput(TObject*, const String& Text, TDateTime& Value, bool& AllowChange) {
        Log.push_back("input " + Text);
        Value = Parsed;
        AllowChange = Allow;
    }
};

// The picker keeps its bold days' event protected, as the library does.
struct TPickerAccess : TDateTimePicker {
    using TDateTimePicker::SetOnGetMonthInfo;
};

// Sink is a member of the fixture and so outlives the picker, which TearDown frees; the bound
// handlers stay valid as long as the picker can call them.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        // Fixes today for the calendar, so the today line can be expected to choose 22 December
        // 2026 whatever the machine's date is.
        SetVirtualClockDate(D(2026, 12, 22));
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 500, 400);
        Root->HandleNeeded();
        Picker = new TDateTimePicker(Root);
        Picker->SetParent(Root);
        // The picker keeps its own height, so the tests derive vertical positions from GetHeight()
        // instead of fixed numbers.
        Picker->SetBounds(20, 20, 200, Picker->GetHeight());
        Picker->SetOnChange(TNotifyEvent::Bind<&TPickerSink::Change>(&Sink));
        Picker->SetOnDropDown(TNotifyEvent::Bind<&TPickerSink::DropDown>(&Sink));
        Picker->SetOnCloseUp(TNotifyEvent::Bind<&TPickerSink::CloseUp>(&Sink));
        Picker->SetOnUserInput(TDTParseInputEvent::Bind<&TPickerSink::UserInput>(&Sink));
        ProcessPendingMessages();
        // Keys go to the focused window; without this Key and Type would not reach the picker.
        InputFocus(Picker->GetHandle());
    }
    void TearDown() override {
        // Root owns the picker, so both go here, before the window system they live in is reset.
        Root->Free();
        ResetWindowSystem();
    }
    void Key(Word K, TInputModifiers M = 0) {
        InputKeyPress(K, M);
        ProcessPendingMessages();
    }
    void Type(const char* Text) {
        InputTypeText(Text);
        ProcessPendingMessages();
    }
    TWinControl* Root = nullptr;
    TDateTimePicker* Picker = nullptr;
    TPickerSink Sink;
};

TEST_F(PickerTest, FieldsAreEditedByTheKeysAndDatesTheCalendarHasNotAreRefused) {
    Picker->SetDate(D(2026, 1, 31));
    ASSERT_EQ(Picker->GetText(), "1/31/2026");
    ASSERT_EQ(Picker->SelectedField(), TDateField::Month);
    ASSERT_TRUE(Sink.Log.empty()) << "a date set by code is no change by the user";
    // A click chooses the field under the mouse (past the text: the last one).
    InputClick(Picker->GetHandle(), {Picker->GetWidth() - 40, Picker->GetHeight() / 2});
    ProcessPendingMessages();
    EXPECT_EQ(Picker->SelectedField(), TDateField::Year);
    InputClick(Picker->GetHandle(), {6, Picker->GetHeight() / 2});
    ProcessPendingMessages();
    ASSERT_EQ(Picker->SelectedField(), TDateField::Month);
    // The steps share one picker and each starts from the date and field the one before left, so
    // none can be moved or dropped without changing those after it.
    struct TStep {
        const char* What;
        std::function<void()> Do;
        TDateTime Date;
        TDateField Field;
    } Steps[] = {
        {"Up: 31 February", [&] { Key(VK_UP); }, D(2026, 1, 31), TDateField::Month},
        {"Right", [&] { Key(VK_RIGHT); }, D(2026, 1, 31), TDateField::Day},
        {"Up: the day goes round", [&] { Key(VK_UP); }, D(2026, 1, 1), TDateField::Day},
        {"Down", [&] { Key(VK_DOWN); }, D(2026, 1, 31), TDateField::Day},
        {"Left, Down: the month goes round", [&] { Key(VK_LEFT), Key(VK_DOWN); }, D(2026, 12, 31), TDateField::Month},
        {"2: 31 February", [&] { Type("2"); }, D(2026, 12, 31), TDateField::Month},
        {"1 then 1: 31 November", [&] { Type("11"); }, D(2026, 1, 31), TDateField::Month},
        {"Right, 1 then 5", [&] { Key(VK_RIGHT), Type("15"); }, D(2026, 1, 15), TDateField::Year},
        {"a year of four digits", [&] { Type("2028"); }, D(2028, 1, 15), TDateField::Year},
        {"Left twice, 2: February", [&] { Key(VK_LEFT), Key(VK_LEFT), Type("2"); }, D(2028, 2, 15), TDateField::Day},
        {"2 then 9: a leap day", [&] { Type("29"); }, D(2028, 2, 29), TDateField::Year},
        {"Up: 29 February 2029", [&] { Key(VK_UP); }, D(2028, 2, 29), TDateField::Year},
        {"two digits of a year, then Left", [&] { Type("32"), Key(VK_LEFT); }, D(2032, 2, 29), TDateField::Day},
        {"0 then 7: a leading zero", [&] { Type("07"); }, D(2032, 2, 7), TDateField::Year},
    };
    // Day and month digits apply as they are typed: "15" gives the 1st, then the 15th. In "11" the
    // first 1 gives 31 January and the second is refused as 31 November. A number that can take no
    // more digits moves on to the next field. A year waits for four digits or for leaving the
    // field, where 32 becomes 2032.
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Do();
        EXPECT_EQ(Picker->GetDate(), S.Date) << Picker->GetText();
        EXPECT_EQ(Picker->SelectedField(), S.Field);
    }
    // One OnChange for each change the user made.
    EXPECT_EQ(Sink.Log.size(), 12u);
}

TEST_F(PickerTest, TheDropDownCalendarChoosesADayWithItsEventsInOrder) {
    Picker->SetDate(D(2026, 12, 22));
    const TPoint Button{Picker->GetWidth() - 6, Picker->GetHeight() / 2};
    InputClick(Picker->GetHandle(), Button);
    ProcessPendingMessages();
    ASSERT_TRUE(Picker->GetDroppedDown());
    TMonthCalendar* Cal = Picker->DropDownCalendar();
    ASSERT_NE(Cal, nullptr);
    EXPECT_EQ(Picker->GetCalendarHandle(), Cal->GetHandle());
    EXPECT_EQ(Cal->GetDate(), D(2026, 12, 22));
    EXPECT_TRUE(Picker->Focused()) << "the focus stays with the picker";
    const TRect Day = Cal->DayRect(D(2026, 12, 9));
    InputClick(Cal->GetHandle(), {(Day.Left + Day.Right) / 2, (Day.Top + Day.Bottom) / 2});
    ProcessPendingMessages();
    EXPECT_FALSE(Picker->GetDroppedDown());
    EXPECT_EQ(Picker->GetCalendarHandle(), 0u);
    EXPECT_EQ(Picker->GetDate(), D(2026, 12, 9));
    // The change comes before the close-up, so a close-up handler already finds the new date.
    EXPECT_EQ(Sink.Log, (std::vector<std::string>{"dropdown", "change", "closeup"}));

    // Escape closes it with nothing chosen; the keys move its day, Enter takes it.
    Sink.Log.clear();
    Key(VK_DOWN, imAlt);
    ASSERT_TRUE(Picker->GetDroppedDown());
    // Moves only the calendar's day; the picker's date stays at the 9th because Escape drops the
    // move.
    Key(VK_RIGHT);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Picker->GetDroppedDown());
    EXPECT_EQ(Picker->GetDate(), D(2026, 12, 9));
    Key(VK_F1 + 3);  // F4
    // One row down is one week: the 9th becomes the 16th.
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_EQ(Picker->GetDate(), D(2026, 12, 16));
    EXPECT_EQ(Sink.Log, (std::vector<std::string>{"dropdown", "closeup", "dropdown", "change", "closeup"}));

    // A press outside closes it without a choice. Aligned right, it ends where the picker ends;
    // its bold days are the picker's.
    Sink.Log.clear();
    // The using-declaration in TPickerAccess makes the setter nameable, and the member pointer
    // formed through it still belongs to TDateTimePicker, so it applies to this plain picker
    // without a cast.
    Picker->SetCalAlignment(dtaRight);
    (Picker->*&TPickerAccess::SetOnGetMonthInfo)(TOnGetMonthInfoEvent::Bind<&TPickerSink::MonthInfo>(&Sink));
    InputClick(Picker->GetHandle(), Button);
    ProcessPendingMessages();
    ASSERT_TRUE(Picker->GetDroppedDown());
    Cal = Picker->DropDownCalendar();
    EXPECT_EQ(Cal->ClientToScreen({Cal->GetWidth(), 0}).X, Picker->ClientToScreen({Picker->GetWidth(), 0}).X);
    EXPECT_EQ(Cal->MonthBoldInfo(12), 12u);
    InputClick(Root->GetHandle(), {450, 350});
    ProcessPendingMessages();
    EXPECT_FALSE(Picker->GetDroppedDown());
    EXPECT_EQ(Sink.Log, (std::vector<std::string>{"dropdown", "closeup"}));

    // The today line chooses today and closes it.
    Key(VK_F1 + 3);
    Cal = Picker->DropDownCalendar();
    ASSERT_NE(Cal, nullptr);
    // The picker stands at the 16th here, so ending at the 22nd proves that the click chose a day.
    InputClick(Cal->GetHandle(), {60, Cal->GetHeight() - 8});
    ProcessPendingMessages();
    EXPECT_FALSE(Picker->GetDroppedDown());
    EXPECT_EQ(Picker->GetDate(), D(2026, 12, 22));
}

TEST_F(PickerTest, AnUncheckedPickerIsGreyedAndTakesNoEditsUntilChecked) {
    Picker->SetDate(D(2026, 5, 5));
    Picker->SetShowCheckbox(true);
    Picker->SetChecked(false);
    EXPECT_TRUE(Sink.Log.empty());
    Key(VK_UP);
    Type("7");
    EXPECT_EQ(Picker->GetDate(), D(2026, 5, 5));
    InputClick(Picker->GetHandle(), {10, Picker->GetHeight() / 2});  // the check box
    ProcessPendingMessages();
    EXPECT_TRUE(Picker->GetChecked());
    Key(VK_UP);
    EXPECT_EQ(Picker->GetDate(), D(2026, 6, 5));
    Key(VK_SPACE);
    EXPECT_FALSE(Picker->GetChecked());
    // Checking the box, stepping May to June and unchecking with Space count as one change each;
    // the keys pressed while unchecked count as none.
    EXPECT_EQ(Sink.Log, (std::vector<std::string>{"change", "change", "change"}));
}

TEST_F(PickerTest, SpinButtonsStepTheChosenFieldOfADateOrATime) {
    Picker->SetDate(D(2026, 5, 5));
    Picker->SetDateMode(dmUpDown);
    // With dmUpDown this x lies on the spin buttons: near the top edge is up, near the bottom edge
    // is down.
    const Integer X = Picker->GetWidth() - 6;
    InputClick(Picker->GetHandle(), {X, 3});  // up: the month, and no calendar drops down
    ProcessPendingMessages();
    EXPECT_EQ(Picker->GetDate(), D(2026, 6, 5));
    EXPECT_FALSE(Picker->GetDroppedDown());
    Key(VK_F1 + 3);
    EXPECT_FALSE(Picker->GetDroppedDown()) << "F4 drops nothing from spin buttons";

    Picker->SetKind(dtkTime);
    Picker->SetDateTime(D(2026, 5, 5) + EncodeTime(23, 59, 30, 0));
    ASSERT_EQ(Picker->GetText(), "23:59:30");
    InputClick(Picker->GetHandle(), {X, 3});  // up: the hour goes round, the day stays
    ProcessPendingMessages();
    EXPECT_EQ(Picker->GetText(), "00:59:30");
    EXPECT_EQ(Picker->GetDate(), D(2026, 5, 5));
    Key(VK_RIGHT);
    InputClick(Picker->GetHandle(), {X, Picker->GetHeight() - 3});  // down: the minute
    ProcessPendingMessages();
    EXPECT_EQ(Picker->GetText(), "00:58:30");
    Key(VK_LEFT);
    Type("25");  // no hour 25: the 2 is taken, the 5 refused
    EXPECT_EQ(Picker->GetText(), "02:58:30");
    // The 1 starts a new number after the refused 5. Joined to the earlier 2 it would have made
    // hour 21.
    Type("19");
    EXPECT_EQ(Picker->GetText(), "19:58:30");
    EXPECT_EQ(Picker->SelectedField(), TDateField::Minute);
    // Compared with a tolerance because the time is a fraction of a day added to a date; 1e-9 of a
    // day is under a tenth of a millisecond.
    EXPECT_NEAR(Picker->GetTime(), EncodeTime(19, 58, 30, 0), 1e-9);
}

TEST_F(PickerTest, FreeTextGoesToOnUserInputWhichDecidesTheDate) {
    Picker->SetDate(D(2026, 12, 22));
    Picker->SetParseInput(true);
    Sink.Parsed = D(2026, 12, 25);
    Type("xmas");
    EXPECT_TRUE(Picker->Typing());
    EXPECT_EQ(Picker->TypedText(), "xmas");
    Key(VK_RETURN);
    EXPECT_FALSE(Picker->Typing());
    EXPECT_EQ(Picker->GetDate(), D(2026, 12, 25));
    // AllowChange false keeps the date; Escape hands nothing over.
    Sink.Allow = false;
    Sink.Parsed = D(2027, 1, 1);
    Key(VK_F1 + 1);  // F2: the shown text to edit
    // "12/25/2026" loses its 6 and gains a 7, which is why the log shows "12/25/2027".
    Key(VK_BACK);
    Type("7");
    Key(VK_RETURN);
    EXPECT_EQ(Picker->GetDate(), D(2026, 12, 25));
    Type("never");
    Key(VK_ESCAPE);
    // The refused text has no "change" after it, and "never" is missing because Escape ended that
    // typing.
    EXPECT_EQ(Sink.Log, (std::vector<std::string>{"input xmas", "change", "input 12/25/2027"}));
    // Without ParseInput letters are not taken.
    Picker->SetParseInput(false);
    Type("x");
    EXPECT_FALSE(Picker->Typing());
}

}  // namespace
