#include "platform/thread.h"

#include <chrono>
#include <deque>
#include <functional>
#include <system_error>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {


THandle OSThreadID() {
#if defined(__linux__)
    return static_cast<THandle>(::syscall(SYS_gettid));
#else
    // No 32-bit id from the system: fold the library thread id instead.
    std::size_t h = std::hash<std::thread::id>{}(std::this_thread::get_id());
    auto id = static_cast<THandle>(h ^ (static_cast<std::uint64_t>(h) >> 32));
    return id ? id : 1;
#endif
}

struct TMainThreadInfo {
    std::thread::id Id;
    THandle OSId;
};

// The first thread to get here becomes the main thread (function-local statics are made once,
// under a lock).
const TMainThreadInfo& MainThread() {
    static const TMainThreadInfo info{std::this_thread::get_id(), OSThreadID()};
    return info;
}

// A method waiting for the main thread. A synchronous request lives on its poster's stack until
// Done; an asynchronous one is owned by the queue.
struct TSyncRequest {
    TThreadMethod Method;
    bool Async = false;
    bool Done = false;
    std::exception_ptr Error;
};

struct TSyncQueue {
    std::mutex Lock;
    std::condition_variable MainSignal;  // the main thread waits here: a request, a finished thread
    std::condition_variable DoneSignal;  // posters wait here for their requests
    std::deque<TSyncRequest*> Requests;
    std::uint64_t Signals = 0;  // counts requests and finished threads, for CheckSynchronize's wait
    TNotifyEvent WakeMainThread;
};

// Never destroyed: threads may still post while static destruction runs.
TSyncQueue& SyncQueue() {
    static auto* queue = new TSyncQueue;
    return *queue;
}

// Wakes whoever waits on the main thread, without a request (a thread finished).
void SignalMainThread() {
    TSyncQueue& q = SyncQueue();
    {
        std::lock_guard lock(q.Lock);
        ++q.Signals;
    }
    q.MainSignal.notify_all();
}

