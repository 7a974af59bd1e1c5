/*
 * Stores untyped pointers, counted interfaces and bits in growable arrays, checking indexes and
 * sizes and raising the library's list and bit errors. In TList, changes update the array first,
 * then call Changed, and call Notify last, so an override of either sees a consistent list.
 * TThreadList wraps a TList and TInterfaceList a vector of counted references; both use
 * TCheckedLock, whose recursion lets a locked method call another one. TInterfaceList also delays
 * releasing removed interfaces until its items are in order, because a release can run code that
 * comes back to the list.
 */
#include "platform/lists.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The library's growth steps: small lists grow by a few slots, large ones by a quarter.
Integer GrowthDelta(Integer Capacity) {
    // Starting from an empty list the capacities run 0, 4, 8, 12, 28, 44, 60, 76, 95: steps of 4
    // up to 12, then of 16 until 64 is passed, then of a quarter.
    if (Capacity > 64) return Capacity / 4;
    if (Capacity > 8) return 16;
    return 4;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// lists_detail::TCheckedLock

namespace lists_detail {
void TCheckedLock::lock() {
    // The depth is touched only with the mutex held. Just the outermost lock records the owner;
    // nested locks by the same thread only raise the depth.
    FMutex.lock();
    if (FDepth++ == 0) FOwner.store(std::this_thread::get_id());
}

void TCheckedLock::unlock(const char* What) {
    // Only the owner ever finds its own id here, so the depth is safe to touch after the test.
    if (FOwner.load() != std::this_thread::get_id()) throw EInvalidOperation(Fmt(rtl::SUnlockNotHeld, {What}));
    // The owner is cleared while the mutex is still held. Done after the unlock, it could wipe out
    // the id that the next thread had just stored.
    if (--FDepth == 0) FOwner.store(std::thread::id());
    FMutex.unlock();
}
}  // namespace lists_detail

// ---------------------------------------------------------------------------------------------
// TList

TList::~TList() {
    Clear();
}

void TList::Error(std::string_view Msg, Integer Data) {
    throw EListError(Fmt(Msg, {IntToStr(Data)}));
}

void TList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= FCount) Error(rtl::SListIndexError, Index);
}

// Returns the index of the new item. It is taken before Notify runs, so it does not depend on what
// an override does to the list. A nil item is stored but not notified.
Integer TList::Add(void* Item) {
    const Integer Result = FCount;
    if (Result == FCapacity) Grow();
    FList[Result] = Item;
    ++FCount;
    Changed();
    if (Item) Notify(Item, lnAdded);
    return Result;
}

// Emptying through SetCount sends lnDeleted for each item that is not nil, from the last to the
// first; only then is the array freed.
void TList::Clear() {
    SetCount(0);
    SetCapacity(0);
}

// The count drops before the move, so FCount - Index is the number of items behind the removed
// one: deleting index 1 of 5 moves 3 pointers. The slot left over at the end is set to nil because
// SetCount relies on slots past the count being nil.
void TList::Delete(Integer Index) {
    CheckIndex(Index);
    void* Temp = FList[Index];
    --FCount;
    std::memmove(FList + Index, FList + Index + 1, static_cast<std::size_t>(FCount - Index) * sizeof(void*));
    FList[FCount] = nullptr;
    Changed();
    if (Temp) Notify(Temp, lnDeleted);
}

void TList::Exchange(Integer Index1, Integer Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}

TList* TList::Expand() {
    if (FCount == FCapacity) Grow();
    return this;
}

// Removes the first match only and returns nil when there is none.
void* TList::Extract(void* Item) {
    const Integer I = IndexOf(Item);
    if (I < 0) return nullptr;
    FList[I] = nullptr;  // so that Delete does not report it as deleted
    Delete(I);
    Notify(Item, lnExtracted);
    return Item;
}

void* TList::First() const {
    return GetItems(0);
}

// On an empty list this asks for index -1 and so raises EListError, as First does with index 0.
void* TList::Last() const {
    return GetItems(FCount - 1);
}

Integer TList::IndexOf(void* Item) const {
    void** const end = FList + FCount;
    void** const found = std::find(FList, end, Item);
    return found == end ? -1 : static_cast<Integer>(found - FList);
}

// An Index equal to the count is allowed and appends. The check comes before Grow, so a bad index
// changes nothing.
void TList::Insert(Integer Index, void* Item) {
    if (Index < 0 || Index > FCount) Error(rtl::SListIndexError, Index);
    if (FCount == FCapacity) Grow();
    std::memmove(FList + Index + 1, FList + Index, static_cast<std::size_t>(FCount - Index) * sizeof(void*));
    FList[Index] = Item;
    ++FCount;
    Changed();
    if (Item) Notify(Item, lnAdded);
}

