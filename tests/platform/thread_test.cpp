/*
 * Checks how worker threads and the main thread work together: synchronized and queued calls,
 * OnTerminate, escaping exceptions, suspension and the ways a thread is freed. Tests hand a lambda
 * to a thread, let it run, and read its outcome from captured locals once WaitFor, Free or an
 * event has shown that the writes are done. Synchronized methods and OnTerminate run on the main
 * thread, so the test has to drain requests there, either with CheckSynchronize or inside a
 * WaitFor or Free of its own. Where both sides must reach a certain point together, events hold
 * the worker in place, so that the checks don't depend on timing.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace {

// A one-way flag that threads wait on.
class TEvent {
public:
    // Notifies under the lock: a waiter that sees the flag may destroy the event at once.
    void Set() {
        std::lock_guard lock(FLock);
        FSet = true;
        FChanged.notify_all();
    }
    void Wait() {
        std::unique_lock lock(FLock);
        // The predicate lets Wait return at once when Set came first, and sends the waiter back to
        // sleep after a spurious wakeup.
        FChanged.wait(lock, [&] { return FSet; });
    }
    bool IsSet() {
        std::lock_guard lock(FLock);
        return FSet;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FSet = false;
};

// A TThreadMethod calling `f`, which must outlive the call.
template <class F>
TThreadMethod MethodOf(F& f) {
    // Only the address of `f` travels, as the data pointer, and the captureless lambda casts it
    // back to F. A temporary lambda doesn't bind to F&, so callers have to pass a named one.
    return TThreadMethod([](void* data) { (*static_cast<F*>(data))(); }, &f);
}

// A thread running a body given by the test; Terminate wakes whoever waits on Terminated().
class TTestThread : public TThread {
    ZEL_CLASS(TTestThread, TThread)
public:
    using TBody = std::function<void(TTestThread&)>;
    // Suspended by default, so that a test can attach handlers before Resume lets the body run.
    // The body is moved in, but what its lambda captured by reference still belongs to the test
    // and must outlive the run.
    explicit TTestThread(TBody Body, bool CreateSuspended = true)
        : TThread(CreateSuspended), FBody(std::move(Body)) {}

    using TThread::GetReturnValue;
    using TThread::GetTerminated;
    using TThread::SetReturnValue;
    TEvent& Terminated() { return FTerminatedEvent; }

protected:
    // Passes the thread to its own body, so the body needn't capture the pointer that the test
    // assigns only after `new` returns.
    void Execute() override { FBody(*this); }
    void TerminatedSet() override { FTerminatedEvent.Set(); }

private:
    TBody FBody;
    TEvent FTerminatedEvent;
};

// Records where and for whom OnTerminate ran. Written on the main thread only.
struct TTerminateRecorder {
    // A count rather than a flag, so that a second firing is noticed; tests also poll it to learn
    // that the event came.
    int Calls = 0;
    TObject* Sender = nullptr;
    bool OnMainThread = false;
    THandle ThreadID = 0;
    void Handler(TObject* S) {
        ++Calls;
        Sender = S;
        OnMainThread = IsMainThread();
        ThreadID = GetCurrentThreadID();
    }
    // The event holds this recorder's address, so the recorder must stay in place until the
    // handler has run.
    TNotifyEvent Event() { return TNotifyEvent::Bind<&TTerminateRecorder::Handler>(this); }
};

// Lets each test begin with the main thread set up and leaves neither a wake handler nor a queued
// request to the next one.
class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override { InitMainThread(); }
    void TearDown() override {
        // Cleared before draining, because the handler may be bound to a local of the test that
        // just ended, as `wake` is in SynchronizeRunsOnMainThreadInOrderWhileMainDrains.
        SetWakeMainThread(nullptr);
        // Repeats until a call reports that it handled nothing.
        while (CheckSynchronize()) {
        }
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(ThreadTest, OnTerminateRunsOnMainThreadAndWaitForDeliversExitValue) {
    // In the first pass WaitFor itself has to run OnTerminate while it waits. In the second the
    // event has already run by the time WaitFor is called, which must not fire it again.
    for (bool drainFirst : {false, true}) {
        SCOPED_TRACE(drainFirst ? "CheckSynchronize, then WaitFor" : "WaitFor");
        std::atomic<THandle> workerID{0};
        auto* t = new TTestThread([&](TTestThread& self) {
            workerID = GetCurrentThreadID();
            self.SetReturnValue(-2);  // the exit value is unsigned: 0xFFFFFFFE
        });
        TTerminateRecorder rec;
        t->SetOnTerminate(rec.Event());
        EXPECT_TRUE(t->GetOnTerminate() == rec.Event());
        t->Resume();
        if (drainFirst) {
            // Each call returns once a request came or a thread finished.
            while (rec.Calls == 0) CheckSynchronize(-1);
        }
        EXPECT_EQ(t->WaitFor(), 0xFFFFFFFEu);
        EXPECT_EQ(rec.Calls, 1);
        EXPECT_EQ(rec.Sender, t);
        EXPECT_TRUE(rec.OnMainThread);
        EXPECT_EQ(rec.ThreadID, MainThreadID());
        // The thread has ended, but its object keeps the ID until Free.
        EXPECT_EQ(t->GetThreadID(), workerID.load());
        EXPECT_NE(t->GetThreadID(), MainThreadID());
        EXPECT_EQ(t->WaitFor(), 0xFFFFFFFEu) << "waiting again for a finished thread";
        EXPECT_FALSE(t->GetFatalException());
        t->Free();
    }
}

// The worker is blocked in Synchronize, the waiter is blocked on the worker, and the main thread
// waits for the waiter alone. The main thread's WaitFor must therefore serve requests from threads
// other than the one it waits for, or all three would stand still.
TEST_F(ThreadTest, WaitForOnAnotherThreadWhileMainDrains) {
    std::atomic<int> synchronized{0};
    // Tells three outcomes apart: 1 for the main thread, -1 for another thread, 0 if the step
    // didn't run.
    auto step = [&] { synchronized = IsMainThread() ? 1 : -1; };
    auto* worker = new TTestThread([&](TTestThread& self) {
        TThread::Synchronize(MethodOf(step));
        self.SetReturnValue(5);
    });
    std::atomic<LongWord> seen{0};
    auto* waiter = new TTestThread([&](TTestThread&) { seen = worker->WaitFor(); });
    worker->Resume();
    waiter->Resume();
    waiter->WaitFor();  // the main thread drains the worker's request meanwhile
    EXPECT_EQ(seen.load(), 5u);
    EXPECT_EQ(synchronized.load(), 1);
    waiter->Free();
    worker->Free();
}

TEST_F(ThreadTest, SynchronizeRunsOnMainThreadInOrderWhileMainDrains) {
    std::vector<int> order;  // touched on the main thread only
    // The steps write it on the main thread and the test reads it there, so a plain bool is
    // enough.
    bool allOnMain = true;
    std::atomic<int> wakes{0};
    std::atomic<TObject*> wakeSender{nullptr};
    struct TWake {
        std::atomic<int>* Count;
        std::atomic<TObject*>* Sender;
        void Handler(TObject* S) {
            ++*Count;
            *Sender = S;
        }
    } wake{&wakes, &wakeSender};
    SetWakeMainThread(TNotifyEvent::Bind<&TWake::Handler>(&wake));

    auto* t = new TTestThread([&](TTestThread&) {
        for (int i = 0; i < 3; ++i) {
            // Captures `i` by reference, which holds because Synchronize returns before the loop
            // changes `i`.
            auto step = [&] {
                order.push_back(i);
                allOnMain = allOnMain && IsMainThread();
            };
            TThread::Synchronize(MethodOf(step));  // returns only once the step ran
        }
    });
    t->Resume();
    int ran = 0;
    // Only calls that return true are counted, because a call may also return when a thread has
    // finished without a request having run.
    while (ran < 3)
        if (CheckSynchronize(-1)) ++ran;  // a request per call: the worker waits for each one
    t->WaitFor();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
    // One wake for each of the three synchronized steps, and none for the end of the thread.
    EXPECT_EQ(wakes.load(), 3);
    EXPECT_EQ(wakeSender.load(), t) << "the one-argument form names the calling thread";
    t->Free();
}

// Queuing the step here would make the main thread wait for itself, so the step has to have run by
// the time Synchronize returns.
TEST_F(ThreadTest, SynchronizeOnMainThreadRunsDirectly) {
    int calls = 0;
    auto step = [&] { ++calls; };
    TThread::Synchronize(MethodOf(step));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(CheckSynchronize()) << "nothing was queued";
}

// Gives throws of different classes the same type, `void (*)()`, so that they fit into one table.
template <class E>
void Raise() {
    throw E("synchronized failure");
}

// The method throws on the main thread, inside the test's WaitFor, and the exception has to arrive
// in the worker that called Synchronize, not in the test.
TEST_F(ThreadTest, ExceptionOfSynchronizedMethodIsRaisedInTheWorker) {
    struct TCase {
        void (*Throw)();
        const std::type_info* Kind;
    };
    const TCase cases[] = {{&Raise<Exception>, &typeid(Exception)},
                           {&Raise<EConvertError>, &typeid(EConvertError)},
                           {&Raise<EReadError>, &typeid(EReadError)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind->name());
        bool ranOnMain = false;
        const std::type_info* caught = nullptr;
        String message;
        bool resumed = false;
        auto* t = new TTestThread([&](TTestThread&) {
            auto failing = [&] {
                ranOnMain = IsMainThread();
                c.Throw();
            };
            try {
                TThread::Synchronize(MethodOf(failing));
            } catch (const Exception& e) {
                // typeid of the reference gives the dynamic class, so an exception cut down to its
                // Exception base on the way would fail the EConvertError and EReadError cases.
                caught = &typeid(e);
                message = e.Message();
            }
            resumed = true;
        });
        t->Resume();
        t->WaitFor();  // drains the queue: the synchronized method runs here
        EXPECT_TRUE(ranOnMain);
        // Stops the test on failure, because the next check dereferences `caught`.
        ASSERT_NE(caught, nullptr);
        EXPECT_EQ(*caught, *c.Kind);
        EXPECT_EQ(message, "synchronized failure");
        EXPECT_TRUE(resumed) << "the worker carries on after handling it";
        EXPECT_FALSE(t->GetFatalException());
        t->Free();
    }
}

TEST_F(ThreadTest, ExceptionEscapingExecuteIsKept) {
    struct TCase {
        const char* Name;
        void (*Throw)();
        String Expected;
    };
    const TCase cases[] = {
        {"library exception", [] { throw EStreamError("stream broke"); }, "stream broke"},
        {"standard exception", [] { throw std::runtime_error("runtime broke"); }, "runtime broke"},
        {"not an exception class", [] { throw 42; }, "42"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* t = new TTestThread([&](TTestThread& self) {
            // Set before the throw, so that WaitFor returning 7 shows that the exception left the
            // exit value alone.
            self.SetReturnValue(7);
            c.Throw();
        });
        TTerminateRecorder rec;
        t->SetOnTerminate(rec.Event());
        t->Resume();
        EXPECT_EQ(t->WaitFor(), 7u);
        EXPECT_EQ(rec.Calls, 1) << "OnTerminate still fires";
        std::exception_ptr fatal = t->GetFatalException();
        // Rethrowing a null exception_ptr is undefined, so the test ends here if nothing was kept.
        ASSERT_TRUE(fatal);
        String what;
        try {
            std::rethrow_exception(fatal);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (int n) {
            // The third case throws a bare int; as text it fits the same Expected field as the
            // messages.
            what = IntToStr(n);
        }
        EXPECT_EQ(what, c.Expected);
        // The handler above caught a base class and proves only the message; rethrowing the same
        // pointer once more checks the class.
        if (c.Expected == "stream broke") {
            EXPECT_THROW(std::rethrow_exception(fatal), EStreamError);
        }
        t->Free();
    }
}

TEST_F(ThreadTest, SuspendOfRunningThreadFailsAndLeavesItRunning) {
    // `running` tells the test that the body has started and `go` holds it there, so Suspend meets
    // a thread that is certainly running.
    TEvent running, go;
    auto* t = new TTestThread([&](TTestThread&) {
        running.Set();
        go.Wait();
    });
    t->Suspend();  // never started: stays suspended
    EXPECT_TRUE(t->GetSuspended());
    t->Resume();
    running.Wait();
    try {
        t->Suspend();
        ADD_FAILURE() << "Suspend of a running thread succeeded";
    } catch (const EThread& e) {
        EXPECT_EQ(e.Message(), rtl::SThreadSuspendRunning);
    }
    // The property setter has to refuse just as Suspend does, and neither refusal may leave the
    // thread marked as suspended.
    EXPECT_THROW(t->SetSuspended(true), EThread);
    EXPECT_FALSE(t->GetSuspended());
    // Without this the body stays in Wait and the WaitFor below doesn't return.
    go.Set();
    t->WaitFor();
    t->Suspend();  // finished: nothing happens
    EXPECT_FALSE(t->GetSuspended());
    t->Free();
}

TEST_F(ThreadTest, ThreadSuspendingItselfSleepsUntilResume) {
    std::atomic<int> phase{0};
    auto* t = new TTestThread([&](TTestThread& self) {
        phase = 1;
        self.Suspend();
        phase = 2;
    });
    t->Resume();
    // The only way to see that it sleeps is its state: wait for it to report Suspended.
    while (!t->GetSuspended()) std::this_thread::yield();
    // The body sets 1 before it suspends itself and 2 only after being resumed, so a sleeping
    // thread must show exactly 1.
    EXPECT_EQ(phase.load(), 1);
    t->SetSuspended(false);
    t->WaitFor();
    EXPECT_EQ(phase.load(), 2);
    t->Free();
}

TEST_F(ThreadTest, CreatedSuspendedThreadStartsOnResume) {
    std::atomic<int> runs{0};
    auto* t = new TTestThread([&](TTestThread&) { ++runs; });
    auto* other = new TTestThread([](TTestThread&) {});
    EXPECT_TRUE(t->GetSuspended());
    EXPECT_NE(t->GetHandle(), 0u);
    EXPECT_NE(t->GetHandle(), other->GetHandle());
    EXPECT_NE(t->GetThreadID(), 0u);
    EXPECT_NE(t->GetThreadID(), other->GetThreadID());
    try {
        // Must raise instead of blocking, since the main thread would otherwise wait for a start
        // that only it can give.
        t->WaitFor();
        ADD_FAILURE() << "WaitFor of a thread that never started returned";
    } catch (const EThread& e) {
        EXPECT_EQ(e.Message(), "Cannot wait for a thread that was never started");
    }
    EXPECT_EQ(runs.load(), 0);
    t->SetSuspended(false);
    EXPECT_FALSE(t->GetSuspended());
    t->Resume();  // already running or finished: nothing
    t->WaitFor();
    t->Resume();
    EXPECT_EQ(runs.load(), 1);
    t->Free();
    // Never resumed, so Free itself runs the empty body, in the way
    // FreeOfThreadThatNeverRanRunsItTerminated checks.
    other->Free();
}

TEST_F(ThreadTest, NotSuspendedThreadStartsAfterConstruction) {
    TEvent ran;
    // With CreateSuspended false the start is still left to AfterConstruction. Starting in the
    // base constructor could run Execute before FBody exists.
    auto* t = new TTestThread([&](TTestThread&) { ran.Set(); }, false);
    t->AfterConstruction();  // what the metaclass does after the constructors
    ran.Wait();
    t->WaitFor();
    EXPECT_FALSE(t->GetSuspended());
    t->Free();
}

TEST_F(ThreadTest, FreeOnTerminateThreadFreesItself) {
    TEvent go, destroyed;
    struct TWatcher {
        TEvent* Destroyed;
        void Handler(TObject*) { Destroyed->Set(); }
    } watcher{&destroyed};
    TTerminateRecorder rec;
    auto* t = new TTestThread([&](TTestThread&) { go.Wait(); });
    // Used only for comparison and lookup in the live set, not to reach the object, which will be
    // gone by the end.
    const void* address = t;
    t->SetFreeOnTerminate(true);
    EXPECT_TRUE(t->GetFreeOnTerminate());
    t->SetOnTerminate(rec.Event());
    // Called from TObject's destructor, once the object left the live set.
    t->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&TWatcher::Handler>(&watcher));
    t->Resume();
    t = nullptr;  // from here on the thread owns itself
    EXPECT_TRUE(IsLiveObject(address));
    // The body is held until here, so that the liveness check above can't meet a thread that has
    // already freed itself.
    go.Set();
    // OnTerminate needs the main thread; after it the thread frees itself on its own.
    while (rec.Calls == 0) CheckSynchronize(-1);
    // rec.Calls shows only that OnTerminate ran; the object dies later, so the live set can't be
    // checked before the watcher has reported.
    destroyed.Wait();
    EXPECT_EQ(rec.Calls, 1);
    EXPECT_EQ(rec.Sender, address);
    EXPECT_FALSE(IsLiveObject(address));
}

// The body ends only once it is told to terminate. If Free didn't ask for that, the test would
// hang; if it didn't wait, `finished` could still be false.
TEST_F(ThreadTest, FreeOfRunningThreadTerminatesAndWaitsForIt) {
    TEvent running;
    std::atomic<bool> sawTerminated{false}, finished{false};
    auto* t = new TTestThread([&](TTestThread& self) {
        running.Set();
        self.Terminated().Wait();
        sawTerminated = self.GetTerminated();
        finished = true;
    });
    TTerminateRecorder rec;
    t->SetOnTerminate(rec.Event());
    t->Resume();
    running.Wait();
    const void* address = t;
    t->Free();  // on the main thread: OnTerminate runs while Free waits
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(sawTerminated.load());
    EXPECT_EQ(rec.Calls, 1);
    EXPECT_TRUE(rec.OnMainThread);
    EXPECT_FALSE(IsLiveObject(address));
}

// The body runs once even though nobody called Resume, and finds the terminated flag already set,
// so a body that checks the flag can leave at once.
TEST_F(ThreadTest, FreeOfThreadThatNeverRanRunsItTerminated) {
    std::atomic<int> runs{0};
    std::atomic<bool> sawTerminated{false};
    auto* t = new TTestThread([&](TTestThread& self) {
        ++runs;
        sawTerminated = self.GetTerminated();
    });
    t->SetFreeOnTerminate(true);  // Free takes over: no double free
    t->Free();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(sawTerminated.load());
}

TEST_F(ThreadTest, ThreadWhoseConstructorFailsIsCleanedUp) {
    struct TFailing : TTestThread {
        // The base is complete when this constructor throws, so C++ destroys it without Free.
        // Unlike in the test above, the body must not run: FBody is already gone when the TThread
        // destructor runs.
        TFailing() : TTestThread([](TTestThread&) { ADD_FAILURE() << "Execute ran"; }) {
            throw EInvalidOperation("constructor failed");
        }
    };
    const std::size_t live = LiveObjectCount();
    EXPECT_THROW((void)new TFailing(), EInvalidOperation);
    EXPECT_EQ(LiveObjectCount(), live);
}

TEST_F(ThreadTest, WaitOnSelfAndCheckSynchronizeOffMainThreadFail) {
    String waitError, checkError;
    auto* t = new TTestThread([&](TTestThread& self) {
        try {
            // Waiting for its own end would block the thread forever, so this has to raise.
            self.WaitFor();
        } catch (const EThread& e) {
            waitError = e.Message();
        }
        try {
            CheckSynchronize();
        } catch (const EThread& e) {
            checkError = e.Message();
        }
    });
    t->Resume();
    t->WaitFor();
    EXPECT_EQ(waitError, rtl::SThreadWaitOnSelf);
    // Only parts of the message are compared, because it also contains the calling thread's ID,
    // which differs from run to run.
    EXPECT_NE(checkError.find("CheckSynchronize must be called on the main thread"), String::npos) << checkError;
    EXPECT_NE(checkError.find(IntToStr(t->GetThreadID())), String::npos) << checkError;
    t->Free();
}

TEST_F(ThreadTest, QueuedMethodRunsOnMainThreadWithoutBlockingThePoster) {
    int calls = 0;
    bool onMain = false;
    auto queued = [&] {
        ++calls;
        onMain = IsMainThread();
    };
    // Queue returns before the method has run, so `queued` must outlive the posting body, which a
    // local of the body wouldn't.
    auto* t = new TTestThread([&](TTestThread&) { TThread::Queue(MethodOf(queued)); });
    t->Resume();
    t->WaitFor();  // the poster finished before the method ran; WaitFor drained it
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    t->Free();

    // An exception of a queued method surfaces in CheckSynchronize; what follows it stays queued.
    auto failing = [] { throw EConvertError("queued failure"); };
    TEvent posted;
    auto* poster = new TTestThread([&](TTestThread&) {
        TThread::Queue(MethodOf(failing));
        TThread::Queue(MethodOf(queued));
        posted.Set();
    });
    poster->Resume();
    // Both methods are queued from here on, so the first drain throws and the second runs
    // `queued`, taking `calls` from 1 to 2.
    posted.Wait();
    EXPECT_THROW(CheckSynchronize(), EConvertError);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(calls, 2);
    // Comes after the checks, because WaitFor drains the queue itself and would take the methods
    // away from CheckSynchronize.
    poster->WaitFor();
    poster->Free();
}

TEST_F(ThreadTest, PriorityIsKeptAndChecked) {
    auto* t = new TTestThread([](TTestThread&) {});
    EXPECT_EQ(t->GetPriority(), tpNormal);
    t->SetPriority(tpHighest);
    EXPECT_EQ(t->GetPriority(), tpHighest);
    // The cast forces a value past the enum type that the setter must refuse, and the refusal must
    // leave tpHighest in place.
    EXPECT_THROW(t->SetPriority(static_cast<TThreadPriority>(9)), EThread);
    EXPECT_EQ(t->GetPriority(), tpHighest);
    t->Free();
}

}  // namespace
