// The track bar driven by the keys and the mouse (the thumb dragged, the channel clicked and held
// on the clock), its range kept by code with OnChange on every move, and its ticks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/comctrls.h"
#include "platform/input.h"
#include "test_support.h"

namespace {

class TChangeCounter : public TObject {
    ZEL_CLASS(TChangeCounter, TObject)
public:
    std::vector<Integer> Seen;  // the position at each OnChange
    void Changed(TObject* Sender) { Seen.push_back(static_cast<TTrackBar*>(Sender)->GetPosition()); }
};

class TrackBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(10, 10, 300, 200);
        Root->HandleNeeded();
        Bar = new TTrackBar(Root);
        Bar->SetName("TrackBar1");
        Bar->SetParent(Root);
        Bar->SetBounds(10, 10, 200, 45);
        Bar->SetPosition(5);
        Bar->SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&Counter));
        ProcessPendingMessages();
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    TWinControl* Root = nullptr;
    TTrackBar* Bar = nullptr;
    TChangeCounter Counter;
};

TEST_F(TrackBarTest, KeysMoveByLineAndPageAndToTheEnds) {
    struct TCase {
        Word Key;
        TTrackBarOrientation Orientation;
        Integer From, To;
    } Cases[] = {
        {VK_RIGHT, trHorizontal, 5, 6}, {VK_LEFT, trHorizontal, 5, 4}, {VK_UP, trVertical, 5, 4},
        {VK_DOWN, trVertical, 5, 6},    {VK_NEXT, trHorizontal, 5, 7}, {VK_PRIOR, trHorizontal, 5, 3},
        {VK_HOME, trHorizontal, 5, 0},  {VK_END, trHorizontal, 5, 10}, {VK_NEXT, trHorizontal, 9, 10},
        {VK_END, trHorizontal, 10, 10},  // already there: no change, no OnChange
    };
    InputFocus(Bar->GetHandle());
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Key);
        Bar->SetOrientation(C.Orientation);
        Bar->SetPosition(C.From);
        Counter.Seen.clear();
        InputKeyDown(C.Key);
        InputKeyUp(C.Key);
        ProcessPendingMessages();
        EXPECT_EQ(Bar->GetPosition(), C.To);
        EXPECT_EQ(Counter.Seen, C.From == C.To ? std::vector<Integer>{} : std::vector<Integer>{C.To});
    }
}

TEST_F(TrackBarTest, TheWheelMovesALineANotch) {
    InputFocus(Bar->GetHandle());
    const TPoint At = Bar->ClientToScreen({20, 20});
    InputWheel(At, -2 * WHEEL_DELTA);  // two notches down
    ProcessPendingMessages();
    EXPECT_EQ(Counter.Seen, (std::vector<Integer>{6, 7}));
    InputWheel(At, WHEEL_DELTA);
    ProcessPendingMessages();
    EXPECT_EQ(Bar->GetPosition(), 6);
}

TEST_F(TrackBarTest, TheThumbFollowsTheMouseAndAClickBesideItPages) {
    const TRect Thumb = Bar->ThumbRect();
    const TPoint Grab{(Thumb.Left + Thumb.Right) / 2, (Thumb.Top + Thumb.Bottom) / 2};
    const HWND Wnd = Bar->GetHandle();
    InputMouseMove(Wnd, Grab);
    InputMouseDown(Wnd, Grab);
    for (Integer P : {6, 8, 10}) InputMouseMove(Wnd, {Bar->PositionToPixel(P), Grab.Y + 3});
    InputMouseMove(Wnd, {400, Grab.Y});  // past the end: held at Max
    InputMouseUp(Wnd, {400, Grab.Y});
    ProcessPendingMessages();
    EXPECT_EQ(Counter.Seen, (std::vector<Integer>{6, 8, 10}));
    GetVirtualClock()->Advance(1000);

    // A click on the channel beside the thumb moves a page towards the click.
    Counter.Seen.clear();
    InputClick(Wnd, {Bar->PositionToPixel(2), Grab.Y});
    ProcessPendingMessages();
    EXPECT_EQ(Bar->GetPosition(), 8);
    EXPECT_TRUE(Bar->Focused());
}

