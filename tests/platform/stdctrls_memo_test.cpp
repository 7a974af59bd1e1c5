// The memo driven through the input API: keystroke sequences against its lines, caret and number
// of changes; Lines as a live view of the text; wrapping; and a picture of memos and scroll bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "platform/stringlist.h"
#include "platform/textform.h"

namespace {

class StdCtrlsMemoTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 400, 260));
        Memo = new TMemo(Root);
        Memo->SetName("Memo");
        Memo->SetBounds(10, 10, 200, 80);
        Memo->SetParent(Root);
        Memo->SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&Counter));
    }
    // The lines joined by "|", to compare in one line.
    String LinesOf() {
        String Joined;
        for (Integer I = 0; I < Memo->GetLines()->GetCount(); ++I) Joined += (I ? "|" : "") + Memo->GetLines()->GetStrings(I);
        return Joined;
    }
    TMemo* Memo = nullptr;
    TChangeCounter Counter;
};

const TStep Top = Press(VK_HOME, imCtrl);

struct TMemoCase {
    const char* Name;
    const char* Initial;
    std::vector<TStep> Steps;
    const char* Lines;  // joined by "|"
    TPoint Caret;       // column, line
    Integer SelLength, Changes;
    void (*Setup)(TMemo*) = nullptr;
};

TEST_F(StdCtrlsMemoTest, KeystrokesEditTheLines) {
    const char* Long = "l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nl9\r\nl10\r\nl11";
    const std::vector<TMemoCase> Cases = {
        {"Enter breaks the line", "", {Type("ab\ncd")}, "ab|cd", {2, 1}, 0, 5},
        {"Down and Up keep the column through a shorter line", "abc\r\nd\r\nefgh",
         {Top, Press(VK_END), Press(VK_DOWN), Press(VK_DOWN)}, "abc|d|efgh", {3, 2}, 0, 0},
        {"Up from the first line stays in it", "abc\r\nd", {Top, Press(VK_RIGHT), Press(VK_UP)}, "abc|d", {1, 0}, 0, 0},
        {"Backspace at a line's start joins it to the one above", "ab\r\ncd",
         {Top, Press(VK_DOWN), Press(VK_HOME), Press(VK_BACK)}, "abcd", {2, 0}, 0, 1},
        {"Delete at a line's end joins the next", "ab\r\ncd", {Top, Press(VK_END), Press(VK_DELETE)}, "abcd", {2, 0}, 0, 1},
        {"a line break is one step of the arrows", "ab\r\ncd",
         {Top, Press(VK_END), Press(VK_RIGHT), Type("x"), Press(VK_LEFT), Press(VK_LEFT), Type("y")}, "aby|xcd",
         {3, 0}, 0, 2},
        {"Home and End stay in the line; Ctrl+End goes to the end", "ab\r\ncd\r\nef",
         {Top, Press(VK_DOWN), Press(VK_END), Type("1"), Press(VK_HOME), Type("2"), Press(VK_END, imCtrl), Type("3")},
         "ab|2cd1|ef3", {3, 2}, 0, 3},
        {"Shift+Down selects to the same column below", "ab\r\ncd", {Top, Press(VK_DOWN, imShift)}, "ab|cd", {0, 1}, 4, 0},
        {"typing over a selection across lines", "ab\r\ncd", {Top, Press(VK_RIGHT), Press(VK_DOWN, imShift), Type("x")},
         "axd", {2, 0}, 0, 1},
        {"PageDown and PageUp move by the rows in view", Long, {Top, Press(VK_NEXT)}, nullptr, {0, 5}, 0, 0},
        {"PageUp comes back", Long, {Top, Press(VK_NEXT), Press(VK_NEXT), Press(VK_PRIOR)}, nullptr, {0, 5}, 0, 0},
        {"without WantReturns Enter types nothing", "", {Type("a\nb")}, "ab", {2, 0}, 0, 2,
         [](TMemo* M) { M->SetWantReturns(false); }},
        {"Ctrl+Enter breaks the line all the same", "", {Type("a"), Press(VK_RETURN, imCtrl), Type("b")}, "a|b", {1, 1}, 0, 3,
         [](TMemo* M) { M->SetWantReturns(false); }},
        {"with WantTabs Tab types a tab", "", {Press(VK_TAB), Type("x")}, "\tx", {2, 0}, 0, 2,
         [](TMemo* M) { M->SetWantTabs(true); }},
        {"without WantTabs Tab types nothing", "", {Press(VK_TAB), Type("x")}, "x", {1, 0}, 0, 1},
        {"a paste keeps its lines", "ab\r\ncd",
         {Top, Press(VK_DOWN, imShift), Press(VK_END, imShift), Press('C', imCtrl), Press(VK_END, imCtrl), Press('V', imCtrl)},
         "ab|cdab|cd", {2, 2}, 0, 1},
        {"undo takes the last change back", "ab", {Top, Press(VK_END), Type("\nc"), Press('Z', imCtrl)}, "ab", {0, 1}, 0, 3},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Memo->SetWantReturns(true);
        Memo->SetWantTabs(false);
        Root->SetFocus();
        ASSERT_TRUE(OpenClipboard(0));
        EmptyClipboard();
        CloseClipboard();
        if (C.Setup) C.Setup(Memo);
        Memo->SetText(C.Initial);
        ProcessPendingMessages();
        Counter.Changes = 0;
        InputFocus(Memo->GetHandle());
        Replay(C.Steps);
        ProcessPendingMessages();
        if (C.Lines) {
            EXPECT_EQ(LinesOf(), C.Lines);
        }
        EXPECT_EQ(Memo->GetCaretPos(), C.Caret);
        EXPECT_EQ(Memo->GetSelLength(), C.SelLength);
        EXPECT_EQ(Counter.Changes, C.Changes);
    }
}

