// Auto-repeat of a held press on a window timer.
#include "platform/comctrls_autorepeat.h"

void TAutoRepeat::Start(HWND Wnd) {
    Stop();
    SetTimer(Wnd, FTimerId, FirstDelay);
    FWnd = Wnd;
}

void TAutoRepeat::Stop() {
    // A window that went took its timers with it.
    if (FWnd && IsWindow(FWnd)) KillTimer(FWnd, FTimerId);
    FWnd = 0;
}

bool TAutoRepeat::Tick(HWND Wnd, const TMessage& Message) {
    if (static_cast<std::uintptr_t>(Message.WParam) != FTimerId) return false;
    if (Wnd != FWnd) {
        KillTimer(Wnd, FTimerId);  // a tick left over from a repeat that ended
        return false;
    }
    SetTimer(Wnd, FTimerId, Interval);
    return true;
}
