/*
 * Checks the pointer list, the locked list, the interface list and the bit set against exact
 * contents, counts and error messages. Most tests drive one object through a short sequence and
 * compare its state after each step, so later expectations depend on what earlier lines left
 * behind. Errors are caught as message text, and the state is then compared again, since a refused
 * call must change nothing. Ownership is observed through reference counts and a flag set on
 * destruction. The threaded tests join their workers before they read the final result, and their
 * expected totals hold for any interleaving.
 */
#include "platform/lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs `f` and returns the message of the E it raises, or a marker when it raises none.
template <class E, class F>
std::string MessageOf(F&& f) {
    // Only E is caught. An exception of another type escapes and fails the test, so a comparison
    // of the result checks the type as well as the text.
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    // The marker equals none of the expected messages, so a call that wrongly succeeds shows up as
    // a readable mismatch.
    return "<no exception>";
}

// Distinct addresses to store; the lists never dereference them.
struct Slots {
    // The addresses point into this object, so a Slots must outlive each use of its pointers.
    // Several tests keep s[7] out of the list to stand for an absent item.
    std::array<int, 8> Cells{};
    void* operator[](std::size_t i) { return &Cells[i]; }
};

// Takes a snapshot, so a later change to the list does not alter the result. An empty list may
// return a null array: null plus zero is a valid range and gives an empty vector.
std::vector<void*> Contents(const TList& list) {
    return std::vector<void*>(list.GetList(), list.GetList() + list.GetCount());
}

// Records every notification as (item, action).
class TRecordingList : public TList {
public:
    // Clear has to run here, while Log still exists and calls still reach this class's Notify. By
    // the time the base destructor runs, both are gone.
    ~TRecordingList() override { Clear(); }
    std::vector<std::pair<void*, TListNotification>> Log;

protected:
    // Entries keep the order of the calls, so the tests also check the order of notifications.
    // They clear Log after setup to drop the additions made there.
    void Notify(void* Ptr, TListNotification Action) override { Log.emplace_back(Ptr, Action); }
};

// ---------------------------------------------------------------------------------------------
// TList

TEST(TListTest, BadIndexesRaiseListErrorNamingTheIndexAndLeaveTheListAlone) {
    struct Case {
        const char* Name;
        std::function<void(TList&, Integer)> Op;
        bool CountIsValid;  // Insert accepts Count (the end)
    };
    Slots s;
    // Where an operation takes two indexes, the other one is 0, which is valid here, so the
    // message can only name the index under test.
    const Case cases[] = {
        {"GetItems", [](TList& l, Integer i) { l.GetItems(i); }, false},
        {"SetItems", [&](TList& l, Integer i) { l.SetItems(i, s[7]); }, false},
        {"Delete", [](TList& l, Integer i) { l.Delete(i); }, false},
        {"Insert", [&](TList& l, Integer i) { l.Insert(i, s[7]); }, true},
        {"Move from", [](TList& l, Integer i) { l.Move(i, 0); }, false},
        {"Move to", [](TList& l, Integer i) { l.Move(0, i); }, false},
        {"Exchange first", [](TList& l, Integer i) { l.Exchange(i, 0); }, false},
        {"Exchange second", [](TList& l, Integer i) { l.Exchange(0, i); }, false},
    };
    for (const Case& c : cases) {
        // Each operation gets a fresh list of three, so valid indexes are 0 to 2 and one operation
        // cannot disturb the next.
        TList list;
        for (std::size_t i = 0; i < 3; ++i) list.Add(s[i]);
        const std::vector<void*> before = Contents(list);
        // These are the values just below the range, equal to Count, and one past Count.
        for (Integer index : {-1, 3, 4}) {
            SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(index));
            // Insert at 3 appends to a list of three. Running it would succeed and also spoil the
            // comparison with the snapshot for index 4.
            if (c.CountIsValid && index == 3) continue;
            EXPECT_EQ(MessageOf<EListError>([&] { c.Op(list, index); }),
                      "List index out of bounds (" + std::to_string(index) + ")");
            // Checked after each failure: the index must be refused before an item is moved,
            // replaced or removed.
            EXPECT_EQ(Contents(list), before);
        }
    }
}