// Queues a request and calls the wake-up hook; the hook's own exception is handed back.
std::exception_ptr Post(TThread* AThread, TSyncRequest* Request) {
    TSyncQueue& q = SyncQueue();
    TNotifyEvent wake;
    {
        std::lock_guard lock(q.Lock);
        q.Requests.push_back(Request);
        ++q.Signals;
        wake = q.WakeMainThread;
    }
    q.MainSignal.notify_all();
    if (!wake.Assigned()) return nullptr;
    try {
        wake(AThread);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

std::atomic<THandle> LastThreadHandle{0};

THandle NewThreadHandle() {
    THandle h = 0;
    while (h == 0) h = LastThreadHandle.fetch_add(1) + 1;
    return h;
}

// The TThread whose Execute runs on this thread, if any.
thread_local TThread* CurrentThreadObject = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------------

void InitMainThread() {
    (void)MainThread();
}

THandle MainThreadID() {
    return MainThread().OSId;
}

bool IsMainThread() {
    return std::this_thread::get_id() == MainThread().Id;
}

THandle GetCurrentThreadID() {
    return OSThreadID();
}

TNotifyEvent GetWakeMainThread() {
    TSyncQueue& q = SyncQueue();
    std::lock_guard lock(q.Lock);
    return q.WakeMainThread;
}

void SetWakeMainThread(TNotifyEvent Value) {
    TSyncQueue& q = SyncQueue();
    std::lock_guard lock(q.Lock);
    q.WakeMainThread = Value;
}

bool CheckSynchronize(Integer Timeout) {
    if (!IsMainThread())
        throw EThread(Fmt(rtl::SCheckSynchronizeThread, {IntToStr(GetCurrentThreadID()), IntToStr(MainThreadID())}));
    TSyncQueue& q = SyncQueue();
    std::deque<TSyncRequest*> work;
    {
        std::unique_lock lock(q.Lock);
        if (q.Requests.empty() && Timeout != 0) {
            const std::uint64_t seen = q.Signals;
            auto arrived = [&] { return !q.Requests.empty() || q.Signals != seen; };
            if (Timeout < 0)
                q.MainSignal.wait(lock, arrived);
            else
                q.MainSignal.wait_for(lock, std::chrono::milliseconds(Timeout), arrived);
        }
        work.swap(q.Requests);
    }
    const bool ran = !work.empty();
    while (!work.empty()) {
        TSyncRequest* request = work.front();
        work.pop_front();
        if (request->Async) {
            std::unique_ptr<TSyncRequest> owned(request);
            try {
                owned->Method();
            } catch (...) {
                // The rest goes back to the front, ahead of anything posted meanwhile.
                std::lock_guard lock(q.Lock);
                q.Requests.insert(q.Requests.begin(), work.begin(), work.end());
                throw;
            }
            continue;
        }
        try {
            request->Method();
        } catch (...) {
            request->Error = std::current_exception();
        }
        {
            std::lock_guard lock(q.Lock);
            request->Done = true;  // from here on the poster may leave, taking the request along
        }
        q.DoneSignal.notify_all();
    }
    return ran;
}

// ---------------------------------------------------------------------------------------------

void TThread::Synchronize(TThread* AThread, TThreadMethod Method) {
    if (IsMainThread()) {
        Method();
        return;
    }
    TSyncRequest request;
    request.Method = Method;
    std::exception_ptr wakeError = Post(AThread, &request);
    TSyncQueue& q = SyncQueue();
    {
        std::unique_lock lock(q.Lock);
        q.DoneSignal.wait(lock, [&] { return request.Done; });
    }
    if (request.Error) std::rethrow_exception(request.Error);
    if (wakeError) std::rethrow_exception(wakeError);
}

void TThread::Synchronize(TThreadMethod Method) {
    Synchronize(CurrentThreadObject, Method);
}

void TThread::Queue(TThread* AThread, TThreadMethod Method) {
    if (IsMainThread()) {
        Method();
        return;
    }
    auto request = std::make_unique<TSyncRequest>();
    request->Method = Method;
    request->Async = true;
    std::exception_ptr wakeError = Post(AThread, request.release());
    if (wakeError) std::rethrow_exception(wakeError);
}

void TThread::Queue(TThreadMethod Method) {
    Queue(CurrentThreadObject, Method);
}

// ---------------------------------------------------------------------------------------------

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended), FHandle(NewThreadHandle()) {
    InitMainThread();
    try {
        FThread = std::thread(&TThread::ThreadProc, this);
    } catch (const std::system_error& e) {
        throw EThread(Fmt(rtl::SThreadCreateError, {e.what()}));
    }
    // The new thread reports its id and then waits at the start gate.
    std::unique_lock lock(FLock);
    FStateChanged.wait(lock, [&] { return FThreadIDKnown; });
}

TThread::~TThread() {
    std::lock_guard join(FJoinLock);
    if (!FThread.joinable()) return;
    if (CurrentThreadObject == this) {
        FThread.detach();  // freeing itself (FreeOnTerminate): nobody is left to join it
        return;
    }
    bool started = false;
    {
        std::lock_guard lock(FLock);
        FTerminated = true;
        started = FStarted;
        FAbandoned = !started;
        FSuspended = false;
        FStateChanged.notify_all();
    }
    while (started && !FFinished) {
        try {
            AwaitFinished();
        } catch (...) {
            // A queued method failed while the main queue was drained; a destructor has nowhere
            // to report it, and the thread must still be waited for.
        }
    }
    FThread.join();
}

void TThread::AfterConstruction() {
    inherited::AfterConstruction();
    if (!FCreateSuspended) Resume();
}

void TThread::BeforeDestruction() {
    if (CurrentThreadObject != this && !FFinished) {
        FFreeOnTerminate = false;  // the waiter below frees it, not the thread
        Terminate();
        Resume();
        WaitFor();
    }
    inherited::BeforeDestruction();
}

void TThread::ThreadProc() {
    CurrentThreadObject = this;
    {
        std::unique_lock lock(FLock);
        FThreadID = OSThreadID();
        FThreadIDKnown = true;
        FStateChanged.notify_all();
        FStateChanged.wait(lock, [&] { return !FSuspended || FAbandoned; });
        if (FAbandoned) {
            FFinished = true;
            return;
        }
    }
    std::exception_ptr fatal;
    try {
        Execute();
    } catch (...) {
        fatal = std::current_exception();
    }
    FExitValue = static_cast<LongWord>(FReturnValue.load());
    {
        std::lock_guard lock(FLock);
        FFatalException = fatal;  // visible to OnTerminate
    }
    try {
        DoTerminate();
    } catch (...) {
        std::lock_guard lock(FLock);
        if (!FFatalException) FFatalException = std::current_exception();
    }
    bool freeSelf = false;
    {
        std::lock_guard lock(FLock);
        FFinished = true;
        freeSelf = FFreeOnTerminate;
        FStateChanged.notify_all();
    }
    // From here on a waiter may free the object: touch nothing of it.
    SignalMainThread();
    if (freeSelf) Free();
}

void TThread::DoTerminate() {
    if (GetOnTerminate().Assigned()) Synchronize(this, TThreadMethod::Bind<&TThread::CallOnTerminate>(this));
}

void TThread::CallOnTerminate() {
    TNotifyEvent handler = GetOnTerminate();
    if (handler.Assigned()) handler(this);
}

void TThread::Resume() {
    // Notifies under the lock: a FreeOnTerminate thread may be gone as soon as it is released.
    std::lock_guard lock(FLock);
    if (!FSuspended || FFinished) return;
    FSuspended = false;
    FStarted = true;
    FStateChanged.notify_all();
}

void TThread::Suspend() {
    std::unique_lock lock(FLock);
    if (CurrentThreadObject == this) {
        FSuspended = true;
        FStateChanged.wait(lock, [&] { return !FSuspended; });
        return;
    }
    if (FSuspended || FFinished) return;
    throw EThread(String(rtl::SThreadSuspendRunning));
}

bool TThread::GetSuspended() const {
    std::lock_guard lock(FLock);
    return FSuspended;
}

void TThread::SetSuspended(bool Value) {
    if (Value)
        Suspend();
    else
        Resume();
}

void TThread::Terminate() {
    FTerminated = true;
    TerminatedSet();
}

LongWord TThread::WaitFor() {
    if (CurrentThreadObject == this) throw EThread(String(rtl::SThreadWaitOnSelf));
    {
        std::lock_guard lock(FLock);
        if (!FStarted && !FFinished) throw EThread(String(rtl::SThreadWaitNotStarted));
    }
    AwaitFinished();
    Join();
    return FExitValue;
}

void TThread::AwaitFinished() {
    if (!IsMainThread()) {
        std::unique_lock lock(FLock);
        FStateChanged.wait(lock, [&] { return FFinished.load(); });
        return;
    }
    // The thread may need the main thread (Synchronize, OnTerminate) before it can finish.
    TSyncQueue& q = SyncQueue();
    for (;;) {
        {
            std::unique_lock lock(q.Lock);
            q.MainSignal.wait(lock, [&] { return FFinished.load() || !q.Requests.empty(); });
        }
        CheckSynchronize();
        if (FFinished) return;
    }
}

void TThread::Join() {
    std::lock_guard join(FJoinLock);
    if (FThread.joinable()) FThread.join();
}

void TThread::SetPriority(TThreadPriority Value) {
    if (Value > tpTimeCritical) throw EThread(Fmt(rtl::SThreadError, {rtl::SThreadBadPriority, IntToStr(Value)}));
    FPriority = Value;
}

std::exception_ptr TThread::GetFatalException() const {
    std::lock_guard lock(FLock);
    return FFatalException;
}

TNotifyEvent TThread::GetOnTerminate() const {
    std::lock_guard lock(FLock);
    return FOnTerminate;
}

void TThread::SetOnTerminate(TNotifyEvent Value) {
    std::lock_guard lock(FLock);
    FOnTerminate = Value;
}
