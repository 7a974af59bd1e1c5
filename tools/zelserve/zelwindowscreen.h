// The window system's screen served to a person: frames from the screen's changes, the page's
// input into the input API, the cursor of the window under the mouse, and the application run on
// the real clock between the server's ticks.
#pragma once

#include <functional>

#include "tools/zelserve/zelserve.h"

class TzelWindowScreen : public TServedScreen {
public:
    // Done tells when the application has ended (its main form closed). Takes over the window
    // system's wait hook while it lives, so that a modal loop waiting for input (a dialog, the
    // error box) serves the page meanwhile through Serve.
    explicit TzelWindowScreen(std::function<bool()> Done);
    ~TzelWindowScreen() override;
    TzelWindowScreen(const TzelWindowScreen&) = delete;
    TzelWindowScreen& operator=(const TzelWindowScreen&) = delete;

    // What a modal loop runs while it waits: the server's network for about the time given, false
    // once the server stops (the loop then hears that no input is left). Unset: nothing to wait on.
    void SetServe(std::function<bool(std::chrono::milliseconds)> Serve) { FServe = std::move(Serve); }

    TSize Size() override;
    std::vector<TRect> TakeChangedRects() override;
    std::string PNGOf(const TRect& R) override;
    void Input(const TServedInput& E) override;
    int CursorShape() override;
    // Handles every message waiting (input, paint, due timers); inside a modal loop, which
    // handles them itself, nothing.
    void Pump(std::chrono::milliseconds Budget) override;
    bool Finished() override;

private:
    bool WaitForInput(Int64 NextTimerDue);
    std::function<bool()> FDone;
    std::function<bool(std::chrono::milliseconds)> FServe;
    Integer FPumping = 0;
};