TEST(TListTest, FirstAndLastOfAnEmptyListFail) {
    TList list;
    EXPECT_EQ(MessageOf<EListError>([&] { list.First(); }), "List index out of bounds (0)");
    // Last asks for index Count - 1, so an empty list reports -1 where First reports 0.
    EXPECT_EQ(MessageOf<EListError>([&] { list.Last(); }), "List index out of bounds (-1)");
    Slots s;
    list.Add(s[0]);
    list.Add(s[1]);
    EXPECT_EQ(list.First(), s[0]);
    EXPECT_EQ(list.Last(), s[1]);
}

TEST(TListTest, InsertMoveAndExchangeKeepTheOtherItemsInOrder) {
    Slots s;
    TList list;
    list.Add(s[0]);
    list.Add(s[1]);
    list.Insert(0, s[2]);  // 2 0 1
    list.Insert(3, s[3]);  // 2 0 1 3
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[2], s[0], s[1], s[3]}));
    // The target is the position the item has afterwards. Taking out 2 leaves 0 1 3, and putting
    // it back at index 3 makes it the last one.
    list.Move(0, 3);  // 0 1 3 2
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0], s[1], s[3], s[2]}));
    list.Move(2, 0);  // 3 0 1 2
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[3], s[0], s[1], s[2]}));
    // Exchange swaps just the two ends, 3 0 1 2 to 2 0 1 3, where Move would have shifted the
    // items between them.
    list.Exchange(0, 3);
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[2], s[0], s[1], s[3]}));
    EXPECT_EQ(list.IndexOf(s[1]), 2);
    EXPECT_EQ(list.IndexOf(s[7]), -1);
}

TEST(TListTest, SetCountGrowsWithNilAndShrinksByDeleting) {
    Slots s;
    TRecordingList list;
    list.Add(s[0]);
    list.Add(s[1]);
    list.Add(s[2]);
    // Drops the three additions, so that Log shows only what SetCount reports.
    list.Log.clear();

    list.SetCount(6);
    EXPECT_EQ(list.GetCount(), 6);
    // Growth may reserve more than was asked for, so only the lower bound is fixed.
    EXPECT_GE(list.GetCapacity(), 6);
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0], s[1], s[2], nullptr, nullptr, nullptr}));
    EXPECT_TRUE(list.Log.empty());

    // Drops indexes 5 down to 1. Slots 5, 4 and 3 hold nil and stay silent, then s[2] and s[1] are
    // reported.
    list.SetCount(1);
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0]}));
    // The deleted items are reported, last first; the nil slots are not.
    EXPECT_EQ(list.Log, (std::vector<std::pair<void*, TListNotification>>{{s[2], lnDeleted}, {s[1], lnDeleted}}));

    // Shrunk slots come back as nil, not as the old pointers.
    list.SetCount(3);
    // Slots 1 and 2 held s[1] and s[2] before the shrink. Without clearing, those deleted pointers
    // would reappear here.
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0], nullptr, nullptr}));

    // A negative count is refused before anything is deleted, so the count stays at 3.
    EXPECT_EQ(MessageOf<EListError>([&] { list.SetCount(-1); }), "List count out of bounds (-1)");
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(TListTest, SetCapacityRefusesLessThanCountAndExpandGrowsOnlyWhenFull) {
    Slots s;
    TList list;
    list.SetCapacity(2);
    EXPECT_EQ(list.GetCapacity(), 2);
    list.Add(s[0]);
    // Expand returns the list itself. With one item in two slots there is room left, so the
    // capacity stays.
    EXPECT_EQ(list.Expand(), &list);
    EXPECT_EQ(list.GetCapacity(), 2);  // not full yet
    list.Add(s[1]);
    list.Expand();
    // Now both slots are taken and Expand must grow. The test leaves the size of the step open.
    EXPECT_GT(list.GetCapacity(), 2);

    // Two items are stored, so a capacity of 1 would cut one off. It is refused and both items
    // stay.
    EXPECT_EQ(MessageOf<EListError>([&] { list.SetCapacity(1); }), "List capacity out of bounds (1)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.SetCapacity(-5); }), "List capacity out of bounds (-5)");
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0], s[1]}));
    // A capacity equal to Count is the smallest one accepted; it gives back the spare slots
    // without touching the items.
    list.SetCapacity(2);
    EXPECT_EQ(list.GetCapacity(), 2);
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0], s[1]}));
}

