// A property-to-property connection that keeps a progress bar's Position equal to a track bar's
// while a person drags the track bar's thumb with the mouse.
#include "adapters/zelcomctrls_ranges.h"
#include "connection_test_support.h"
#include "platform/input.h"

using namespace conn_test;

namespace {

// The popup host gives Site a real window, so the track bar inside it can receive mouse input. The
// form made by the base fixture owns Site and both bars, while the window belongs to this fixture.
class TrackBarConnectionTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        TWndClass cls;
        // SetUp runs once per test, so the window class is registered only if an earlier run has
        // not done so.
        if (!GetClassInfo("ZelRangesP2PHost", cls)) {
            cls.lpszClassName = "ZelRangesP2PHost";
            RegisterClass(cls);
        }
        Window = CreateWindowEx(0, "ZelRangesP2PHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
        Site = Make<TWinControl>("Site");
        Site->SetParentWindow(Window);
        Site->SetBounds(0, 0, 400, 300);
        Track = Make<TTrackBar>("TrackBar1");
        Track->SetParent(Site);
        Track->SetBounds(10, 10, 300, 45);
        Track->SetMax(100);
        Track->SetPosition(20);
        // No position is set here, so the 20 that the test expects right after Connect has to come
        // from the track bar.
        Progress = Make<TProgressBar>("ProgressBar1");
        Progress->SetParent(Site);
        Progress->SetBounds(10, 80, 300, 18);
    }
    void TearDown() override {
        // The controls go with the form first, while the window that hosts them still exists.
        ConnectionTest::TearDown();
        DestroyWindow(Window);
    }
    HWND Window = 0;
    TWinControl* Site = nullptr;
    TTrackBar* Track = nullptr;
    TProgressBar* Progress = nullptr;
};

TEST_F(TrackBarConnectionTest, TheProgressBarFollowsTheThumbWhileItIsDragged) {
    // Only a source event is named, so changes travel from the track bar to the progress bar and
    // not back.
    auto* c = Link("FollowThumb", Track, "Position", Progress, "Position", "OnChange");
    ASSERT_TRUE(c->Connect());
    EXPECT_EQ(Progress->GetPosition(), 20);  // the start copy

    const TRect Thumb = Track->ThumbRect();
    const TPoint Grab{(Thumb.Left + Thumb.Right) / 2, (Thumb.Top + Thumb.Bottom) / 2};
    const HWND Wnd = Track->GetHandle();
    // Moving to the thumb before pressing puts the pointer where a person's would be. Grab.Y is
    // kept for the whole drag, so it stays horizontal.
    InputMouseMove(Wnd, Grab);
    InputMouseDown(Wnd, Grab);
    ProcessPendingMessages();
    std::vector<Integer> seen;
    // Positions are read after each pump with the button still down. The step from 90 to 45 also
    // covers dragging backwards.
    for (Integer to : {35, 60, 90, 45}) {
        InputMouseMove(Wnd, {Track->PositionToPixel(to), Grab.Y});
        ProcessPendingMessages();
        seen.push_back(Track->GetPosition());
        EXPECT_EQ(Progress->GetPosition(), Track->GetPosition()) << "dragged to " << to;
    }
    InputMouseUp(Wnd, {Track->PositionToPixel(45), Grab.Y});
    ProcessPendingMessages();
    EXPECT_EQ(seen, (std::vector<Integer>{35, 60, 90, 45}));

    c->Unconnect();
    Track->SetPosition(5);
    EXPECT_EQ(Progress->GetPosition(), 45);  // no longer connected
}

}  // namespace
