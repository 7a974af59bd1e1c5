/*
 * Exercises collections and their items: creating, inserting, moving, deleting, assigning and
 * freeing them, and the errors that bad input raises. Many tests fill a TRecordingCollection with
 * numbered TTestItem objects, act on it, and compare the order of the numbers, the IDs and the
 * recorded Update and Notify calls. Filling the collection is recorded as well, so a test that
 * counts updates clears Updates just before the step it looks at. Error tests compare the full
 * message and then check that the contents are as they were.
 */
#include "platform/collections.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "test_support.h"

namespace {

class TTestItem : public TCollectionItem {
    ZEL_CLASS(TTestItem, TCollectionItem)
public:
    explicit TTestItem(TCollection* Collection) : TCollectionItem(Collection) {}
    Integer Value = 0;

    // Copies the value from another TTestItem. A null source or one of another class goes to the
    // inherited method, which raises the EConvertError that the assignment tests expect, before
    // Value is touched.
    void Assign(TPersistent* Source) override {
        if (Source && Source->Is<TTestItem>()) {
            Value = static_cast<TTestItem*>(Source)->Value;
            return;
        }
        inherited::Assign(Source);
    }
};

// An item of another family, which a TTestItem refuses to be assigned from.
class TOtherItem : public TCollectionItem {
    ZEL_CLASS(TOtherItem, TCollectionItem)
public:
    explicit TOtherItem(TCollection* Collection) : TCollectionItem(Collection) {}
};

// Has the right constructor, but its pure virtual method means that no object of it can be made.
// The collection has to report this at run time, when Add is called.
class TAbstractItem : public TCollectionItem {
    ZEL_CLASS(TAbstractItem, TCollectionItem)
public:
    explicit TAbstractItem(TCollection* Collection) : TCollectionItem(Collection) {}
    virtual void Required() = 0;
};

// Can be constructed, but not from a collection alone, so Add has no way to make one.
class TNeedsMoreItem : public TCollectionItem {
    ZEL_CLASS(TNeedsMoreItem, TCollectionItem)
public:
    TNeedsMoreItem(TCollection* Collection, int) : TCollectionItem(Collection) {}
};

// Records every Update and Notify, and opens the protected members.
class TRecordingCollection : public TOwnedCollection {
    ZEL_CLASS(TRecordingCollection, TOwnedCollection)
public:
    explicit TRecordingCollection(TClass ItemClass, TPersistent* AOwner = nullptr)
        : TOwnedCollection(AOwner, ItemClass) {}
    using TCollection::GetNextID;
    using TCollection::GetPropName;
    using TCollection::GetUpdateCount;
    using TCollection::SetPropName;

    // A null entry stands for a change of the collection as a whole, a pointer for a change of
    // that one item.
    std::vector<TCollectionItem*> Updates;
    // Entries can outlive their items, as after a Delete, so the pointers may be compared but not
    // followed.
    std::vector<std::pair<TCollectionItem*, TCollectionNotification>> Notes;

protected:
    void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override { Notes.emplace_back(Item, Action); }
};

// The value is stored after Add has returned. Value is a plain field, so setting it reports no
// further update.
TTestItem* AddValue(TCollection& c, Integer value) {
    auto* item = static_cast<TTestItem*>(c.Add());
    item->Value = value;
    return item;
}

// The cast is unchecked, so the collection must hold TTestItem objects and nothing else.
std::vector<Integer> Values(const TCollection& c) {
    std::vector<Integer> r;
    for (Integer i = 0; i < c.GetCount(); ++i) r.push_back(static_cast<TTestItem*>(c.GetItems(i))->Value);
    return r;
}

// Every item's Index is its position.
void ExpectIndexesMatch(const TCollection& c) {
    for (Integer i = 0; i < c.GetCount(); ++i) EXPECT_EQ(c.GetItems(i)->GetIndex(), i);
}

TEST(TCollectionTest, AddMakesItemsOfItemClassWithIncreasingIdsNeverReused) {
    TRecordingCollection c(TTestItem::StaticClass());
    EXPECT_EQ(c.GetItemClass(), TTestItem::StaticClass());
    TCollectionItem* a = c.Add();
    TCollectionItem* b = c.Add();
    TCollectionItem* d = c.Add();
    EXPECT_EQ(a->ClassType(), TTestItem::StaticClass());
    EXPECT_EQ(a->GetCollection(), &c);
    EXPECT_EQ(std::vector<Integer>({a->GetID(), b->GetID(), d->GetID()}), std::vector<Integer>({0, 1, 2}));
    EXPECT_EQ(c.GetNextID(), 3);

    c.Delete(1);
    EXPECT_EQ(c.FindItemID(1), nullptr);
    EXPECT_EQ(c.FindItemID(2), d);
    // Deleting the middle item moves this one from position 2 to 1, while its ID stays 2: the
    // index follows the position, the ID does not.
    EXPECT_EQ(d->GetIndex(), 1);
    EXPECT_EQ(c.Add()->GetID(), 3);
    c.Clear();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.FindItemID(0), nullptr);
    // Clear empties the collection but does not restart the numbering. IDs 0 to 3 have been given
    // out, so 4 is next.
    EXPECT_EQ(c.Add()->GetID(), 4);