TEST(TListTest, AHandedOutPointerArrayIsRegisteredInStepWithItsAllocation) {
    TList list;
    EXPECT_EQ(list.GetList(), nullptr);
    list.SetCapacity(4);
    // GetList alone does not register the array, so looking its address up fails until HandOutList
    // has been called.
    EXPECT_THROW(MemoryFromAddress(AddressOf(list.GetList()), sizeof(void*)), EInvalidPointer)
        << "an array whose address never left the library is not library memory";
    const auto small = AddressOf(list.HandOutList());
    EXPECT_NO_THROW(MemoryFromAddress(small, 4 * sizeof(void*)));
    // The registered length is exactly the capacity: four pointers are accepted and a fifth is
    // not.
    EXPECT_THROW(MemoryFromAddress(small, 5 * sizeof(void*)), EInvalidPointer);

    // Once handed out, the array stays registered when it is reallocated: the new address is valid
    // for all 1000 slots although HandOutList is not called again.
    list.SetCapacity(1000);
    const auto large = AddressOf(list.GetList());
    EXPECT_NO_THROW(MemoryFromAddress(large, 1000 * sizeof(void*)));
    // A reallocation may grow the block in place. The old address is then still the valid one, so
    // it is expected to fail only if the block moved.
    if (large != small) {
        EXPECT_THROW(MemoryFromAddress(small, sizeof(void*)), EInvalidPointer);
    }

    // Clear gives up the array as well as the items, so its registration has to go too, or a
    // lookup would accept freed memory.
    list.Clear();
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.GetList(), nullptr);
    EXPECT_THROW(MemoryFromAddress(large, sizeof(void*)), EInvalidPointer);
}

TEST(TListTest, NotificationsTellAddedDeletedAndExtractedApart) {
    Slots s;
    TRecordingList list;
    using Log = std::vector<std::pair<void*, TListNotification>>;
    list.Add(s[0]);
    list.Add(nullptr);  // nil is stored but never reported
    list.Insert(0, s[1]);
    EXPECT_EQ(list.Log, (Log{{s[0], lnAdded}, {s[1], lnAdded}}));

    list.Log.clear();
    // Replacing an item reports the old pointer as deleted first, then the new one as added.
    list.SetItems(0, s[2]);  // 2 0 nil
    list.SetItems(0, s[2]);  // same pointer: nothing happens
    EXPECT_EQ(list.Log, (Log{{s[1], lnDeleted}, {s[2], lnAdded}}));

    list.Log.clear();
    // Extract takes the item out and returns it, and reports lnExtracted, so a list that frees
    // what is deleted can tell that this item lives on.
    EXPECT_EQ(list.Extract(s[0]), s[0]);  // 2 nil
    EXPECT_EQ(list.Extract(s[7]), nullptr);
    EXPECT_EQ(list.Log, (Log{{s[0], lnExtracted}}));

    list.Log.clear();
    // Remove returns the index the item had, here 0, and -1 when it is absent. The second call
    // finds nothing and reports nothing.
    EXPECT_EQ(list.Remove(s[2]), 0);  // nil
    EXPECT_EQ(list.Remove(s[2]), -1);
    EXPECT_EQ(list.Log, (Log{{s[2], lnDeleted}}));
    EXPECT_EQ(Contents(list), (std::vector<void*>{nullptr}));
}

TEST(TListTest, PackDropsNilEntriesKeepingOrder) {
    Slots s;
    TRecordingList list;
    for (void* p : std::initializer_list<void*>{nullptr, s[0], nullptr, nullptr, s[1], s[2], nullptr}) list.Add(p);
    list.Log.clear();
    // Seven entries shrink to three. The kept pointers only change place, and nil is never
    // reported, so Log stays empty.
    list.Pack();
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0], s[1], s[2]}));
    EXPECT_TRUE(list.Log.empty());
    // Slot 4 held s[1] before packing moved it to slot 1. If the tail were not cleared, that
    // pointer would show up twice here.
    list.SetCount(5);  // the packed-away slots are nil again
    EXPECT_EQ(Contents(list), (std::vector<void*>{s[0], s[1], s[2], nullptr, nullptr}));
}

