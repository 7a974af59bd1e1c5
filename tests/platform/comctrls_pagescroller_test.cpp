// The page scroller driven as a person would: a wide panel scrolled by the buttons, held and
// hovered on the clock, each step asked of OnScroll (which may change it); the position by code,
// the orientation, and the control that goes or is refused.
#include <gtest/gtest.h>

#include <vector>

#include "golden.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/input.h"
#include "platform/classreg.h"
#include "platform/stdctrls.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// Checks a page scroller through simulated input, a virtual clock and its own calls. The fixture
// puts a panel 600 wide into a scroller 200 wide, which leaves 400 to scroll, and binds OnScroll
// to a log that notes a step before it may replace its size. Tests send input, handle the pending
// messages, let clock time pass, and then compare the position, the button states and the log. The
// last two tests compare a painted screen with a golden picture and take a scroller through text
// and back, the latter without the fixture.
class TScrollLog : public TObject {
    ZEL_CLASS(TScrollLog, TObject)
public:
    struct TStep {
        TShiftState Shift;
        Integer X, Y;
        TPageScrollerOrientation Orientation;
        Integer Delta;
    };
    std::vector<TStep> Steps;
    Integer NewDelta = 0;  // 0: leave the step as it is
    void Scroll(TObject*, TShiftState Shift, Integer X, Integer Y, TPageScrollerOrientation Orientation, Integer& Delta) {
        // Logged before the change below, so Delta here is the step the scroller proposed, not the
        // one it then used.
        Steps.push_back({Shift, X, Y, Orientation, Delta});
        if (NewDelta) Delta = NewDelta;
    }
};

class ComCtrlsPageScrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window system is global, so it is reset on both sides of a test; here that has to
        // come before the first handle is made.
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(10, 10, 400, 300);
        Root->HandleNeeded();
        Scroller = new TPageScroller(Root);
        Scroller->SetParent(Root);
        Scroller->SetBounds(10, 10, 200, 40);
        Panel = new TPanel(Root);
        Panel->SetBounds(0, 0, 600, 30);
        // The panel was given no parent: SetControl makes it a child of the scroller and stretches
        // its height from 30 to 40.
        Scroller->SetControl(Panel);
        Scroller->SetOnScroll(TPageScrollEvent::Bind<&TScrollLog::Scroll>(&Log));
    }
    void TearDown() override {
        // Root owns the scroller and the panel, so this frees both. Log is a member of the fixture
        // and is still alive then, which the bound handler needs.
        Root->Free();
        ResetWindowSystem();
    }
    static void Pass(Integer Ms) {
        // Moving the clock is not enough: what fell due is handled only when the messages are
        // processed.
        GetVirtualClock()->Advance(Ms);
        ProcessPendingMessages();
    }
    // In the scroller's own coordinates, 6 pixels inside the right edge and halfway down. It holds
    // only for the 200 by 40 bounds of SetUp.
    TPoint LastButton() const { return {200 - 6, 20}; }
    TWinControl* Root = nullptr;
    TPageScroller* Scroller = nullptr;
    TPanel* Panel = nullptr;
    TScrollLog Log;
};

TEST_F(ComCtrlsPageScrollerTest, TheButtonsScrollTheControlByTheStepOnScrollGives) {
    EXPECT_EQ(Panel->GetParent(), Scroller);
    EXPECT_EQ(Panel->GetHeight(), 40);  // it fills the scroller across
    EXPECT_EQ(Scroller->GetMaxPosition(), 400);
    EXPECT_EQ(Scroller->GetButtonState(sbFirst), bsInvisible);
    EXPECT_EQ(Scroller->GetButtonState(sbLast), bsNormal);

    struct TCase {
        const char* Name;
        Integer NewDelta;
        TPoint At;
        Integer Position;
    } Cases[] = {
        {"the step as it comes", 0, LastButton(), 20},
        {"a step OnScroll makes larger", 100, LastButton(), 120},
        {"back by the first button", 50, {5, 20}, 70},
        {"past the end: brought inside", 1000, LastButton(), 400},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Log.Steps.clear();
        Log.NewDelta = C.NewDelta;
        InputClick(Scroller->GetHandle(), C.At, TInputButton::Left, imShift);
        ProcessPendingMessages();
        // A whole second passes before the log is counted, so a button that went on repeating
        // after its release would show as extra steps.
        Pass(1000);
        ASSERT_EQ(Log.Steps.size(), 1u);
        EXPECT_EQ(Log.Steps[0].Delta, 20);
        EXPECT_EQ(Log.Steps[0].X, C.At.X);
        EXPECT_EQ(Log.Steps[0].Y, C.At.Y);
        EXPECT_TRUE(Log.Steps[0].Shift.Contains(ssShift));
        EXPECT_EQ(Log.Steps[0].Orientation, soHorizontal);
        EXPECT_EQ(Scroller->GetPosition(), C.Position);
        EXPECT_EQ(Panel->GetLeft(), -C.Position);
    }
    EXPECT_EQ(Scroller->GetButtonState(sbLast), bsInvisible);  // nothing more that way
    EXPECT_EQ(Scroller->GetButtonState(sbFirst), bsNormal);
}

