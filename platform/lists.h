// The untyped lists of the Classes unit: TList, TThreadList, TInterfaceList, and TBits.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtlconsts.h"
#include "platform/system.h"
#include "platform/typinfo.h"

// How a list that refuses duplicates treats one (also the string list's Duplicates).
ZEL_ENUM(TDuplicates, Byte, dupIgnore, dupAccept, dupError)

ZEL_ENUM(TListNotification, Byte, lnAdded, lnExtracted, lnDeleted)

// Orders two items of a list: negative, zero or positive.
using TListSortCompare = Integer (*)(void* Item1, void* Item2);

// The largest count and capacity a list accepts.
inline constexpr Integer MaxListSize = 0x7FFFFFFF / 16;

namespace lists_detail {
// A recursive lock that knows who holds it, so that an unpaired unlock fails cleanly with
// EInvalidOperation naming `What` instead of releasing a mutex the caller does not own.
class TCheckedLock {
public:
    void lock();
    void unlock(const char* What);
    void unlock() { unlock("Unlock"); }

private:
    std::recursive_mutex FMutex;
    std::atomic<std::thread::id> FOwner{};
    Integer FDepth = 0;  // touched only by the owner
};
}  // namespace lists_detail

// A growable array of untyped pointers. Once the array has been handed out by address
// (HandOutList), it stays registered as library memory for as long as it is allocated, moving with
// every reallocation; slots between Count and Capacity hold nil.
class TList : public TObject {
    ZEL_CLASS(TList, TObject)
public:
    TList() = default;
    // Descendants that react to Notify clear the list in their own destructor: by the time this
    // one runs, their Notify is gone.
    ~TList() override;

    Integer Add(void* Item);
    void Clear();
    void Delete(Integer Index);
    void Exchange(Integer Index1, Integer Index2);
    TList* Expand();
    void* Extract(void* Item);  // removes without deleting: Notify gets lnExtracted
    void* First() const;
    Integer IndexOf(void* Item) const;
    void Insert(Integer Index, void* Item);
    void* Last() const;
    // Moves without notifying: the item stays in the list.
    void Move(Integer CurIndex, Integer NewIndex);
    Integer Remove(void* Item);
    void Pack();  // drops the nil entries
    // Orders the items by Compare (negative: the first goes before the second). Equal items keep
    // their order; a Compare that raises leaves the list as it was.
    void Sort(TListSortCompare Compare);

    Integer GetCapacity() const noexcept { return FCapacity; }
    void SetCapacity(Integer NewCapacity);
    Integer GetCount() const noexcept { return FCount; }
    // Grows with nil entries or deletes from the end.
    void SetCount(Integer NewCount);
    void* GetItems(Integer Index) const;
    void SetItems(Integer Index, void* Item);
    void** GetList() const noexcept { return FList; }
    // The array for code that passes its address on (as a number that the checked conversions
    // must accept): registered from now on.
    void** HandOutList();

    // EListError with Msg, whose placeholder is filled with Data.
    [[noreturn]] static void Error(std::string_view Msg, Integer Data);

protected:
    virtual void Grow();
    virtual void Notify(void* Ptr, TListNotification Action);
    // Called after every change of the items, their order, the count or the storage (also those
    // that Notify does not hear of: Exchange, Move, Sort, Pack, Capacity), so that whatever
    // indexes the list can tell it is stale.
    virtual void Changed() {}

private:
    void CheckIndex(Integer Index) const;

    void** FList = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
    bool FHandedOut = false;
    TRegisteredBlock FBlock;
};

// A list guarded by a lock: LockList hands out the inner list with the lock held, and UnlockList
// releases it. The lock is recursive, so one thread may lock it again while holding it.
class TThreadList : public TObject {
    ZEL_CLASS(TThreadList, TObject)
public:
    TThreadList() = default;

    // Adds Item unless it is present and Duplicates says otherwise (dupError: EListError).
    void Add(void* Item);
    void Clear();
    void Remove(void* Item);
    TList* LockList();
    // EInvalidOperation when the calling thread does not hold the lock.
    void UnlockList();

    TDuplicates GetDuplicates() const noexcept { return FDuplicates.load(); }
    void SetDuplicates(TDuplicates Value) noexcept { FDuplicates.store(Value); }

private:
    TList FList;
    lists_detail::TCheckedLock FLock;
    std::atomic<TDuplicates> FDuplicates{dupIgnore};
};

// A list of interfaces that holds a counted reference to each, so that a stored interface stays
// alive while it is in the list. Every operation takes the list's lock; Lock/Unlock hold it
// across several operations.
class TInterfaceList : public TInterfacedObject {
    ZEL_CLASS(TInterfaceList, TInterfacedObject)
public:
    TInterfaceList() = default;

    Integer Add(IUnknown* Item);
    void Clear();
    void Delete(Integer Index);
    void Exchange(Integer Index1, Integer Index2);
    TInterfaceList* Expand();
    IUnknown* First() const;
    Integer IndexOf(IUnknown* Item) const;
    void Insert(Integer Index, IUnknown* Item);
    IUnknown* Last() const;
    Integer Remove(IUnknown* Item);
    void Lock();
    void Unlock();  // EInvalidOperation when the calling thread does not hold the lock

    Integer GetCapacity() const;
    void SetCapacity(Integer NewCapacity);
    Integer GetCount() const;
    void SetCount(Integer NewCount);
    // The stored interface; the list keeps its reference, none is added for the caller.
    IUnknown* GetItems(Integer Index) const;
    void SetItems(Integer Index, IUnknown* Item);

private:
    void CheckIndex(Integer Index) const;
    void Reserve(Integer NewCapacity);

    std::vector<TInterfacePtr<IUnknown>> FItems;
    Integer FCapacity = 0;  // the capacity callers see; the vector reserves at least this
    mutable lists_detail::TCheckedLock FLock;
};

// A resizable array of bits. Writing a bit past the end grows the array; reading one fails.
class TBits : public TObject {
    ZEL_CLASS(TBits, TObject)
public:
    TBits() = default;

    bool GetBits(Integer Index) const;
    void SetBits(Integer Index, bool Value);
    Integer GetSize() const noexcept { return FSize; }
    void SetSize(Integer Value);
    // The index of the first false bit; Size when every bit is set.
    Integer OpenBit() const;

private:
    [[noreturn]] static void Error();

    std::vector<std::uint64_t> FBits;
    Integer FSize = 0;
};