// ---------------------------------------------------------------------------------------------
// TThreadList

TEST(TThreadListTest, DuplicatesModeDecidesWhatAddDoesWithAPresentItem) {
    struct Case {
        TDuplicates Mode;
        Integer CountAfter;
        bool Raises;
    };
    // The count is taken after the same item has been added twice: ignoring and refusing both
    // leave 1, accepting gives 2.
    const Case cases[] = {{dupIgnore, 1, false}, {dupAccept, 2, false}, {dupError, 1, true}};
    Slots s;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        TThreadList list;
        EXPECT_EQ(list.GetDuplicates(), dupIgnore);
        list.SetDuplicates(c.Mode);
        list.Add(s[0]);
        // The first Add above always finds an empty list, so only this second one meets the
        // duplicate rule.
        const std::string message = MessageOf<EListError>([&] { list.Add(s[0]); });
        if (c.Raises)
            EXPECT_EQ(message, "List does not allow duplicates ($" + IntToHex(AddressOf(s[0]), 8) + ")");
        else
            EXPECT_EQ(message, "<no exception>");
        TList* inner = list.LockList();
        EXPECT_EQ(inner->GetCount(), c.CountAfter);
        list.UnlockList();  // a failed Add released the lock too
    }
}

TEST(TThreadListTest, LockIsRecursiveAndAnUnpairedUnlockFailsCleanly) {
    Slots s;
    TThreadList list;
    TList* inner = list.LockList();
    // The same thread may lock again and gets the same inner list. Each LockList needs its own
    // UnlockList, so two follow and a third one raises.
    EXPECT_EQ(list.LockList(), inner);
    list.Add(s[0]);  // the holder may go on using the list
    list.UnlockList();
    list.UnlockList();
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { list.UnlockList(); }),
              "TThreadList.UnlockList called by a thread that does not hold the lock");

    // The refused unlock must not have damaged the lock: ordinary calls, which take it themselves,
    // still work.
    list.Remove(s[0]);
    list.Add(s[1]);
    list.Clear();
    // This lock is held on purpose until the end of the test, so the other thread is refused as a
    // non-owner and not because the lock is free.
    EXPECT_EQ(list.LockList()->GetCount(), 0);
    std::string other;
    // The thread is joined at once, so its message is complete before the comparison reads it.
    std::thread([&] { other = MessageOf<EInvalidOperation>([&] { list.UnlockList(); }); }).join();
    EXPECT_EQ(other, "TThreadList.UnlockList called by a thread that does not hold the lock");
    list.UnlockList();
}

// Several threads add and remove their own items, through Add/Remove and through LockList; the
// list ends up holding exactly the items each thread kept. Run under ThreadSanitizer too.
TEST(TThreadListThreads, ConcurrentAddRemoveAndLockedEditsKeepTheListConsistent) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    // Sized once and never grown, so the item addresses stay fixed. Thread t owns cells t * 200 to
    // t * 200 + 199; item(2, 5) is cell 405.
    std::vector<int> cells(kThreads * kPerThread);
    auto item = [&](int thread, int i) -> void* { return &cells[static_cast<std::size_t>(thread * kPerThread + i)]; };

    TThreadList list;
    // A second copy of an item would make Add raise inside a worker, and an exception that leaves
    // a thread ends the program.
    list.SetDuplicates(dupError);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it. What is captured by reference outlives
        // the workers, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                if (i % 2 == 0) {
                    list.Add(item(t, i));
                } else {
                    TList* inner = list.LockList();
                    // Inserting at 0 shifts all the other items, so indexes seen by other threads
                    // change constantly.
                    inner->Insert(0, item(t, i));
                    list.UnlockList();
                }
            }
            // Keep every third item: the others go again, half of them through the inner list.
            for (int i = 0; i < kPerThread; ++i) {
                if (i % 3 == 0) continue;
                if (i % 2 == 0) {
                    list.Remove(item(t, i));
                } else {
                    TList* inner = list.LockList();
                    // The lookup and the deletion share one lock. Released in between, another
                    // thread could shift the list and the index would name a different item.
                    inner->Delete(inner->IndexOf(item(t, i)));
                    list.UnlockList();
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();

    // Each thread keeps 0, 3, up to 198, which is 67 items, so 268 remain in all.
    std::set<void*> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; i += 3) expected.insert(item(t, i));
    TList* inner = list.LockList();
    const std::vector<void*> contents = Contents(*inner);
    list.UnlockList();
    // The size is compared as well because a set would hide duplicates. The order is not compared,
    // since it depends on how the threads interleave.
    EXPECT_EQ(contents.size(), expected.size());
    EXPECT_EQ(std::set<void*>(contents.begin(), contents.end()), expected);
}