    // An item freed on its own leaves its collection.
    TCollectionItem* e = c.Add();
    e->Free();
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_EQ(c.FindItemID(5), nullptr);
}

TEST(TCollectionTest, InsertPlacesTheNewItemAndABadIndexMakesNone) {
    TRecordingCollection c(TTestItem::StaticClass());
    AddValue(c, 1);
    AddValue(c, 2);
    auto* front = static_cast<TTestItem*>(c.Insert(0));
    front->Value = 0;
    // The collection has three items here, so index 3 equals the count and appends.
    auto* back = static_cast<TTestItem*>(c.Insert(3));
    back->Value = 3;
    EXPECT_EQ(Values(c), std::vector<Integer>({0, 1, 2, 3}));
    ExpectIndexesMatch(c);

    c.Updates.clear();
    c.Insert(1);
    EXPECT_EQ(c.Updates, std::vector<TCollectionItem*>({nullptr}));  // one update for the whole insert

    const Integer nextID = c.GetNextID();
    // With five items, 0 to 5 are valid places to insert, so -1 and 6 are the nearest bad ones.
    // NextID must not move, which shows that no item was made and then thrown away.
    for (Integer index : {-1, 6}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(MessageOf<EListError>([&] { c.Insert(index); }),
                  "List index out of bounds (" + std::to_string(index) + ")");
    }
    EXPECT_EQ(c.GetCount(), 5);
    EXPECT_EQ(c.GetNextID(), nextID);
}

TEST(TCollectionTest, BadIndexesRaiseListErrors) {
    TCollection c(TTestItem::StaticClass());
    c.Add();
    c.Add();
    TTestItem source(nullptr);
    // With two items, 2 is already out of bounds here, although Insert would take it as the place
    // to append. SetIndex raises too; it does not clamp.
    for (Integer index : {-1, 2, 3}) {
        SCOPED_TRACE(index);
        const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
        EXPECT_EQ(MessageOf<EListError>([&] { c.GetItems(index); }), expected);
        EXPECT_EQ(MessageOf<EListError>([&] { c.SetItems(index, &source); }), expected);
        EXPECT_EQ(MessageOf<EListError>([&] { c.Delete(index); }), expected);
        EXPECT_EQ(MessageOf<EListError>([&] { c.GetItems(0)->SetIndex(index); }), expected);
    }
    EXPECT_EQ(c.GetCount(), 2);
    ExpectIndexesMatch(c);
}

TEST(TCollectionTest, IndexSetterMovesTheItemWithinItsCollection) {
    TRecordingCollection c(TTestItem::StaticClass());
    for (Integer v : {0, 1, 2, 3}) AddValue(c, v);
    c.Updates.clear();
    c.GetItems(3)->SetIndex(0);
    EXPECT_EQ(Values(c), std::vector<Integer>({3, 0, 1, 2}));
    // The target is the position after the move: taking 0 out of {3, 0, 1, 2} leaves {3, 1, 2},
    // and it then lands at 3, the end.
    c.GetItems(1)->SetIndex(3);
    EXPECT_EQ(Values(c), std::vector<Integer>({3, 1, 2, 0}));
    c.GetItems(2)->SetIndex(2);  // in place: no change reported
    ExpectIndexesMatch(c);
    EXPECT_EQ(c.Updates, std::vector<TCollectionItem*>({nullptr, nullptr}));

    TTestItem loose(nullptr);
    EXPECT_EQ(loose.GetIndex(), -1);
    loose.SetIndex(5);  // outside a collection there is nothing to move
    EXPECT_EQ(loose.GetIndex(), -1);
}

