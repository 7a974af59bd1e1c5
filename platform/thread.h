// Threads of the Classes unit: TThread on real operating-system threads, and the main-thread
// queue through which a thread has code run on the main thread (Synchronize, Queue, OnTerminate).
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/rtlconsts.h"
#include "platform/system.h"
#include "platform/typinfo.h"

ZEL_ENUM(TThreadPriority, Byte, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical)

using TThreadMethod = TClosure<void()>;

// ---------------------------------------------------------------------------------------------
// The main thread and its queue.

// The main thread is the thread that first calls InitMainThread. The application calls it at
// start-up; if nobody did, the first use of the thread machinery (constructing a TThread,
// IsMainThread, MainThreadID, CheckSynchronize, Synchronize, Queue) makes the calling thread the
// main thread. Later calls, from any thread, change nothing.
void InitMainThread();
THandle MainThreadID();
bool IsMainThread();
// The calling thread's operating-system id, as 32 bits.
THandle GetCurrentThreadID();

// Runs the methods that threads have queued for the main thread, in the order they came; waits
// up to Timeout milliseconds for one when the queue is empty (0: no waiting; negative: until a
// method is queued or a thread finishes). Returns whether a method ran. A queued (asynchronous)
// method that raises has its exception raised here, the rest of the queue is kept for the next
// call. Only the main thread may call it: elsewhere EThread.
bool CheckSynchronize(Integer Timeout = 0);

// Called, on the posting thread, each time a method is queued for the main thread, with the
// thread object as Sender (nil when the poster is no TThread). The application's loop sets it so
// that it wakes up and calls CheckSynchronize; the hook itself must be safe to call from any
// thread.
TNotifyEvent GetWakeMainThread();
void SetWakeMainThread(TNotifyEvent Value);

// ---------------------------------------------------------------------------------------------
// TThread: subclasses override Execute, which runs on a thread of its own.
//
// Life cycle: the operating-system thread is made by the constructor and waits there until the
// object is started: by Resume, or, for CreateSuspended = false, by AfterConstruction (which the
// metaclass calls; code that constructs with `new` calls AfterConstruction itself, or creates the
// thread suspended and calls Resume). Execute never starts while the constructors still run.
// An exception escaping Execute is kept as FatalException. Then DoTerminate runs OnTerminate on
// the main thread, and a FreeOnTerminate thread frees itself.
//
// Freeing: Free of an unfinished thread terminates it, starts it if it never ran (Execute then
// sees Terminated) and waits for it, draining the main-thread queue when freed on the main thread.
// Free it with Free (or FreeAndNil): a plain delete of a running thread still waits for it, but by
// then the subclass's part is gone while its Execute may still use it. Do not free a
// FreeOnTerminate thread from outside once it runs.
class TThread : public TObject {
    ZEL_CLASS(TThread, TObject)
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Starts a thread that never ran, or wakes one that suspended itself; nothing otherwise.
    void Resume();
    // There is no sound way to stop another running thread on this platform, so Suspend of a
    // running thread from outside raises EThread and changes nothing. A thread that is suspended
    // (or never started) or finished is left as it is. A thread suspending itself (from its own
    // Execute) sleeps until Resume.
    void Suspend();
    bool GetSuspended() const;
    void SetSuspended(bool Value);  // false: Resume, true: Suspend

    // Asks Execute to stop: sets Terminated, then calls TerminatedSet.
    void Terminate();
    // Waits until the thread finished and delivers its exit value (ReturnValue as Execute left
    // it). On the main thread the main-thread queue keeps being drained meanwhile, so a thread
    // that synchronizes cannot deadlock its waiter. EThread when a thread waits for itself or for
    // a thread that was never started.
    LongWord WaitFor();

    bool GetFreeOnTerminate() const noexcept { return FFreeOnTerminate.load(); }
    void SetFreeOnTerminate(bool Value) noexcept { FFreeOnTerminate.store(Value); }
    // Kept and reported only: changing a thread's scheduling priority needs privileges that a
    // program does not have here, so it is not applied to the operating-system thread.
    TThreadPriority GetPriority() const noexcept { return FPriority.load(); }
    void SetPriority(TThreadPriority Value);  // EThread for a value outside the enumeration
    // A 32-bit number handed out to each thread object, never 0.
    THandle GetHandle() const noexcept { return FHandle; }
    // The operating-system thread's id as 32 bits; known from construction on.
    THandle GetThreadID() const noexcept { return FThreadID; }
    // The exception that escaped Execute (or, failing that, DoTerminate); null if none.
    std::exception_ptr GetFatalException() const;

    TNotifyEvent GetOnTerminate() const;
    void SetOnTerminate(TNotifyEvent Value);

    // Runs Method on the main thread and returns when it ran: directly on the main thread,
    // otherwise through the main-thread queue, waiting for the main thread to call
    // CheckSynchronize (or to wait in WaitFor). The exception Method raises there is raised again
    // in the caller, as the same exception object. AThread is the Sender of WakeMainThread; the
    // one-argument form, which a subclass calls from Execute, passes the calling thread's object.
    static void Synchronize(TThread* AThread, TThreadMethod Method);
    static void Synchronize(TThreadMethod Method);
    // Posts Method to the main thread without waiting (on the main thread it runs at once).
    static void Queue(TThread* AThread, TThreadMethod Method);
    static void Queue(TThreadMethod Method);

protected:
    virtual void Execute() = 0;
    // Runs after Execute on the thread itself: OnTerminate, on the main thread, when assigned.
    virtual void DoTerminate();
    // Called by Terminate, on the terminating thread, so that an Execute waiting for something
    // can be woken.
    virtual void TerminatedSet() {}

    bool GetTerminated() const noexcept { return FTerminated.load(); }
    Integer GetReturnValue() const noexcept { return FReturnValue.load(); }
    void SetReturnValue(Integer Value) noexcept { FReturnValue.store(Value); }

private:
    void ThreadProc();
    void CallOnTerminate();
    void AwaitFinished();  // without the checks of WaitFor
    void Join();

    mutable std::mutex FLock;  // guards the state below and the event
    std::condition_variable FStateChanged;
    bool FCreateSuspended;
    bool FSuspended = true;  // also while it never ran
    bool FStarted = false;   // the start gate was opened
    bool FAbandoned = false; // destroyed before it ran: the thread leaves without Execute
    bool FThreadIDKnown = false;
    std::exception_ptr FFatalException;
    TNotifyEvent FOnTerminate;

    std::atomic<bool> FFinished{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFreeOnTerminate{false};
    std::atomic<Integer> FReturnValue{0};
    std::atomic<TThreadPriority> FPriority{tpNormal};
    LongWord FExitValue = 0;  // written before FFinished, read after it
    THandle FHandle;
    THandle FThreadID = 0;

    std::mutex FJoinLock;  // one joiner (or detacher) at a time
    std::thread FThread;
};
