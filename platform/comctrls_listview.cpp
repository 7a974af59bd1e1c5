// The list view's model: columns, items with their sub-items, the items' stored form (the binary
// Items.Data), work areas and icon options.
#include <algorithm>
#include <cstring>

#include "platform/comctrls_listview.h"
#include "platform/filer.h"
#include "platform/rtlconsts.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

namespace {
// Keeps a list view's columns, items, work areas and icon options, and passes their changes to the
// view, which owns layout, selection and painting. Columns and work areas report through their
// collection's Update, items through TListItem::Changed. An item reaches the view only while it
// has one and its FIndex is not negative, so TListItems keeps FIndex equal to the item's place in
// FItems. When the view's FOwnerData is set the list is virtual: it has a count but stores no
// items, and Insert and Delete throw. Bulk changes run between BeginUpdate and EndUpdate, and the
// stored form is parsed whole before the items are replaced.
String NameOf(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// TListColumn

// The collection heard of the column while it was still being made; now it can look at it.
TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) { Changed(); }

void TListColumn::Publish(TClassBuilder<TListColumn>& c) {
    c.Property<&TListColumn::GetAlignment, &TListColumn::SetAlignment>("Alignment").Default(taLeftJustify);
    c.Property<&TListColumn::GetAutoSize, &TListColumn::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TListColumn::GetCaption, &TListColumn::SetCaption>("Caption");
    c.Property<&TListColumn::GetImageIndex, &TListColumn::SetImageIndex>("ImageIndex").Default(-1);
    c.Property<&TListColumn::GetMaxWidth, &TListColumn::SetMaxWidth>("MaxWidth").Default(0);
    c.Property<&TListColumn::GetMinWidth, &TListColumn::SetMinWidth>("MinWidth").Default(0);
    c.Property<&TListColumn::GetTag, &TListColumn::SetTag>("Tag").Default(0);
    // Width is read with GetWidthType, not GetWidth, which would first make the view lay out its
    // columns.
    c.Property<&TListColumn::GetWidthType, &TListColumn::SetWidth>("Width").Stored<&TListColumn::IsWidthStored>();
}

void TListColumn::Assign(TPersistent* Source) {
    if (auto* C = dynamic_cast<TListColumn*>(Source)) {
        // The fields are copied without their setters, so the collection hears of one change
        // instead of one for each property. The width type and the pixel width travel together, so
        // a column sized to its text keeps the measured width.
        FAlignment = C->FAlignment;
        FAutoSize = C->FAutoSize;
        FCaption = C->FCaption;
        FImageIndex = C->FImageIndex;
        FMaxWidth = C->FMaxWidth;
        FMinWidth = C->FMinWidth;
        FTag = C->FTag;
        FWidthType = C->FWidthType;
        FWidth = C->FWidth;
        Changed();
        return;
    }
    TCollectionItem::Assign(Source);
}

String TListColumn::GetDisplayName() { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

TCustomListView* TListColumn::ListView() const {
    auto* Columns = dynamic_cast<TListColumns*>(GetCollection());  // a column may live in a plain collection
    // Null for a column in a plain collection; GetWidth and SetWidth then work on the stored
    // numbers alone.
    return Columns ? Columns->Owner() : nullptr;
}

void TListColumn::Changed() { TCollectionItem::Changed(false); }

void TListColumn::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Changed();
}
void TListColumn::SetAutoSize(bool Value) {
    FAutoSize = Value;
    Changed();
}
void TListColumn::SetCaption(const String& Value) {
    FCaption = Value;
    Changed();
}
void TListColumn::SetImageIndex(Integer Value) {
    FImageIndex = Value;
    Changed();
}
void TListColumn::SetMaxWidth(Integer Value) {
    // Negative limits become 0, which SetWidth reads as no limit.
    FMaxWidth = std::max<Integer>(Value, 0);
    Changed();
}
void TListColumn::SetMinWidth(Integer Value) {
    FMinWidth = std::max<Integer>(Value, 0);
    Changed();
}

Integer TListColumn::GetWidth() {
    // The pixel width can depend on the layout, so the view brings it up to date before it is
    // read.
    if (TCustomListView* V = ListView()) V->LayoutColumns();
    return FWidth;
}

// A value of 0 or more is a width in pixels and is limited at once. The two sizing values stay in
// FWidthType, and of these only the text one is measured here.
void TListColumn::SetWidth(TWidth Value) {
    // Below the two sizing values nothing is meant: such a width is taken as 0 pixels.
    FWidthType = Value < ColumnHeaderWidth ? 0 : Value;
    // Sized to the text once, as it stands now (measuring at every change would cost the items
    // each time); a stored form measures again once it is read.
    if (TCustomListView* V = ListView(); V && FWidthType == ColumnTextWidth) FWidth = V->ContentWidth(GetIndex());
    if (FWidthType >= 0) {
        // FWidthType keeps the width asked for and FWidth the limited one: 30 with a minimum of 50
        // gives 50. The maximum is applied last and wins a conflict, so a minimum of 80 with a
        // maximum of 60 gives 60.
        FWidth = FWidthType;
        if (FMinWidth > 0) FWidth = std::max(FWidth, FMinWidth);
        if (FMaxWidth > 0) FWidth = std::min(FWidth, FMaxWidth);
    }
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TListColumns

TListColumns::TListColumns(TCustomListView* AOwner) : TCollection(TListColumn::StaticClass()), FOwner(AOwner) {}

TPersistent* TListColumns::GetOwner() { return FOwner; }

void TListColumns::Update(TCollectionItem*) {
    // A column joins while its base is made: the columns are laid out once it is whole.
    if (!FOwner) return;
    // While the base constructor runs, the new column is not yet a TListColumn and the cast fails.
    // The column's own constructor calls Changed again once it is one, and that call gets through.
    for (Integer I = 0; I < GetCount(); ++I)
        if (!dynamic_cast<TListColumn*>(TCollection::GetItems(I))) return;
    FOwner->FColumnOrder.clear();  // a new set of columns shows in its own order
    FOwner->ItemsChanged();
}

// ---------------------------------------------------------------------------------------------
// Sub-items: a string list that tells its item of every change.

class TListItemSubItems : public TStringList {
    ZEL_CLASS(TListItemSubItems, TStringList)
public:
    explicit TListItemSubItems(TListItem* AItem) : FItem(AItem) {}

protected:
    void Changed() override {
        TStringList::Changed();
        // Inside BeginUpdate and EndUpdate the item is not told of single strings. Changes made
        // here do not pass through TListItem::CanChange, so the view cannot refuse them as it can
        // a caption.
        if (GetUpdateCount() == 0 && FItem) FItem->Changed(ctText);
    }

private:
    // Not owned: the item owns this list and deletes it in its destructor.
    TListItem* FItem;
};

// ---------------------------------------------------------------------------------------------
// TListItem

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(new TListItemSubItems(this)) {}

TListItem::~TListItem() { delete FSubItems; }

void TListItem::Assign(TPersistent* Source) {
    if (auto* I = dynamic_cast<TListItem*>(Source)) {
        // Copies the content past the setters, so the view is not asked for permission. Index,
        // position and the selected and cut states stay the target's own, and FData is copied as a
        // bare pointer. The sub-item images go first, so they are in place when the sub-items
        // report their change.
        FCaption = I->FCaption;
        FImageIndex = I->FImageIndex;
        FStateIndex = I->FStateIndex;
        FOverlayIndex = I->FOverlayIndex;
        FIndent = I->FIndent;
        FData = I->FData;
        FChecked = I->FChecked;
        FSubItemImages = I->FSubItemImages;
        FSubItems->Assign(I->FSubItems);
        Changed(ctText);
        return;
    }
    TPersistent::Assign(Source);
}

TCustomListView* TListItem::GetListView() const { return FOwner ? FOwner->Owner() : nullptr; }

TPersistent* TListItem::GetOwner() { return FOwner; }

Integer TListItem::GetIndex() const {
    // A virtual list's item stands for the index it was filled for; the others keep their place.
    return FIndex;
}

HWND TListItem::GetHandle() const {
    TCustomListView* V = GetListView();
    // Gives 0 when the view has no window yet and does not create one.
    return V && V->HandleAllocated() ? V->GetHandle() : 0;
}

bool TListItem::CanChange(TItemChange Change) {
    // A virtual list's item is the owner's to fill: nobody is asked.
    TCustomListView* V = GetListView();
    // Without a view or a place in the list there is nobody to ask, so the change is allowed.
    return !V || FIndex < 0 || V->FOwnerData || V->CanChange(this, Change);
}

void TListItem::Changed(TItemChange Change) {
    // An item without a place stays silent, so it can be filled or destroyed without calling into
    // the view.
    if (TCustomListView* V = GetListView(); V && FIndex >= 0) V->ItemChanged(this, Change);
}

void TListItem::SetCaption(const String& Value) {
    // An equal value is dropped before the view is asked, so it raises no question and no notice.
    // A refused change leaves the old value without an error. The setters below follow the same
    // order: compare, ask, store, report.
    if (Value == FCaption || !CanChange(ctText)) return;
    FCaption = Value;
    Changed(ctText);
}
void TListItem::SetImageIndex(Integer Value) {
    if (Value == FImageIndex || !CanChange(ctImage)) return;
    FImageIndex = Value;
    Changed(ctImage);
}
void TListItem::SetStateIndex(Integer Value) {
    if (Value == FStateIndex || !CanChange(ctImage)) return;
    FStateIndex = Value;
    Changed(ctImage);
}
void TListItem::SetOverlayIndex(Integer Value) {
    if (Value == FOverlayIndex || !CanChange(ctImage)) return;
    FOverlayIndex = Value;
    Changed(ctImage);
}
void TListItem::SetIndent(Integer Value) {
    // The indent has no change kind of its own and is asked for and reported as ctImage, as the
    // state and overlay indexes are.
    if (Value == FIndent || !CanChange(ctImage)) return;
    FIndent = Value;
    Changed(ctImage);
}
void TListItem::SetData(void* Value) {
    if (Value == FData) return;
    FData = Value;
    // The pointer is not drawn, so the view hears of it only when the sort order depends on it.
    // The sort may move this item and change its FIndex.
    if (TCustomListView* V = GetListView(); V && FIndex >= 0 && (V->FSortType == stData || V->FSortType == stBoth))
        V->SortItems(nullptr, 0, true);
}

void TListItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    TCustomListView* V = GetListView();
    // An item outside the list skips the question and just keeps the value.
    if (V && FIndex >= 0 && !V->CanChange(this, ctState)) return;
    FChecked = Value;
    if (V && FIndex >= 0) {
        V->InvalidateItem(FIndex);
        // Goes straight to the view's Change after repainting this one item, not through
        // ItemChanged as the text and image setters do.
        V->Change(this, ctState);
    }
}

Integer TListItem::GetSubItemImages(Integer Index) const {
    if (Index < 0 || Index >= FSubItems->GetCount())
        throw EListError(Fmt(rtl::SListViewSubItemIndex, {IntToStr(Index), IntToStr(FSubItems->GetCount())}));
    // The image list may be shorter than the sub-items, and a missing entry reads as -1. With
    // three sub-items and one stored image, index 2 gives -1 while index 3 throws above.
    return static_cast<std::size_t>(Index) < FSubItemImages.size() ? FSubItemImages[static_cast<std::size_t>(Index)] : -1;
}

void TListItem::SetSubItemImages(Integer Index, Integer Value) {
    GetSubItemImages(Index);  // checks the index
    // Grows only as far as needed and fills the gap with -1: setting index 2 on an empty list
    // gives -1, -1 and the value.
    if (FSubItemImages.size() <= static_cast<std::size_t>(Index)) FSubItemImages.resize(static_cast<std::size_t>(Index) + 1, -1);
    FSubItemImages[static_cast<std::size_t>(Index)] = Value;
    Changed(ctImage);
}

// The states live in the view, which keeps a virtual list's apart from its one item.
bool TListItem::GetSelected() const {
    TCustomListView* V = GetListView();
    // The item's own FStates answers only when it has no view or no place.
    return V && FIndex >= 0 ? V->StatesOf(FIndex).Contains(isSelected) : FStates.Contains(isSelected);
}
void TListItem::SetSelected(bool Value) {
    TCustomListView* V = GetListView();
    // Selecting an item that is in no list does nothing.
    if (V && FIndex >= 0) V->SetSelectedAt(FIndex, Value);
}
bool TListItem::GetFocused() const {
    TCustomListView* V = GetListView();
    // The focus is one index in the view, so giving it to one item takes it from another without
    // touching either.
    return V && FIndex >= 0 && V->FFocusIndex == FIndex;
}
void TListItem::SetFocused(bool Value) {
    TCustomListView* V = GetListView();
    if (!V || FIndex < 0) return;
    // Clearing acts only if this item holds the focus, so it cannot take the focus from another
    // item.
    if (Value) V->SetFocusedAt(FIndex);
    else if (V->FFocusIndex == FIndex) V->SetFocusedAt(-1);
}
bool TListItem::GetCut() const {
    TCustomListView* V = GetListView();
    return V && FIndex >= 0 ? V->StatesOf(FIndex).Contains(isCut) : FStates.Contains(isCut);
}
void TListItem::SetCut(bool Value) {
    TCustomListView* V = GetListView();
    if (!V || FIndex < 0) return;
    // The whole set is read, changed and written back, so the index's other states survive.
    TItemStates S = V->StatesOf(FIndex);
    if (Value) S.Include(isCut);
    else S.Exclude(isCut);
    V->SetItemStates(FIndex, S);
}
bool TListItem::GetDropTarget() const {
    TCustomListView* V = GetListView();
    return V && FIndex >= 0 && V->FDropIndex == FIndex;
}
void TListItem::SetDropTarget(bool Value) {
    TCustomListView* V = GetListView();
    if (!V || FIndex < 0) return;
    // The view holds a single drop index, handled like the focus: clearing it from an item that is
    // not the target has no effect.
    if (Value) V->SetDropTarget(this);
    else if (V->FDropIndex == FIndex) V->SetDropTarget(nullptr);
}

TPoint TListItem::GetPosition() {
    TCustomListView* V = GetListView();
    // Asks the view for a placed item; the stored point serves the others.
    return V && FIndex >= 0 ? V->PositionOf(FIndex) : FPosition;
}

void TListItem::SetPosition(const TPoint& Value) {
    TCustomListView* V = GetListView();
    if (!V || FIndex < 0 || V->FOwnerData) {
        FPosition = Value;
        return;
    }
    // Positions are the view's in the icon views; the report and list views place by order.
    V->InvalidateItem(FIndex);
    // The view's origin is added, so the stored place does not move when the view scrolls. With an
    // origin of (0, 100), the value (10, 20) is stored as (10, 120).
    FPosition = {Value.X + V->GetViewOrigin().X, Value.Y + V->GetViewOrigin().Y};
    // The call before the move repaints the old place and this one the new; both are needed.
    V->InvalidateItem(FIndex);
    V->UpdateScrollBars();
}

TRect TListItem::DisplayRect(TDisplayCode Code) {
    TCustomListView* V = GetListView();
    // An item without a view or a place has an empty rectangle.
    return V && FIndex >= 0 ? V->ItemPart(FIndex, Code) : TRect{};
}

void TListItem::MakeVisible(bool PartialOK) {
    if (TCustomListView* V = GetListView(); V && FIndex >= 0) V->MakeIndexVisible(FIndex, PartialOK);
}

void TListItem::Update() {
    if (TCustomListView* V = GetListView(); V && FIndex >= 0) V->InvalidateItem(FIndex);
}

bool TListItem::EditCaption() {
    TCustomListView* V = GetListView();
    return V && FIndex >= 0 && V->BeginLabelEdit(FIndex);
}

void TListItem::CancelEdit() {
    // The test for a negative index keeps an item that is in no list from ending an edit by
    // matching a negative FEditIndex.
    if (TCustomListView* V = GetListView(); V && V->FEditIndex == FIndex && FIndex >= 0) V->EndLabelEdit(false);
}

void TListItem::Delete() {
    // This destroys the item itself, so the caller must not touch it afterwards.
    if (FOwner && FIndex >= 0) FOwner->Delete(FIndex);
}

Integer TListItem::WorkArea() {
    TCustomListView* V = GetListView();
    if (!V || FIndex < 0) return -1;
    // The areas are in view coordinates, as an icon's place is.
    const TPoint P = V->FOwnerData ? V->GridPosition(FIndex) : FPosition;
    // The first area that holds the point wins where areas overlap. PtInRect leaves out the right
    // and bottom edges, so a point on the line between two touching areas belongs to the later
    // one.
    for (Integer I = 0; I < V->FWorkAreas->GetCount(); ++I)
        if (PtInRect(V->FWorkAreas->GetItems(I)->GetRect(), P)) return I;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// TListItems

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}

TPersistent* TListItems::GetOwner() { return FOwner; }

TListItems::~TListItems() {
    // Frees the items directly, without the view calls that Delete makes, because the whole list
    // is going.
    for (TListItem* Item : FItems) delete Item;
}

Integer TListItems::GetCount() const { return FOwner && FOwner->FOwnerData ? FVirtualCount : static_cast<Integer>(FItems.size()); }

void TListItems::SetCount(Integer Value) {
    // An ordinary list accepts its present count and throws for another, as its count follows from
    // its items. A virtual list goes on even with an equal count, which refreshes the view.
    if (Value == GetCount() && (!FOwner || !FOwner->FOwnerData)) return;
    if (!FOwner || !FOwner->FOwnerData) throw EInvalidOperation(Fmt(rtl::SListViewCountNotVirtual, {FOwner ? NameOf(FOwner) : String("TListItems")}));
    // The range is checked before a field changes, so a refused count leaves the list as it was.
    if (Value < 0 || Value > MaxVirtualCount)
        throw EInvalidOperation(Fmt(rtl::SListViewCountRange, {IntToStr(Value), NameOf(FOwner), IntToStr(MaxVirtualCount)}));
    FVirtualCount = Value;
    // States of the indexes that went go with them.
    FOwner->FVirtualSelected.EraseFrom(Value);
    FOwner->FVirtualCut.EraseFrom(Value);
    // The single indexes are dropped in the same way: shrinking from 100 to 50 resets a focus at
    // 60 to -1 and keeps one at 40.
    if (FOwner->FFocusIndex >= Value) FOwner->FFocusIndex = -1;
    if (FOwner->FAnchor >= Value) FOwner->FAnchor = -1;
    if (FOwner->FDropIndex >= Value) FOwner->FDropIndex = -1;
    FOwner->ItemsChanged();
}

HWND TListItems::GetHandle() const { return FOwner && FOwner->HandleAllocated() ? FOwner->GetHandle() : 0; }

void TListItems::CheckIndex(Integer Index) const {
    // Uses GetCount, so in a virtual list the limit is the virtual count and not the size of
    // FItems.
    if (Index < 0 || Index >= GetCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
}

TListItem* TListItems::GetItem(Integer Index) {
    CheckIndex(Index);
    // The view supplies the item, since Insert refuses to store one in a virtual list.
    return FOwner->ItemOf(Index);
}

// Copies the content of Value into the item already there; Value stays the caller's.
void TListItems::SetItem(Integer Index, TListItem* Value) { GetItem(Index)->Assign(Value); }

void TListItems::Renumber(std::size_t From) {
    // Restores the rule that an item's FIndex is its place in FItems. Items before From have not
    // moved: an insert at 2 into five items renumbers 2 to 5.
    for (std::size_t I = From; I < FItems.size(); ++I) FItems[I]->FIndex = static_cast<Integer>(I);
}

TListItem* TListItems::Add() { return Insert(static_cast<Integer>(FItems.size())); }

TListItem* TListItems::Insert(Integer Index) {
    if (FOwner && FOwner->FOwnerData) throw EInvalidOperation(Fmt(rtl::SListViewNotVirtual, {"Insert", NameOf(FOwner)}));
    // An index equal to the size is allowed and appends, which is how Add works.
    if (Index < 0 || Index > static_cast<Integer>(FItems.size())) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    auto* Item = new TListItem(this);
    FItems.insert(FItems.begin() + Index, Item);
    // The numbers must be right before ItemAdded, because the view finds items by index. The list
    // owns the new item, and the caller gets a pointer to fill it through.
    Renumber(static_cast<std::size_t>(Index));
    if (FOwner) FOwner->ItemAdded(Item);
    return Item;
}

void TListItems::Delete(Integer Index) {
    if (FOwner && FOwner->FOwnerData) throw EInvalidOperation(Fmt(rtl::SListViewNotVirtual, {"Delete", NameOf(FOwner)}));
    CheckIndex(Index);
    TListItem* Item = FItems[static_cast<std::size_t>(Index)];
    // The view is told while the item is still in place and its index still holds.
    if (FOwner) FOwner->ItemRemoving(Item);
    FItems.erase(FItems.begin() + Index);
    Renumber(static_cast<std::size_t>(Index));
    // Cuts the item off from the view before it is destroyed, so nothing done on the way can
    // report under an index that now belongs to the next item.
    Item->FIndex = -1;
    delete Item;
    if (FOwner) FOwner->ItemsChanged();
}

void TListItems::Clear() {
    if (FOwner && FOwner->FOwnerData) {
        // A virtual list has no items to delete; a count of 0 also drops the states, focus and
        // anchor kept by index.
        SetCount(0);
        return;
    }
    // Items go from the last to the first, so no other item moves or needs a new number. The
    // bracket adds one refresh at the end.
    BeginUpdate();
    try {
        while (!FItems.empty()) Delete(static_cast<Integer>(FItems.size()) - 1);
    } catch (...) {
        // Without this a failed delete would leave the update count raised, and later batches
        // would never reach 0 and refresh the view.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

void TListItems::EndUpdate() {
    // Batches nest and only the outermost end refreshes. An EndUpdate without a BeginUpdate is
    // ignored, so the count does not go below 0.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner) FOwner->ItemsChanged();
}

Integer TListItems::IndexOf(TListItem* Value) const {
    // Every item knows its place, so this costs no search.
    if (!Value || Value->FOwner != this || Value->FIndex < 0 || Value->FIndex >= static_cast<Integer>(FItems.size()) ||
        FItems[static_cast<std::size_t>(Value->FIndex)] != Value)
        return -1;
    // The place is trusted only after the item in that slot proves to be Value itself. An item of
    // another list, or one the view keeps outside FItems, gives -1. Value is read, so it must
    // still exist.
    return Value->FIndex;
}

void TListItems::Assign(TPersistent* Source) {
    auto* Other = dynamic_cast<TListItems*>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    // Clearing the target would otherwise destroy the source.
    if (Other == this) return;
    BeginUpdate();
    try {
        Clear();
        // The item joins the list before it is filled, so its Assign can report to the view. Clear
        // opens a batch of its own inside this one.
        for (Integer I = 0; I < Other->GetCount(); ++I) Add()->Assign(Other->GetItem(I));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TListItems::DefineProperties(TFiler* Filer) {
    TPersistent::DefineProperties(Filer);
    // This decides only about writing. Reading is offered in each case, so an empty list can still
    // load its data.
    const bool HasItems = FOwner && !FOwner->FOwnerData && !FItems.empty();
    Filer->DefineBinaryProperty("Data", TStreamProc::Bind<&TListItems::ReadData>(this),
                                TStreamProc::Bind<&TListItems::WriteData>(this), HasItems);
}

// The stored form: the item count, then for each item its image, state image, overlay and indent,
// its caption, its sub-items and their images (each text a 4-byte length and its bytes).
namespace {
// Writes the number's bytes as they lie in memory, four of them, which is what Int reads back.
void WriteInt(TStream* S, Integer V) { S->WriteBuffer(&V, sizeof V); }
void WriteText(TStream* S, const String& T) {
    // The length counts bytes and no terminator follows. An empty text is just the length 0.
    WriteInt(S, static_cast<Integer>(T.size()));
    if (!T.empty()) S->WriteBuffer(T.data(), static_cast<Integer>(T.size()));
}

// Reads what the stream holds, refusing counts and lengths the rest of the stream cannot hold.
struct TItemReader {
    TStream* S;
    String Owner;
    Integer Left() { return S->GetSize() - S->GetPosition(); }
    [[noreturn]] void Fail(const String& Why) { throw EReadError(Fmt(rtl::SListViewItemData, {Owner, Why})); }
    Integer Int() {
        // Checked before the read, so short data ends in the reader's own error, which names the
        // list.
        if (Left() < 4) Fail("the data ends early");
        Integer V = 0;
        S->ReadBuffer(&V, sizeof V);
        return V;
    }
    // Min is the least number of bytes one entry takes. With 100 bytes left and a Min of 24 at
    // most 4 entries are accepted. Dividing the rest, rather than multiplying the count, cannot
    // overflow.
    Integer Count(Integer Min) {
        const Integer N = Int();
        if (N < 0 || (Min > 0 && N > Left() / Min)) Fail("a count of " + IntToStr(N) + " does not fit the data");
        return N;
    }
    String Text() {
        const Integer N = Count(1);
        // The length has been checked against the stream by now, so a wild value cannot ask for a
        // huge string.
        String T(static_cast<std::size_t>(N), '\0');
        if (N > 0) S->ReadBuffer(T.data(), N);
        return T;
    }
};
struct TStoredItem {
    // One item as read, held apart from the list until the whole stream has been understood.
    Integer Image, State, Overlay, Indent;
    String Caption;
    std::vector<String> SubItems;
    std::vector<Integer> SubImages;
};
}  // namespace

void TListItems::WriteData(TStream* Stream) {
    // The order of the writes here is the format: ReadData must take the same fields in the same
    // order, and a new field changes the smallest sizes it checks with.
    WriteInt(Stream, static_cast<Integer>(FItems.size()));
    for (TListItem* Item : FItems) {
        WriteInt(Stream, Item->FImageIndex);
        WriteInt(Stream, Item->FStateIndex);
        WriteInt(Stream, Item->FOverlayIndex);
        WriteInt(Stream, Item->FIndent);
        WriteText(Stream, Item->FCaption);
        const Integer Subs = Item->FSubItems->GetCount();
        WriteInt(Stream, Subs);
        for (Integer I = 0; I < Subs; ++I) WriteText(Stream, Item->FSubItems->GetStrings(I));
        // Goes through GetSubItemImages, which gives -1 for missing entries, so there are as many
        // images as sub-items and no count of their own is needed.
        for (Integer I = 0; I < Subs; ++I) WriteInt(Stream, Item->GetSubItemImages(I));
    }
}

void TListItems::ReadData(TStream* Stream) {
    // Everything is read before the items change, so bad data leaves them as they were.
    TItemReader R{Stream, FOwner ? NameOf(FOwner) : String("TListItems")};
    // An item takes at least 24 bytes: four numbers, the caption's length and the sub-item count,
    // 6 * 4. A caption of two letters and no sub-items makes 26.
    std::vector<TStoredItem> Read(static_cast<std::size_t>(R.Count(24)));
    for (TStoredItem& I : Read) {
        I.Image = R.Int();
        I.State = R.Int();
        I.Overlay = R.Int();
        I.Indent = R.Int();
        I.Caption = R.Text();
        // A sub-item takes at least 8 bytes, 4 for its text length and 4 for its image.
        I.SubItems.resize(static_cast<std::size_t>(R.Count(8)));
        for (String& Sub : I.SubItems) Sub = R.Text();
        I.SubImages.resize(I.SubItems.size());
        for (Integer& Image : I.SubImages) Image = R.Int();
    }
    if (FOwner && FOwner->FOwnerData) return;  // a virtual list keeps no items
    // Reset by hand, because the captions below go straight into the fields and the view gets no
    // ItemChanged for them.
    if (FOwner) FOwner->FWidestCaption = -1;
    BeginUpdate();
    try {
        Clear();
        for (const TStoredItem& I : Read) {
            TListItem* Item = Add();
            // The fields are set past the setters: stored data is not put to the view for
            // approval, and the refresh at the end shows it.
            Item->FImageIndex = I.Image;
            Item->FStateIndex = I.State;
            Item->FOverlayIndex = I.Overlay;
            Item->FIndent = I.Indent;
            Item->FCaption = I.Caption;
            // Holds back the sub-items' notices while they are filled.
            Item->FSubItems->BeginUpdate();
            for (const String& Sub : I.SubItems) Item->FSubItems->Add(Sub);
            Item->FSubItems->EndUpdate();
            Item->FSubItemImages = I.SubImages;
        }
    } catch (...) {
        // Closes the batch on failure too, so the view still refreshes with the items added so
        // far.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Work areas

void TWorkArea::Publish(TClassBuilder<TWorkArea>&) {}

void TWorkArea::Assign(TPersistent* Source) {
    if (auto* W = dynamic_cast<TWorkArea*>(Source)) {
        FRect = W->FRect;
        FColor = W->FColor;
        // The base setter is called because the class's own would report a change, and the next
        // line already does so for the whole copy.
        TCollectionItem::SetDisplayName(W->GetDisplayName());
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

String TWorkArea::GetDisplayName() { return TCollectionItem::GetDisplayName(); }
void TWorkArea::SetDisplayName(const String& Value) {
    TCollectionItem::SetDisplayName(Value);
    Changed(false);
}
void TWorkArea::SetRect(const TRect& Value) {
    FRect = Value;
    // Reaches the view through TWorkAreas::Update, as the name and colour changes do.
    Changed(false);
}
void TWorkArea::SetColor(TColor Value) {
    FColor = Value;
    Changed(false);
}

void TWorkAreas::Update(TCollectionItem*) {
    // An owner that is not a list view is passed over.
    if (auto* V = dynamic_cast<TCustomListView*>(Owner())) V->WorkAreasChanged();
}

// ---------------------------------------------------------------------------------------------
// Icon options

void TIconOptions::Publish(TClassBuilder<TIconOptions>& c) {
    c.Property<&TIconOptions::GetArrangement, &TIconOptions::SetArrangement>("Arrangement").Default(iaTop);
    c.Property<&TIconOptions::GetAutoArrange, &TIconOptions::SetAutoArrange>("AutoArrange").Default(false);
    c.Property<&TIconOptions::GetWrapText, &TIconOptions::SetWrapText>("WrapText").Default(true);
}

void TIconOptions::Assign(TPersistent* Source) {
    if (auto* O = dynamic_cast<TIconOptions*>(Source)) {
        // The options are copied, but FListView is not: the target keeps serving its own view.
        FArrangement = O->FArrangement;
        FAutoArrange = O->FAutoArrange;
        FWrapText = O->FWrapText;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TIconOptions::GetOwner() { return FListView; }

void TIconOptions::Changed() {
    if (!FListView) return;
    // The icons are placed first, so the refresh that follows works with their new positions. With
    // no view the options are only stored.
    if (FAutoArrange) FListView->Arrange(arDefault);
    FListView->ItemsChanged();
}

void TIconOptions::SetArrangement(TIconArrangement Value) {
    FArrangement = Value;
    Changed();
}
void TIconOptions::SetAutoArrange(bool Value) {
    // Turning this on arranges the icons at once; turning it off leaves them where they are.
    FAutoArrange = Value;
    Changed();
}
void TIconOptions::SetWrapText(bool Value) {
    // With auto-arrange on, this also places the icons again.
    FWrapText = Value;
    Changed();
}
