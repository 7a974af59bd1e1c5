#include "tools/zelserve/zelwindowscreen.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/input.h"

namespace {

TInputButton InputButtonOf(TServedButton Button) {
    switch (Button) {
        case TServedButton::Right: return TInputButton::Right;
        case TServedButton::Middle: return TInputButton::Middle;
        default: return TInputButton::Left;
    }
}

// How long a modal loop may serve the page before it looks at its queue and timers again.
constexpr auto WaitSlice = std::chrono::milliseconds(8);

}  // namespace

TzelWindowScreen::TzelWindowScreen(std::function<bool()> Done) : FDone(std::move(Done)) {
    SetWaitHook(TWaitHook::Bind<&TzelWindowScreen::WaitForInput>(this));
}

TzelWindowScreen::~TzelWindowScreen() { SetWaitHook(nullptr); }

TSize TzelWindowScreen::Size() { return GetScreenSize(); }
std::vector<TRect> TzelWindowScreen::TakeChangedRects() { return TakeScreenChanges(); }
std::string TzelWindowScreen::PNGOf(const TRect& R) { return ScreenToPNG(R); }
int TzelWindowScreen::CursorShape() { return CursorOfHandle(GetCursor()); }

// The page sends a double click as the second press of the pair, key downs without their
// characters and what the keys type as text.
void TzelWindowScreen::Input(const TServedInput& E) {
    switch (E.Kind) {
        case TServedInputKind::PointerMove: return InputMouseMove(E.Pos);
        case TServedInputKind::PointerDown: return InputMouseDown(E.Pos, InputButtonOf(E.Button));
        case TServedInputKind::DoubleClick: return InputMouseDoubleDown(E.Pos, InputButtonOf(E.Button));
        case TServedInputKind::PointerUp: return InputMouseUp(E.Pos, InputButtonOf(E.Button));
        case TServedInputKind::Wheel: return InputWheel(E.Pos, E.WheelDelta);
        case TServedInputKind::KeyDown: return InputKeyDownTextApart(E.Key);
        case TServedInputKind::KeyUp: return InputKeyUp(E.Key);
        case TServedInputKind::Text: return InputText(E.Text);
    }
}

void TzelWindowScreen::Pump(std::chrono::milliseconds) {
    if (FPumping) return;
    ++FPumping;
    try {
        Application->ProcessMessages();  // a handler's exception goes to the application
        // With the queue empty, the idle work a desktop loop does before it waits (OnIdle, the
        // actions' Update); what it changes is painted in the same tick.
        Application->DoIdle();
        Application->ProcessMessages();
    } catch (...) {
        --FPumping;
        throw;
    }
    --FPumping;
}

bool TzelWindowScreen::Finished() { return FDone(); }

bool TzelWindowScreen::WaitForInput(Int64 NextTimerDue) {
    if (!FServe) return false;
    auto For = WaitSlice;
    if (NextTimerDue >= 0)
        For = std::clamp(std::chrono::milliseconds(NextTimerDue - GetClock().Now()), std::chrono::milliseconds(0), WaitSlice);
    return FServe(For);
}
