#include "platform/shortlock.h"

namespace {
inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
// About a microsecond: longer than any of the tables' critical sections, so a waiter only
// sleeps when the holder was preempted (or the table is being rehashed).
constexpr int SpinLimit = 128;
}  // namespace

void TShortLock::LockContended() noexcept {
    for (int spin = 0; spin < SpinLimit; ++spin) {
        CpuRelax();
        const int state = FState.load(std::memory_order_relaxed);
        if (state == Contended) break;  // others sleep already: join them rather than overtake
        int expected = Free;
        if (state == Free &&
            FState.compare_exchange_weak(expected, Taken, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
    // Marking the word contended before sleeping makes the holder's unlock wake a sleeper; the
    // exchange that finds it free takes the lock (still marked, which costs one needless wake).
    while (FState.exchange(Contended, std::memory_order_acquire) != Free) FState.wait(Contended, std::memory_order_relaxed);
}

void TShortLock::WakeOne() noexcept {
    FState.notify_one();
}
