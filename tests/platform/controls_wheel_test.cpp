// The mouse wheel through the input API: every whole notch of a turn reaches the up and down
// events, whoever takes the first, and the part of a notch left waits for the next turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/input.h"

namespace {

class TWheelSink : public TObject {
    ZEL_CLASS(TWheelSink, TObject)
public:
    std::vector<std::string> Log;
    void Up(TObject*, TShiftState, TPoint, bool& Handled) {
        Log.push_back("up");
        Handled = true;
    }
    void Down(TObject*, TShiftState, TPoint, bool& Handled) {
        Log.push_back("down");
        Handled = true;
    }
};

TEST(ControlsWheel, EveryWholeNotchOfATurnReachesTheEventsAndTheRestWaits) {
    ResetWindowSystem();
    auto* Root = new TWinControl(nullptr);
    Root->SetBounds(10, 10, 300, 200);
    Root->HandleNeeded();
    auto* Window = new TCustomControl(Root);
    Window->SetBounds(10, 10, 200, 100);
    Window->SetParent(Root);
    TWheelSink Sink;
    Window->SetOnMouseWheelUp(TMouseWheelUpDownEvent::Bind<&TWheelSink::Up>(&Sink));
    Window->SetOnMouseWheelDown(TMouseWheelUpDownEvent::Bind<&TWheelSink::Down>(&Sink));
    Window->SetFocus();
    struct TCase {
        Integer Delta;
        std::vector<std::string> Heard;
        Integer Left;
    };
    for (const TCase& C : {TCase{3 * WHEEL_DELTA, {"up", "up", "up"}, 0},
                           TCase{-2 * WHEEL_DELTA - WHEEL_DELTA / 2, {"down", "down"}, -WHEEL_DELTA / 2},
                           TCase{-WHEEL_DELTA / 2, {"down"}, 0},  // the half notch left makes a whole one
                           TCase{WHEEL_DELTA / 3, {}, WHEEL_DELTA / 3}}) {
        SCOPED_TRACE(C.Delta);
        Sink.Log.clear();
        InputWheel(Window->ClientToScreen({5, 5}), C.Delta);
        ProcessPendingMessages();
        EXPECT_EQ(Sink.Log, C.Heard);
        EXPECT_EQ(Window->GetWheelAccumulator(), C.Left);
    }
    Root->Free();
    ResetWindowSystem();
}

}  // namespace