// NewIndex is the item's final position, and the items in between shift by one: in A B C D,
// Move(0, 2) gives B C A D.
void TList::Move(Integer CurIndex, Integer NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    if (CurIndex < NewIndex)
        std::rotate(FList + CurIndex, FList + CurIndex + 1, FList + NewIndex + 1);
    else if (CurIndex > NewIndex)
        std::rotate(FList + NewIndex, FList + CurIndex, FList + CurIndex + 1);
    Changed();
}

// Deletes the first match and returns the index it had, or -1 when Item is not in the list.
Integer TList::Remove(void* Item) {
    const Integer Result = IndexOf(Item);
    if (Result >= 0) Delete(Result);
    return Result;
}

// Closes the gaps in place, keeping the order of the rest. The freed tail is refilled with nil to
// keep the rule for slots past the count; the capacity stays, and Notify is not called because
// only nil entries go.
void TList::Pack() {
    void** const end = FList + FCount;
    void** const kept = std::remove(FList, end, nullptr);
    std::fill(kept, end, nullptr);
    FCount = static_cast<Integer>(kept - FList);
    Changed();
}

void TList::Sort(TListSortCompare Compare) {
    if (!Compare || FCount < 2) return;
    // Sorted apart and copied back, so that a Compare that raises leaves every item in place.
    std::vector<void*> Sorted(FList, FList + FCount);
    std::stable_sort(Sorted.begin(), Sorted.end(), [Compare](void* A, void* B) { return Compare(A, B) < 0; });
    std::copy(Sorted.begin(), Sorted.end(), FList);
    Changed();
}

// The capacity can never go below the count, so items are not lost here; a caller that wants fewer
// must lower the count first.
void TList::SetCapacity(Integer NewCapacity) {
    if (NewCapacity < FCount || NewCapacity > MaxListSize) Error(rtl::SListCapacityError, NewCapacity);
    if (NewCapacity == FCapacity) return;
    void** NewList = nullptr;
    if (NewCapacity > 0) {
        // The result goes into a separate variable because a failed realloc leaves the old block
        // valid: the list still owns it unchanged when bad_alloc is thrown.
        NewList = static_cast<void**>(std::realloc(FList, static_cast<std::size_t>(NewCapacity) * sizeof(void*)));
        if (!NewList) throw std::bad_alloc();
        if (NewCapacity > FCapacity)
            std::fill(NewList + FCapacity, NewList + NewCapacity, nullptr);
    } else {
        std::free(FList);
    }
    FList = NewList;
    FCapacity = NewCapacity;
    // Registering costs an ordered insert into the table of all blocks: only for an array whose
    // address has left the library.
    if (FHandedOut) FBlock.Reset(FList, static_cast<std::size_t>(FCapacity) * sizeof(void*));
    Changed();
}

// The flag is never cleared, so from the first call on SetCapacity registers the array again
// whenever it reallocates.
void** TList::HandOutList() {
    if (!FHandedOut) {
        FHandedOut = true;
        FBlock.Reset(FList, static_cast<std::size_t>(FCapacity) * sizeof(void*));
    }
    return FList;
}

void TList::SetCount(Integer NewCount) {
    if (NewCount < 0 || NewCount > MaxListSize) Error(rtl::SListCountError, NewCount);
    // Shrinking goes through Delete, last item first, so each removed item that is not nil is
    // notified and nothing has to be moved.
    if (NewCount > FCapacity) SetCapacity(NewCount);
    // Slots past the count already hold nil, so growing only moves the count.
    if (NewCount > FCount) {
        FCount = NewCount;
        Changed();
    } else
        for (Integer I = FCount - 1; I >= NewCount; --I) Delete(I);
}

void* TList::GetItems(Integer Index) const {
    CheckIndex(Index);
    return FList[Index];
}

// Storing the pointer already there does nothing, so it is not reported as deleted while still in
// use. Otherwise the new item is in place before the old one is notified as deleted, and then the
// new one as added.
void TList::SetItems(Integer Index, void* Item) {
    CheckIndex(Index);
    void* Temp = FList[Index];
    if (Temp == Item) return;
    FList[Index] = Item;
    Changed();
    if (Temp) Notify(Temp, lnDeleted);
    if (Item) Notify(Item, lnAdded);
}

void TList::Grow() {
    SetCapacity(FCapacity + GrowthDelta(FCapacity));
}

void TList::Notify(void*, TListNotification) {}

// ---------------------------------------------------------------------------------------------
// TThreadList

namespace {
// Holds a thread list's lock for a scope.
class TThreadListLock {
public:
    // Locks on construction and unlocks on destruction, so the lock is also given back when the
    // guarded code throws.
    explicit TThreadListLock(TThreadList& Owner) : FOwner(Owner), FList(Owner.LockList()) {}
    ~TThreadListLock() { FOwner.UnlockList(); }
    TThreadListLock(const TThreadListLock&) = delete;
    TThreadListLock& operator=(const TThreadListLock&) = delete;
    TList& List() const { return *FList; }

private:
    TThreadList& FOwner;
    TList* FList;
};
}  // namespace