TEST(TCollectionTest, CollectionSetterMovesTheItemBetweenCollections) {
    TRecordingCollection from(TTestItem::StaticClass());
    TRecordingCollection to(TTestItem::StaticClass());
    for (Integer v : {0, 1, 2}) AddValue(from, v);
    AddValue(to, 10);
    AddValue(to, 11);
    TCollectionItem* moved = from.GetItems(1);
    const Integer oldID = moved->GetID();

    moved->SetCollection(&to);
    EXPECT_EQ(moved->GetCollection(), &to);
    EXPECT_EQ(Values(from), std::vector<Integer>({0, 2}));
    EXPECT_EQ(Values(to), std::vector<Integer>({10, 11, 1}));
    // The target gave IDs 0 and 1 to its own two items, so the newcomer gets 2 in place of its old
    // ID 1. Code that keeps an ID cannot use it across such a move.
    EXPECT_EQ(moved->GetID(), 2);  // from the new collection's NextID
    EXPECT_EQ(from.FindItemID(oldID), nullptr);
    EXPECT_EQ(to.FindItemID(2), moved);
    ExpectIndexesMatch(from);
    ExpectIndexesMatch(to);

    moved->SetCollection(nullptr);
    EXPECT_EQ(to.GetCount(), 2);
    EXPECT_EQ(moved->GetIndex(), -1);
    // Outside a collection nothing else frees the item, so the test has to.
    moved->Free();
}

// The class is checked before the move takes effect, so a refused item keeps its collection and
// position and neither count changes.
TEST(TCollectionTest, AnItemOfTheWrongClassCannotJoinAndStaysWhereItWas) {
    TCollection tests(TTestItem::StaticClass());
    TCollection others(TOtherItem::StaticClass());
    others.Add();
    TCollectionItem* other = others.Add();
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { other->SetCollection(&tests); }),
              "TOtherItem is not an item class of collection TCollection");
    EXPECT_EQ(other->GetCollection(), &others);
    EXPECT_EQ(other->GetIndex(), 1);
    EXPECT_EQ(others.GetCount(), 2);
    EXPECT_EQ(tests.GetCount(), 0);
}

TEST(TCollectionTest, ItemClassesThatCannotBeMadeFailCleanly) {
    struct Case {
        TClass ItemClass;
        const char* Message;
    };
    const Case cases[] = {
        {TAbstractItem::StaticClass(),
         "Cannot create an item of class TAbstractItem: it has no public constructor taking the collection"},
        {TNeedsMoreItem::StaticClass(),
         "Cannot create an item of class TNeedsMoreItem: it has no public constructor taking the collection"},
        {TPersistent::StaticClass(), "TPersistent is not a collection item class"},
        {nullptr, "Collection TRecordingCollection has no item class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        TRecordingCollection collection(c.ItemClass);
        // The cases raise two different exception types, so the message is caught by hand instead
        // of through MessageOf. The placeholder makes a missing exception fail the comparison with
        // a readable text.
        std::string message = "<no exception>";
        try {
            collection.Add();
        } catch (const EAbstractError& e) {
            message = e.Message();
        } catch (const EInvalidCast& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(collection.GetCount(), 0);
        // A failed Add uses up no ID and sends no notification.
        EXPECT_EQ(collection.GetNextID(), 0);
        EXPECT_TRUE(collection.Notes.empty());
    }

    // A class outside the collection's item class is refused before it is made.
    TCollection tests(TTestItem::StaticClass());
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { TOtherItem::StaticClass()->CreateItem(&tests); }),
              "TOtherItem is not an item class of collection TCollection");
    EXPECT_EQ(tests.GetCount(), 0);
}

