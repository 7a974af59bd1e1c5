// A lock for the process-wide tables that every object's life touches (the live-object set, the
// destroy watchers, the registered memory blocks, the class registry). Their critical sections
// are a few dozen instructions and almost never contended, so taking the lock is one atomic
// compare-and-swap and releasing it one atomic exchange, inline; a thread that finds it taken spins
// briefly and then sleeps on the lock word (a futex), so a holder that was preempted is not
// starved by spinning waiters.
#pragma once

#include <atomic>

class TShortLock {
public:
    TShortLock() noexcept = default;
    TShortLock(const TShortLock&) = delete;
    TShortLock& operator=(const TShortLock&) = delete;

    void lock() noexcept {
        int expected = Free;
        if (!FState.compare_exchange_strong(expected, Taken, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
    }
    bool try_lock() noexcept {
        int expected = Free;
        return FState.compare_exchange_strong(expected, Taken, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() noexcept {
        if (FState.exchange(Free, std::memory_order_release) == Contended) WakeOne();
    }

private:
    // Free, taken, or taken while a thread may be asleep on the word (so unlocking wakes one).
    static constexpr int Free = 0, Taken = 1, Contended = 2;
    void LockContended() noexcept;
    void WakeOne() noexcept;
    std::atomic<int> FState{Free};  // an int: the width the operating system waits on
};
