// Auto-repeat of a held press, shared by the common controls that step while the mouse is held
// (the up-down's buttons, the track bar's channel): the press takes its own step, the first
// repeat comes after FirstDelay and the next ones every Interval, on a window timer, so the
// virtual clock drives it in tests.
#pragma once

#include <cstdint>

#include "platform/winsys.h"

class TAutoRepeat {
public:
    static constexpr Cardinal FirstDelay = 400;  // ms from the press to the first repeat
    static constexpr Cardinal Interval = 100;    // ms between repeats

    explicit TAutoRepeat(std::uintptr_t TimerId = 1) noexcept : FTimerId(TimerId) {}

    // Arms the first delay on the window's timer (the caller takes the press's own step).
    void Start(HWND Wnd);
    // Ends the repeat; nothing to do when it does not run.
    void Stop();
    bool Active() const noexcept { return FWnd != 0; }
    // For a WM_TIMER of the window: true when it is this repeat's tick and it still runs, so the
    // caller steps; from the first tick on the timer runs at the steady rate.
    bool Tick(HWND Wnd, const TMessage& Message);

private:
    std::uintptr_t FTimerId;
    HWND FWnd = 0;  // the window whose timer runs, 0 while stopped
};
