// The rich edit hears every change of its selection at once, by code or by the user, once per
// change and never for a step that leaves the selection where it was; its caret follows.
#include <gtest/gtest.h>

#include <functional>

#include "control_fixture.h"
#include "platform/comctrls.h"
#include "platform/input.h"

namespace {

// Counts the selection notices of a rich edit and holds them against a table of steps, then checks
// where the caret is drawn. The fixture binds one counter to an edit that has the focus, so that
// typed keys reach it. Steps by code are checked before any message is handled and again
// afterwards; steps by input only afterwards, since they travel through the queue.
class TSelectionCounter : public TObject {
    ZEL_CLASS(TSelectionCounter, TObject)
public:
    Integer Changes = 0;
    void Changed(TObject*) { ++Changes; }
};

class ComCtrlsRichEditSelectionTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 420, 240), false);
        Edit = new TRichEdit(Root);
        Edit->SetBounds(10, 10, 300, 120);
        Edit->SetParent(Root);
        // Set before the handler is bound, so this text cannot add to the count.
        Edit->SetText("one two three");
        Edit->SetOnSelectionChange(TNotifyEvent::Bind<&TSelectionCounter::Changed>(&Counter));
        InputFocus(Edit->GetHandle());
        ProcessPendingMessages();
    }
    TRichEdit* Edit = nullptr;
    TSelectionCounter Counter;
};

TEST_F(ComCtrlsRichEditSelectionTest, EveryRealChangeFiresOnceAtOnce) {
    struct TStep {
        const char* What;
        bool Queued;  // through the input queue: heard once the messages are handled
        std::function<void()> Do;
        // Changes is what this step alone adds to the count, while SelStart and SelLength are the
        // selection it leaves behind.
        Integer Changes, SelStart, SelLength;
    };
    // A local copy of the pointer, because a lambda cannot capture a member of the fixture by its
    // name.
    TRichEdit* E = Edit;
    // The steps share one edit and each starts from what the one before left, so moving or
    // removing a row upsets those after it. Typing x over the first two of 13 characters leaves
    // 12, Delete and Backspace leave 10, and so End stands at 10.
    const TStep Steps[] = {
        {"SelStart by code", false, [E] { E->SetSelStart(4); }, 1, 4, 0},
        {"the same SelStart", false, [E] { E->SetSelStart(4); }, 0, 4, 0},
        {"SelLength by code", false, [E] { E->SetSelLength(3); }, 1, 4, 3},
        {"the same SelLength", false, [E] { E->SetSelLength(3); }, 0, 4, 3},
        {"a refused SelLength", false, [E] { EXPECT_THROW(E->SetSelLength(-1), EInvalidOperation); }, 0, 4, 3},
        {"SelectAll", false, [E] { E->SelectAll(); }, 1, 0, 13},
        {"SelectAll again", false, [E] { E->SelectAll(); }, 0, 0, 13},
        {"SelStart past the end", false, [E] { E->SetSelStart(100); }, 1, 13, 0},
        {"past the end again", false, [E] { E->SetSelStart(200); }, 0, 13, 0},
        {"Right at the end", true, [] { InputKeyPress(VK_RIGHT); }, 0, 13, 0},
        {"Home", true, [] { InputKeyPress(VK_HOME); }, 1, 0, 0},
        {"Shift+Right twice", true, [] { InputKeyPress(VK_RIGHT, imShift); InputKeyPress(VK_RIGHT, imShift); }, 2, 0, 2},
        {"Shift alone", true, [] { InputKeyPress(VK_SHIFT); }, 0, 0, 2},
        {"a typed character", true, [] { InputTypeText("x"); }, 1, 1, 0},
        {"Delete after the caret", true, [] { InputKeyPress(VK_DELETE); }, 0, 1, 0},
        {"Backspace", true, [] { InputKeyPress(VK_BACK); }, 1, 0, 0},
        {"End", true, [] { InputKeyPress(VK_END); }, 1, 10, 0},
        {"a click at the start", true, [E] { InputClick(E->GetHandle(), {2, 8}); }, 1, 0, 0},
        {"Ctrl+End", true, [] { InputKeyPress(VK_END, imCtrl); }, 1, 10, 0},
        {"a text set by code", false, [E] { E->SetText("new text"); }, 1, 0, 0},
        {"a text set at the start", false, [E] { E->SetText("newer"); }, 0, 0, 0},
        {"a line added", false, [E] { E->GetLines()->Add("more"); }, 1, 11, 0},
        {"a document inserted", false, [E] { E->InsertDocument(PlainDocument("ab", TRichCharFormat{})); }, 1, 13, 0},
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.What);
        // The count is never reset, so a step is judged by the difference from here.
        const Integer Before = Counter.Changes;
        Step.Do();
        if (!Step.Queued) {
            // Asked before the queue runs: a notice that was merely posted would be missed here
            // and fail.
            EXPECT_EQ(Counter.Changes - Before, Step.Changes) << "heard at once";
        }
        ProcessPendingMessages();
        // Asked again for steps by code, so a second notice arriving late through the queue fails
        // too.
        EXPECT_EQ(Counter.Changes - Before, Step.Changes);
        EXPECT_EQ(Edit->GetSelStart(), Step.SelStart);
        EXPECT_EQ(Edit->GetSelLength(), Step.SelLength);
    }
}

TEST_F(ComCtrlsRichEditSelectionTest, ACaretMovedByCodeStandsWhereTheLinesArePainted) {
    TRichDocument D = PlainDocument("ab", TRichCharFormat{});
    // Centring makes the check tell: a caret placed as if the line began at the left edge would be
    // far from the middle.
    D.Paragraphs[0].Alignment = taCenter;
    Edit->SetDocument(D);
    ProcessPendingMessages();
    Edit->SetSelStart(1);  // between the centred a and b
    TPoint Caret;
    ASSERT_TRUE(GetCaretPos(Caret));
    // The middle of the line is the middle of the client area, but the caret is there exactly only
    // if a and b are equally wide; 6 pixels allow for the difference.
    EXPECT_NEAR(Caret.X, Edit->GetClientWidth() / 2, 6);
}

}  // namespace
