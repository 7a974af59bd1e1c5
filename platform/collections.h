// Collections: ordered lists of items of one class, each item knowing its collection.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/persistent.h"
#include "platform/typinfo.h"

class TCollection;

ZEL_ENUM(TCollectionNotification, Byte, cnAdded, cnExtracting, cnDeleting)

// An item of a collection. Item classes declare a public constructor taking the collection, so
// that the collection can make them by class (TMetaClass::CreateItem).
class TCollectionItem : public TPersistent {
    ZEL_CLASS(TCollectionItem, TPersistent)
public:
    // Joins Collection (when given). The collection does not check the class of an item made
    // this way, since the item's own class is not known until its constructor has finished;
    // made by class, the class is checked before construction.
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;
    // Leaves the collection while the whole object is still alive.
    void BeforeDestruction() override;

    TCollection* GetCollection() const noexcept { return FCollection; }
    // Moves the item to Value (nil: out of any collection) with a new ID from there. The item
    // must be of Value's item class; otherwise it stays where it was.
    virtual void SetCollection(TCollection* Value);
    Integer GetID() const noexcept { return FID; }
    Integer GetIndex() const noexcept { return FIndex; }  // -1 outside a collection
    // Moves the item within its collection; nothing happens outside one.
    virtual void SetIndex(Integer Value);
    virtual String GetDisplayName();  // the class name until one is set
    virtual void SetDisplayName(const String& Value);
    String GetNamePath() override;  // the collection's name path, then "[index]"

protected:
    TPersistent* GetOwner() override;
    // Tells the collection: AllItems asks for an update of every item, otherwise of this one.
    void Changed(bool AllItems);

private:
    friend class TCollection;

    TCollection* FCollection = nullptr;
    Integer FID = 0;
    Integer FIndex = -1;  // kept by the collection, so that Index costs no search
    String FDisplayName;
};

class TCollection : public TPersistent {
    ZEL_CLASS(TCollection, TPersistent)
public:
    explicit TCollection(TClass ItemClass);
    ~TCollection() override;
    // Frees the items while the whole collection can still hear of it.
    void BeforeDestruction() override;

    // A new item of ItemClass at the end.
    TCollectionItem* Add();
    // A new item at Index (0..Count); a bad index fails before any item is made.
    TCollectionItem* Insert(Integer Index);
    void Delete(Integer Index);
    void Clear();
    // Update runs once, when the outermost bracket closes.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    TCollectionItem* FindItemID(Integer ID) const;  // nil when no item has that ID

    // Copies the items of another collection (each new item assigned from its original). When
    // an item refuses the assignment, the collection keeps its old items.
    void Assign(TPersistent* Source) override;
    String GetNamePath() override;
    TPersistent* Owner() { return GetOwner(); }

    Integer GetCount() const noexcept { return static_cast<Integer>(FItems.size()); }
    TClass GetItemClass() const noexcept { return FItemClass; }
    // Inline: a firing walks its bindings through it; the refusal stays out of line.
    TCollectionItem* GetItems(Integer Index) const {
        if (Index < 0 || Index >= GetCount()) [[unlikely]] ItemIndexError(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    // Assigns Value to the item at Index (the item stays the same object).
    void SetItems(Integer Index, TCollectionItem* Value);

protected:
    Integer GetNextID() const noexcept { return FNextID; }
    // The name of the owner's property that holds this collection.
    String GetPropName();
    void SetPropName(const String& Value) { FPropName = Value; }
    Integer GetUpdateCount() const noexcept { return FUpdateCount; }

    TPersistent* GetOwner() override;
    // Item nil: every item changed.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    void Changed();

private:
    friend class TCollectionItem;

    void CheckItemClass(TCollectionItem* Item) const;
    [[noreturn, gnu::cold]] static void ItemIndexError(Integer Index);
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void Renumber(std::size_t From, std::size_t To);  // FIndex of the items in [From, To)
    void FreeFrom(std::size_t From);  // frees the items from From to the end, last first

    TClass FItemClass;
    std::vector<TCollectionItem*> FItems;
    std::unordered_map<Integer, TCollectionItem*> FItemsByID;
    Integer FUpdateCount = 0;
    Integer FNextID = 0;
    String FPropName;
};

// A collection that names its owner, so that name paths and the filer reach it.
class TOwnedCollection : public TCollection {
    ZEL_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* AOwner, TClass ItemClass);

protected:
    TPersistent* GetOwner() override;

private:
    TPersistent* FOwner;
};
