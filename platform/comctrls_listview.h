// List views: items with sub-items shown as large icons, small icons, a list or a report with a
// header of columns. Items are persistent objects kept by the view (or, with OwnerData, one item
// filled on demand for any index of a virtual list); columns and work areas are collections.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/comctrls_common.h"
#include "platform/forms.h"
#include "platform/imglist.h"
#include "platform/menus.h"
#include "platform/stringlist.h"
#include "platform/collections.h"

class TCustomListView;
class TListItem;
class TListItems;
class TListColumn;
class TItemTip;
class TLabelEditor;

ZEL_ENUM(TViewStyle, Byte, vsIcon, vsSmallIcon, vsList, vsReport)
ZEL_ENUM(TIconArrangement, Byte, iaTop, iaLeft)
ZEL_ENUM(TListArrangement, Byte, arAlignBottom, arAlignLeft, arAlignRight, arAlignTop, arDefault, arSnapToGrid)
ZEL_ENUM(TItemState, Byte, isNone, isCut, isDropHilited, isFocused, isSelected, isActivating)
using TItemStates = TSet<TItemState, Byte>;
ZEL_ENUM(TItemChange, Byte, ctText, ctImage, ctState)
ZEL_ENUM(TSearchDirection, Byte, sdLeft, sdRight, sdAbove, sdBelow, sdAll)
ZEL_ENUM(TItemFind, Byte, ifData, ifPartialString, ifExactString, ifNearest)
ZEL_ENUM(TDisplayCode, Byte, drBounds, drIcon, drLabel, drSelectBounds)
ZEL_ENUM(TListHotTrackStyle, Byte, htHandPoint, htUnderlineCold, htUnderlineHot)
using TListHotTrackStyles = TSet<TListHotTrackStyle, Byte>;

// A column's width: a number of pixels, or one of these, which size it to its contents.
using TWidth = Integer;
inline constexpr TWidth ColumnTextWidth = -1;    // the widest text of the column
inline constexpr TWidth ColumnHeaderWidth = -2;  // the header's caption (the last column: the rest)