TEST_F(ComCtrlsPageScrollerTest, AHeldButtonKeepsScrollingOnTheClockAndAHoveredOneWithAutoScroll) {
    InputMouseMove(Scroller->GetHandle(), LastButton());
    InputMouseDown(Scroller->GetHandle(), LastButton());
    ProcessPendingMessages();
    EXPECT_EQ(Scroller->GetButtonState(sbLast), bsDepressed);
    Pass(300);
    // One step comes with the press and three more in the 300 ms that follow.
    EXPECT_EQ(Scroller->GetPosition(), 4 * 20);
    InputMouseUp(Scroller->GetHandle(), LastButton());
    Pass(300);
    EXPECT_EQ(Scroller->GetPosition(), 4 * 20);
    // The pointer still rests on the button after the release, so it is hot rather than normal.
    EXPECT_EQ(Scroller->GetButtonState(sbLast), bsHot);

    // Resting on the button scrolls only with AutoScroll.
    InputMouseMove(Root->GetHandle(), {300, 200});
    // The pointer goes off the scroller first, so that the next move enters the button afresh.
    Pass(300);
    InputMouseMove(Scroller->GetHandle(), LastButton());
    Pass(300);
    EXPECT_EQ(Scroller->GetPosition(), 4 * 20);
    InputMouseMove(Root->GetHandle(), {300, 200});
    Pass(100);
    Scroller->SetAutoScroll(true);
    InputMouseMove(Scroller->GetHandle(), LastButton());
    Pass(300);
    // Three steps on top of the 80 already scrolled. The held button made four in the same time,
    // because its press counts as one.
    EXPECT_EQ(Scroller->GetPosition(), 7 * 20);
    InputMouseMove(Root->GetHandle(), {300, 200});
    Pass(300);
    EXPECT_EQ(Scroller->GetPosition(), 7 * 20);  // the mouse left: it stops
}

TEST_F(ComCtrlsPageScrollerTest, ADragOverAButtonScrollsAStepEachMoveWithDragScroll) {
    auto* Source = new TPanel(Root);
    Source->SetParent(Root);
    Source->SetBounds(250, 100, 40, 40);
    Source->SetDragMode(dmAutomatic);
    // Both rounds start from position 0, so the second does not build on the first.
    for (const bool DragScroll : {false, true}) {
        SCOPED_TRACE(DragScroll);
        Scroller->SetPosition(0);
        Scroller->SetDragScroll(DragScroll);
        InputMouseMove(Source->ClientToScreen({5, 5}));
        InputMouseDown(Source->ClientToScreen({5, 5}));
        // With the button held, the pointer goes 15 pixels sideways within the source, to get the
        // drag under way before it reaches the scroller.
        InputMouseMove(Source->ClientToScreen({20, 5}));
        const TPoint Over = Scroller->ClientToScreen(LastButton());
        InputMouseMove(Over);
        // A second, different point that is still on the button: two moves, hence two steps and
        // position 40.
        InputMouseMove({Over.X, Over.Y + 2});
        ProcessPendingMessages();
        EXPECT_EQ(Scroller->GetPosition(), DragScroll ? 2 * 20 : 0);
        // The release is back over the source, so the drag does not end on the scroller.
        InputMouseUp(Source->ClientToScreen({5, 5}));
        ProcessPendingMessages();
        Pass(1000);
    }
}

