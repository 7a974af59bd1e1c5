// Time for the window system: a clock object that timers, double clicks, message times and the
// application's hints read. Tests and scripts use the virtual clock, which moves only when told;
// a person is served on the monotonic real clock.
#pragma once

#include "platform/sysutils.h"

class TClock {
public:
    virtual ~TClock() = default;
    // Milliseconds since the clock started; never goes back.
    virtual Int64 Now() const = 0;
    // Moves the clock towards Limit as far as it may go on its own and gives the new time. The real
    // clock cannot be moved and gives the real time; the virtual clock moves only through time that
    // it was told to pass (Advance), never beyond Limit, so that the message loop can stop at each
    // due timer in turn.
    virtual Int64 Reach(Int64 Limit) = 0;
    // Time that was told to pass and has not passed yet (0 for the real clock).
    virtual Int64 Pending() const = 0;
    virtual bool IsVirtual() const = 0;
};

// Stands still until told: Advance(Ms) lets Ms milliseconds pass; the message loop walks through
// them from one due timer to the next (Reach), and ProcessPending runs the rest at once.
class TVirtualClock final : public TClock {
public:
    explicit TVirtualClock(Int64 Start = 0) : FNow(Start), FTarget(Start) {}
    Int64 Now() const override { return FNow; }
    Int64 Reach(Int64 Limit) override;
    Int64 Pending() const override { return FTarget - FNow; }
    bool IsVirtual() const override { return true; }
    // Ms must not be negative (time never goes back): ERangeError.
    void Advance(Int64 Ms);

private:
    Int64 FNow;
    Int64 FTarget;
};

// The monotonic clock of the machine, in milliseconds since the object was made.
class TRealClock final : public TClock {
public:
    TRealClock();
    Int64 Now() const override;
    Int64 Reach(Int64) override { return Now(); }
    Int64 Pending() const override { return 0; }
    bool IsVirtual() const override { return false; }

private:
    Int64 FStart;
};