using TLVCustomDrawEvent = TClosure<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawEvent =
    TClosure<void(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    TClosure<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawItemEvent = TClosure<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                                     TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = TClosure<void(TCustomListView* Sender, TListItem* Item, Integer SubItem,
                                                TCustomDrawState State, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawSubItemEvent = TClosure<void(TCustomListView* Sender, TListItem* Item, Integer SubItem,
                                                        TCustomDrawState State, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVChangeEvent = TClosure<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent = TClosure<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVColumnClickEvent = TClosure<void(TObject* Sender, TListColumn* Column)>;
using TLVColumnRClickEvent = TClosure<void(TObject* Sender, TListColumn* Column, TPoint Point)>;
using TLVCompareEvent = TClosure<void(TObject* Sender, TListItem* Item1, TListItem* Item2, Integer Data, Integer& Compare)>;
using TLVOwnerDataEvent = TClosure<void(TObject* Sender, TListItem* Item)>;
using TLVOwnerDataFindEvent =
    TClosure<void(TObject* Sender, TItemFind Find, const String& FindString, const TPoint& FindPosition, void* FindData,
                  Integer StartIndex, TSearchDirection Direction, bool Wrap, Integer& Index)>;
using TLVOwnerDataHintEvent = TClosure<void(TObject* Sender, Integer StartIndex, Integer EndIndex)>;
using TLVOwnerDataStateChangeEvent =
    TClosure<void(TObject* Sender, Integer StartIndex, Integer EndIndex, TItemStates OldState, TItemStates NewState)>;
using TLVDeletedEvent = TClosure<void(TObject* Sender, TListItem* Item)>;
using TLVDrawItemEvent = TClosure<void(TCustomListView* Sender, TListItem* Item, TRect Rect, TOwnerDrawState State)>;
using TLVEditedEvent = TClosure<void(TObject* Sender, TListItem* Item, String& S)>;
using TLVEditingEvent = TClosure<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVInfoTipEvent = TClosure<void(TObject* Sender, TListItem* Item, String& InfoTip)>;
using TLVSubItemImageEvent = TClosure<void(TObject* Sender, TListItem* Item, Integer SubItem, Integer& ImageIndex)>;
using TLVSelectItemEvent = TClosure<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVCompare = Integer (*)(TListItem* Item1, TListItem* Item2, Integer Data);

// Sets of indexes kept as disjoint runs, so a selection of a whole virtual list costs one entry.
class TIndexRanges {
public:
    bool Contains(Integer Index) const;
    void Insert(Integer First, Integer Last);
    void Erase(Integer First, Integer Last);
    void EraseFrom(Integer First) { Erase(First, MaxIndex); }
    void Clear() noexcept { FRuns.clear(); }
    bool Empty() const noexcept { return FRuns.empty(); }
    Integer Count() const;
    // The first index at or after From in the set; -1 for none.
    Integer Next(Integer From) const;
    const std::map<Integer, Integer>& Runs() const noexcept { return FRuns; }

private:
    static constexpr Integer MaxIndex = 0x7FFFFFFF;
    std::map<Integer, Integer> FRuns;  // first -> last, inclusive
};

// ---------------------------------------------------------------------------------------------
// Columns of the report view.

class TListColumn : public TCollectionItem {
    ZEL_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* Collection);
    static void Publish(TClassBuilder<TListColumn>& c);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() override;

    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Auto-sized columns share the width the others leave.
    bool GetAutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(bool Value);
    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value);
    Integer GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer Value);
    // 0: no limit.
    Integer GetMaxWidth() const noexcept { return FMaxWidth; }
    void SetMaxWidth(Integer Value);
    Integer GetMinWidth() const noexcept { return FMinWidth; }
    void SetMinWidth(Integer Value);
    Integer GetTag() const noexcept { return FTag; }
    void SetTag(Integer Value) noexcept { FTag = Value; }
    // The width in pixels; ColumnTextWidth or ColumnHeaderWidth size the column to its contents.
    Integer GetWidth();
    void SetWidth(TWidth Value);
    // The width as it was set: pixels, or one of the two sizing values. ColumnTextWidth measures
    // the column's texts when it is set (and when a stored form has been read).
    TWidth GetWidthType() const noexcept { return FWidthType; }

private:
    friend class TCustomListView;
    TCustomListView* ListView() const;
    bool IsWidthStored() const { return FWidthType != 50; }
    void Changed();
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = false;
    String FCaption;
    Integer FImageIndex = -1;
    Integer FMaxWidth = 0;
    Integer FMinWidth = 0;
    Integer FTag = 0;
    TWidth FWidthType = 50;
    Integer FWidth = 50;  // in pixels, as laid out
};

class TListColumns : public TCollection {
    ZEL_CLASS(TListColumns, TCollection)
public:
    explicit TListColumns(TCustomListView* AOwner);
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    TCustomListView* Owner() const noexcept { return FOwner; }
    TListColumn* GetItems(Integer Index) const { return static_cast<TListColumn*>(TCollection::GetItems(Index)); }
    void SetItems(Integer Index, TListColumn* Value) { TCollection::SetItems(Index, Value); }

protected:
    TPersistent* GetOwner() override;
    void Update(TCollectionItem* Item) override;

private:
    TCustomListView* FOwner;
};

// ---------------------------------------------------------------------------------------------
// Items

class TListItem : public TPersistent {
    ZEL_CLASS(TListItem, TPersistent)
public:
    explicit TListItem(TListItems* AOwner);
    ~TListItem() override;
    void Assign(TPersistent* Source) override;

