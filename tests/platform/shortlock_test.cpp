/*
 * Starts several threads on the same body and checks totals after they have all been joined. The
 * first two tests exercise the lock directly; the last one creates, watches and frees objects on
 * all threads, which works the shared object tables without taking a lock itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/shortlock.h"
#include "platform/system.h"

// The lock of the process-wide tables, and those tables used from many threads at once.

namespace {

constexpr int Threads = 8;

void RunOnThreads(int count, const auto& body) {
    std::vector<std::thread> threads;
    // The body is captured by reference, which holds because the joins below finish before this
    // function returns. The index is copied, since the loop goes on changing t.
    for (int t = 0; t < count; ++t) threads.emplace_back([&body, t] { body(t); });
    for (std::thread& t : threads) t.join();
}

}  // namespace

TEST(ShortLockThread, ExcludesOtherThreadsUnderContention) {
    TShortLock lock;
    long counter = 0;  // deliberately not atomic: only the lock keeps the increments whole
    bool inside = false;
    std::atomic<int> overlaps{0};
    constexpr int Rounds = 20000;
    RunOnThreads(Threads, [&](int) {
        for (int i = 0; i < Rounds; ++i) {
            std::lock_guard guard(lock);
            // The flag is read and written under the lock, so finding it set means another thread
            // is inside too.
            if (inside) ++overlaps;
            inside = true;
            ++counter;
            if (i % 1000 == 0) std::this_thread::yield();  // a holder that loses its processor: waiters sleep
            inside = false;
        }
    });
    EXPECT_EQ(counter, long{Threads} * Rounds);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(ShortLockThread, TryLockFailsWhileAnotherThreadHoldsIt) {
    TShortLock lock;
    lock.lock();
    bool taken = true;
    std::thread([&] { taken = lock.try_lock(); }).join();
    EXPECT_FALSE(taken);
    lock.unlock();
    // The thread that takes the lock also releases it, so the lock is free when it is destroyed.
    std::thread([&] {
        taken = lock.try_lock();
        if (taken) lock.unlock();
    }).join();
    EXPECT_TRUE(taken);
}

TEST(ShortLockThread, ObjectsAndTheirWatchersOnManyThreads) {
    struct TCounter {
        std::atomic<int> Heard{0};
        void Heard1(TObject*) { ++Heard; }
    } counter;
    const std::size_t before = LiveObjectCount();
    constexpr int PerThread = 2000;
    RunOnThreads(Threads, [&](int) {
        std::vector<TObject*> made;
        for (int i = 0; i < PerThread; ++i) {
            auto* object = new TObject;
            object->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&TCounter::Heard1>(&counter));
            // Every odd object loses its watcher again, leaving 1000 of 2000 per thread, or 8000
            // notifications from 8 threads.
            if (i % 2) object->RemoveDestroyWatcher(TClosure<void(TObject*)>::Bind<&TCounter::Heard1>(&counter));
            EXPECT_TRUE(IsLiveObject(object));
            made.push_back(object);
        }
        for (TObject* object : made) object->Free();
    });
    EXPECT_EQ(counter.Heard.load(), Threads * PerThread / 2);
    // Compared with the count taken at the start, since other objects may be alive already.
    EXPECT_EQ(LiveObjectCount(), before);
}
