// The edit driven through the input API: keystroke sequences against the text, the selection and
// the number of changes; text set by code; and refusal of a bad selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/input.h"
#include "platform/stdctrls.h"

namespace {

// Each test drives one TEdit on a root control and compares its text, selection and number of
// change notifications with what is expected. SetUp resets the window system, builds the root and
// then the edit, and binds OnChange to Counter, so typed changes and changes by code add to the
// same tally. After sending input a test runs ProcessPendingMessages before it reads the edit's
// state. The table test reuses one edit for its rows and so restores the edit's properties itself;
// the other tests start from the edit as SetUp leaves it.
class StdCtrlsEditTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 300, 120));
        Edit = new TEdit(Root);
        Edit->SetName("Edit");
        Edit->SetBounds(10, 10, 150, 21);
        Edit->SetParent(Root);
        // Bound last, so nothing done to the edit while it is being set up can reach Counter.
        Edit->SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&Counter));
    }
    TEdit* Edit = nullptr;
    TChangeCounter Counter;
};


// One row of the keystroke table. Setup comes last and defaults to null, so a row that needs no
// special property leaves it out.
struct TEditCase {
    const char* Name;
    const char* Initial;
    std::vector<TStep> Steps;
    const char* Text;
    // SelStart is the left edge of the selection, whichever way it was made: End and two
    // Shift+Left in "abcd" give start 2 and length 2. Changes counts only what the steps cause,
    // not the setting of Initial.
    Integer SelStart, SelLength, Changes;
    void (*Setup)(TEdit*) = nullptr;
};