TEST(TCollectionTest, UpdateRunsOnceWhenTheOutermostBracketCloses) {
    TRecordingCollection c(TTestItem::StaticClass());
    c.BeginUpdate();
    c.BeginUpdate();
    EXPECT_EQ(c.GetUpdateCount(), 2);
    TCollectionItem* item = c.Add();
    c.Add();
    item->SetDisplayName("first");
    item->SetIndex(1);
    // SetIndex has just moved item to position 1, so this deletes the other one and item can still
    // be used below.
    c.Delete(0);
    c.EndUpdate();
    EXPECT_TRUE(c.Updates.empty());
    c.EndUpdate();
    EXPECT_EQ(c.GetUpdateCount(), 0);
    EXPECT_EQ(c.Updates, std::vector<TCollectionItem*>({nullptr}));

    // Outside a bracket an item's own change names the item; a change of order names none.
    c.Updates.clear();
    item->SetDisplayName("again");
    c.Add();
    EXPECT_EQ(c.Updates, std::vector<TCollectionItem*>({item, nullptr}));

    // The surplus call raises and leaves the count at 0. A count of -1 would make the next
    // BeginUpdate look like no bracket at all.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { c.EndUpdate(); }),
              "TRecordingCollection.EndUpdate without a matching BeginUpdate");
    EXPECT_EQ(c.GetUpdateCount(), 0);
}

TEST(TCollectionTest, NotificationsFollowAddDeleteAndExtract) {
    TRecordingCollection c(TTestItem::StaticClass());
    TRecordingCollection other(TTestItem::StaticClass());
    TCollectionItem* a = c.Add();
    TCollectionItem* b = c.Add();
    c.Delete(0);
    b->SetCollection(&other);
    using Notes = std::vector<std::pair<TCollectionItem*, TCollectionNotification>>;
    // A deleted item is announced twice, first as deleting and then as extracting. One that moves
    // to another collection is only extracted here and added there.
    EXPECT_EQ(c.Notes, (Notes{{a, cnAdded}, {b, cnAdded}, {a, cnDeleting}, {a, cnExtracting}, {b, cnExtracting}}));
    EXPECT_EQ(other.Notes, (Notes{{b, cnAdded}}));
}

TEST(TCollectionTest, WritingItemsAssignsIntoTheExistingItem) {
    TCollection c(TTestItem::StaticClass());
    TTestItem* target = AddValue(c, 1);
    TTestItem source(nullptr);
    source.Value = 42;
    c.SetItems(0, &source);
    EXPECT_EQ(c.GetItems(0), target);
    EXPECT_EQ(target->Value, 42);

    TOtherItem foreign(nullptr);
    // The item refuses the foreign source, so the error names the two item classes and not the
    // collection.
    EXPECT_EQ(MessageOf<EConvertError>([&] { c.SetItems(0, &foreign); }), "Cannot assign a TOtherItem to a TTestItem");
    EXPECT_EQ(target->Value, 42);
}

TEST(TCollectionTest, AssignReplacesTheItemsWithCopiesInOneUpdate) {
    TRecordingCollection source(TTestItem::StaticClass());
    for (Integer v : {1, 2, 3}) AddValue(source, v);
    TRecordingCollection dest(TTestItem::StaticClass());
    AddValue(dest, 9);
    AddValue(dest, 8);
    dest.Updates.clear();

    dest.Assign(&source);
    EXPECT_EQ(Values(dest), std::vector<Integer>({1, 2, 3}));
    EXPECT_EQ(Values(source), std::vector<Integer>({1, 2, 3}));
    ExpectIndexesMatch(dest);
    EXPECT_EQ(dest.Updates, std::vector<TCollectionItem*>({nullptr}));
    // The copies are new items of dest, with dest's next IDs.
    EXPECT_EQ(dest.GetItems(0)->GetID(), 2);
    EXPECT_NE(dest.GetItems(0), source.GetItems(0));
    EXPECT_EQ(dest.FindItemID(0), nullptr);
    EXPECT_EQ(dest.FindItemID(4), dest.GetItems(2));

    // Assigning a collection to itself must not lose the items, as clearing it before copying
    // would.
    dest.Assign(&dest);
    EXPECT_EQ(Values(dest), std::vector<Integer>({1, 2, 3}));

    TRecordingCollection empty(TTestItem::StaticClass());
    dest.Assign(&empty);
    EXPECT_EQ(dest.GetCount(), 0);
}