TEST_F(TrackBarTest, HoldingTheChannelPagesOnTheClockUntilTheThumbReachesTheMouse) {
    Root->SetHeight(260);  // room for the bar turned upright
    const HWND Wnd = Bar->GetHandle();
    auto Pass = [](Cardinal Ms) {
        GetVirtualClock()->Advance(Ms);
        ProcessPendingMessages();
    };
    struct TStep {
        Cardinal Ms;               // time held since the step before
        std::vector<Integer> Seen;  // every OnChange so far
    };
    struct TCase {
        const char* Name;
        Integer PressAt;  // the position whose pixel is pressed
        Integer MoveTo;   // where the mouse goes after the first repeat, -1 for nowhere
        std::vector<TStep> Held;
        std::vector<Integer> AfterRelease;
        TTrackBarOrientation Orientation = trHorizontal;
    } Cases[] = {
        // A page at the press, the first repeat 400 ms later, then every 100 ms; the thumb stops
        // on the mouse (here at Max, which ends it anyway).
        {"towards Max", 10, -1, {{0, {7}}, {399, {7}}, {1, {7, 9}}, {100, {7, 9, 10}}, {1000, {7, 9, 10}}}, {7, 9, 10}},
        // Pressed at 1: 3, then 1 (the mouse past the thumb), then the thumb lies on the mouse.
        {"towards Min, stopped by the thumb", 1, -1, {{0, {3}}, {400, {3, 1}}, {500, {3, 1}}}, {3, 1}},
        // The mouse goes back onto the thumb after the first repeat: no more pages.
        {"the mouse onto the thumb", 10, 9, {{0, {7}}, {400, {7, 9}}, {300, {7, 9}}}, {7, 9}},
        {"a vertical bar, towards Max below", 10, -1, {{0, {7}}, {400, {7, 9}}, {100, {7, 9, 10}}}, {7, 9, 10},
         trVertical},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Bar->SetOrientation(C.Orientation);
        Bar->SetPosition(5);
        Counter.Seen.clear();
        // A point on the channel's middle line, at a position's pixel along it.
        const TRect Thumb = Bar->ThumbRect();
        auto OnChannel = [&](Integer Position) {
            return C.Orientation == trHorizontal ? TPoint{Bar->PositionToPixel(Position), (Thumb.Top + Thumb.Bottom) / 2}
                                                 : TPoint{(Thumb.Left + Thumb.Right) / 2, Bar->PositionToPixel(Position)};
        };
        const TPoint At = OnChannel(C.PressAt);
        InputMouseMove(Wnd, At);
        InputMouseDown(Wnd, At);
        ProcessPendingMessages();
        bool Moved = false;
        for (const TStep& S : C.Held) {
            Pass(S.Ms);
            EXPECT_EQ(Counter.Seen, S.Seen) << "after " << S.Ms << " ms more";
            if (C.MoveTo >= 0 && !Moved && Counter.Seen.size() == 2) {
                InputMouseMove(Wnd, OnChannel(C.MoveTo));
                ProcessPendingMessages();
                Moved = true;
            }
        }
        InputMouseUp(Wnd, At);
        Pass(2000);  // released: nothing more
        EXPECT_EQ(Counter.Seen, C.AfterRelease);
        Pass(1000);  // the next press is a press of its own
    }

    // Released before the first repeat: the one page of the press.
    Bar->SetOrientation(trHorizontal);
    Bar->SetPosition(5);
    Counter.Seen.clear();
    InputClick(Wnd, {Bar->PositionToPixel(10), (Bar->ThumbRect().Top + Bar->ThumbRect().Bottom) / 2});
    Pass(2000);
    EXPECT_EQ(Counter.Seen, (std::vector<Integer>{7}));
}

TEST_F(TrackBarTest, CodeKeepsThePositionInsideTheRangeAndRefusesAnEmptyRange) {
    Bar->SetPosition(25);
    EXPECT_EQ(Bar->GetPosition(), 10);
    Bar->SetMax(4);  // the position follows the smaller range
    EXPECT_EQ(Bar->GetPosition(), 4);
    EXPECT_EQ(Counter.Seen, (std::vector<Integer>{10, 4}));
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Bar->SetMin(5); }), "Max 4 of TrackBar1 is below its Min 5");
    EXPECT_EQ(Bar->GetMin(), 0);
    EXPECT_EQ(Bar->GetMax(), 4);
}

TEST_F(TrackBarTest, ManualTicksAreKeptOnceAndOnlyInsideTheRange) {
    for (Integer T : {3, 7, 3, 11, -1}) Bar->SetTick(T);
    EXPECT_EQ(Bar->ManualTicks(), (std::vector<Integer>{3, 7}));
}

}  // namespace