TEST_F(ComCtrlsPageScrollerTest, PositionByCodeOrientationAndTheControlThatGoesOrIsRefused) {
    Scroller->SetPosition(1000);
    EXPECT_EQ(Scroller->GetPosition(), 400);
    Scroller->SetPosition(-5);
    EXPECT_EQ(Scroller->GetPosition(), 0);
    EXPECT_TRUE(Log.Steps.empty());  // by code: no OnScroll
    Scroller->SetMargin(4);
    // The margin counts at both ends: 600 + 2 * 4 - 200 = 408. Across, it takes 4 from the top and
    // the bottom, so the panel spans 4 to 36.
    EXPECT_EQ(Scroller->GetMaxPosition(), 408);
    EXPECT_EQ(Panel->GetBoundsRect(), Rect(4, 4, 604, 36));

    Scroller->SetBounds(10, 10, 60, 150);
    Scroller->SetOrientation(soVertical);
    // Set after the orientation: while scrolling was horizontal the scroller itself decided the
    // panel's height. From here it decides the width instead.
    Panel->SetHeight(400);
    EXPECT_EQ(Panel->GetWidth(), 60 - 8);
    EXPECT_EQ(Scroller->GetMaxPosition(), 400 + 8 - 150);
    InputClick(Scroller->GetHandle(), {30, 150 - 5});
    ProcessPendingMessages();
    // The first entry in the log, so neither the new bounds nor the new orientation raised
    // OnScroll.
    ASSERT_EQ(Log.Steps.size(), 1u);
    EXPECT_EQ(Log.Steps[0].Orientation, soVertical);
    EXPECT_EQ(Panel->GetTop(), 4 - 20);

    // A scroller cannot hold itself or, as on the next line, its own parent, since the chain of
    // parents would become a loop. The control it had stays.
    EXPECT_THROW(Scroller->SetControl(Scroller), EInvalidOperation);
    EXPECT_THROW(Scroller->SetControl(Root), EInvalidOperation);
    EXPECT_EQ(Scroller->GetControl(), Panel);
    // The scroller must let go of a control freed behind its back. The fixture's Panel pointer
    // dangles from here on and is not used again.
    Panel->Free();
    EXPECT_EQ(Scroller->GetControl(), nullptr);
    EXPECT_EQ(Scroller->GetMaxPosition(), 0);
    EXPECT_EQ(Scroller->GetButtonState(sbLast), bsInvisible);
}

TEST_F(ComCtrlsPageScrollerTest, ARowOfButtonsScrolledAndAColumnAtItsStart) {
    SetScreenSize(240, 200);
    Root->SetBounds(0, 0, 240, 200);
    Root->SetColor(clBtnFace);
    Scroller->SetBounds(10, 10, 200, 40);
    Panel->SetBevelOuter(bvNone);
    for (Integer I = 0; I < 8; ++I) {
        auto* Button = new TButton(Root);
        Button->SetParent(Panel);
        // The eighth button ends at 4 + 7 * 74 + 70 = 592, just inside the 600 wide panel.
        Button->SetBounds(4 + I * 74, 5, 70, 30);
        Button->SetCaption("Button " + IntToStr(I + 1));
    }
    // Scrolled by 100, the row begins inside the second button, which spans 78 to 148, so the
    // picture shows a cut one.
    Scroller->SetPosition(100);
    auto* Column = new TPageScroller(Root);
    Column->SetParent(Root);
    Column->SetBounds(10, 60, 90, 130);
    Column->SetOrientation(soVertical);
    Column->SetButtonSize(14);
    auto* List = new TPanel(Root);
    List->SetBounds(0, 0, 80, 200);
    List->SetCaption("Tall panel");
    Column->SetControl(List);
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_pagescroller"));
}

class TScrollerForm : public TWinControl {
    ZEL_CLASS(TScrollerForm, TWinControl)
public:
    explicit TScrollerForm(TComponent* AOwner) : TWinControl(AOwner) {}
};

TEST(ComCtrlsPageScrollerStreaming, AScrollerAndItsControlReadBackAsWrittenAndScrolledAsStored) {
    InitializeVisualUnits();
    RegisterClass(TScrollerForm::StaticClass());
    TScrollerForm form(nullptr);
    form.SetName("Form1");
    form.SetBounds(0, 0, 300, 200);
    auto* scroller = new TPageScroller(&form);
    scroller->SetName("Scroller");
    scroller->SetParent(&form);
    scroller->SetBounds(10, 10, 200, 50);
    scroller->SetMargin(3);
    scroller->SetButtonSize(16);
    auto* panel = new TPanel(&form);
    panel->SetName("Strip");
    panel->SetBounds(0, 0, 500, 20);
    scroller->SetControl(panel);
    // Set once the control is in place, because without one the range is 0 and the position would
    // be cut to it.
    scroller->SetPosition(120);
    scroller->SetAutoScroll(true);

    const String text = WriteComponentToText(&form);
    EXPECT_NE(text.find("Control = Strip"), String::npos) << text;
    TScrollerForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    // Comparing the whole text written again catches a stored property that was lost or changed on
    // the way.
    EXPECT_EQ(WriteComponentToText(&copy), text);
    auto* read = static_cast<TPageScroller*>(copy.FindComponent("Scroller"));
    ASSERT_NE(read, nullptr);
    // The reference is stored by name and must lead to the copy's own Strip, not to the panel of
    // the first form.
    EXPECT_EQ(read->GetControl(), copy.FindComponent("Strip"));
    EXPECT_EQ(read->GetPosition(), 120);
    // Margin less position gives the left edge, 3 - 120 = -117; the width of 500 is kept and the
    // height fills 50 less both margins.
    EXPECT_EQ(read->GetControl()->GetBoundsRect(), Rect(3 - 120, 3, 3 - 120 + 500, 50 - 3));
}

}  // namespace