TEST_F(StdCtrlsMemoTest, LinesAreALiveViewOfTheText) {
    TStrings* Lines = Memo->GetLines();
    Lines->Add("one");
    EXPECT_EQ(Memo->GetText(), "one\r\n");
    Lines->Add("two");
    EXPECT_EQ(Memo->GetText(), "one\r\ntwo\r\n");
    EXPECT_EQ(Counter.Changes, 2);
    EXPECT_EQ(Lines->GetCount(), 2);
    Memo->SetText("a\r\nb");
    EXPECT_EQ(Lines->GetCount(), 2);
    EXPECT_EQ(Lines->GetStrings(1), "b");
    Lines->Add("c");  // after a last line without a break
    EXPECT_EQ(Memo->GetText(), "a\r\nb\r\nc");
    Lines->SetStrings(0, "z");
    Lines->Insert(0, "top");
    Lines->Delete(2);
    EXPECT_EQ(Memo->GetText(), "top\r\nz\r\nc");
    EXPECT_EQ(Lines->GetTextStr(), "top\r\nz\r\nc");
    Lines->SetTextStr("p\nq\rr");
    EXPECT_EQ(Memo->GetText(), "p\r\nq\r\nr");
    // Assigning copies: the memo keeps its own Lines, and the source stays apart from it.
    TStringList Source;
    Source.Add("x");
    Source.Add("y");
    Counter.Changes = 0;
    Memo->SetLines(&Source);
    EXPECT_EQ(Memo->GetLines(), Lines);
    EXPECT_EQ(Memo->GetText(), "x\r\ny\r\n");
    EXPECT_EQ(Counter.Changes, 1);
    Source.Add("z");
    EXPECT_EQ(Lines->GetCount(), 2);
    Lines->Clear();
    EXPECT_EQ(Lines->GetCount(), 0);
    EXPECT_EQ(Memo->GetText(), "");
}

TEST_F(StdCtrlsMemoTest, ALinesIndexPastTheEndRaisesAndChangesNothing) {
    Memo->SetText("a\r\nb");
    Counter.Changes = 0;
    TStrings* Lines = Memo->GetLines();
    EXPECT_THROW(Lines->GetStrings(2), EStringListError);
    EXPECT_THROW(Lines->GetStrings(-1), EStringListError);
    EXPECT_THROW(Lines->SetStrings(2, "x"), EStringListError);
    EXPECT_THROW(Lines->Delete(2), EStringListError);
    EXPECT_THROW(Lines->Insert(3, "x"), EStringListError);
    try {
        Lines->GetStrings(5);
    } catch (const EStringListError& E) {
        EXPECT_STREQ(E.what(), "List index out of bounds (5)");
    }
    EXPECT_EQ(Memo->GetText(), "a\r\nb");
    EXPECT_EQ(Counter.Changes, 0);
}

TEST_F(StdCtrlsMemoTest, WordWrapMakesRowsButNotLines) {
    struct TCase {
        bool WordWrap;
        TPoint AfterEnd, AfterDown;
    };
    // "alpha beta gamma delta" in a memo too narrow for it. Wrapped, End stops at the end of the
    // first row (before the blank it was cut at) and Down goes to the next row of the same line;
    // unwrapped, End goes to the line's end and there is no row below.
    for (const TCase& C : {TCase{true, {10, 0}, {11, 0}}, TCase{false, {22, 0}, {0, 0}}}) {
        SCOPED_TRACE(C.WordWrap ? "wrapped" : "unwrapped");
        Memo->SetWidth(90);
        Memo->SetWordWrap(C.WordWrap);
        Memo->SetText("alpha beta gamma delta");
        InputFocus(Memo->GetHandle());
        InputKeyPress(VK_END);
        ProcessPendingMessages();
        EXPECT_EQ(Memo->GetCaretPos(), C.AfterEnd);
        InputKeyPress(VK_HOME, imCtrl);
        InputKeyPress(VK_DOWN);
        ProcessPendingMessages();
        EXPECT_EQ(Memo->GetCaretPos(), C.AfterDown);
        EXPECT_EQ(Memo->GetLines()->GetCount(), 1);
    }
}

