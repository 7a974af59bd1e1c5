/*
 * Moves virtual time in two steps, Advance raising the target and Reach following it, and measures
 * real time from construction.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>

#include "platform/rtlconsts.h"

Int64 TVirtualClock::Reach(Int64 Limit) {
    // From 0 with a target of 100, Reach(30) gives 30 and Reach(500) gives 100; a Limit already
    // passed changes nothing.
    FNow = std::max(FNow, std::min(Limit, FTarget));
    return FNow;
}

void TVirtualClock::Advance(Int64 Ms) {
    if (Ms < 0) throw ERangeError(Fmt(rtl::SClockBackwards, {IntToStr(Ms)}));
    FTarget += Ms;
}

namespace {
Int64 SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TRealClock::TRealClock() : FStart(SteadyMs()) {}

Int64 TRealClock::Now() const {
    return SteadyMs() - FStart;
}