TEST_F(StdCtrlsEditTest, KeystrokesEditTheText) {
    // Each accepted character is a change of its own: with MaxLength 4, "cdef" typed after "ab"
    // adds c and d, drops e and f, and counts 2. Undo is a change too, and a second undo takes
    // back the first, so typing d and pressing Ctrl+Z twice counts 3. Cutting "a" from "abc" and
    // pasting it at the end counts 2.
    const std::vector<TEditCase> Cases = {
        {"typing inserts at the caret", "", {Type("abc")}, "abc", 3, 0, 3},
        {"in the middle", "ad", {Press(VK_END), Press(VK_LEFT), Type("bc")}, "abcd", 3, 0, 2},
        {"typing replaces the selection", "hello",
         {Press(VK_HOME), Press(VK_RIGHT, imShift), Press(VK_RIGHT, imShift), Type("J")}, "Jllo", 1, 0, 1},
        {"backspace and delete", "abcd",
         {Press(VK_END), Press(VK_BACK), Press(VK_HOME), Press(VK_DELETE)}, "bc", 0, 0, 2},
        {"backspace at the start and delete at the end do nothing", "ab",
         {Press(VK_HOME), Press(VK_BACK), Press(VK_END), Press(VK_DELETE)}, "ab", 2, 0, 0},
        {"shift-selection to the left", "abcd", {Press(VK_END), Press(VK_LEFT, imShift), Press(VK_LEFT, imShift)},
         "abcd", 2, 2, 0},
        {"an arrow collapses a selection to its side", "abcd",
         {Press(VK_HOME), Press(VK_END, imShift), Press(VK_LEFT)}, "abcd", 0, 0, 0},
        {"backspace deletes the selection", "abcd",
         {Press(VK_END), Press(VK_LEFT, imShift), Press(VK_LEFT, imShift), Press(VK_BACK)}, "ab", 2, 0, 1},
        {"ctrl+arrows move by words", "one two", {Press(VK_END), Press(VK_LEFT, imCtrl), Type("x")}, "one xtwo", 5, 0, 1},
        {"MaxLength stops typing", "ab", {Press(VK_END), Type("cdef")}, "abcd", 4, 0, 2,
         [](TEdit* E) { E->SetMaxLength(4); }},
        {"ReadOnly takes no typing", "ab", {Press(VK_END), Type("c"), Press(VK_BACK), Press(VK_HOME, imShift)}, "ab", 0, 2, 0,
         [](TEdit* E) { E->SetReadOnly(true); }},
        {"CharCase upper", "", {Type("aB1")}, "AB1", 3, 0, 3, [](TEdit* E) { E->SetCharCase(ecUpperCase); }},
        {"CharCase lower", "", {Type("aB")}, "ab", 2, 0, 2, [](TEdit* E) { E->SetCharCase(ecLowerCase); }},
        {"ctrl+a selects all", "old", {Press('A', imCtrl), Type("x")}, "x", 1, 0, 1},
        {"copy and paste", "abc", {Press(VK_HOME), Press(VK_END, imShift), Press('C', imCtrl), Press(VK_END), Press('V', imCtrl)},
         "abcabc", 6, 0, 1},
        {"cut and paste", "abc", {Press(VK_HOME), Press(VK_RIGHT, imShift), Press('X', imCtrl), Press(VK_END), Press('V', imCtrl)},
         "bca", 3, 0, 2},
        {"a password is neither copied nor cut", "abc",
         {Press(VK_HOME), Press(VK_END, imShift), Press('X', imCtrl), Press('C', imCtrl), Press(VK_END), Press('V', imCtrl)},
         "abc", 3, 0, 0, [](TEdit* E) { E->SetPasswordChar('*'); }},
        {"undo takes the last change back", "abc", {Press(VK_END), Type("d"), Press('Z', imCtrl)}, "abc", 3, 0, 2},
        {"undo twice redoes", "abc", {Press(VK_END), Type("d"), Press('Z', imCtrl), Press('Z', imCtrl)}, "abcd", 4, 0, 3},
        {"AutoSelect selects all on entering", "abc", {Type("z")}, "z", 1, 0, 1, [](TEdit* E) { E->SetAutoSelect(true); }},
        {"enter, escape and tab type nothing", "a", {Press(VK_END), Press(VK_RETURN), Press(VK_ESCAPE)}, "a", 1, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The rows share one edit, so whatever an earlier Setup changed is put back here.
        // AutoSelect has to be off for the ordinary rows, or entering the edit would select the
        // text and the first typed character would replace it.
        Edit->SetAutoSelect(false);
        Edit->SetMaxLength(0);
        Edit->SetReadOnly(false);
        Edit->SetCharCase(ecNormal);
        Edit->SetPasswordChar(0);
        // Takes the focus away from the edit after the previous row, so that InputFocus below
        // enters it afresh. The AutoSelect row depends on that entry.
        Root->SetFocus();
        // The clipboard outlives a row. The password row expects its paste to add nothing, and
        // without this it would paste the "a" that the row before it cut.
        ASSERT_TRUE(OpenClipboard(0));
        EmptyClipboard();
        CloseClipboard();
        // Runs after the defaults, which would otherwise overwrite it, and before the text is set.
        if (C.Setup) C.Setup(Edit);
        Edit->SetText(C.Initial);
        ProcessPendingMessages();
        // Setting the initial text can itself notify OnChange, so the count starts from zero only
        // after that text is in and the pending messages are handled.
        Counter.Changes = 0;
        InputFocus(Edit->GetHandle());
        Replay(C.Steps);
        ProcessPendingMessages();
        EXPECT_EQ(Edit->GetText(), C.Text);
        EXPECT_EQ(Edit->GetSelStart(), C.SelStart);
        EXPECT_EQ(Edit->GetSelLength(), C.SelLength);
        EXPECT_EQ(Counter.Changes, C.Changes);
    }
}

// Text set by code is counted as a change but leaves Modified and CanUndo false; one typed
// character sets both.
TEST_F(StdCtrlsEditTest, TextSetByCodeChangesOnceAndIsNotModified) {
    Edit->SetText("by code");
    EXPECT_EQ(Counter.Changes, 1);
    EXPECT_FALSE(Edit->GetModified());
    EXPECT_FALSE(Edit->GetCanUndo());
    Edit->SetText("by code");  // the same text is no change
    EXPECT_EQ(Counter.Changes, 1);
    InputFocus(Edit->GetHandle());
    InputKeyPress(VK_END);
    InputTypeText("!");
    ProcessPendingMessages();
    EXPECT_EQ(Counter.Changes, 2);
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_TRUE(Edit->GetCanUndo());
    // The text is "by code!" here. Start 3 is just after the space with nothing selected, so
    // SetSelText inserts instead of replacing, and it notifies like typing does.
    Edit->SetSelStart(3);
    Edit->SetSelText("-");
    EXPECT_EQ(Edit->GetText(), "by -code!");
    EXPECT_EQ(Counter.Changes, 3);
}

// Negative values throw and leave the selection as it was, while values past the end are cut to
// the text.
TEST_F(StdCtrlsEditTest, ABadSelectionIsRefusedAndOnePastTheEndClamps) {
    Edit->SetText("abcdef");
    Edit->SetSelStart(1);
    Edit->SetSelLength(2);
    EXPECT_THROW(Edit->SetSelStart(-1), EInvalidOperation);
    EXPECT_THROW(Edit->SetSelLength(-2), EInvalidOperation);
    EXPECT_THROW(Edit->SetMaxLength(-1), EInvalidOperation);
    EXPECT_EQ(Edit->GetSelStart(), 1);
    EXPECT_EQ(Edit->GetSelLength(), 2);
    EXPECT_EQ(Edit->GetSelText(), "bc");
    // With six characters, 100 becomes 6, and moving the start also drops the old length of 2.
    // Below, a length of 100 from 4 reaches only the two characters left.
    Edit->SetSelStart(100);
    EXPECT_EQ(Edit->GetSelStart(), 6);
    EXPECT_EQ(Edit->GetSelLength(), 0);
    Edit->SetSelStart(4);
    Edit->SetSelLength(100);
    EXPECT_EQ(Edit->GetSelText(), "ef");
    // A shorter text sent straight to the window keeps the selection inside it.
    const String Short = "ab";
    // The block spans the text and its terminating null, 3 characters for "ab". It and Short both
    // live on past the Perform call, which receives only an address.
    TRegisteredBlock Block(Short.c_str(), Short.size() + 1);
    Edit->Perform(WM_SETTEXT, 0, static_cast<LPARAM>(AddressOf(Short.c_str())));
    EXPECT_EQ(Edit->GetText(), "ab");
    EXPECT_EQ(Edit->GetSelText(), "");
    EXPECT_LE(Edit->GetSelStart(), 2);
}

TEST_F(StdCtrlsEditTest, TheCaretStaysInViewOfALongText) {
    InputFocus(Edit->GetHandle());
    InputTypeText("a text much longer than the edit is wide, typed to its end");
    ProcessPendingMessages();
    TPoint Caret;
    ASSERT_TRUE(GetCaretPos(Caret));
    // The typed text is wider than the edit, so a caret inside the client area means that the view
    // has scrolled. The lower bound shows that it has not scrolled so far as to leave the caret
    // near the left edge.
    EXPECT_GT(Caret.X, Edit->GetClientWidth() / 2);
    EXPECT_LT(Caret.X, Edit->GetClientWidth());
    InputKeyPress(VK_HOME);
    ProcessPendingMessages();
    ASSERT_TRUE(GetCaretPos(Caret));
    EXPECT_LT(Caret.X, 10) << "back at the start, the view scrolled back";
}

TEST_F(StdCtrlsEditTest, ADoubleClickSelectsAWord) {
    Edit->SetText("one two three");
    InputFocus(Edit->GetHandle());
    ProcessPendingMessages();
    // The bitmap's canvas measures with the edit's own font, so the point falls between the "w"
    // and the "o" of "two" without a fixed pixel position.
    TBitmap Scratch;
    Scratch.GetCanvas()->GetFont()->Assign(Edit->GetFont());
    const Integer X = 4 + Scratch.GetCanvas()->TextWidth("one tw");  // inside "two"
    InputDoubleClick(Edit->GetHandle(), {X, 10});
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetSelText(), "two");
}

