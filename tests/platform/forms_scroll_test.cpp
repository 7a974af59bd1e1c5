// Scrolling controls: a scroll box whose children reach beyond it shows the window system's bars,
// is scrolled by presses on them through the input API, brings a child into view, and refuses
// what it cannot do.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/theme.h"

namespace {

// A plain windowed child to scroll, painted in one colour so the picture shows where it is.
class TBlock : public TCustomControl {
    ZEL_CLASS(TBlock, TCustomControl)
public:
    explicit TBlock(TComponent* AOwner) : TCustomControl(AOwner) {}
    void Paint() override {
        GetCanvas()->GetBrush()->SetColor(GetColor());
        GetCanvas()->FillRect(GetClientRect());
    }
};

class ScrollBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Form = new TForm(nullptr);
        Form->SetPosition(poDesigned);
        Form->SetBounds(10, 10, 300, 260);
        Form->SetBorderIcons({biSystemMenu});  // the close box alone, so the picture keeps to this unit
        Box = new TScrollBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(10, 10, 200, 150);
        Near = Block(10, 10, 80, 40, clRed);
        Far = Block(120, 300, 60, 50, clBlue);  // below the box's bottom: the vertical bar is needed
        Form->Show();
        ProcessPendingMessages();
    }
    void TearDown() override {
        Form->Free();
        ResetWindowSystem();
    }
    TBlock* Block(Integer Left, Integer Top, Integer Width, Integer Height, TColor Color) {
        auto* B = new TBlock(Form);
        B->SetParent(Box);
        B->SetBounds(Left, Top, Width, Height);
        B->SetColor(Color);
        return B;
    }
    // A point on the vertical bar of the box, in screen coordinates: From the top of the box's
    // window (positive) or from the bottom (negative).
    TPoint OnVerticalBar(Integer From) const {
        const TRect R = GetWindowRect(Box->GetHandle());
        const Integer X = R.Right - 2 - Theme().ScrollBarWidth / 2;  // inside the client edge
        return {X, From >= 0 ? R.Top + 2 + From : R.Bottom - 2 + From};
    }

    TForm* Form = nullptr;
    TScrollBox* Box = nullptr;
    TBlock* Near = nullptr;
    TBlock* Far = nullptr;
};

TEST_F(ScrollBoxTest, TheBarsFollowTheChildrensExtentAndScrollThemThroughTheInputAPI) {
    TControlScrollBar* Vert = Box->GetVertScrollBar();
    TControlScrollBar* Horz = Box->GetHorzScrollBar();
    EXPECT_EQ(Vert->GetRange(), 350) << "the farthest child's bottom";
    EXPECT_TRUE(Vert->IsScrollBarVisible());
    EXPECT_FALSE(Horz->IsScrollBarVisible()) << "the children fit across";
    const Integer Page = Box->GetClientHeight();
    EXPECT_EQ(Box->GetClientWidth(), 200 - 4 - Theme().ScrollBarWidth);

    struct TCase {
        const char* Part;
        Integer From;  // where on the bar
        Integer Position;
    };
    const Integer Arrow = Theme().ScrollBarWidth / 2;
    const TCase Cases[] = {
        {"the down arrow scrolls by Increment", -Arrow, 8},
        {"the track below the box scrolls by most of a page", -Theme().ScrollBarWidth - 4, 8 + Page * 9 / 10},
        {"the up arrow scrolls back by Increment", Arrow, Page * 9 / 10},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Part);
        InputClick(OnVerticalBar(C.From));
        ProcessPendingMessages();
        EXPECT_EQ(Vert->GetPosition(), C.Position);
        EXPECT_EQ(GetScrollPos(Box->GetHandle(), SB_VERT), C.Position) << "the window system's bar agrees";
        EXPECT_EQ(Near->GetTop(), 10 - C.Position) << "the children move with the contents";
        EXPECT_EQ(Far->GetTop(), 300 - C.Position);
        EXPECT_EQ(Vert->GetRange(), 350) << "the range does not change by scrolling";
    }

    // Dragging the box past the end: without Tracking the contents stay until it is let go.
    Vert->SetPosition(0);
    InputMouseDown(OnVerticalBar(Theme().ScrollBarWidth + 3));
    InputMouseMove(OnVerticalBar(-1 + 200));
    ProcessPendingMessages();
    EXPECT_EQ(Far->GetTop(), 300) << "not tracking";
    InputMouseUp(OnVerticalBar(-1 + 200));
    ProcessPendingMessages();
    EXPECT_EQ(Vert->GetPosition(), 350 - Page) << "the last position a page allows";
    EXPECT_EQ(Far->GetTop(), 300 - (350 - Page));
}

