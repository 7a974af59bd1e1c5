// What the range controls look like: track bars with ticks and a selection, progress bars in
// blocks and smooth, an up-down beside an edit, and a hot key, each in a small form of its own.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"

namespace {

// Draws small forms of range controls and compares the composed screen with a stored picture.
// SetUp makes a root control without an owner, Add puts a control on it with the root as both
// owner and parent, and Looks sizes the root, creates its window, runs the pending messages and
// composes the screen. Looks therefore comes last in a test, as it pictures what was set up to
// then. The window system is reset before and after a test, so windows of one test don't show up
// in the picture of the next.
class RangesPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetColor(clBtnFace);
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    template <class T>
    T* Add(TRect Bounds) {
        auto* C = new T(Root);
        C->SetParent(Root);
        C->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        return C;
    }
    bool Looks(Integer Width, Integer Height, const char* Golden) {
        Root->SetBounds(0, 0, Width, Height);
        Root->HandleNeeded();
        ProcessPendingMessages();
        return MatchesGolden(ComposeScreen(), Golden);
    }
    TWinControl* Root = nullptr;
};

TEST_F(RangesPaintTest, TrackBarsWithTicksAndASelection) {
    auto* Ticks = Add<TTrackBar>(Bounds(8, 8, 220, 45));
    // Max is raised before the position is set: a bar holds its position inside its range, and
    // with the top of 10 it starts with, 12 would end up as 10.
    Ticks->SetMax(20);
    Ticks->SetFrequency(2);
    Ticks->SetPosition(12);
    Ticks->SetSelStart(4);
    Ticks->SetSelEnd(12);
    auto* Both = Add<TTrackBar>(Bounds(8, 60, 220, 50));
    Both->SetTickMarks(tmBoth);
    Both->SetTickStyle(tsManual);
    for (Integer T : {2, 3, 7}) Both->SetTick(T);
    Both->SetPosition(7);
    auto* Upright = Add<TTrackBar>(Bounds(240, 8, 45, 110));
    Upright->SetOrientation(trVertical);
    // The bounds are given again after the orientation, so the picture has this width and height
    // whatever the turn did to them.
    Upright->SetBounds(240, 8, 45, 110);
    Upright->SetTickMarks(tmTopLeft);
    Upright->SetPosition(3);
    EXPECT_TRUE(Looks(300, 124, "comctrls_trackbar"));
}

TEST_F(RangesPaintTest, ProgressBarsInBlocksAndSmooth) {
    auto* Blocks = Add<TProgressBar>(Bounds(8, 8, 200, 18));
    Blocks->SetPosition(45);
    auto* Smooth = Add<TProgressBar>(Bounds(8, 34, 200, 18));
    Smooth->SetSmooth(true);
    Smooth->SetPosition(70);
    auto* Upright = Add<TProgressBar>(Bounds(220, 8, 18, 80));
    Upright->SetOrientation(pbVertical);
    Upright->SetBounds(220, 8, 18, 80);
    Upright->SetPosition(60);
    EXPECT_TRUE(Looks(250, 96, "comctrls_progressbar"));
}

TEST_F(RangesPaintTest, AnUpDownBesideAnEdit) {
    auto* Edit = Add<TEdit>(Bounds(8, 8, 80, 23));
    auto* UpDown = Add<TUpDown>(Bounds(0, 0, 17, 23));
    // The range is widened first, so that 1250 lies inside it when the position is set.
    UpDown->SetMax(5000);
    UpDown->SetPosition(1250);
    UpDown->SetAssociate(Edit);
    auto* Across = Add<TUpDown>(Bounds(8, 40, 34, 20));
    Across->SetOrientation(udHorizontal);
    Across->SetBounds(8, 40, 34, 20);
    EXPECT_TRUE(Looks(130, 70, "comctrls_updown"));
}

TEST_F(RangesPaintTest, AHotKey) {
    auto* HotKey = Add<THotKey>(Bounds(8, 8, 150, 23));
    HotKey->SetHotKey(scCtrl | scShift | 'K');
    auto* None = Add<THotKey>(Bounds(8, 40, 150, 23));
    None->SetHotKey(0);
    EXPECT_TRUE(Looks(170, 72, "comctrls_hotkey"));
}

}  // namespace
