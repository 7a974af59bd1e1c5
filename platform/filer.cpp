/*
 * Keeps one mutex-guarded list of lookup procedures for the whole process, and sets up the stream,
 * buffer and roots a filer starts with. A global lookup returns the first component that a
 * registered procedure finds, or null.
 */
#include "platform/rtlconsts.h"
#include "platform/filer.h"

#include <algorithm>
#include <mutex>

// What the reader and the writer share: the filer's stream and buffer, and the procedures that
// find components outside the root. The reader is in reader.cpp, the writer in writer.cpp.

namespace {

constexpr Integer MinBufSize = 16;
constexpr Integer MaxBufSize = 1 << 20;

struct TGlobalFinders {
    std::mutex Lock;
    std::vector<TFindGlobalComponent> Procs;
};
TGlobalFinders& GlobalFinders() {
    // Never deleted, so the list and its mutex stay usable while other static objects are being
    // destroyed.
    static auto* finders = new TGlobalFinders;
    return *finders;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
    if (!Proc) return;
    auto& f = GlobalFinders();
    std::lock_guard guard(f.Lock);
    // A repeated registration keeps its first place in the order, so one unregister removes it
    // entirely.
    if (std::find(f.Procs.begin(), f.Procs.end(), Proc) == f.Procs.end()) f.Procs.push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
    auto& f = GlobalFinders();
    std::lock_guard guard(f.Lock);
    std::erase(f.Procs, Proc);
}

TComponent* FindGlobalComponent(const String& Name) {
    std::vector<TFindGlobalComponent> procs;
    {
        auto& f = GlobalFinders();
        std::lock_guard guard(f.Lock);
        // The procedures run on a copy, outside the lock: one that registers or unregisters would
        // otherwise deadlock on this non-recursive mutex. A procedure unregistered meanwhile may
        // still be called.
        procs = f.Procs;
    }
    for (TFindGlobalComponent p : procs)
        if (TComponent* c = p(Name)) return c;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TFiler

TFiler::TFiler(TStream* Stream, Integer BufSize) : FStream(Stream) {
    if (!Stream) throw EFilerError(String(rtl::SFilerNoStream));
    // A BufSize of 0 or less gives 16 bytes.
    FBuffer.resize(static_cast<std::size_t>(std::clamp(BufSize, MinBufSize, MaxBufSize)));
}

TFiler::~TFiler() = default;

void TFiler::SetRoot(TComponent* Value) {
    FRoot = Value;
    FLookupRoot = Value;
}