    void CancelEdit();
    // Removes the item from its list view and frees it.
    void Delete();
    // The item's rectangle of the kind asked for, in client coordinates.
    TRect DisplayRect(TDisplayCode Code);
    // Starts editing the caption in place (asking OnEditing); false when refused.
    bool EditCaption();
    TPoint GetPosition();
    void SetPosition(const TPoint& Value);
    void MakeVisible(bool PartialOK);
    // Repaints the item.
    void Update();
    // The work area the item lies in; -1 outside every one.
    Integer WorkArea();

    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value);
    bool GetChecked() const noexcept { return FChecked; }
    void SetChecked(bool Value);
    bool GetCut() const;
    void SetCut(bool Value);
    void* GetData() const noexcept { return FData; }
    void SetData(void* Value);
    bool GetDropTarget() const;
    void SetDropTarget(bool Value);
    bool GetFocused() const;
    void SetFocused(bool Value);
    HWND GetHandle() const;
    Integer GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer Value);
    Integer GetIndent() const noexcept { return FIndent; }
    void SetIndent(Integer Value);
    Integer GetIndex() const;
    Integer GetLeft() { return GetPosition().X; }
    void SetLeft(Integer Value) { SetPosition({Value, GetTop()}); }
    Integer GetTop() { return GetPosition().Y; }
    void SetTop(Integer Value) { SetPosition({GetLeft(), Value}); }
    TCustomListView* GetListView() const;
    TListItems* Owner() const noexcept { return FOwner; }
    Integer GetOverlayIndex() const noexcept { return FOverlayIndex; }
    void SetOverlayIndex(Integer Value);
    bool GetSelected() const;
    void SetSelected(bool Value);
    Integer GetStateIndex() const noexcept { return FStateIndex; }
    void SetStateIndex(Integer Value);
    // A live list: every change shows at once.
    TStrings* GetSubItems() const noexcept { return FSubItems; }
    void SetSubItems(TStrings* Value) {
        if (Value != FSubItems) FSubItems->Assign(Value);
    }
    // The image of sub-item Index (-1: none); an index outside the sub-items raises.
    Integer GetSubItemImages(Integer Index) const;
    void SetSubItemImages(Integer Index, Integer Value);

protected:
    TPersistent* GetOwner() override;

private:
    friend class TCustomListView;
    friend class TListItems;
    friend class TListItemSubItems;
    // Asks OnChanging of the view (none for a virtual list's item); Changed tells OnChange.
    bool CanChange(TItemChange Change);
    void Changed(TItemChange Change);
    TListItems* FOwner;
    String FCaption;
    Integer FImageIndex = -1;
    Integer FStateIndex = -1;
    Integer FOverlayIndex = -1;
    Integer FIndent = 0;
    void* FData = nullptr;
    bool FChecked = false;
    TItemStates FStates;
    TPoint FPosition{};  // in the icon views, relative to the view's origin
    Integer FIndex = -1;  // kept by the items (a virtual list's item: the index it was filled for)
    TStrings* FSubItems;
    std::vector<Integer> FSubItemImages;
};

// The items of a list view: persistent objects of its own, not a collection. In a virtual list
// (OwnerData) Count is the number of items the owner has, and Item[I] is one reused item that
// OnData fills for I.
class TListItems : public TPersistent {
    ZEL_CLASS(TListItems, TPersistent)
public:
    explicit TListItems(TCustomListView* AOwner);
    ~TListItems() override;
    void Assign(TPersistent* Source) override;

    TListItem* Add();
    TListItem* Insert(Integer Index);
    void Delete(Integer Index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    Integer IndexOf(TListItem* Value) const;

    Integer GetCount() const;
    // Only a virtual list's count can be set (up to MaxVirtualCount), else EInvalidOperation; the
    // count a list already has changes nothing.
    void SetCount(Integer Value);
    HWND GetHandle() const;
    TListItem* GetItem(Integer Index);
    void SetItem(Integer Index, TListItem* Value);
    TCustomListView* Owner() const noexcept { return FOwner; }

    static constexpr Integer MaxVirtualCount = 100'000'000;

protected:
    void DefineProperties(TFiler* Filer) override;
    TPersistent* GetOwner() override;

private:
    friend class TCustomListView;
    friend class TListItem;
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);
    void Renumber(std::size_t From);
    void CheckIndex(Integer Index) const;
    TCustomListView* FOwner;
    std::vector<TListItem*> FItems;
    Integer FVirtualCount = 0;
    std::unique_ptr<TListItem> FTempItem;  // the virtual list's one item
    Integer FUpdateCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Work areas and icon options

class TWorkArea : public TCollectionItem {
    ZEL_CLASS(TWorkArea, TCollectionItem)
public:
    explicit TWorkArea(TCollection* Collection) : TCollectionItem(Collection) {}
    static void Publish(TClassBuilder<TWorkArea>& c);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() override;
    void SetDisplayName(const String& Value) override;

