/*
 * Builds ordered collections that own their items. InsertItem and RemoveItem keep the list, the ID
 * map and the item's own collection, index and ID in step. Add makes an item through its
 * metaclass, and the item's constructor joins the collection; on destruction the item takes itself
 * out again. Changes reach Update only while FUpdateCount is zero, so bulk operations bracket
 * themselves with BeginUpdate and EndUpdate.
 */
#include "platform/collections.h"

#include <algorithm>

namespace {

[[noreturn]] void IndexError(Integer Index) {
    throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
}
}  // namespace

// Declared with the metaclass; defined here, beside the classes it makes.
TCollectionItem* TMetaClass::CreateItem(TCollection* collection) const {
    if (!InheritsFrom(TCollectionItem::StaticClass())) throw EInvalidCast(Fmt(rtl::SNotAnItemClass, {FName}));
    if (!FCreateItem) throw EAbstractError(Fmt(rtl::SCannotCreateItem, {FName}));
    // This has to be settled before construction, since InsertItem checks no class.
    if (collection && collection->GetItemClass() && !InheritsFrom(collection->GetItemClass()))
        throw EInvalidCast(Fmt(rtl::SInvalidCollectionItem, {FName, collection->ClassName()}));
    TCollectionItem* item = FCreateItem(collection);
    // The item is already in the collection at this point; deleting it after a failure also takes
    // it out, through its destructor.
    try {
        item->AfterConstruction();
    } catch (...) {
        delete item;
        throw;
    }
    return item;
}

// ---------------------------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) {
    if (Collection) Collection->InsertItem(this);
}

// After BeforeDestruction the collection is already null and the call returns at once; an item
// destroyed without that step still leaves here.
TCollectionItem::~TCollectionItem() {
    SetCollection(nullptr);
}

void TCollectionItem::BeforeDestruction() {
    SetCollection(nullptr);
    inherited::BeforeDestruction();
}

void TCollectionItem::SetCollection(TCollection* Value) {
    if (FCollection == Value) return;
    // A refusal must come before the removal. The removal in turn precedes InsertItem, which
    // overwrites the collection, index and ID that RemoveItem works from.
    if (Value) Value->CheckItemClass(this);
    if (FCollection) FCollection->RemoveItem(this);
    if (Value) Value->InsertItem(this);
}

void TCollectionItem::SetIndex(Integer Value) {
    if (!FCollection || FIndex == Value) return;
    auto& items = FCollection->FItems;
    if (Value < 0 || Value >= static_cast<Integer>(items.size())) IndexError(Value);
    const auto from = static_cast<std::size_t>(FIndex);
    const auto to = static_cast<std::size_t>(Value);
    // Items A B C D with B moved from 1 to 3 become A C D B; D moved from 3 to 1 gives A D B C.
    if (from < to)
        std::rotate(items.begin() + FIndex, items.begin() + FIndex + 1, items.begin() + Value + 1);
    else
        std::rotate(items.begin() + Value, items.begin() + FIndex, items.begin() + FIndex + 1);
    // Only the positions between the old and the new place have shifted: a move from 1 to 3
    // renumbers 1, 2 and 3.
    FCollection->Renumber(std::min(from, to), std::max(from, to) + 1);
    Changed(true);
}

String TCollectionItem::GetDisplayName() {
    return FDisplayName.empty() ? ClassName() : FDisplayName;
}

void TCollectionItem::SetDisplayName(const String& Value) {
    FDisplayName = Value;
    Changed(false);
}

String TCollectionItem::GetNamePath() {
    if (!FCollection) return ClassName();
    return FCollection->GetNamePath() + "[" + IntToStr(FIndex) + "]";
}

TPersistent* TCollectionItem::GetOwner() {
    return FCollection;
}

void TCollectionItem::Changed(bool AllItems) {
    // Inside an update bracket the single-item notice is dropped; EndUpdate later reports the
    // collection as a whole.
    if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------------------------------------
// TCollection

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
    FUpdateCount = 1;
    FreeFrom(0);
}

void TCollection::BeforeDestruction() {
    // The raised count holds back Update while the items go, but Notify still hears cnExtracting
    // for each of them.
    FUpdateCount = 1;
    FreeFrom(0);
    inherited::BeforeDestruction();
}

TCollectionItem* TCollection::Add() {
    if (!FItemClass) throw EAbstractError(Fmt(rtl::SNoItemClass, {ClassName()}));
    return FItemClass->CreateItem(this);
}