// ---------------------------------------------------------------------------------------------
// TInterfaceList

class TCounted : public TInterfacedObject {
public:
    // The flag belongs to the caller and must outlive the object, as the destructor writes to it.
    explicit TCounted(bool* Destroyed = nullptr) : FDestroyed(Destroyed) {}
    // The flag is set before the hook runs, so a hook may already rely on it.
    ~TCounted() override {
        if (FDestroyed) *FDestroyed = true;
        if (OnDestroy) OnDestroy();
    }
    // Runs inside the destructor, so it may use other objects but must not keep a reference to
    // this one. Left empty, it is skipped.
    std::function<void()> OnDestroy;

private:
    bool* FDestroyed;
};

// Gives the pointer in the form the list stores, so that searches and comparisons match. The cast
// adds no reference.
IUnknown* Unknown(TCounted* o) { return static_cast<IUnknown*>(o); }

TEST(TInterfaceListTest, AStoredInterfaceStaysAliveUntilTheListLetsGo) {
    bool destroyed = false;
    auto* obj = new TCounted(&destroyed);
    auto* list = new TInterfaceList;
    // The list is itself reference counted. This reference keeps it alive, while the raw pointer
    // serves for calls.
    TInterfacePtr<IUnknown> keepList(list);
    {
        TInterfacePtr<IUnknown> ref(Unknown(obj));
        EXPECT_EQ(list->Add(Unknown(obj)), 0);
        // One reference is held by ref and one by the list. When ref goes out of scope, the list's
        // is the last.
        EXPECT_EQ(obj->GetRefCount(), 2);
    }
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(obj->GetRefCount(), 1);
    EXPECT_EQ(list->GetItems(0), Unknown(obj));
    EXPECT_EQ(obj->GetRefCount(), 1);  // reading adds no reference

    list->Delete(0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST(TInterfaceListTest, EveryWayOutReleasesTheReference) {
    struct Case {
        const char* Name;
        std::function<void(TInterfaceList&, IUnknown*)> Drop;
    };
    const Case cases[] = {
        {"Delete", [](TInterfaceList& l, IUnknown*) { l.Delete(1); }},
        {"Remove", [](TInterfaceList& l, IUnknown* u) { EXPECT_EQ(l.Remove(u), 1); }},
        {"Clear", [](TInterfaceList& l, IUnknown*) { l.Clear(); }},
        {"SetCount", [](TInterfaceList& l, IUnknown*) { l.SetCount(1); }},
        {"SetItems", [](TInterfaceList& l, IUnknown*) { l.SetItems(1, nullptr); }},
        {"list freed", [](TInterfaceList& l, IUnknown*) { l.Free(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* obj = new TCounted;
        // This reference keeps the object alive after the list drops its own, so its count can
        // still be read.
        TInterfacePtr<IUnknown> ref(Unknown(obj));
        auto* list = new TInterfaceList;
        // The nil at index 0 puts the object at index 1, the position that the table's operations
        // use.
        list->Add(nullptr);
        list->Add(Unknown(obj));
        EXPECT_EQ(obj->GetRefCount(), 2);
        c.Drop(*list, Unknown(obj));
        EXPECT_EQ(obj->GetRefCount(), 1);
        // The last case has already freed the list, and a second Free would touch a destroyed
        // object.
        if (std::string(c.Name) != "list freed") list->Free();
    }
}

TEST(TInterfaceListTest, AnObjectReleasedByTheListMayUseTheListAgain) {
    auto* list = new TInterfaceList;
    TInterfacePtr<IUnknown> keepList(list);
    bool secondDestroyed = false;
    auto* first = new TCounted;
    auto* second = new TCounted(&secondDestroyed);
    list->Add(Unknown(first));
    list->Add(Unknown(second));
    // Stays at -1 if the hook never runs, which the check for 0 would reveal.
    Integer seenByFirst = -1;
    first->OnDestroy = [&] {
        // Clear must empty the list before it releases the items. The hook then sees a count of 0,
        // and its Remove cannot release second a second time.
        seenByFirst = list->GetCount();
        list->Remove(Unknown(second));
    };
    list->Clear();  // frees first, whose end looks at the list and removes second
    EXPECT_EQ(seenByFirst, 0);
    EXPECT_TRUE(secondDestroyed);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST(TInterfaceListTest, IndexesCapacityAndCountFollowTheListRules) {
    auto* list = new TInterfaceList;
    TInterfacePtr<IUnknown> keepList(list);
    auto* a = new TCounted;
    auto* b = new TCounted;
    TInterfacePtr<IUnknown> ra(Unknown(a)), rb(Unknown(b));

    EXPECT_EQ(MessageOf<EListError>([&] { list->First(); }), "List index out of bounds (0)");
    EXPECT_EQ(MessageOf<EListError>([&] { list->Last(); }), "List index out of bounds (-1)");
    list->Add(Unknown(a));
    list->Insert(0, Unknown(b));  // b a
    EXPECT_EQ(list->First(), Unknown(b));
    EXPECT_EQ(list->Last(), Unknown(a));
    list->Exchange(0, 1);  // a b
    EXPECT_EQ(list->IndexOf(Unknown(b)), 1);
    for (Integer index : {-1, 2, 3}) {
        SCOPED_TRACE(index);
        const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
        EXPECT_EQ(MessageOf<EListError>([&] { list->GetItems(index); }), expected);
        EXPECT_EQ(MessageOf<EListError>([&] { list->SetItems(index, nullptr); }), expected);
        EXPECT_EQ(MessageOf<EListError>([&] { list->Delete(index); }), expected);
        EXPECT_EQ(MessageOf<EListError>([&] { list->Exchange(index, 0); }), expected);
        // Index 2 equals the count, where Insert may append, so only -1 and 3 are refused.
        if (index != 2) {
            EXPECT_EQ(MessageOf<EListError>([&] { list->Insert(index, nullptr); }), expected);
        }
    }
    EXPECT_EQ(list->GetCount(), 2);
    // One reference from ra and one from the list: the refused calls released nothing.
    EXPECT_EQ(a->GetRefCount(), 2);

    list->SetCapacity(10);
    EXPECT_EQ(list->GetCapacity(), 10);
    EXPECT_EQ(MessageOf<EListError>([&] { list->SetCapacity(1); }), "List capacity out of bounds (1)");
    // Two items in two slots make the list full, so that the Expand below has to grow it.
    list->SetCapacity(2);
    EXPECT_EQ(list->Expand(), list);
    EXPECT_GT(list->GetCapacity(), 2);
    list->SetCount(4);
    EXPECT_EQ(list->GetItems(3), nullptr);
    EXPECT_EQ(MessageOf<EListError>([&] { list->SetCount(-1); }), "List count out of bounds (-1)");
    EXPECT_EQ(list->GetCount(), 4);
}

TEST(TInterfaceListTest, LockHoldsOffOtherThreadsUntilUnlock) {
    auto* list = new TInterfaceList;
    TInterfacePtr<IUnknown> keepList(list);
    list->Lock();
    // Atomic because one thread writes it while the other may be reading it.
    std::atomic<bool> added{false};
    std::thread other([&] {
        list->Add(nullptr);
        added = true;
    });
    // The other thread cannot finish while this one holds the lock; this thread still can.
    list->Add(nullptr);
    // This cannot fail by bad timing: whether the other thread has started or is waiting, its Add
    // cannot finish before Unlock.
    EXPECT_FALSE(added.load());
    EXPECT_EQ(list->GetCount(), 1);
    list->Unlock();
    other.join();
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { list->Unlock(); }),
              "TInterfaceList.Unlock called by a thread that does not hold the lock");
}

TEST(TInterfaceListThreads, ConcurrentAddAndRemoveBalanceTheReferenceCount) {
    auto* list = new TInterfaceList;
    TInterfacePtr<IUnknown> keepList(list);
    auto* obj = new TCounted;
    TInterfacePtr<IUnknown> ref(Unknown(obj));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                list->Add(Unknown(obj));
                if (i % 2) list->Remove(Unknown(obj));
            }
        });
    for (std::thread& t : threads) t.join();
    // Each of the 4 threads adds 200 times and removes on the 100 odd steps, which leaves 4 * 100
    // entries. The list keeps duplicates, and each Remove takes out one.
    EXPECT_EQ(list->GetCount(), 400);
    // One reference for each of the 400 entries, plus ref.
    EXPECT_EQ(obj->GetRefCount(), 401);
    list->Clear();
    EXPECT_EQ(obj->GetRefCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// TBits

TEST(TBitsTest, SettingPastTheEndGrowsReadingPastTheEndFails) {
    TBits bits;
    EXPECT_EQ(bits.GetSize(), 0);
    // The size becomes the index plus one, and the bits passed over on the way start as false.
    bits.SetBits(70, true);
    EXPECT_EQ(bits.GetSize(), 71);
    EXPECT_TRUE(bits.GetBits(70));
    EXPECT_FALSE(bits.GetBits(69));
    bits.SetBits(99, false);  // a false bit grows the size as well
    EXPECT_EQ(bits.GetSize(), 100);

    for (Integer index : {-1, 100, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(MessageOf<EBitsError>([&] { bits.GetBits(index); }), "Bits index out of range");
    }
    // Writing extends the set only upwards; a negative index is refused and the size stays at 100.
    EXPECT_EQ(MessageOf<EBitsError>([&] { bits.SetBits(-1, true); }), "Bits index out of range");
    EXPECT_EQ(MessageOf<EBitsError>([&] { bits.SetSize(-1); }), "Bits index out of range");
    EXPECT_EQ(bits.GetSize(), 100);
}

TEST(TBitsTest, BitsCutOffBySizeComeBackFalse) {
    TBits bits;
    // The indexes sit on both sides of multiples of 64 and inside the range, so cuts at a boundary
    // and within one are both covered.
    for (Integer i : {3, 63, 64, 70, 127, 128}) bits.SetBits(i, true);
    bits.SetSize(64);
    EXPECT_TRUE(bits.GetBits(63));
    bits.SetSize(4);
    // Growing back must not revive old values. Only bit 3 was below the cut at 4, so only it is
    // still true.
    bits.SetSize(200);
    for (Integer i : {3, 63, 64, 70, 127, 128}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bits.GetBits(i), i == 3);
    }
}

TEST(TBitsTest, OpenBitIsTheFirstFalseBitOrSize) {
    struct Case {
        Integer Size;
        std::vector<Integer> Clear;  // bits left false; all others set
        Integer Expected;
    };
    // With all bits set, the answer is the size, the index where the next bit would go. With 64
    // and 100 clear, the lower one wins; with only 129 clear, the last bit of 130 is found.
    const Case cases[] = {
        {0, {}, 0},      {1, {}, 1},          {64, {}, 64},  {65, {}, 65},    {130, {}, 130},
        {130, {0}, 0},   {130, {64, 100}, 64}, {130, {129}, 129}, {200, {63, 64}, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        TBits bits;
        bits.SetSize(c.Size);
        // Writes each bit, true unless it is listed in Clear. The indexes stay below Size, so the
        // size does not change.
        for (Integer i = 0; i < c.Size; ++i)
            bits.SetBits(i, std::find(c.Clear.begin(), c.Clear.end(), i) == c.Clear.end());
        EXPECT_EQ(bits.OpenBit(), c.Expected);
    }
}

}  // namespace