    const TRect& GetRect() const noexcept { return FRect; }
    void SetRect(const TRect& Value);
    TColor GetColor() const noexcept { return FColor; }
    void SetColor(TColor Value);

private:
    TRect FRect{};
    TColor FColor = clWindowText;
};

class TWorkAreas : public TOwnedCollection {
    ZEL_CLASS(TWorkAreas, TOwnedCollection)
public:
    explicit TWorkAreas(TPersistent* AOwner) : TOwnedCollection(AOwner, TWorkArea::StaticClass()) {}
    TWorkArea* Add() { return static_cast<TWorkArea*>(TCollection::Add()); }
    TWorkArea* Insert(Integer Index) { return static_cast<TWorkArea*>(TCollection::Insert(Index)); }
    void Delete(Integer Index) { TCollection::Delete(Index); }
    TWorkArea* GetItems(Integer Index) const { return static_cast<TWorkArea*>(TCollection::GetItems(Index)); }
    void SetItems(Integer Index, TWorkArea* Value) { TCollection::SetItems(Index, Value); }

protected:
    void Update(TCollectionItem* Item) override;
};

class TIconOptions : public TPersistent {
    ZEL_CLASS(TIconOptions, TPersistent)
public:
    explicit TIconOptions(TCustomListView* AOwner) : FListView(AOwner) {}
    static void Publish(TClassBuilder<TIconOptions>& c);
    void Assign(TPersistent* Source) override;

    TIconArrangement GetArrangement() const noexcept { return FArrangement; }
    void SetArrangement(TIconArrangement Value);
    bool GetAutoArrange() const noexcept { return FAutoArrange; }
    void SetAutoArrange(bool Value);
    bool GetWrapText() const noexcept { return FWrapText; }
    void SetWrapText(bool Value);

protected:
    TPersistent* GetOwner() override;

private:
    void Changed();
    TCustomListView* FListView;
    TIconArrangement FArrangement = iaTop;
    bool FAutoArrange = false;
    bool FWrapText = true;
};

// ---------------------------------------------------------------------------------------------
// The list view

class TCustomListView : public TWinControl {
    ZEL_CLASS(TCustomListView, TWinControl)
public:
    explicit TCustomListView(TComponent* AOwner);
    ~TCustomListView() override;
    static void Publish(TClassBuilder<TCustomListView>& c);
    void DefaultHandler(TMessage& Message) override;