TEST_F(ScrollBoxTest, TrackingFollowsTheBoxAndTheBarGoesWhenTheContentsFit) {
    TControlScrollBar* Vert = Box->GetVertScrollBar();
    Vert->SetTracking(true);
    // Dragging halfway with Tracking: the contents are where the box is before it is let go.
    std::vector<Integer> Seen;
    InputMouseDown(OnVerticalBar(Theme().ScrollBarWidth + 3));
    InputMouseMove(OnVerticalBar(Theme().ScrollBarWidth + 43));
    ProcessPendingMessages();
    Seen.push_back(Vert->GetPosition());
    InputMouseUp(OnVerticalBar(Theme().ScrollBarWidth + 43));
    ProcessPendingMessages();
    ASSERT_GT(Seen[0], 0) << "moved while the button was still held";
    EXPECT_EQ(Vert->GetPosition(), Seen[0]);

    // The far child goes: no range beyond the page, no bar, scrolled back.
    Far->Free();
    ProcessPendingMessages();
    EXPECT_FALSE(Vert->IsScrollBarVisible());
    EXPECT_EQ(Vert->GetPosition(), 0);
    EXPECT_EQ(Near->GetTop(), 10);
    EXPECT_EQ(Box->GetClientWidth(), 200 - 4) << "the bar's room is the client area's again";
}

TEST_F(ScrollBoxTest, ScrollInViewBringsAChildInAndPicturesTheScrolledBox) {
    Box->ScrollInView(Far);
    ProcessPendingMessages();
    const Integer Page = Box->GetClientHeight();
    EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), 350 - Page) << "its bottom at the bottom of the box";
    EXPECT_EQ(Far->GetTop() + Far->GetHeight(), Page);
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "forms_scrollbox"));

    Box->ScrollInView(Near);
    EXPECT_EQ(Near->GetTop(), 0) << "its top at the top of the box";

    // A range set by hand turns AutoScroll off and stays.
    Box->GetVertScrollBar()->SetRange(1000);
    EXPECT_FALSE(Box->GetAutoScroll());
    Far->SetTop(0);
    EXPECT_EQ(Box->GetVertScrollBar()->GetRange(), 1000);
}

TEST_F(ScrollBoxTest, BadValuesAreRefusedAndChangeNothing) {
    auto* Other = new TForm(nullptr);
    auto* Outside = new TBlock(Other);
    Outside->SetParent(Other);
    TControlScrollBar* Vert = Box->GetVertScrollBar();
    const Integer Position = Vert->GetPosition();
    EXPECT_THROW(
        {
            try {
                Box->ScrollInView(Outside);
            } catch (const EInvalidOperation& E) {
                EXPECT_NE(E.Message().find("does not lie inside"), String::npos) << E.Message();
                throw;
            }
        },
        EInvalidOperation);
    EXPECT_THROW(Box->ScrollInView(nullptr), EInvalidOperation);
    EXPECT_THROW(Box->ScrollInView(Box), EInvalidOperation);
    EXPECT_THROW(Vert->SetRange(-1), ERangeError);
    EXPECT_THROW(Vert->SetIncrement(0), ERangeError);
    EXPECT_THROW(Box->SetBorderStyle(bsSizeable), EInvalidOperation);
    EXPECT_EQ(Vert->GetPosition(), Position);
    EXPECT_EQ(Vert->GetRange(), 350);
    EXPECT_EQ(Vert->GetIncrement(), 8);
    EXPECT_EQ(Box->GetBorderStyle(), bsSingle);
    EXPECT_TRUE(Box->GetAutoScroll());
    Other->Free();
}

}  // namespace