void TThreadList::Add(void* Item) {
    TThreadListLock lock(*this);
    const TDuplicates duplicates = GetDuplicates();
    // With dupAccept the linear search is skipped. With dupIgnore a pointer already present is
    // dropped without a word.
    if (duplicates == dupAccept || lock.List().IndexOf(Item) < 0)
        lock.List().Add(Item);
    else if (duplicates == dupError)
        throw EListError(Fmt(rtl::SDuplicateItem, {IntToHex(AddressOf(Item), 8)}));
}

void TThreadList::Clear() {
    TThreadListLock lock(*this);
    lock.List().Clear();
}

void TThreadList::Remove(void* Item) {
    TThreadListLock lock(*this);
    lock.List().Remove(Item);
}

// The pointer may be used only until the matching UnlockList, which must come from the same
// thread, once for each LockList.
TList* TThreadList::LockList() {
    FLock.lock();
    return &FList;
}

void TThreadList::UnlockList() {
    FLock.unlock("TThreadList.UnlockList");
}

// ---------------------------------------------------------------------------------------------
// TInterfaceList

void TInterfaceList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= static_cast<Integer>(FItems.size())) TList::Error(rtl::SListIndexError, Index);
}

// The caller holds the lock and passes no less than the current size. FCapacity takes the exact
// number asked for even where the vector holds more, so callers read back what they set.
void TInterfaceList::Reserve(Integer NewCapacity) {
    const auto wanted = static_cast<std::size_t>(NewCapacity);
    if (wanted < FItems.capacity()) {
        // Shrinking: only a fresh vector gives the memory back for certain.
        std::vector<TInterfacePtr<IUnknown>> items;
        items.reserve(wanted);
        std::move(FItems.begin(), FItems.end(), std::back_inserter(items));
        FItems.swap(items);
    } else {
        FItems.reserve(wanted);
    }
    FCapacity = NewCapacity;
}

Integer TInterfaceList::Add(IUnknown* Item) {
    std::lock_guard guard(FLock);
    const auto Result = static_cast<Integer>(FItems.size());
    // Expand takes the lock again, which works because the lock is recursive.
    if (Result == FCapacity) Expand();
    FItems.emplace_back(Item);
    return Result;
}

void TInterfaceList::Clear() {
    // Declared before `released`, the guard is destroyed after it, so the interfaces are released
    // with the lock still held and code they run on this thread can enter it again.
    std::lock_guard guard(FLock);
    // Releasing may free objects that use this list again: empty it first, release afterwards.
    std::vector<TInterfacePtr<IUnknown>> released;
    released.swap(FItems);
    FCapacity = 0;
}