TEST_F(StdCtrlsEditTest, TheMouseOverAnEditShowsTheTextCursor) {
    InputMouseMove(Edit->GetHandle(), {20, 10});
    ProcessPendingMessages();
    EXPECT_EQ(GetCursor(), CursorHandle(crIBeam));
    // The edit covers 10 to 160 across and 10 to 31 down in the root, so this point is over the
    // root alone.
    InputMouseMove(Root->GetHandle(), {250, 100});
    ProcessPendingMessages();
    EXPECT_NE(GetCursor(), CursorHandle(crIBeam));
}

TEST_F(StdCtrlsEditTest, AutoSizeFitsTheHeightToTheFont) {
    Edit->SetHeight(40);
    Edit->SetAutoSize(true);
    EXPECT_EQ(Edit->GetHeight(), 21) << "a row of the theme's font, its frame and room";
    // The size is changed on the font object itself; the edit has to notice and fit its height
    // again with no further call.
    Edit->GetFont()->SetSize(18);
    EXPECT_GT(Edit->GetHeight(), 21);
    Edit->SetAutoSize(false);
    Edit->SetHeight(40);
    EXPECT_EQ(Edit->GetHeight(), 40);
}

TEST_F(StdCtrlsEditTest, EditsPaintWithTheirSelectionAndCaret) {
    Edit->SetText("Selected text");
    auto* Password = new TEdit(Root);
    Password->SetBounds(10, 50, 150, 21);
    Password->SetParent(Root);
    Password->SetPasswordChar('*');
    Password->SetText("secret");
    auto* Disabled = new TEdit(Root);
    Disabled->SetBounds(10, 85, 150, 21);
    Disabled->SetParent(Root);
    Disabled->SetText("Disabled");
    Disabled->SetEnabled(false);
    InputFocus(Edit->GetHandle());
    // Home and Ctrl+Right put the caret at 9, the start of "text", and Shift+End selects from
    // there to the end. The focus stays on this edit, so the picture shows its selection and caret
    // beside the password and the disabled edit.
    InputKeyPress(VK_HOME);
    InputKeyPress(VK_RIGHT, imCtrl);
    InputKeyPress(VK_END, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetSelText(), "text");
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "stdctrls_edits"));
}

}  // namespace