    // Sorts by caption (OnCompare when assigned); false when there is nothing to sort.
    bool AlphaSort();
    // Sorts with SortProc (nil: OnCompare, else by caption), Data handed to each comparison.
    bool CustomSort(TLVCompare SortProc, Integer Data);
    // Places the items of the icon views on the grid (arDefault, arAlignTop, arAlignLeft) or on
    // the grid nearest where they stand (arSnapToGrid).
    void Arrange(TListArrangement Code);
    // The first item from StartIndex (after it unless Inclusive) whose caption is Value (or starts
    // with it, Partial), round to the start with Wrap; nil for none.
    TListItem* FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap);
    TListItem* FindData(Integer StartIndex, void* Value, bool Inclusive, bool Wrap);
    THitTests GetHitTestInfoAt(Integer X, Integer Y);
    TListItem* GetItemAt(Integer X, Integer Y);
    // The item nearest Point in Direction (sdAll: any direction).
    TListItem* GetNearestItem(const TPoint& Point, TSearchDirection Direction);
    // The next item from StartItem (nil: from the start) in Direction that has all States.
    TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States);
    // What the user has typed for the incremental search.
    String GetSearchString() const { return FSearch; }
    bool IsEditing() const;
    void Scroll(Integer DX, Integer DY);
    // The width of S in the view's font, with the margins an item's label has.
    Integer StringWidth(const String& S);
    // Repaints the items (a virtual list asks OnData for them afresh).
    void UpdateItems(Integer FirstIndex, Integer LastIndex);

    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    bool GetCheckboxes() const noexcept { return FCheckboxes; }
    void SetCheckboxes(bool Value);
    TListColumn* GetColumn(Integer Index) const { return FColumns->GetItems(Index); }
    TListItem* GetDropTarget();
    void SetDropTarget(TListItem* Value);
    bool GetFlatScrollBars() const noexcept { return FFlatScrollBars; }
    void SetFlatScrollBars(bool Value);
    bool GetFullDrag() const noexcept { return FFullDrag; }
    void SetFullDrag(bool Value) noexcept { FFullDrag = Value; }
    bool GetGridLines() const noexcept { return FGridLines; }
    void SetGridLines(bool Value);
    bool GetHotTrack() const noexcept { return FHotTrack; }
    void SetHotTrack(bool Value);
    TListHotTrackStyles GetHotTrackStyles() const noexcept { return FHotTrackStyles; }
    void SetHotTrackStyles(TListHotTrackStyles Value);
    TListItem* GetItemFocused();
    void SetItemFocused(TListItem* Value);
    bool GetRowSelect() const noexcept { return FRowSelect; }
    void SetRowSelect(bool Value);
    Integer GetSelCount() const;
    // The first selected item; setting it selects that one only (nil: none).
    TListItem* GetSelected();
    void SetSelected(TListItem* Value);
    // The first item showing (report and list views; nil in the icon views).
    TListItem* GetTopItem();
    // The scroll offset of the view in pixels.
    TPoint GetViewOrigin() const;
    // The rows a page of the report or list view shows whole; the items that show in the icon views.
    Integer GetVisibleRowCount();
    // What the items cover, in client coordinates.
    TRect GetBoundingRect();
    TWorkAreas* GetWorkAreas() const noexcept { return FWorkAreas; }

    // Protected in the library's sense (the ready class publishes them).
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TListColumns* GetColumns() const noexcept { return FColumns; }
    void SetColumns(TListColumns* Value) {
        if (Value != FColumns) FColumns->Assign(Value);
    }
    bool GetColumnClick() const noexcept { return FColumnClick; }
    void SetColumnClick(bool Value) noexcept { FColumnClick = Value; }
    bool GetReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
    bool GetHideSelection() const noexcept { return FHideSelection; }
    void SetHideSelection(bool Value);
    TIconOptions* GetIconOptions() const noexcept { return FIconOptions; }
    void SetIconOptions(TIconOptions* Value) {
        if (Value != FIconOptions) FIconOptions->Assign(Value);
    }
    TListItems* GetItems() const noexcept { return FItems; }
    void SetItems(TListItems* Value) { FItems->Assign(Value); }
    // How many items the view makes room for at a time.
    Integer GetAllocBy() const noexcept { return FAllocBy; }
    void SetAllocBy(Integer Value);
    // Milliseconds the mouse rests on an item before it is tracked (-1: the default).
    Integer GetHoverTime() const noexcept { return FHoverTime; }
    void SetHoverTime(Integer Value) noexcept { FHoverTime = Value; }
    TCustomImageList* GetLargeImages() const noexcept { return FLargeImages; }
    void SetLargeImages(TCustomImageList* Value);
    bool GetMultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool GetOwnerData() const noexcept { return FOwnerData; }
    void SetOwnerData(bool Value);
    bool GetOwnerDraw() const noexcept { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    bool GetShowColumnHeaders() const noexcept { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool Value);
    bool GetShowWorkAreas() const noexcept { return FShowWorkAreas; }
    void SetShowWorkAreas(bool Value);
    TCustomImageList* GetSmallImages() const noexcept { return FSmallImages; }
    void SetSmallImages(TCustomImageList* Value);
    TSortType GetSortType() const noexcept { return FSortType; }
    void SetSortType(TSortType Value);
    TCustomImageList* GetStateImages() const noexcept { return FStateImages; }
    void SetStateImages(TCustomImageList* Value);
    TViewStyle GetViewStyle() const noexcept { return FViewStyle; }
    void SetViewStyle(TViewStyle Value);

#define ZEL_LV_EVENT(Type, Name)                                            \
    Type GetOn##Name() const noexcept { return FOn##Name; }                 \
    void SetOn##Name(Type Value) noexcept { FOn##Name = Value; }
    ZEL_LV_EVENT(TLVAdvancedCustomDrawEvent, AdvancedCustomDraw)
    ZEL_LV_EVENT(TLVAdvancedCustomDrawItemEvent, AdvancedCustomDrawItem)
    ZEL_LV_EVENT(TLVAdvancedCustomDrawSubItemEvent, AdvancedCustomDrawSubItem)
    ZEL_LV_EVENT(TLVChangeEvent, Change)
    ZEL_LV_EVENT(TLVChangingEvent, Changing)
    ZEL_LV_EVENT(TLVColumnClickEvent, ColumnClick)
    ZEL_LV_EVENT(TNotifyEvent, ColumnDragged)
    ZEL_LV_EVENT(TLVColumnRClickEvent, ColumnRightClick)
    ZEL_LV_EVENT(TLVCompareEvent, Compare)
    ZEL_LV_EVENT(TLVCustomDrawEvent, CustomDraw)
    ZEL_LV_EVENT(TLVCustomDrawItemEvent, CustomDrawItem)
    ZEL_LV_EVENT(TLVCustomDrawSubItemEvent, CustomDrawSubItem)
    ZEL_LV_EVENT(TLVOwnerDataEvent, Data)
    ZEL_LV_EVENT(TLVOwnerDataFindEvent, DataFind)
    ZEL_LV_EVENT(TLVOwnerDataHintEvent, DataHint)
    ZEL_LV_EVENT(TLVOwnerDataStateChangeEvent, DataStateChange)
    ZEL_LV_EVENT(TLVDeletedEvent, Deletion)
    ZEL_LV_EVENT(TLVDrawItemEvent, DrawItem)
    ZEL_LV_EVENT(TLVEditedEvent, Edited)
    ZEL_LV_EVENT(TLVEditingEvent, Editing)
    ZEL_LV_EVENT(TLVInfoTipEvent, InfoTip)
    ZEL_LV_EVENT(TLVDeletedEvent, Insert)
    ZEL_LV_EVENT(TLVDeletedEvent, GetImageIndex)
    ZEL_LV_EVENT(TLVSubItemImageEvent, GetSubItemImage)
    ZEL_LV_EVENT(TLVSelectItemEvent, SelectItem)
#undef ZEL_LV_EVENT

    // Geometry, for the items and the tests: the header's height (0 when it does not show), a
    // row's height, and the rectangle of column Index's header (client coordinates).
    Integer HeaderHeight();
    Integer RowHeight();
    TRect HeaderRect(Integer Index);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Loaded() override;
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void DoEnter() override;
    void DoExit() override;
    void WMVScroll(TMessage& Message);
    void WMHScroll(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMTimer(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMSetCursor(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void WMMouseLeave(TMessage& Message);

    // The library's steps, each firing its event.
    virtual bool CanChange(TListItem* Item, TItemChange Change);
    virtual void Change(TListItem* Item, TItemChange Change);
    virtual void ColClick(TListColumn* Column);
    virtual void ColRightClick(TListColumn* Column, TPoint Point);
    virtual void DoSelectItem(TListItem* Item, bool Selected);
    virtual void Delete(TListItem* Item);
    virtual void InsertItem(TListItem* Item);
    virtual bool CanEdit(TListItem* Item);
    virtual void Edit(TListItem* Item, String& S);
    virtual void OwnerDataFetch(TListItem* Item);
    virtual Integer OwnerDataFind(TItemFind Find, const String& FindString, const TPoint& FindPosition, void* FindData,
                                  Integer StartIndex, TSearchDirection Direction, bool Wrap);
    virtual void OwnerDataHint(Integer StartIndex, Integer EndIndex);
    virtual void OwnerDataStateChange(Integer StartIndex, Integer EndIndex, TItemStates OldState, TItemStates NewState);
    virtual void GetImageIndex(TListItem* Item);
    virtual void GetSubItemImage(TListItem* Item, Integer SubItem, Integer& ImageIndex);
    virtual void DoInfoTip(TListItem* Item, String& InfoTip);
    virtual void DrawItem(TListItem* Item, TRect Rect, TOwnerDrawState State);
    virtual void ColumnDragged();

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumn;
    friend class TListColumns;
    friend class TIconOptions;
    friend class TWorkAreas;

    // The items
    Integer Count() const;
    TListItem* ItemOf(Integer Index);  // a virtual list fills its one item
    TItemStates StatesOf(Integer Index) const;
    // Changes the states of one item as the user or code asks: OnChanging may refuse, then
    // OnChange and, for the selection, OnSelectItem. False when refused.
    bool SetItemStates(Integer Index, TItemStates States);
    void SetSelectedAt(Integer Index, bool Value);
    // Moves the focus, the old item and the new one each asked and told as a state change;
    // false when refused.
    bool SetFocusedAt(Integer Index);
    void ClearSelectionExcept(Integer Keep);
    void SelectRangeByUser(Integer From, Integer To);
    void ItemAdded(TListItem* Item);
    void ItemRemoving(TListItem* Item);
    void ItemsChanged();
    void ItemChanged(TListItem* Item, TItemChange Change);
    void SortItems(TLVCompare SortProc, Integer Data, bool UseEvent);
    Integer CompareItems(TListItem* A, TListItem* B, TLVCompare SortProc, Integer Data, bool UseEvent);
    Integer DefaultCompare(TListItem* A, TListItem* B) const;  // by SortType, without the event
    Integer SortedIndex(TListItem* Item);

    // The layout
    bool IconView() const noexcept { return FViewStyle == vsIcon || FViewStyle == vsSmallIcon; }
    TRect ListRect();      // the client area below the header
    TSize CellSize();      // an item's cell in the icon, small icon and list views
    Integer RowsPerColumn();   // the list view
    Integer CellsPerRow();     // the icon views
    TPoint GridPosition(Integer Index);  // where the grid puts item Index, in view coordinates
    TRect ItemBounds(Integer Index);     // client coordinates
    TRect ItemPart(Integer Index, TDisplayCode Code);
    Integer ItemAt(Integer X, Integer Y);
    TPoint PositionOf(Integer Index);
    void PlaceNewItem(TListItem* Item);
    // Work areas place the items of the icon views of a list that is not virtual: each item
    // in the area it lies in (or the nearest), on the grid from the area's top left.
    bool PlacesInWorkAreas() const;
    Integer ArrangeAreaOf(const TPoint& P) const;  // view coordinates; -1: no area with room
    Integer FirstArea() const;  // the first area with room, where new items go; -1: none
    TRect AreaRect(Integer Index) const;
    TPoint AreaPosition(Integer Area, Integer Slot, bool ByColumns);
    void WorkAreasChanged();
    Integer ColumnCount() const;
    Integer ColumnLeft(Integer Index);  // in view coordinates
    Integer ColumnWidth(Integer Index);
    void LayoutColumns();
    Integer ContentWidth(Integer Column);
    Integer DividerAt(Integer X);  // the column whose right edge lies within a few pixels of X
    Integer ColumnAt(Integer X);
    TSize ViewExtent();
    void SetOrigin(TPoint Value);
    void ClampOrigin();
    void UpdateScrollBars();
    void MakeIndexVisible(Integer Index, bool PartialOK);
    Integer NeighbourIndex(Integer From, TSearchDirection Direction);
    Integer PageStep();
    void InvalidateItem(Integer Index);

    // The mouse and keys
    void ViewKey(Word Key, TShiftState Shift);
    void ViewChar(char Key);
    void SelectByUser(Integer Index, TShiftState Shift, bool ByMouse);
    Cardinal HoverDelay() const;
    // The tip of the item the mouse rested on: its caption when the label cuts it, as
    // OnInfoTip leaves it.
    void ShowItemTip(Integer Index);
    bool LabelCut(Integer Index, const String& Caption);

    // Label editing
    bool BeginLabelEdit(Integer Index);
    void EndLabelEdit(bool Accept);
    void LabelEditDone(bool Accepted, const String& Text);

    // Painting
    void PaintHeader(const TRect& Clip);
    void PaintItem(Integer Index, bool& DefaultDraw);
    void PaintReportItem(TListItem* Item, Integer Index, const TRect& Row, TCustomDrawState State);
    void PaintIconItem(TListItem* Item, Integer Index, TCustomDrawState State);
    void DrawLabel(const TRect& R, const String& Text, TAlignment Alignment, bool Selected, bool Hot, bool Wrap);
    TCustomDrawState DrawStateOf(Integer Index);
    void ImagesChanged(TObject* Sender);
    TCanvas* Measure();  // a canvas in the view's font, for measuring outside painting
    Integer TextHeight();

    TListItems* FItems;
    TListColumns* FColumns;
    TIconOptions* FIconOptions;
    TWorkAreas* FWorkAreas;
    TControlCanvas* FCanvas;
    std::unique_ptr<TBitmap> FMeasure;
    Integer FTextHeight = 0;   // the font's, 0 until measured
    Integer FWidestCaption = -1;  // in pixels, for the cells of the list and small icon views; -1 until measured
    std::unique_ptr<TChangeLink> FLargeLink, FSmallLink, FStateLink;
    TCustomImageList* FLargeImages = nullptr;
    TCustomImageList* FSmallImages = nullptr;
    TCustomImageList* FStateImages = nullptr;
    TBorderStyle FBorderStyle = bsSingle;
    TViewStyle FViewStyle = vsIcon;
    TSortType FSortType = stNone;
    TListHotTrackStyles FHotTrackStyles;
    Integer FAllocBy = 0;
    Integer FHoverTime = -1;
    bool FCheckboxes = false, FColumnClick = true, FReadOnly = false, FHideSelection = true, FMultiSelect = false;
    bool FOwnerData = false, FOwnerDraw = false, FShowColumnHeaders = true, FShowWorkAreas = false;
    bool FFlatScrollBars = false, FFullDrag = false, FGridLines = false, FHotTrack = false, FRowSelect = false;

    // The state of a virtual list lives here, flat in the count: the selected indexes, the focus,
    // the cut and drop-target items.
    TIndexRanges FVirtualSelected;
    TIndexRanges FVirtualCut;
    Integer FFocusIndex = -1;
    Integer FAnchor = -1;
    Integer FDropIndex = -1;
    Integer FHotIndex = -1;
    Integer FSelCount = 0;  // the items (not virtual) that are selected

    Integer FAreaNext = 0;  // the slot a new item takes in the first work area
    TPoint FOrigin{};  // pixels; the report's vertical origin is in rows times the row height
    bool FScrolling = false;
    std::vector<Integer> FColumnOrder;  // display order of the columns, by collection index

    // The mouse
    Integer FSizingColumn = -1, FSizingStart = 0, FSizingWidth = 0;
    Integer FPressedColumn = -1;
    Integer FPressIndex = -1;        // the item a press fell on
    bool FPressWasSelected = false;  // it was selected and focused before: a second click edits
    TPoint FPressAt{};
    String FSearch;
    Cardinal FSearchTime = 0;
    Integer FSorting = 0;
    Integer FEditIndex = -1;
    TLabelEditor* FEditor = nullptr;  // made on the first edit
    std::unique_ptr<TItemTip> FTip;   // the item the mouse rests on, by index
    void FreeLabelEditor();

    TLVAdvancedCustomDrawEvent FOnAdvancedCustomDraw;
    TLVAdvancedCustomDrawItemEvent FOnAdvancedCustomDrawItem;
    TLVAdvancedCustomDrawSubItemEvent FOnAdvancedCustomDrawSubItem;
    TLVChangeEvent FOnChange;
    TLVChangingEvent FOnChanging;
    TLVColumnClickEvent FOnColumnClick;
    TNotifyEvent FOnColumnDragged;
    TLVColumnRClickEvent FOnColumnRightClick;
    TLVCompareEvent FOnCompare;
    TLVCustomDrawEvent FOnCustomDraw;
    TLVCustomDrawItemEvent FOnCustomDrawItem;
    TLVCustomDrawSubItemEvent FOnCustomDrawSubItem;
    TLVOwnerDataEvent FOnData;
    TLVOwnerDataFindEvent FOnDataFind;
    TLVOwnerDataHintEvent FOnDataHint;
    TLVOwnerDataStateChangeEvent FOnDataStateChange;
    TLVDeletedEvent FOnDeletion;
    TLVDrawItemEvent FOnDrawItem;
    TLVEditedEvent FOnEdited;
    TLVEditingEvent FOnEditing;
    TLVInfoTipEvent FOnInfoTip;
    TLVDeletedEvent FOnInsert;
    TLVDeletedEvent FOnGetImageIndex;
    TLVSubItemImageEvent FOnGetSubItemImage;
    TLVSelectItemEvent FOnSelectItem;
};

class TListView : public TCustomListView {
    ZEL_CLASS(TListView, TCustomListView)
public:
    explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
    static void Publish(TClassBuilder<TListView>& c);
};