void TInterfaceList::Delete(Integer Index) {
    std::lock_guard guard(FLock);
    CheckIndex(Index);
    // Keeps the reference alive past the erase, so the release happens when the item is already
    // out of the list.
    TInterfacePtr<IUnknown> released = std::move(FItems[static_cast<std::size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
}

void TInterfaceList::Exchange(Integer Index1, Integer Index2) {
    std::lock_guard guard(FLock);
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
}

// Grows only when full. FCapacity is at most MaxListSize (134217727), so adding a quarter cannot
// overflow before the limit is checked.
TInterfaceList* TInterfaceList::Expand() {
    std::lock_guard guard(FLock);
    if (static_cast<Integer>(FItems.size()) == FCapacity) {
        const Integer NewCapacity = FCapacity + GrowthDelta(FCapacity);
        if (NewCapacity > MaxListSize) TList::Error(rtl::SListCapacityError, NewCapacity);
        Reserve(NewCapacity);
    }
    return this;
}

IUnknown* TInterfaceList::First() const {
    return GetItems(0);
}

// The lock spans both the size and the fetch, so no other thread can change the count between
// them. An empty list asks for index -1 and raises EListError.
IUnknown* TInterfaceList::Last() const {
    std::lock_guard guard(FLock);
    return GetItems(static_cast<Integer>(FItems.size()) - 1);
}

// Compares interface pointers, so another interface of the same object is not a match.
Integer TInterfaceList::IndexOf(IUnknown* Item) const {
    std::lock_guard guard(FLock);
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Get() == Item) return static_cast<Integer>(i);
    return -1;
}

void TInterfaceList::Insert(Integer Index, IUnknown* Item) {
    std::lock_guard guard(FLock);
    if (Index < 0 || Index > static_cast<Integer>(FItems.size())) TList::Error(rtl::SListIndexError, Index);
    if (static_cast<Integer>(FItems.size()) == FCapacity) Expand();
    FItems.emplace(FItems.begin() + Index, Item);
}

// Holding the lock across the search and the deletion keeps the found index valid.
Integer TInterfaceList::Remove(IUnknown* Item) {
    std::lock_guard guard(FLock);
    const Integer Result = IndexOf(Item);
    if (Result >= 0) Delete(Result);
    return Result;
}

void TInterfaceList::Lock() {
    FLock.lock();
}

void TInterfaceList::Unlock() {
    FLock.unlock("TInterfaceList.Unlock");
}

Integer TInterfaceList::GetCapacity() const {
    std::lock_guard guard(FLock);
    return FCapacity;
}

void TInterfaceList::SetCapacity(Integer NewCapacity) {
    std::lock_guard guard(FLock);
    if (NewCapacity < static_cast<Integer>(FItems.size()) || NewCapacity > MaxListSize)
        TList::Error(rtl::SListCapacityError, NewCapacity);
    if (NewCapacity != FCapacity) Reserve(NewCapacity);
}

Integer TInterfaceList::GetCount() const {
    std::lock_guard guard(FLock);
    return static_cast<Integer>(FItems.size());
}

void TInterfaceList::SetCount(Integer NewCount) {
    std::lock_guard guard(FLock);
    if (NewCount < 0 || NewCount > MaxListSize) TList::Error(rtl::SListCountError, NewCount);
    if (NewCount > FCapacity) Reserve(NewCount);
    const auto count = static_cast<std::size_t>(NewCount);
    std::vector<TInterfacePtr<IUnknown>> released;  // released after the list is consistent
    if (count < FItems.size()) {
        released.assign(std::make_move_iterator(FItems.begin() + NewCount), std::make_move_iterator(FItems.end()));
    }
    // Cuts off the slots whose references were moved out, or adds nil entries when growing.
    // Shrinking leaves FCapacity as it was.
    FItems.resize(count);
}

// The lock ends with the call, so a caller that needs the item to stay in the list while using the
// pointer holds Lock around both.
IUnknown* TInterfaceList::GetItems(Integer Index) const {
    std::lock_guard guard(FLock);
    CheckIndex(Index);
    return FItems[static_cast<std::size_t>(Index)].Get();
}

void TInterfaceList::SetItems(Integer Index, IUnknown* Item) {
    std::lock_guard guard(FLock);
    CheckIndex(Index);
    // Takes the new reference before the old one is given up, so storing the same interface again
    // cannot free it. After the swap this variable holds the old item and releases it on leaving.
    TInterfacePtr<IUnknown> released(Item);
    std::swap(FItems[static_cast<std::size_t>(Index)], released);
}

// ---------------------------------------------------------------------------------------------
// TBits

namespace {
// Must match the width of the elements of FBits.
constexpr Integer BitsPerWord = 64;
}

void TBits::Error() {
    throw EBitsError(String(rtl::SBitsIndexError));
}

bool TBits::GetBits(Integer Index) const {
    if (Index < 0 || Index >= FSize) Error();
    // Bit 70 lies in word 1 (70 / 64) at position 6 (70 % 64).
    return (FBits[static_cast<std::size_t>(Index / BitsPerWord)] >> (Index % BitsPerWord)) & 1u;
}

void TBits::SetBits(Integer Index, bool Value) {
    // The largest Integer is refused because Index + 1 below would overflow. Writing false past
    // the end grows the array as well.
    if (Index < 0 || Index == std::numeric_limits<Integer>::max()) Error();
    if (Index >= FSize) SetSize(Index + 1);
    std::uint64_t& word = FBits[static_cast<std::size_t>(Index / BitsPerWord)];
    const std::uint64_t mask = std::uint64_t{1} << (Index % BitsPerWord);
    word = Value ? word | mask : word & ~mask;
}

void TBits::SetSize(Integer Value) {
    if (Value < 0) Error();
    // Rounds up to whole words without the overflow that adding 63 first could cause: 64 bits take
    // 1 word, 65 take 2.
    FBits.resize(static_cast<std::size_t>(Value / BitsPerWord + (Value % BitsPerWord != 0)));
    // Bits past the size stay clear, so that growing again shows false bits.
    if (const Integer used = Value % BitsPerWord; used != 0)
        FBits.back() &= (std::uint64_t{1} << used) - 1;
    FSize = Value;
}

Integer TBits::OpenBit() const {
    for (std::size_t i = 0; i < FBits.size(); ++i) {
        // Full words are skipped; in the first other one the run of set bits from the bottom gives
        // the position. With word 0 full and word 1 holding binary 0111 the answer is 64 + 3 = 67.
        if (FBits[i] != ~std::uint64_t{0}) {
            const auto bit = static_cast<Integer>(i) * BitsPerWord + std::countr_one(FBits[i]);
            return std::min(bit, FSize);
        }
    }
    // Reached when there are no words or every word is full.
    return FSize;
}