TEST_F(StdCtrlsMemoTest, TheScrollBarScrollsTheRows) {
    Memo->SetScrollBars(ssVertical);
    Memo->SetText("0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
    auto Bar = [&] {
        TScrollInfo Info;
        Info.fMask = SIF_ALL;
        GetScrollInfo(Memo->GetHandle(), SB_VERT, Info);
        return Info;
    };
    EXPECT_EQ(Bar().nMax, 9);
    EXPECT_EQ(Bar().nPos, 0);
    const TRect R = GetWindowRect(Memo->GetHandle());
    const Integer Arrow = GetSystemMetrics(SM_CXVSCROLL);
    InputClick({R.Right - Arrow / 2, R.Bottom - Arrow / 2});  // the down arrow
    ProcessPendingMessages();
    EXPECT_EQ(Bar().nPos, 1);
    // A click in the text at its top row lands on line 1 now.
    InputClick(Memo->GetHandle(), {20, 5});
    ProcessPendingMessages();
    EXPECT_EQ(Memo->GetCaretPos().Y, 1);
    // The caret moved past the bottom brings the rows along.
    InputKeyPress(VK_END, imCtrl);
    ProcessPendingMessages();
    EXPECT_EQ(Bar().nPos, 10 - static_cast<Integer>(Bar().nPage));
}

// Lines read from a form file arrive one by one, but the memo opens as text set by code does.
TEST_F(StdCtrlsMemoTest, AMemoReadFromAFormOpensAtItsFirstLine) {
    Memo->Free();
    Memo = static_cast<TMemo*>(ReadComponentFromText("object Memo: TMemo\n"
                                                     "  Left = 10\n  Top = 10\n  Width = 200\n  Height = 40\n"
                                                     "  Lines.Strings = ('one' 'two' 'three' 'four' 'five' 'six')\n"
                                                     "  ScrollBars = ssVertical\n"
                                                     "end\n",
                                                     new TMemo(Root)));
    Memo->SetParent(Root);
    ProcessPendingMessages();
    EXPECT_EQ(LinesOf(), "one|two|three|four|five|six");
    EXPECT_EQ(Memo->GetCaretPos(), (TPoint{0, 0}));
    EXPECT_FALSE(Memo->GetModified());
    EXPECT_FALSE(Memo->GetCanUndo());
    TScrollInfo Info;
    Info.fMask = SIF_POS;
    GetScrollInfo(Memo->GetHandle(), SB_VERT, Info);
    EXPECT_EQ(Info.nPos, 0) << "the first line in view";
}

TEST_F(StdCtrlsMemoTest, MemosAndScrollBarsPaint) {
    // A memo scrolled down with its vertical bar and a selection over two lines; a centred one
    // that wraps; a plain edit beside them for the frame; scroll bars of both kinds.
    Memo->SetScrollBars(ssVertical);
    for (const char* Line : {"one", "two", "three", "four", "five", "six", "seven", "eight"}) Memo->GetLines()->Add(Line);
    auto* Centred = new TMemo(Root);
    Centred->SetBounds(220, 10, 120, 80);
    Centred->SetParent(Root);
    Centred->SetAlignment(taCenter);
    Centred->SetText("A centred memo wraps its long lines at blanks");
    auto* Across = new TScrollBar(Root);
    Across->SetBounds(10, 110, 200, GetSystemMetrics(SM_CYHSCROLL));
    Across->SetParent(Root);
    Across->SetParams(30, 0, 100);
    auto* Down = new TScrollBar(Root);
    Down->SetKind(sbVertical);
    Down->SetBounds(360, 10, GetSystemMetrics(SM_CXVSCROLL), 150);
    Down->SetParent(Root);
    Down->SetPageSize(25);
    Down->SetPosition(75);
    InputFocus(Memo->GetHandle());
    InputKeyPress(VK_END, imCtrl);
    InputKeyPress(VK_UP, imShift);
    InputKeyPress(VK_UP, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(Memo->GetSelText(), "seven\r\neight\r\n");
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "stdctrls_memo"));
}

}  // namespace