TEST(TCollectionTest, ARefusedAssignKeepsTheOldItems) {
    TCollection source(TOtherItem::StaticClass());
    source.Add();
    source.Add();
    TRecordingCollection dest(TTestItem::StaticClass());
    TTestItem* kept = AddValue(dest, 7);
    dest.Updates.clear();

    EXPECT_EQ(MessageOf<EConvertError>([&] { dest.Assign(&source); }), "Cannot assign a TOtherItem to a TTestItem");
    EXPECT_EQ(dest.GetCount(), 1);
    EXPECT_EQ(dest.GetItems(0), kept);
    EXPECT_EQ(kept->Value, 7);
    // The update bracket is closed although the assignment raised. If it stayed open, later
    // changes would no longer be reported.
    EXPECT_EQ(dest.GetUpdateCount(), 0);
    EXPECT_EQ(dest.Updates, std::vector<TCollectionItem*>({nullptr}));

    TPersistent notACollection;
    EXPECT_EQ(MessageOf<EConvertError>([&] { dest.Assign(&notACollection); }),
              "Cannot assign a TPersistent to a TRecordingCollection");
    EXPECT_EQ(dest.GetCount(), 1);
}

TEST(TCollectionTest, NamesFollowTheOwnerThePropertyNameAndTheIndex) {
    TPersistent owner;
    TRecordingCollection owned(TTestItem::StaticClass(), &owner);
    owned.Add();
    TCollectionItem* item = owned.Add();
    EXPECT_EQ(owned.Owner(), &owner);
    // The path needs both an owner and a property name. While either is missing, the collection's
    // class name stands in for it, as the unowned collection below shows too.
    EXPECT_EQ(item->GetNamePath(), "TRecordingCollection[1]");  // no property name yet
    owned.SetPropName("Items");
    EXPECT_EQ(owned.GetPropName(), "Items");
    EXPECT_EQ(owned.GetNamePath(), "TPersistent.Items");
    EXPECT_EQ(item->GetNamePath(), "TPersistent.Items[1]");
    item->SetIndex(0);
    // The path is built from the current index, so it changes when the item moves.
    EXPECT_EQ(item->GetNamePath(), "TPersistent.Items[0]");

    TRecordingCollection unowned(TTestItem::StaticClass());
    unowned.SetPropName("Items");
    EXPECT_EQ(unowned.GetNamePath(), "TRecordingCollection");

    EXPECT_EQ(item->GetDisplayName(), "TTestItem");
    item->SetDisplayName("Named");
    EXPECT_EQ(item->GetDisplayName(), "Named");
    TTestItem loose(nullptr);
    EXPECT_EQ(loose.GetNamePath(), "TTestItem");
}

TEST(TCollectionTest, FreeingTheCollectionFreesItsItemsWhileItsOverridesStillHear) {
    // Counts living items through a reference, so the counter must outlive them. Its constructor
    // takes a second argument, which Add cannot supply; passing the collection to the base
    // constructor is enough to join it.
    struct TCountingItem : TCollectionItem {
        TCountingItem(TCollection* Collection, int& Alive) : TCollectionItem(Collection), FAlive(Alive) { ++FAlive; }
        ~TCountingItem() override { --FAlive; }
        int& FAlive;
    };
    struct TCountingCollection : TCollection {
        TCountingCollection(int& Extracted) : TCollection(TCollectionItem::StaticClass()), FExtracted(Extracted) {}
        void Notify(TCollectionItem*, TCollectionNotification Action) override { FExtracted += Action == cnExtracting; }
        int& FExtracted;
    };
    int alive = 0;
    int extracted = 0;
    auto* c = new TCountingCollection(extracted);
    new TCountingItem(c, alive);
    new TCountingItem(c, alive);
    EXPECT_EQ(alive, 2);
    // In C++ a virtual call made while the base destructor runs no longer reaches the derived
    // override. The count of 2 therefore requires the items to be let go before the derived part
    // of the collection is destroyed.
    c->Free();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(extracted, 2);
}

}  // namespace