TCollectionItem* TCollection::Insert(Integer Index) {
    if (Index < 0 || Index > GetCount()) IndexError(Index);
    // Joins the append and the move into one Update. With 3 items, Insert(1) appends at 3 and
    // moves to 1, while Insert(3) needs no move.
    BeginUpdate();
    TCollectionItem* Result = nullptr;
    try {
        Result = Add();
        Result->SetIndex(Index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return Result;
}

void TCollection::Delete(Integer Index) {
    TCollectionItem* item = GetItems(Index);
    // Freeing the item leads to RemoveItem, so Notify hears cnDeleting and then cnExtracting;
    // Clear sends only the latter.
    Notify(item, cnDeleting);
    item->Free();
}

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    try {
        FreeFrom(0);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate() {
    ++FUpdateCount;
}

void TCollection::EndUpdate() {
    if (FUpdateCount == 0) throw EInvalidOperation(Fmt(rtl::SUnbalancedEndUpdate, {ClassName()}));
    --FUpdateCount;
    // Has no effect until the count is back at zero; then Update runs even if nothing changed
    // inside the bracket.
    Changed();
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
    auto it = FItemsByID.find(ID);
    return it == FItemsByID.end() ? nullptr : it->second;
}

void TCollection::Assign(TPersistent* Source) {
    if (!Source || !Source->InheritsFrom(TCollection::StaticClass())) {
        inherited::Assign(Source);
        return;
    }
    if (Source == this) return;
    auto* source = static_cast<TCollection*>(Source);
    BeginUpdate();
    try {
        // The copies go behind the old items, so that a refused assignment can drop them and
        // leave the old items in place; on success the copies move to the front and the old
        // items are freed from the end.
        const std::size_t oldCount = FItems.size();
        try {
            for (Integer i = 0, n = source->GetCount(); i < n; ++i) Add()->Assign(source->GetItems(i));
        } catch (...) {
            FreeFrom(oldCount);
            throw;
        }
        // With 2 old items and 3 copies, the copies land at 0 to 2 and the old items at 3 and 4,
        // which FreeFrom(3) then frees. Renumber has to run in between, because RemoveItem erases
        // by FIndex.
        std::rotate(FItems.begin(), FItems.begin() + static_cast<std::ptrdiff_t>(oldCount), FItems.end());
        Renumber(0, FItems.size());
        FreeFrom(FItems.size() - oldCount);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// An owner path "Form1" and a property name "Columns" give "Form1.Columns". Without an owner, an
// owner path or a property name, the class name stands in.
String TCollection::GetNamePath() {
    const String Result = ClassName();
    TPersistent* owner = GetOwner();
    if (!owner) return Result;
    const String ownerPath = owner->GetNamePath();
    if (ownerPath.empty()) return Result;
    const String propName = GetPropName();
    if (propName.empty()) return Result;
    return ownerPath + "." + propName;
}

void TCollection::ItemIndexError(Integer Index) {
    IndexError(Index);
}

void TCollection::SetItems(Integer Index, TCollectionItem* Value) {
    GetItems(Index)->Assign(Value);
}

String TCollection::GetPropName() {
    // When no name is remembered, the owner's published property holding this collection will
    // supply it; that lookup comes with the published property information.
    return FPropName;
}

TPersistent* TCollection::GetOwner() {
    return nullptr;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::CheckItemClass(TCollectionItem* Item) const {
    if (FItemClass && !Item->InheritsFrom(FItemClass))
        throw EInvalidCast(Fmt(rtl::SInvalidCollectionItem, {Item->ClassName(), ClassName()}));
}

void TCollection::InsertItem(TCollectionItem* Item) {
    // With the room reserved first, push_back cannot fail after the map has taken the item, so a
    // failed allocation leaves the list and the map agreeing.
    FItems.reserve(FItems.size() + 1);
    FItemsByID.emplace(FNextID, Item);
    FItems.push_back(Item);
    Item->FCollection = this;
    Item->FIndex = static_cast<Integer>(FItems.size() - 1);
    // The counter does not step back on removal, so the next item does not inherit a removed
    // item's ID.
    Item->FID = FNextID++;
    // An item being made is still in its base constructor here, so Notify and Update must not rely
    // on its derived part.
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
    // Sent before anything is undone, so the handler still sees the item's index and collection.
    Notify(Item, cnExtracting);
    const auto index = static_cast<std::size_t>(Item->FIndex);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
    // The items behind the gap have moved down by one; those before it keep their index.
    Renumber(index, FItems.size());
    FItemsByID.erase(Item->FID);
    Item->FCollection = nullptr;
    Item->FIndex = -1;
    Changed();
}

void TCollection::Renumber(std::size_t From, std::size_t To) {
    for (std::size_t i = From; i < To; ++i) FItems[i]->FIndex = static_cast<Integer>(i);
}

// The loop ends because each freed item removes itself from FItems. Working from the back leaves
// no later items to renumber.
void TCollection::FreeFrom(std::size_t From) {
    while (FItems.size() > From) FItems.back()->Free();
}

// ---------------------------------------------------------------------------------------------
// TOwnedCollection

TOwnedCollection::TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(ItemClass), FOwner(AOwner) {}

// Supplies the owner that GetNamePath asks for. The collection does not free it, so the owner must
// still be alive whenever a path is built.
TPersistent* TOwnedCollection::GetOwner() {
    return FOwner;
}
