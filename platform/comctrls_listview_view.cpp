// The list view control: its items' states and the selection, the layout of the four views,
// scrolling with the window's own scroll bars, the mouse (selection, the header's columns sized
// and clicked) and the keys, sorting, and the searches.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/comctrls_listview.h"
#include "platform/comctrls_itemtip.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/sysutils.h"
#include "platform/winsys.h"

namespace {
constexpr Integer TextMargin = 4;       // between a label's edge and its text
constexpr Integer DividerGrip = 4;      // how near a header divider a press sizes its column
constexpr Integer IconCellWidth = 86;   // the icon view's cell
constexpr Integer DefaultCellWidth = 120;  // a virtual list's cell in the list and small icon views
constexpr Cardinal SearchPause = 1000;  // typed characters further apart start a new search
constexpr std::uintptr_t HoverTimer = 1;  // the mouse rests on an item: its tip, hover selection
constexpr Cardinal DefaultHoverTime = 400;
constexpr Word VK_F2 = VK_F1 + 1;

TPoint Minus(TPoint A, TPoint B) { return {A.X - B.X, A.Y - B.Y}; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// TIndexRanges

bool TIndexRanges::Contains(Integer Index) const {
    // FRuns maps the first index of a run to its last, both inclusive, and the runs never overlap.
    // upper_bound() finds the first run that starts after Index, so the run before it is the one
    // that can hold Index. With runs 2..4 and 8..9, index 5 steps back to 2..4 and fails on 5 <=
    // 4.
    auto At = FRuns.upper_bound(Index);
    if (At == FRuns.begin()) return false;
    --At;
    return Index <= At->second;
}

void TIndexRanges::Insert(Integer First, Integer Last) {
    if (First > Last) return;
    // Joins the runs it touches or overlaps.
    auto At = FRuns.upper_bound(First);
    // Comparing with First - 1 rather than First also catches a run that ends just before the new
    // one: a run ending at 4 joins an insert that starts at 5. The iterator steps back onto that
    // run, so the loop below erases it with the others.
    if (At != FRuns.begin() && std::prev(At)->second >= First - 1) {
        --At;
        First = At->first;
        Last = std::max(Last, At->second);
    }
    while (At != FRuns.end() && At->first <= Last + 1 && At->first >= First) {
        Last = std::max(Last, At->second);
        At = FRuns.erase(At);
    }
    FRuns[First] = Last;
}

// Cuts a hole that may shorten, split or remove runs. Erasing 3..4 from the run 2..8 removes it,
// puts 2..2 back in front and 5..8 behind. The search starts one run early because a run that
// begins before First may still reach into the hole.
void TIndexRanges::Erase(Integer First, Integer Last) {
    if (First > Last) return;
    auto At = FRuns.upper_bound(First);
    if (At != FRuns.begin()) --At;
    while (At != FRuns.end() && At->first <= Last) {
        const Integer A = At->first, B = At->second;
        if (B < First) {
            ++At;
            continue;
        }
        At = FRuns.erase(At);
        if (A < First) FRuns[A] = First - 1;
        // The piece left behind the hole starts at Last + 1, so pointing the iterator at it makes
        // the loop's test fail and ends the walk.
        if (B > Last) At = FRuns.emplace(Last + 1, B).first;
    }
}

Integer TIndexRanges::Count() const {
    Integer N = 0;
    // Both ends of a run belong to it, hence the + 1: runs 2..4 and 8..8 count 3 + 1 = 4. The cost
    // goes with the number of runs, not with the number of indexes, so a huge selected block is
    // cheap to count.
    for (const auto& [First, Last] : FRuns) N += Last - First + 1;
    return N;
}

// Returns From itself when it lies in a run, otherwise the start of the next run, or -1 after the
// last one. A caller that walks forward therefore passes the previous result plus one, as
// GetNextItem() does.
Integer TIndexRanges::Next(Integer From) const {
    auto At = FRuns.upper_bound(From);
    if (At != FRuns.begin() && std::prev(At)->second >= From) return From;
    return At == FRuns.end() ? -1 : At->first;
}

// ---------------------------------------------------------------------------------------------
// Construction and the published members

TCustomListView::TCustomListView(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    FItems = new TListItems(this);
    FColumns = new TListColumns(this);
    FIconOptions = new TIconOptions(this);
    FWorkAreas = new TWorkAreas(this);
    FTip = std::make_unique<TItemTip>(this, HoverTimer);
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    // The three image lists share one handler, because a change in any of them can alter the size
    // of rows and cells.
    for (auto* Link : {&FLargeLink, &FSmallLink, &FStateLink}) {
        *Link = std::make_unique<TChangeLink>();
        (*Link)->SetOnChange(TNotifyEvent::Bind<&TCustomListView::ImagesChanged>(this));
    }
    SetBounds(0, 0, 250, 150);
}

TCustomListView::~TCustomListView() {
    Destroying();
    FTip.reset();
    FreeLabelEditor();
    // The image lists hold plain pointers to these links. The links are members and die after this
    // body has run, so they are taken out of the lists first.
    for (auto [Link, List] : {std::pair{&FLargeLink, FLargeImages}, {&FSmallLink, FSmallImages}, {&FStateLink, FStateImages}})
        if (List) List->UnRegisterChanges(Link->get());
    // The canvas gives up its device context while the window it belongs to still exists; the
    // window goes on the next line.
    FCanvas->FreeHandle();
    if (FHandle) DestroyHandle();
    delete FCanvas;
    FCanvas = nullptr;
    delete FItems;
    // Count(), ItemsChanged() and ItemChanged() test FItems for null, so a call that arrives while
    // the members below are deleted finds an empty list instead of freed memory.
    FItems = nullptr;
    delete FColumns;
    delete FIconOptions;
    delete FWorkAreas;
}

// The keys have no entry in this table: DefaultHandler() picks out WM_KEYDOWN and WM_CHAR and
// passes them to ViewKey() and ViewChar().
void TCustomListView::Publish(TClassBuilder<TCustomListView>& c) {
    c.Message<WM_VSCROLL, &TCustomListView::WMVScroll>();
    c.Message<WM_HSCROLL, &TCustomListView::WMHScroll>();
    c.Message<WM_SIZE, &TCustomListView::WMSize>();
    c.Message<WM_TIMER, &TCustomListView::WMTimer>();
    c.Message<WM_GETDLGCODE, &TCustomListView::WMGetDlgCode>();
    c.Message<WM_SETCURSOR, &TCustomListView::WMSetCursor>();
    c.Message<CM_FONTCHANGED, &TCustomListView::CMFontChanged>();
    c.Message<WM_MOUSELEAVE, &TCustomListView::WMMouseLeave>();
}

void TListView::Publish(TClassBuilder<TListView>& c) {
    PublishInherited(c, igAlign | igOwnColor | igCtl3D | igFont | igTabStop | igClick | igDblClick | igFocusEvents |
                            igKeyEvents | igMouseEvents);
    c.Property<&TListView::GetAllocBy, &TListView::SetAllocBy>("AllocBy").Default(0);
    c.Property<&TListView::GetBorderStyle, &TListView::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TListView::GetCheckboxes, &TListView::SetCheckboxes>("Checkboxes").Default(false);
    c.Property<&TListView::GetColumns, &TListView::SetColumns>("Columns");
    c.Property<&TListView::GetColumnClick, &TListView::SetColumnClick>("ColumnClick").Default(true);
    c.Property<&TListView::GetFlatScrollBars, &TListView::SetFlatScrollBars>("FlatScrollBars").Default(false);
    c.Property<&TListView::GetFullDrag, &TListView::SetFullDrag>("FullDrag").Default(false);
    c.Property<&TListView::GetGridLines, &TListView::SetGridLines>("GridLines").Default(false);
    c.Property<&TListView::GetHideSelection, &TListView::SetHideSelection>("HideSelection").Default(true);
    c.Property<&TListView::GetHotTrack, &TListView::SetHotTrack>("HotTrack").Default(false);
    c.Property<&TListView::GetHotTrackStyles, &TListView::SetHotTrackStyles>("HotTrackStyles").Default(0);
    // A negative hover time stands for the built-in delay; HoverDelay() does the translation.
    c.Property<&TListView::GetHoverTime, &TListView::SetHoverTime>("HoverTime").Default(-1);
    c.Property<&TListView::GetIconOptions, &TListView::SetIconOptions>("IconOptions");
    c.Property<&TListView::GetItems, &TListView::SetItems>("Items");
    c.Property<&TListView::GetLargeImages, &TListView::SetLargeImages>("LargeImages");
    c.Property<&TListView::GetMultiSelect, &TListView::SetMultiSelect>("MultiSelect").Default(false);
    c.Property<&TListView::GetOwnerData, &TListView::SetOwnerData>("OwnerData").Default(false);
    c.Property<&TListView::GetOwnerDraw, &TListView::SetOwnerDraw>("OwnerDraw").Default(false);
    c.Property<&TListView::GetReadOnly, &TListView::SetReadOnly>("ReadOnly").Default(false);
    c.Property<&TListView::GetRowSelect, &TListView::SetRowSelect>("RowSelect").Default(false);
    c.Property<&TListView::GetShowColumnHeaders, &TListView::SetShowColumnHeaders>("ShowColumnHeaders").Default(true);
    c.Property<&TListView::GetShowWorkAreas, &TListView::SetShowWorkAreas>("ShowWorkAreas").Default(false);
    c.Property<&TListView::GetSmallImages, &TListView::SetSmallImages>("SmallImages");
    c.Property<&TListView::GetSortType, &TListView::SetSortType>("SortType").Default(stNone);
    c.Property<&TListView::GetStateImages, &TListView::SetStateImages>("StateImages");
    c.Property<&TListView::GetViewStyle, &TListView::SetViewStyle>("ViewStyle").Default(vsIcon);
    c.Property<&TListView::GetOnAdvancedCustomDraw, &TListView::SetOnAdvancedCustomDraw>("OnAdvancedCustomDraw");
    c.Property<&TListView::GetOnAdvancedCustomDrawItem, &TListView::SetOnAdvancedCustomDrawItem>("OnAdvancedCustomDrawItem");
    c.Property<&TListView::GetOnAdvancedCustomDrawSubItem, &TListView::SetOnAdvancedCustomDrawSubItem>(
        "OnAdvancedCustomDrawSubItem");
    c.Property<&TListView::GetOnChange, &TListView::SetOnChange>("OnChange");
    c.Property<&TListView::GetOnChanging, &TListView::SetOnChanging>("OnChanging");
    c.Property<&TListView::GetOnColumnClick, &TListView::SetOnColumnClick>("OnColumnClick");
    c.Property<&TListView::GetOnColumnDragged, &TListView::SetOnColumnDragged>("OnColumnDragged");
    c.Property<&TListView::GetOnColumnRightClick, &TListView::SetOnColumnRightClick>("OnColumnRightClick");
    c.Property<&TListView::GetOnCompare, &TListView::SetOnCompare>("OnCompare");
    c.Property<&TListView::GetOnCustomDraw, &TListView::SetOnCustomDraw>("OnCustomDraw");
    c.Property<&TListView::GetOnCustomDrawItem, &TListView::SetOnCustomDrawItem>("OnCustomDrawItem");
    c.Property<&TListView::GetOnCustomDrawSubItem, &TListView::SetOnCustomDrawSubItem>("OnCustomDrawSubItem");
    c.Property<&TListView::GetOnData, &TListView::SetOnData>("OnData");
    c.Property<&TListView::GetOnDataFind, &TListView::SetOnDataFind>("OnDataFind");
    c.Property<&TListView::GetOnDataHint, &TListView::SetOnDataHint>("OnDataHint");
    c.Property<&TListView::GetOnDataStateChange, &TListView::SetOnDataStateChange>("OnDataStateChange");
    c.Property<&TListView::GetOnDeletion, &TListView::SetOnDeletion>("OnDeletion");
    c.Property<&TListView::GetOnDrawItem, &TListView::SetOnDrawItem>("OnDrawItem");
    c.Property<&TListView::GetOnEdited, &TListView::SetOnEdited>("OnEdited");
    c.Property<&TListView::GetOnEditing, &TListView::SetOnEditing>("OnEditing");
    c.Property<&TListView::GetOnGetImageIndex, &TListView::SetOnGetImageIndex>("OnGetImageIndex");
    c.Property<&TListView::GetOnGetSubItemImage, &TListView::SetOnGetSubItemImage>("OnGetSubItemImage");
    c.Property<&TListView::GetOnInfoTip, &TListView::SetOnInfoTip>("OnInfoTip");
    c.Property<&TListView::GetOnInsert, &TListView::SetOnInsert>("OnInsert");
    c.Property<&TListView::GetOnSelectItem, &TListView::SetOnSelectItem>("OnSelectItem");
}

void TCustomListView::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // The border is a window style given at creation, which is why SetBorderStyle() recreates the
    // window instead of repainting it.
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomListView::CreateWnd() {
    TWinControl::CreateWnd();
    // UpdateScrollBars() returns at once without a window handle, so whatever was laid out earlier
    // gets its bars here, as soon as the window exists.
    UpdateScrollBars();
}

void TCustomListView::Loaded() {
    TWinControl::Loaded();
    // Columns sized to their text measure the items read with them.
    for (Integer I = 0; I < ColumnCount(); ++I)
        if (TListColumn* Col = FColumns->GetItems(I); Col->FWidthType == ColumnTextWidth) Col->FWidth = ContentWidth(I);
    ItemsChanged();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Three separate tests, since one image list may serve in more than one of the roles. Going
    // through the setters clears the field, drops the change link and lays the view out again
    // without the images.
    if (AComponent == FLargeImages) SetLargeImages(nullptr);
    if (AComponent == FSmallImages) SetSmallImages(nullptr);
    if (AComponent == FStateImages) SetStateImages(nullptr);
}

namespace {
// Hands the view's change link from the old image list to the new one.
void SwapImages(TCustomListView* View, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link) {
    // The early return keeps a list from being registered twice with the same link. For a new
    // list, the change link reports altered images, and the free notification leads to
    // Notification() when the list is destroyed, so the field never outlives it.
    if (Field == Value) return;
    if (Field) {
        Field->UnRegisterChanges(Link);
        Field->RemoveFreeNotification(View);
    }
    Field = Value;
    if (Field) {
        Field->RegisterChanges(Link);
        Field->FreeNotification(View);
    }
}
}  // namespace

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
    SwapImages(this, FLargeImages, Value, FLargeLink.get());
    ImagesChanged(nullptr);
}
void TCustomListView::SetSmallImages(TCustomImageList* Value) {
    SwapImages(this, FSmallImages, Value, FSmallLink.get());
    ImagesChanged(nullptr);
}
void TCustomListView::SetStateImages(TCustomImageList* Value) {
    SwapImages(this, FStateImages, Value, FStateLink.get());
    ImagesChanged(nullptr);
}
// Image sizes enter RowHeight(), CellSize() and ItemPart(), so a changed list needs a new layout
// and new scroll ranges, not just a repaint.
void TCustomListView::ImagesChanged(TObject*) { ItemsChanged(); }

void TCustomListView::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    RecreateWnd();
}
// The check box takes room in the rows, the cells and the label's position, so the layout is
// redone. Setters such as SetGridLines() touch nothing that the layout here reads and merely
// repaint.
void TCustomListView::SetCheckboxes(bool Value) {
    FCheckboxes = Value;
    ItemsChanged();
}
void TCustomListView::SetFlatScrollBars(bool Value) {
    // The window system's bars have one look; the choice is kept for forms.
    FFlatScrollBars = Value;
}
void TCustomListView::SetGridLines(bool Value) {
    FGridLines = Value;
    Invalidate();
}
void TCustomListView::SetHotTrack(bool Value) {
    FHotTrack = Value;
    if (!Value) FHotIndex = -1;
    Invalidate();
}
void TCustomListView::SetHotTrackStyles(TListHotTrackStyles Value) {
    FHotTrackStyles = Value;
    Invalidate();
}
// A repaint is enough: ItemAt() and ItemPart() read FRowSelect at each call, so hits and selection
// bounds follow at once.
void TCustomListView::SetRowSelect(bool Value) {
    FRowSelect = Value;
    Invalidate();
}
void TCustomListView::SetHideSelection(bool Value) {
    FHideSelection = Value;
    Invalidate();
}
void TCustomListView::SetAllocBy(Integer Value) {
    // The value is a total capacity for reserve(), not a step of growth, so one below the present
    // capacity changes nothing. Negative values count as 0, and a virtual list has no stored items
    // to reserve for.
    FAllocBy = std::max<Integer>(Value, 0);
    if (!FOwnerData) FItems->FItems.reserve(static_cast<std::size_t>(FAllocBy));
}
void TCustomListView::SetMultiSelect(bool Value) {
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    // A single selection keeps only the focused (or first) selected item.
    if (!Value) {
        // For a virtual list GetSelected() returns the one shared item, filled for the lowest
        // selected index. Just its index is read, before ClearSelectionExcept() can refill it. A
        // Keep of -1 matches no item, so nothing is spared.
        const TListItem* First = GetSelected();
        const Integer Keep = FFocusIndex >= 0 && StatesOf(FFocusIndex).Contains(isSelected) ? FFocusIndex
                             : First                                                         ? First->GetIndex()
                                                                                             : -1;
        ClearSelectionExcept(Keep);
    }
}
void TCustomListView::SetOwnerData(bool Value) {
    if (Value == FOwnerData) return;
    // The items go either way: a virtual list has none, and a list keeps no virtual count.
    FItems->Clear();
    // The flag changes after the clear, so that the leaving items are still looked up in the
    // storage they live in. StatesOf(), ItemOf() and ItemChanged() all branch on it.
    FOwnerData = Value;
    FItems->FVirtualCount = 0;
    FVirtualSelected.Clear();
    FVirtualCut.Clear();
    // These indexes belonged to the items just removed. Left alone, they would point at rows of
    // the new kind of list that were never focused, anchored or highlighted.
    FFocusIndex = FAnchor = FDropIndex = FHotIndex = -1;
    FSelCount = 0;
    FWidestCaption = -1;
    // The shared item exists only in virtual mode. ItemOf() uses it without a null test, so the
    // flag and this pointer must change together.
    FItems->FTempItem.reset(Value ? new TListItem(FItems) : nullptr);
    ItemsChanged();
}
void TCustomListView::SetOwnerDraw(bool Value) {
    FOwnerDraw = Value;
    Invalidate();
}
void TCustomListView::SetShowColumnHeaders(bool Value) {
    FShowColumnHeaders = Value;
    ItemsChanged();
}
void TCustomListView::SetShowWorkAreas(bool Value) {
    FShowWorkAreas = Value;
    Invalidate();
}
void TCustomListView::SetSortType(TSortType Value) {
    if (Value == FSortType) return;
    FSortType = Value;
    // Turning sorting off leaves the items in the order they have; only a real sort type reorders
    // them.
    if (Value != stNone) AlphaSort();
}
void TCustomListView::SetViewStyle(TViewStyle Value) {
    if (Value == FViewStyle) return;
    // The edit ends while the old layout still holds, since the label's place depends on the view
    // style.
    EndLabelEdit(true);
    FViewStyle = Value;
    // The offset has a different meaning in each view (whole rows in a report, no vertical part in
    // the list view), so a new view starts at the top left.
    FOrigin = {};
    // Icon positions are not kept up to date by the other views, so entering an icon view puts the
    // items on the grid again. A virtual list stores no positions; GridPosition() works them out
    // from the index.
    if (IconView() && !FOwnerData) Arrange(arDefault);
    ItemsChanged();
}

// A one-pixel bitmap supplies a canvas that needs no window, so text can be measured before the
// handle exists. The font is assigned again at each call, so the result follows FFont without any
// further bookkeeping.
TCanvas* TCustomListView::Measure() {
    if (!FMeasure) {
        FMeasure = std::make_unique<TBitmap>();
        FMeasure->SetSize(1, 1);
    }
    FMeasure->GetCanvas()->GetFont()->Assign(FFont);
    return FMeasure->GetCanvas();
}

Integer TCustomListView::TextHeight() {
    // Zero means not measured yet. CMFontChanged() sets it back to zero, and a new place that
    // changes the font without that message would have to do the same.
    if (FTextHeight == 0) FTextHeight = Measure()->TextHeight("Xg");
    return FTextHeight;
}

Integer TCustomListView::StringWidth(const String& S) { return Measure()->TextWidth(S) + 2 * TextMargin; }

void TCustomListView::CMFontChanged(TMessage& Message) {
    // Both measured sizes are dropped before the inherited handling and ItemsChanged(), so nothing
    // is laid out with the old font's height or widths.
    FTextHeight = 0;
    FWidestCaption = -1;
    TWinControl::DefaultHandler(Message);
    ItemsChanged();
}

// ---------------------------------------------------------------------------------------------
// Items and their states

Integer TCustomListView::Count() const { return FItems ? FItems->GetCount() : 0; }

TListItem* TCustomListView::ItemOf(Integer Index) {
    // The index is not checked here; callers test it against Count() first.
    if (!FOwnerData) return FItems->FItems[static_cast<std::size_t>(Index)];
    // The one item of a virtual list, emptied and filled by the owner for this index.
    TListItem* Item = FItems->FTempItem.get();
    // A virtual list has a single item object for all its rows. A pointer from ItemOf() stays good
    // just until the next call for another index, and each call runs OnData again. Code that calls
    // handlers or changes states in between must keep the index, not the pointer.
    Item->FIndex = -1;  // quiet while it is filled
    Item->FCaption.clear();
    Item->FImageIndex = Item->FStateIndex = Item->FOverlayIndex = -1;
    Item->FIndent = 0;
    Item->FData = nullptr;
    Item->FChecked = false;
    Item->FSubItemImages.clear();
    Item->FSubItems->Clear();
    Item->FIndex = Index;
    OwnerDataFetch(Item);
    // OnData has run since the index was first set and may have left another one in the shared
    // item. The callers read the index back through GetIndex(), so the requested one is put in
    // again.
    Item->FIndex = Index;
    return Item;
}

// Puts an item's states together from two places: selection and cut come from the item, or from
// the index runs of a virtual list, while focus and drop highlight come from the view's own
// indexes. Pass an index that is in range: -1 equals an unset FFocusIndex and would read as
// focused.
TItemStates TCustomListView::StatesOf(Integer Index) const {
    TItemStates S;
    if (FOwnerData) {
        if (FVirtualSelected.Contains(Index)) S.Include(isSelected);
        if (FVirtualCut.Contains(Index)) S.Include(isCut);
    } else if (Index >= 0 && Index < Count()) {
        S = FItems->FItems[static_cast<std::size_t>(Index)]->FStates;
    }
    if (Index == FFocusIndex) S.Include(isFocused);
    if (Index == FDropIndex) S.Include(isDropHilited);
    return S;
}

// The common path for single items: ask OnChanging, store, repaint, then tell OnChange and, when
// the selection flipped, OnSelectItem. States is the complete new set, not a difference, so
// callers start from StatesOf() and add or remove. The result is false just when the handler
// refuses, and then nothing has changed; a call that changes nothing returns true without asking.
bool TCustomListView::SetItemStates(Integer Index, TItemStates States) {
    const TItemStates Old = StatesOf(Index);
    // The drop highlight is the view's own and changes without a question; the focus is asked
    // for and told as any state is, but kept by the view (FFocusIndex).
    const TItemStates Asked = States - TItemStates{isDropHilited};
    const TItemStates Had = Old - TItemStates{isDropHilited};
    if (Asked == Had) return true;
    TListItem* Item = ItemOf(Index);
    if (!CanChange(Item, ctState)) return false;
    const bool WasSelected = Had.Contains(isSelected), IsSelected = Asked.Contains(isSelected);
    if (FOwnerData) {
        if (IsSelected) FVirtualSelected.Insert(Index, Index);
        else FVirtualSelected.Erase(Index, Index);
        if (Asked.Contains(isCut)) FVirtualCut.Insert(Index, Index);
        else FVirtualCut.Erase(Index, Index);
    } else {
        // The focus is never stored in the item; FFocusIndex alone holds it, so two items cannot
        // both claim it.
        Item->FStates = Asked - TItemStates{isFocused};
        // Adds 1 when the item becomes selected, subtracts 1 when it stops being so, and adds 0
        // when only focus or cut changed. GetSelected() and ClearSelectionExcept() use the count
        // to cut their scans short, so it must match the stored states exactly.
        FSelCount += Integer(IsSelected) - Integer(WasSelected);
    }
    // The item that loses the focus is merely repainted here and hears of no change.
    // SetFocusedAt() and SelectByUser() therefore take the focus off the old item with a call of
    // its own first.
    if (Asked.Contains(isFocused) && FFocusIndex != Index) {
        InvalidateItem(FFocusIndex);
        FFocusIndex = Index;
    } else if (!Asked.Contains(isFocused) && FFocusIndex == Index) {
        FFocusIndex = -1;
    }
    InvalidateItem(Index);
    if (FOwnerData) Item = ItemOf(Index);  // a handler may have filled the item for another index
    Change(Item, ctState);
    if (WasSelected != IsSelected) {
        if (FOwnerData) Item = ItemOf(Index);
        DoSelectItem(Item, IsSelected);
    }
    return true;
}

void TCustomListView::SetSelectedAt(Integer Index, bool Value) {
    if (Index < 0 || Index >= Count()) return;
    // With single selection the others are dropped before the new item is selected, so handlers
    // hear of the deselection first.
    if (Value && !FMultiSelect) ClearSelectionExcept(Index);
    TItemStates S = StatesOf(Index);
    if (Value) S.Include(isSelected);
    else S.Exclude(isSelected);
    SetItemStates(Index, S);
}

// Moves the focus in two steps, each of which OnChanging may refuse. If the old item refuses, it
// keeps the focus; if the new one refuses, no item is focused afterwards. An index outside the
// list, such as -1, just takes the focus away and counts as success.
bool TCustomListView::SetFocusedAt(Integer Index) {
    if (Index == FFocusIndex) return true;
    if (FFocusIndex >= 0 && FFocusIndex < Count() && !SetItemStates(FFocusIndex, StatesOf(FFocusIndex) - TItemStates{isFocused}))
        return false;
    if (Index < 0 || Index >= Count()) return true;
    return SetItemStates(Index, StatesOf(Index) + TItemStates{isFocused});
}

void TCustomListView::ClearSelectionExcept(Integer Keep) {
    if (FOwnerData) {
        // A virtual list hears of whole runs at once.
        const std::map<Integer, Integer> Runs = FVirtualSelected.Runs();
        for (const auto& [First, Last] : Runs) {
            const Integer A = First, B = Last;
            auto Drop = [&](Integer From, Integer To) {
                if (From > To) return;
                if (From == To) {
                    SetItemStates(From, StatesOf(From) - TItemStates{isSelected});
                    return;
                }
                // A longer stretch is erased in one go and told through OnDataStateChange.
                // OnChanging is not asked for it, unlike for the single index above, which goes
                // through SetItemStates().
                FVirtualSelected.Erase(From, To);
                OwnerDataStateChange(From, To, {isSelected}, {});
                Invalidate();
            };
            // The kept index splits its run: with 2..9 selected and 5 kept, 2..4 and 6..9 are
            // dropped. When the kept index is at an end of the run, one of the two ranges is
            // reversed and Drop() ignores it.
            if (Keep >= A && Keep <= B) {
                Drop(A, Keep - 1);
                Drop(Keep + 1, B);
            } else {
                Drop(A, B);
            }
        }
        return;
    }
    // Count() is read anew at each step because the handlers run inside the loop, and the loop
    // stops as soon as nothing is selected any more.
    for (Integer I = 0; I < Count() && FSelCount > 0; ++I)
        if (I != Keep && FItems->FItems[static_cast<std::size_t>(I)]->FStates.Contains(isSelected))
            SetItemStates(I, StatesOf(I) - TItemStates{isSelected});
}

// Makes the selection exactly the range between the two indexes, given in either order. This
// serves Shift with a click or key, where From is the anchor and may lie below or above To.
void TCustomListView::SelectRangeByUser(Integer From, Integer To) {
    const Integer Low = std::min(From, To), High = std::max(From, To);
    if (FOwnerData) {
        // Everything outside the range goes, the range comes as one run.
        for (const auto& [First, Last] : std::map<Integer, Integer>(FVirtualSelected.Runs())) {
            const Integer A = First, B = Last;
            // One run can stick out at both ends, so both tests apply to it. With the range 5..8
            // and the run 3..12, indexes 3..4 and 9..12 go. The min and max cut the erased part to
            // the run itself when it lies wholly outside the range.
            if (A < Low) {
                FVirtualSelected.Erase(A, std::min(B, Low - 1));
                OwnerDataStateChange(A, std::min(B, Low - 1), {isSelected}, {});
            }
            if (B > High) {
                FVirtualSelected.Erase(std::max(A, High + 1), B);
                OwnerDataStateChange(std::max(A, High + 1), B, {isSelected}, {});
            }
        }
        FVirtualSelected.Insert(Low, High);
        OwnerDataStateChange(Low, High, {}, {isSelected});
        Invalidate();
        return;
    }
    for (Integer I = 0; I < Count(); ++I) {
        const bool In = I >= Low && I <= High;
        // Just the items whose selection differs go through SetItemStates(), so OnChanging and
        // OnChange are not raised for those that are already right.
        if (StatesOf(I).Contains(isSelected) != In) {
            TItemStates S = StatesOf(I);
            if (In) S.Include(isSelected);
            else S.Exclude(isSelected);
            SetItemStates(I, S);
        }
    }
}

Integer TCustomListView::GetSelCount() const { return FOwnerData ? FVirtualSelected.Count() : FSelCount; }

TListItem* TCustomListView::GetSelected() {
    // Gives the selected item with the lowest index, not the one selected last. FSelCount spares
    // the scan when nothing is selected. The range test below matters for a virtual list, whose
    // selected runs are kept apart from its count.
    const Integer Index = FOwnerData ? FVirtualSelected.Next(0) : [&] {
        if (FSelCount == 0) return -1;
        for (Integer I = 0; I < Count(); ++I)
            if (FItems->FItems[static_cast<std::size_t>(I)]->FStates.Contains(isSelected)) return I;
        return -1;
    }();
    return Index >= 0 && Index < Count() ? ItemOf(Index) : nullptr;
}

void TCustomListView::SetSelected(TListItem* Value) {
    // The index is taken before anything else: for a virtual list Value may be the shared item,
    // and clearing the selection can refill it for another index. A null Value clears the
    // selection.
    const Integer Keep = Value ? Value->GetIndex() : -1;
    ClearSelectionExcept(Keep);
    if (Keep >= 0) SetSelectedAt(Keep, true);
}

TListItem* TCustomListView::GetItemFocused() { return FFocusIndex >= 0 && FFocusIndex < Count() ? ItemOf(FFocusIndex) : nullptr; }

void TCustomListView::SetItemFocused(TListItem* Value) { SetFocusedAt(Value ? Value->GetIndex() : -1); }

TListItem* TCustomListView::GetDropTarget() { return FDropIndex >= 0 && FDropIndex < Count() ? ItemOf(FDropIndex) : nullptr; }

void TCustomListView::SetDropTarget(TListItem* Value) {
    // Both the old and the new target are repainted, and InvalidateItem() ignores -1. No handler
    // is asked, as the drop highlight is not a state that OnChanging covers.
    InvalidateItem(FDropIndex);
    FDropIndex = Value ? Value->GetIndex() : -1;
    InvalidateItem(FDropIndex);
}

void TCustomListView::ItemAdded(TListItem* Item) {
    // Indexes after the new item move up with their items.
    const Integer Index = Item->FIndex;
    // An item inserted at index 3 moves a focus at 3 or beyond one place on, so the focus stays
    // with its item. Unset indexes are -1 and stay below any real index.
    for (Integer* I : {&FFocusIndex, &FAnchor, &FDropIndex, &FHotIndex, &FEditIndex})
        if (*I >= Index) ++*I;
    if (FTip) FTip->Hide();
    if (IconView()) PlaceNewItem(Item);
    InsertItem(Item);
    // Sorting by data happens at once, while a sort by text alone waits for the caption:
    // ItemChanged() sorts when that is set. The sort follows InsertItem(), so OnInsert sees the
    // item in the place where it was added.
    if (FSortType == stData || FSortType == stBoth) SortItems(nullptr, 0, true);
    ItemsChanged();
}

// Runs while the item is still in the list, so OnDeletion finds valid indexes and states. The
// view's own indexes are shifted afterwards: when item 2 goes, a focus at 2 becomes -1 and an
// anchor at 5 becomes 4.
void TCustomListView::ItemRemoving(TListItem* Item) {
    const Integer Index = Item->FIndex;
    // The item that goes may have had the widest caption. -1 makes CellSize() measure all the
    // captions again when the width is next needed.
    FWidestCaption = -1;
    if (Index == FEditIndex) EndLabelEdit(false);
    if (FTip) FTip->Hide();  // the indexes after it move
    Delete(Item);
    if (Item->FStates.Contains(isSelected)) --FSelCount;
    for (Integer* I : {&FFocusIndex, &FAnchor, &FDropIndex, &FHotIndex, &FEditIndex}) {
        if (*I == Index) *I = -1;
        else if (*I > Index) --*I;
    }
}

void TCustomListView::ItemsChanged() {
    // During an update batch nothing is laid out, so adding many items does not cost one layout
    // each.
    if (!FItems || FItems->FUpdateCount > 0 || Destroying()) return;
    // The order matters from here on: arranging sets the positions, ClampOrigin() fits the offset
    // to the extent they give, and the scroll bars then show the clamped offset. FScrolling keeps
    // a call from within UpdateScrollBars() from arranging the items again.
    if (FIconOptions && FIconOptions->GetAutoArrange() && IconView() && !FOwnerData && !FScrolling) Arrange(arDefault);
    ClampOrigin();
    UpdateScrollBars();
    Invalidate();
}

void TCustomListView::ItemChanged(TListItem* Item, TItemChange Kind) {
    if (FOwnerData || !FItems || Destroying()) return;
    // The widest caption only grows here; a removal measures afresh.
    if (Kind == ctText && FWidestCaption >= 0) FWidestCaption = std::max(FWidestCaption, Measure()->TextWidth(Item->FCaption));
    if (FItems->FUpdateCount == 0) InvalidateItem(Item->FIndex);
    // In these two views the widest caption sets the cell for all items, so one longer text can
    // move the others. The report and the large icon view have sizes that no caption changes, and
    // a repaint of the item will do.
    if (FViewStyle == vsList || FViewStyle == vsSmallIcon) ItemsChanged();
    Change(Item, Kind);
    // FSorting is not zero while SortItems() runs, so a compare handler that sets a caption cannot
    // start a second sort inside the first.
    if (Kind == ctText && (FSortType == stText || FSortType == stBoth) && FSorting == 0 && !Destroying())
        SortItems(nullptr, 0, true);
}

// ---------------------------------------------------------------------------------------------
// Sorting

Integer TCustomListView::CompareItems(TListItem* A, TListItem* B, TLVCompare SortProc, Integer Data, bool UseEvent) {
    // A compare function passed by the caller decides alone; neither the sort type nor OnCompare
    // has a say then.
    if (SortProc) return SortProc(A, B, Data);
    // The handler starts from the default order, so one that leaves Compare alone (an adapter's
    // interceptor that nobody listens to, say) sorts as if there were none.
    Integer Compare = DefaultCompare(A, B);
    if (UseEvent && FOnCompare) Fire(FOnCompare, this, A, B, Data, Compare);
    return Compare;
}

Integer TCustomListView::DefaultCompare(TListItem* A, TListItem* B) const {
    switch (FSortType) {
        case stData:
            return A->FData < B->FData ? -1 : A->FData > B->FData ? 1 : 0;
        case stBoth:
            // The caption decides and the data pointer settles equal captions only. The pointers
            // are compared by address, not by what they point to.
            if (const Integer C = AnsiCompareText(A->FCaption, B->FCaption)) return C;
            return A->FData < B->FData ? -1 : A->FData > B->FData ? 1 : 0;
        // Covers stNone as well as stText, so an explicit AlphaSort() on a view without a sort
        // type orders by caption.
        default:
            return AnsiCompareText(A->FCaption, B->FCaption);
    }
}

void TCustomListView::SortItems(TLVCompare SortProc, Integer Data, bool UseEvent) {
    if (FOwnerData || Count() < 2) return;
    ++FSorting;
    auto& Items = FItems->FItems;
    // The view's indexes follow their items.
    TListItem* const Focus = FFocusIndex >= 0 ? Items[static_cast<std::size_t>(FFocusIndex)] : nullptr;
    TListItem* const Anchor = FAnchor >= 0 ? Items[static_cast<std::size_t>(FAnchor)] : nullptr;
    TListItem* const Drop = FDropIndex >= 0 ? Items[static_cast<std::size_t>(FDropIndex)] : nullptr;
    try {
        // A stable sort keeps items that compare equal in their former order, so sorting by one
        // column and then by another leaves the first order inside equal groups.
        std::stable_sort(Items.begin(), Items.end(),
                         [&](TListItem* A, TListItem* B) { return CompareItems(A, B, SortProc, Data, UseEvent) < 0; });
    } catch (...) {
        --FSorting;
        // A compare handler may throw. The sort counter and the numbering are put right before the
        // exception goes on, since a counter left above zero would stop later caption changes from
        // sorting.
        FItems->Renumber(0);
        throw;
    }
    --FSorting;
    FItems->Renumber(0);
    FFocusIndex = Focus ? Focus->FIndex : -1;
    FAnchor = Anchor ? Anchor->FIndex : -1;
    FDropIndex = Drop ? Drop->FIndex : -1;
    // After the sort another item may stand under the mouse; the next mouse move finds out which
    // one.
    FHotIndex = -1;
    if (IconView()) Arrange(arDefault);
    ItemsChanged();
}

bool TCustomListView::AlphaSort() {
    // The result tells whether there was anything that could be sorted: one item gives true
    // although SortItems() leaves early. A virtual list's order belongs to its owner.
    if (FOwnerData || Count() == 0) return false;
    SortItems(nullptr, 0, true);
    return true;
}

bool TCustomListView::CustomSort(TLVCompare SortProc, Integer Data) {
    if (FOwnerData || Count() == 0) return false;
    SortItems(SortProc, Data, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The library's steps

bool TCustomListView::CanChange(TListItem* Item, TItemChange Change) {
    bool Allow = true;
    Fire(FOnChanging, this, Item, Change, Allow);
    return Allow;
}
void TCustomListView::Change(TListItem* Item, TItemChange Change) { Fire(FOnChange, this, Item, Change); }
void TCustomListView::ColClick(TListColumn* Column) { Fire(FOnColumnClick, this, Column); }
void TCustomListView::ColRightClick(TListColumn* Column, TPoint Point) { Fire(FOnColumnRightClick, this, Column, Point); }
void TCustomListView::DoSelectItem(TListItem* Item, bool Selected) { Fire(FOnSelectItem, this, Item, Selected); }
void TCustomListView::Delete(TListItem* Item) { Fire(FOnDeletion, this, Item); }
void TCustomListView::InsertItem(TListItem* Item) { Fire(FOnInsert, this, Item); }
bool TCustomListView::CanEdit(TListItem* Item) {
    // OnEditing starts from the read-only setting and has the last word, so a handler can allow
    // one item in a read-only view or refuse one in an editable view.
    bool Allow = !FReadOnly;
    Fire(FOnEditing, this, Item, Allow);
    return Allow;
}
void TCustomListView::Edit(TListItem* Item, String& S) { Fire(FOnEdited, this, Item, S); }
void TCustomListView::OwnerDataFetch(TListItem* Item) { Fire(FOnData, this, Item); }
Integer TCustomListView::OwnerDataFind(TItemFind Find, const String& FindString, const TPoint& FindPosition,
                                       void* FindData, Integer StartIndex, TSearchDirection Direction, bool Wrap) {
    // -1 stands for not found and is what remains when the handler sets nothing. The callers also
    // check the answer against Count(), because the handler may give any number.
    Integer Index = -1;
    Fire(FOnDataFind, this, Find, FindString, FindPosition, FindData, StartIndex, Direction, Wrap, Index);
    return Index;
}
void TCustomListView::OwnerDataHint(Integer StartIndex, Integer EndIndex) { Fire(FOnDataHint, this, StartIndex, EndIndex); }
void TCustomListView::OwnerDataStateChange(Integer StartIndex, Integer EndIndex, TItemStates OldState,
                                           TItemStates NewState) {
    Fire(FOnDataStateChange, this, StartIndex, EndIndex, OldState, NewState);
}
void TCustomListView::GetImageIndex(TListItem* Item) { Fire(FOnGetImageIndex, this, Item); }
void TCustomListView::GetSubItemImage(TListItem* Item, Integer SubItem, Integer& ImageIndex) {
    Fire(FOnGetSubItemImage, this, Item, SubItem, ImageIndex);
}
void TCustomListView::DoInfoTip(TListItem* Item, String& InfoTip) { Fire(FOnInfoTip, this, Item, InfoTip); }
void TCustomListView::DrawItem(TListItem* Item, TRect Rect, TOwnerDrawState State) {
    Fire(FOnDrawItem, this, Item, Rect, State);
}
void TCustomListView::ColumnDragged() { Fire(FOnColumnDragged, this); }

// ---------------------------------------------------------------------------------------------
// Columns

Integer TCustomListView::ColumnCount() const { return FColumns->GetCount(); }

namespace {
// A dragged order counts only while it has one entry for each column. Once the number of columns
// differs, the columns are shown in index order, 0, 1, 2 and so on, and the stored vector is not
// used to subscript columns that may be gone.
std::vector<Integer> OrderOf(const std::vector<Integer>& Order, Integer Count) {
    if (static_cast<Integer>(Order.size()) == Count) return Order;
    std::vector<Integer> Identity(static_cast<std::size_t>(Count));
    std::iota(Identity.begin(), Identity.end(), 0);
    return Identity;
}
}  // namespace

Integer TCustomListView::ContentWidth(Integer Column) {
    // The widest text of the column: the header's caption, and the items' texts (a virtual list's
    // are not all there, so only the caption counts for it).
    TCanvas* C = Measure();
    Integer Width = C->TextWidth(FColumns->GetItems(Column)->GetCaption()) + 2 * TextMargin + 4;
    if (!FOwnerData)
        for (TListItem* Item : FItems->FItems) {
            // Column 0 shows the caption and column 1 the first subitem, hence Column - 1. An item
            // may have fewer subitems than there are columns; the rest count as empty text.
            const String& Text = Column == 0 ? Item->FCaption
                                 : Column - 1 < Item->FSubItems->GetCount() ? Item->FSubItems->GetStrings(Column - 1)
                                                                            : String();
            Integer W = C->TextWidth(Text) + 2 * TextMargin;
            if (Column == 0) {
                // The first column also holds the images and the check box, with the indent
                // counted in small image widths as ItemPart() does: with 16-pixel images and an
                // indent of 2 this adds 16 * 3 + 2 = 50.
                if (FSmallImages) W += FSmallImages->GetWidth() * (1 + Item->FIndent) + 2;
                if (FCheckboxes) W += Theme().CheckBoxSize + 4;
                if (FStateImages && Item->FStateIndex >= 0) W += FStateImages->GetWidth() + 2;
            }
            Width = std::max(Width, W);
        }
    return Width;
}

// Works out the real width of each column and is run again by whatever needs current widths, so a
// second run must give the same result. Fixed and header widths come first, then the rest of the
// window is given out, and the columns' own limits are applied last. Those limits may leave the
// total narrower or wider than the window.
void TCustomListView::LayoutColumns() {
    const Integer N = ColumnCount();
    Integer Used = 0, AutoCount = 0;
    for (Integer I = 0; I < N; ++I) {
        TListColumn* Col = FColumns->GetItems(I);
        if (Col->FAutoSize) {
            ++AutoCount;
            continue;
        }
        // Measured afresh on each run. Without this the width left over, which is added to the
        // last column below, would pile up from call to call.
        if (Col->FWidthType == ColumnHeaderWidth)
            Col->FWidth = Measure()->TextWidth(Col->FCaption) + 2 * TextMargin + 4;
        Used += Col->FWidth;
    }
    const Integer ClientWidth = ListRect().Width();
    // The last column sized to its header takes what is left of the width.
    if (N > 0 && AutoCount == 0) {
        TListColumn* Last = FColumns->GetItems(N - 1);
        if (Last->FWidthType == ColumnHeaderWidth && Used < ClientWidth) Last->FWidth += ClientWidth - Used;
    }
    // Auto-sized columns share what the others leave.
    if (AutoCount > 0) {
        // With a 300-pixel list, one fixed column of 100 and two auto-sized ones, each gets (300 -
        // 100) / 2 = 100. The share is 0 when the others already fill the window.
        const Integer Share = std::max<Integer>(ClientWidth - Used, 0) / AutoCount;
        for (Integer I = 0; I < N; ++I)
            if (TListColumn* Col = FColumns->GetItems(I); Col->FAutoSize) Col->FWidth = Share;
    }
    for (Integer I = 0; I < N; ++I) {
        TListColumn* Col = FColumns->GetItems(I);
        if (Col->FMinWidth > 0) Col->FWidth = std::max(Col->FWidth, Col->FMinWidth);
        if (Col->FMaxWidth > 0) Col->FWidth = std::min(Col->FWidth, Col->FMaxWidth);
        Col->FWidth = std::max<Integer>(Col->FWidth, 0);
    }
}

Integer TCustomListView::ColumnWidth(Integer Index) { return FColumns->GetItems(Index)->FWidth; }

// Adds up the columns in the order they are displayed, not by index, and leaves scrolling to the
// caller. With widths 50, 60 and 70 and the order 2, 0, 1, column 0 starts at 70 and column 1 at
// 120.
Integer TCustomListView::ColumnLeft(Integer Index) {
    Integer X = 0;
    for (Integer I : OrderOf(FColumnOrder, ColumnCount())) {
        if (I == Index) break;
        X += ColumnWidth(I);
    }
    return X;
}

Integer TCustomListView::HeaderHeight() {
    // Zero outside the report or with the headers hidden. The mouse code's test of Y against this
    // height then sends presses inside the window to the items, with no separate check of the view
    // style.
    return FViewStyle == vsReport && FShowColumnHeaders ? TextHeight() + 8 : 0;
}

TRect TCustomListView::HeaderRect(Integer Index) {
    LayoutColumns();
    // The header moves sideways with the rows but not up and down, so just the horizontal offset
    // is taken off.
    const Integer Left = ColumnLeft(Index) - FOrigin.X;
    return Rect(Left, 0, Left + ColumnWidth(Index), HeaderHeight());
}

Integer TCustomListView::DividerAt(Integer X) {
    for (Integer I : OrderOf(FColumnOrder, ColumnCount())) {
        // The divider belongs to the column on its left. A right edge at 100 is grabbed from 96 to
        // 104, and when two edges are that close, the first in display order is taken.
        const Integer Right = ColumnLeft(I) + ColumnWidth(I) - FOrigin.X;
        if (std::abs(X - Right) <= DividerGrip) return I;
    }
    return -1;
}

Integer TCustomListView::ColumnAt(Integer X) {
    for (Integer I : OrderOf(FColumnOrder, ColumnCount())) {
        const Integer Left = ColumnLeft(I) - FOrigin.X;
        if (X >= Left && X < Left + ColumnWidth(I)) return I;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Layout

Integer TCustomListView::RowHeight() {
    // One height for all rows: the tallest of the text, the images and the check box, each with
    // its margin. Because it is the same for all, finding a row from a mouse position or the other
    // way round is a plain division or product.
    Integer H = TextHeight() + 4;
    if (FSmallImages) H = std::max(H, FSmallImages->GetHeight() + 2);
    if (FStateImages) H = std::max(H, FStateImages->GetHeight() + 2);
    if (FCheckboxes) H = std::max(H, Theme().CheckBoxSize + 4);
    return H;
}

TRect TCustomListView::ListRect() {
    TRect R = GetClientRect();
    // In a window lower than the header the list area becomes empty instead of turning upside
    // down.
    R.Top = std::min(R.Bottom, R.Top + HeaderHeight());
    return R;
}

TSize TCustomListView::CellSize() {
    if (FViewStyle == vsIcon) {
        // A cell is at least 86 wide and grows with large images only: a 32-pixel image needs 40
        // and changes nothing, a 96-pixel one makes the cell 104. The height always has room for
        // two lines of text.
        const Integer IconHeight = FLargeImages ? FLargeImages->GetHeight() : Theme().IconSize;
        return {std::max<Integer>(IconCellWidth, (FLargeImages ? FLargeImages->GetWidth() : 0) + 8),
                IconHeight + 8 + 2 * TextHeight()};
    }
    // The widest caption decides the cell of the list and small icon views (measured once, then
    // kept as captions change).
    Integer Width = DefaultCellWidth;
    if (!FOwnerData && Count() > 0) {
        // -1 means not measured. From then on ItemChanged() only lets the width grow, and a
        // removal or a new font sets it back. A widest caption of 100 gives 100 + 8 + 8 = 116, and
        // 16-pixel small images add 18.
        if (FWidestCaption < 0) {
            TCanvas* C = Measure();
            FWidestCaption = 0;
            for (TListItem* Item : FItems->FItems) FWidestCaption = std::max(FWidestCaption, C->TextWidth(Item->FCaption));
        }
        Width = FWidestCaption + 2 * TextMargin + 8;
    }
    if (FSmallImages) Width += FSmallImages->GetWidth() + 2;
    if (FCheckboxes) Width += Theme().CheckBoxSize + 4;
    return {std::max<Integer>(Width, 24), RowHeight()};
}

Integer TCustomListView::RowsPerColumn() { return std::max<Integer>(1, ListRect().Height() / std::max<Integer>(RowHeight(), 1)); }

// With iaLeft this is the number of cells in a column, not in a row: the length of one line in the
// direction of filling. It is at least 1, because the grid arithmetic divides by it.
Integer TCustomListView::CellsPerRow() {
    const TSize Cell = CellSize();
    const TRect R = ListRect();
    if (FIconOptions->GetArrangement() == iaLeft) return std::max<Integer>(1, R.Height() / std::max<Integer>(Cell.cy, 1));
    return std::max<Integer>(1, R.Width() / std::max<Integer>(Cell.cx, 1));
}

TPoint TCustomListView::GridPosition(Integer Index) {
    const TSize Cell = CellSize();
    const Integer Per = CellsPerRow();
    // iaTop fills rows left to right; iaLeft fills columns top to bottom.
    if (FIconOptions->GetArrangement() == iaLeft) return {(Index / Per) * Cell.cx, (Index % Per) * Cell.cy};
    return {(Index % Per) * Cell.cx, (Index / Per) * Cell.cy};
}

void TCustomListView::PlaceNewItem(TListItem* Item) {
    if (!PlacesInWorkAreas()) {
        Item->FPosition = GridPosition(Item->FIndex);
        return;
    }
    // A new item takes the next slot of the first area with room.
    if (Count() == 1) FAreaNext = 0;
    Item->FPosition = AreaPosition(FirstArea(), FAreaNext++, FIconOptions->GetArrangement() == iaLeft);
}

Integer TCustomListView::FirstArea() const {
    for (Integer I = 0; I < FWorkAreas->GetCount(); ++I)
        if (!IsRectEmpty(AreaRect(I))) return I;
    return -1;
}

TRect TCustomListView::AreaRect(Integer Index) const {
    // The collection tells of an area being added before the area is made: it has no rectangle yet.
    const auto* Area = dynamic_cast<const TWorkArea*>(FWorkAreas->TCollection::GetItems(Index));
    return Area ? Area->GetRect() : TRect{};
}

// Once this holds there is at least one area that is not empty, so FirstArea() and ArrangeAreaOf()
// return a real index. Arrange() uses both as subscripts without looking for -1.
bool TCustomListView::PlacesInWorkAreas() const { return IconView() && !FOwnerData && FWorkAreas && FirstArea() >= 0; }

// An area that contains the point wins at once, the lowest index first. Otherwise the squared
// distance to the edges decides, and a tie keeps the earlier area. The right and bottom edges lie
// outside the area, hence the + 1: a point at 105 is 6 away from an area whose Right is 100.
Integer TCustomListView::ArrangeAreaOf(const TPoint& P) const {
    Integer Nearest = -1;
    long long Best = 0;
    for (Integer I = 0; I < FWorkAreas->GetCount(); ++I) {
        const TRect R = AreaRect(I);
        if (IsRectEmpty(R)) continue;
        if (PtInRect(R, P)) return I;
        const long long DX = P.X < R.Left ? R.Left - P.X : P.X >= R.Right ? P.X - R.Right + 1 : 0;
        const long long DY = P.Y < R.Top ? R.Top - P.Y : P.Y >= R.Bottom ? P.Y - R.Bottom + 1 : 0;
        if (Nearest < 0 || DX * DX + DY * DY < Best) {
            Nearest = I;
            Best = DX * DX + DY * DY;
        }
    }
    return Nearest;
}

// Counts slots from the area's top left corner, by rows or by columns. Nothing limits the slot:
// once the area is full, the items go on below its bottom, or beyond its right edge when filled by
// columns.
TPoint TCustomListView::AreaPosition(Integer Area, Integer Slot, bool ByColumns) {
    const TRect R = AreaRect(Area);
    const TSize Cell = CellSize();
    if (ByColumns) {
        const Integer Per = std::max<Integer>(1, R.Height() / std::max<Integer>(Cell.cy, 1));
        return {R.Left + (Slot / Per) * Cell.cx, R.Top + (Slot % Per) * Cell.cy};
    }
    const Integer Per = std::max<Integer>(1, R.Width() / std::max<Integer>(Cell.cx, 1));
    return {R.Left + (Slot % Per) * Cell.cx, R.Top + (Slot / Per) * Cell.cy};
}

void TCustomListView::WorkAreasChanged() {
    if (PlacesInWorkAreas()) Arrange(arDefault);
    else Invalidate();
}

void TCustomListView::Arrange(TListArrangement Code) {
    if (FOwnerData || !IconView()) return;
    const TSize Cell = CellSize();
    if (PlacesInWorkAreas()) {
        // Each area arranges its own items, in their order, from its top left.
        std::vector<Integer> Slots(static_cast<std::size_t>(FWorkAreas->GetCount()), 0);
        const bool ByColumns = Code == arAlignLeft || (Code == arDefault && FIconOptions->GetArrangement() == iaLeft);
        for (TListItem* Item : FItems->FItems) {
            const Integer Area = ArrangeAreaOf(Item->FPosition);
            const TPoint Corner = AreaRect(Area).TopLeft();
            if (Code == arSnapToGrid) {
                auto Snap = [](Integer V, Integer From, Integer Step) {
                    return Step > 0 ? From + (V - From + Step / 2) / Step * Step : V;
                };
                Item->FPosition = {Snap(Item->FPosition.X, Corner.X, Cell.cx), Snap(Item->FPosition.Y, Corner.Y, Cell.cy)};
                continue;
            }
            Item->FPosition = AreaPosition(Area, Slots[static_cast<std::size_t>(Area)]++, ByColumns);
        }
        FAreaNext = Slots[static_cast<std::size_t>(FirstArea())];
        if (!FScrolling) {
            UpdateScrollBars();
            Invalidate();
        }
        return;
    }
    for (TListItem* Item : FItems->FItems) {
        if (Code == arSnapToGrid) {
            auto Snap = [](Integer V, Integer Step) { return Step > 0 ? (V + Step / 2) / Step * Step : V; };
            Item->FPosition = {Snap(Item->FPosition.X, Cell.cx), Snap(Item->FPosition.Y, Cell.cy)};
            continue;
        }
        // arAlignLeft fills columns whatever the arrangement option says, so it needs the number
        // of cells that fit the height. CellsPerRow() would give the number for the width when the
        // option is iaTop.
        const Integer Per = Code == arAlignLeft ? std::max<Integer>(1, ListRect().Height() / std::max<Integer>(Cell.cy, 1))
                                                : CellsPerRow();
        const Integer I = Item->FIndex;
        const bool ByColumns = Code == arAlignLeft || (Code == arDefault && FIconOptions->GetArrangement() == iaLeft);
        Item->FPosition = ByColumns ? TPoint{(I / Per) * Cell.cx, (I % Per) * Cell.cy}
                                    : TPoint{(I % Per) * Cell.cx, (I / Per) * Cell.cy};
    }
    if (!FScrolling) {
        UpdateScrollBars();
        Invalidate();
    }
}

TPoint TCustomListView::PositionOf(Integer Index) {
    // This and ItemBounds() call each other: icon views take the stored or computed position here,
    // the other views take their bounds there. Each must keep to its own views, or the calls would
    // never end.
    if (IconView()) {
        const TPoint P = FOwnerData ? GridPosition(Index) : FItems->FItems[static_cast<std::size_t>(Index)]->FPosition;
        return Minus(P, FOrigin);
    }
    const TRect R = ItemBounds(Index);
    return {R.Left, R.Top};
}

// Client coordinates after scrolling, possibly outside the window. A row's height and place come
// from arithmetic on the index, so no item is read for them and a virtual list raises no OnData
// here.
TRect TCustomListView::ItemBounds(Integer Index) {
    const TRect List = ListRect();
    switch (FViewStyle) {
        case vsReport: {
            LayoutColumns();
            Integer Width = 0;
            for (Integer I = 0; I < ColumnCount(); ++I) Width += ColumnWidth(I);
            if (ColumnCount() == 0) Width = List.Width();
            const Integer H = RowHeight();
            // The offset is in pixels although the report scrolls by whole rows. With rows of 17,
            // a header of 21 and an offset of 51, row 10 stands at 21 + 170 - 51 = 140.
            const Integer Top = List.Top + Index * H - FOrigin.Y;
            return Rect(-FOrigin.X, Top, Width - FOrigin.X, Top + H);
        }
        case vsList: {
            const TSize Cell = CellSize();
            const Integer Rows = RowsPerColumn();
            // The list view fills columns from the top and scrolls sideways only. With 5 rows to a
            // column, index 7 is in the second column, third row.
            const Integer Left = (Index / Rows) * Cell.cx - FOrigin.X;
            const Integer Top = List.Top + (Index % Rows) * Cell.cy;
            return Bounds(Left, Top, Cell.cx, Cell.cy);
        }
        default: {
            const TPoint P = PositionOf(Index);
            const TSize Cell = CellSize();
            return Bounds(P.X, List.Top + P.Y, Cell.cx, Cell.cy);
        }
    }
}

TRect TCustomListView::ItemPart(Integer Index, TDisplayCode Code) {
    const TRect B = ItemBounds(Index);
    // No item is fetched for a virtual list, because ItemOf() would run OnData and refill the
    // shared item while a caller may still be using it. The parts are then placed without an
    // indent and with room for a state image.
    TListItem* Item = FOwnerData ? nullptr : FItems->FItems[static_cast<std::size_t>(Index)];
    if (FViewStyle == vsIcon) {
        const Integer IconW = FLargeImages ? FLargeImages->GetWidth() : Theme().IconSize;
        const Integer IconH = FLargeImages ? FLargeImages->GetHeight() : Theme().IconSize;
        const TRect Icon = Bounds(B.Left + (B.Width() - IconW) / 2, B.Top + 2, IconW, IconH);
        // Two lines of text at most: a third would show its top under them.
        const TRect Label = Rect(B.Left + 1, Icon.Bottom + 2, B.Right - 1, Icon.Bottom + 2 + 2 * TextHeight());
        switch (Code) {
            case drIcon: return Icon;
            case drLabel: return Label;
            default: return B;
        }
    }
    // A row: check box, state image, indent, small image, then the label.
    Integer X = B.Left + 2;
    // X runs along the row as the parts take their room. With a 13-pixel check box, 16-pixel
    // images and an indent of 1, a report row at 0 goes 2, 19, 37 and 53; the small image stands
    // at 53..69 and the label starts at 71.
    if (FCheckboxes) X += Theme().CheckBoxSize + 4;
    if (FStateImages && (!Item || Item->FStateIndex >= 0)) X += FStateImages->GetWidth() + 2;
    if (FViewStyle == vsReport && FSmallImages && Item) X += Item->FIndent * FSmallImages->GetWidth();
    const Integer IconW = FSmallImages ? FSmallImages->GetWidth() : 0;
    const TRect Icon = Rect(X, B.Top, X + IconW, B.Bottom);
    X += IconW + (IconW > 0 ? 2 : 0);
    Integer LabelRight = B.Right;
    if (FViewStyle == vsReport && ColumnCount() > 0) LabelRight = ColumnLeft(0) + ColumnWidth(0) - FOrigin.X;
    // When the column is narrower than the check box and images, the label has no width rather
    // than a negative one.
    const TRect Label = Rect(X, B.Top, std::max(X, LabelRight), B.Bottom);
    switch (Code) {
        case drIcon: return Icon;
        case drLabel: return Label;
        case drSelectBounds: return FViewStyle == vsReport && FRowSelect ? B : Rect(Icon.Left, B.Top, Label.Right, B.Bottom);
        default: return FViewStyle == vsReport ? B : Rect(B.Left, B.Top, Label.Right, B.Bottom);
    }
}

Integer TCustomListView::ItemAt(Integer X, Integer Y) {
    const TRect List = ListRect();
    if (!PtInRect(List, {X, Y})) return -1;
    const Integer N = Count();
    switch (FViewStyle) {
        case vsReport: {
            // The reverse of the row placement in ItemBounds(). With rows of 17, a header of 21
            // and an offset of 34, Y = 60 gives (60 - 21 + 34) / 17 = 4: two rows scrolled away
            // and two more above the mouse.
            const Integer Index = (Y - List.Top + FOrigin.Y) / std::max<Integer>(RowHeight(), 1);
            if (Index < 0 || Index >= N) return -1;
            // The whole row with RowSelect; otherwise the first column.
            const TRect Hit = FRowSelect ? ItemBounds(Index) : ItemPart(Index, drBounds);
            const Integer Right = FRowSelect || ColumnCount() == 0 ? Hit.Right : ColumnLeft(0) + ColumnWidth(0) - FOrigin.X;
            return X >= Hit.Left && X < Right ? Index : -1;
        }
        case vsList: {
            const TSize Cell = CellSize();
            const Integer Rows = RowsPerColumn();
            const Integer Row = (Y - List.Top) / std::max<Integer>(Cell.cy, 1);
            const Integer Col = (X + FOrigin.X) / std::max<Integer>(Cell.cx, 1);
            const Integer Index = Col * Rows + Row;
            // The strip under the last whole row belongs to no item. Without the Row test it would
            // count as the top of the next column: with 5 rows, row 5 of column 0 would become
            // index 5.
            return Row < Rows && X + FOrigin.X >= 0 && Index < N ? Index : -1;
        }
        default: {
            if (FOwnerData) {
                const TSize Cell = CellSize();
                const Integer Per = CellsPerRow();
                const Integer Col = (X + FOrigin.X) / std::max<Integer>(Cell.cx, 1);
                const Integer Row = (Y - List.Top + FOrigin.Y) / std::max<Integer>(Cell.cy, 1);
                const Integer Index = FIconOptions->GetArrangement() == iaLeft ? Col * Per + Row : Row * Per + Col;
                return Index >= 0 && Index < N ? Index : -1;
            }
            // Items may stand anywhere: the one drawn last (on top) wins.
            for (Integer I = N - 1; I >= 0; --I)
                if (PtInRect(ItemBounds(I), {X, Y})) return I;
            return -1;
        }
    }
}

TListItem* TCustomListView::GetItemAt(Integer X, Integer Y) {
    const Integer Index = ItemAt(X, Y);
    return Index >= 0 ? ItemOf(Index) : nullptr;
}

THitTests TCustomListView::GetHitTestInfoAt(Integer X, Integer Y) {
    const TRect C = GetClientRect();
    THitTests Result;
    if (Y < C.Top) Result.Include(htAbove);
    if (Y >= C.Bottom) Result.Include(htBelow);
    if (X < C.Left) Result.Include(htToLeft);
    if (X >= C.Right) Result.Include(htToRight);
    // Outside the client area the answer is made of sides only, and two can hold together, such as
    // above and to the left. The items are not looked at.
    if (!Result.Empty()) return Result;
    const Integer Index = ItemAt(X, Y);
    if (Index < 0) return {htNowhere};
    const TPoint P{X, Y};
    Result.Include(htOnItem);
    if (PtInRect(ItemPart(Index, drIcon), P)) Result.Include(htOnIcon);
    else if (PtInRect(ItemPart(Index, drLabel), P)) Result.Include(htOnLabel);
    else if (FViewStyle != vsIcon && X < ItemPart(Index, drIcon).Left) Result.Include(htOnStateIcon);
    return Result;
}

// The size of everything there is to show, in pixels and without the header, whatever the scroll
// offset. ClampOrigin() and UpdateScrollBars() both derive their limits from it, so the bars and
// the offset agree.
TSize TCustomListView::ViewExtent() {
    const Integer N = Count();
    switch (FViewStyle) {
        case vsReport: {
            LayoutColumns();
            Integer Width = 0;
            for (Integer I = 0; I < ColumnCount(); ++I) Width += ColumnWidth(I);
            return {Width, N * RowHeight()};
        }
        case vsList: {
            const Integer Rows = RowsPerColumn();
            // Rounds up, so a column that is partly filled counts whole: 11 items in columns of 5
            // need (11 + 4) / 5 = 3.
            return {((N + Rows - 1) / Rows) * CellSize().cx, ListRect().Height()};
        }
        default: {
            const TSize Cell = CellSize();
            if (FOwnerData || N == 0) {
                const Integer Per = CellsPerRow(), Lines = (N + Per - 1) / Per;
                return FIconOptions->GetArrangement() == iaLeft ? TSize{Lines * Cell.cx, Per * Cell.cy}
                                                            : TSize{Per * Cell.cx, Lines * Cell.cy};
            }
            TSize Extent{};
            // The work areas count even where no item stands in them, so the view can be scrolled
            // to an empty one.
            if (PlacesInWorkAreas())
                for (Integer I = 0; I < FWorkAreas->GetCount(); ++I) {
                    const TRect R = AreaRect(I);
                    Extent = {std::max(Extent.cx, R.Right), std::max(Extent.cy, R.Bottom)};
                }
            for (TListItem* Item : FItems->FItems) {
                Extent.cx = std::max(Extent.cx, Item->FPosition.X + Cell.cx);
                Extent.cy = std::max(Extent.cy, Item->FPosition.Y + Cell.cy);
            }
            return Extent;
        }
    }
}

TPoint TCustomListView::GetViewOrigin() const { return FOrigin; }

TRect TCustomListView::GetBoundingRect() {
    const TSize E = ViewExtent();
    const TRect List = ListRect();
    return Bounds(-FOrigin.X, List.Top - (FViewStyle == vsList ? 0 : FOrigin.Y), E.cx, E.cy);
}

// Brings the offset back into the range the contents allow, for example after items were removed
// or the window grew. It neither repaints nor updates the bars; the callers do that.
void TCustomListView::ClampOrigin() {
    const TSize E = ViewExtent();
    const TRect List = ListRect();
    TPoint O = FOrigin;
    O.X = std::clamp<Integer>(O.X, 0, std::max<Integer>(E.cx - List.Width(), 0));
    if (FViewStyle == vsReport) {
        // The report scrolls by whole rows.
        const Integer H = std::max<Integer>(RowHeight(), 1);
        const Integer Rows = Count() - std::max<Integer>(List.Height() / H, 1);
        // Rounds down to a whole row, then keeps the last page full. With rows of 17 an offset of
        // 40 becomes 34, and with 100 items and 10 rows in view the top row goes no further than
        // 90.
        O.Y = std::clamp<Integer>(O.Y / H, 0, std::max<Integer>(Rows, 0)) * H;
    } else if (FViewStyle == vsList) {
        O.Y = 0;
    } else {
        O.Y = std::clamp<Integer>(O.Y, 0, std::max<Integer>(E.cy - List.Height(), 0));
    }
    FOrigin = O;
}

// Scrolling by bar, wheel or key ends here. Callers may pass an offset beyond the ends, since
// ClampOrigin() cuts it. The comparison comes after the clamp, so scrolling further at an end does
// not repaint, end a label edit or dismiss the tip.
void TCustomListView::SetOrigin(TPoint Value) {
    const TPoint Old = FOrigin;
    FOrigin = Value;
    ClampOrigin();
    if (FOrigin == Old) return;
    EndLabelEdit(true);
    FTip->Dismiss();
    // Icon positions are kept in view coordinates, so nothing moves but the window's picture.
    UpdateScrollBars();
    Invalidate();
    if (FOwnerData && FViewStyle == vsReport) {
        const Integer Top = FOrigin.Y / std::max<Integer>(RowHeight(), 1);
        // Announces the rows now in view, so the owner can fetch them together before they are
        // asked for one by one. One more than the whole rows is included for the cut row at the
        // bottom: top row 10 with 20 whole rows gives 10..30, limited to the last item.
        OwnerDataHint(Top, std::min(Count(), Top + GetVisibleRowCount() + 1) - 1);
    }
}

void TCustomListView::Scroll(Integer DX, Integer DY) { SetOrigin({FOrigin.X + DX, FOrigin.Y + DY}); }

void TCustomListView::UpdateScrollBars() {
    if (!HandleAllocated() || FScrolling || Destroying()) return;
    // Showing or hiding a bar changes the client area, and the window system sends WM_SIZE before
    // the call returns. The flag makes WMSize() leave those alone, which would otherwise come back
    // here in the middle of the work.
    FScrolling = true;
    try {
        const TSize E = ViewExtent();
        const TRect List = ListRect();
        TScrollInfo H;
        H.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its last value, and the thumb stops at nMax - nPage + 1. For contents
        // of 500 in a window of 200 that is 499 - 200 + 1 = 300, the same limit that ClampOrigin()
        // sets.
        H.nMax = std::max<Integer>(E.cx - 1, 0);
        H.nPage = static_cast<Cardinal>(std::max<Integer>(List.Width(), 1));
        H.nPos = FOrigin.X;
        const bool NeedH = E.cx > List.Width();
        TScrollInfo V;
        V.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        bool NeedV;
        if (FViewStyle == vsReport) {
            // In rows, so a long virtual list's range stays in rows too.
            const Integer Rows = std::max<Integer>(List.Height() / std::max<Integer>(RowHeight(), 1), 1);
            NeedV = Count() > Rows;
            V.nMax = std::max<Integer>(Count() - 1, 0);
            V.nPage = static_cast<Cardinal>(Rows);
            V.nPos = FOrigin.Y / std::max<Integer>(RowHeight(), 1);
        } else {
            NeedV = FViewStyle != vsList && E.cy > List.Height();
            V.nMax = std::max<Integer>(E.cy - 1, 0);
            V.nPage = static_cast<Cardinal>(std::max<Integer>(List.Height(), 1));
            V.nPos = FOrigin.Y;
        }
        ShowScrollBar(FHandle, SB_HORZ, NeedH);
        if (NeedH) SetScrollInfo(FHandle, SB_HORZ, H, true);
        ShowScrollBar(FHandle, SB_VERT, NeedV);
        if (NeedV) SetScrollInfo(FHandle, SB_VERT, V, true);
    } catch (...) {
        // The flag must go down on an exception too; left up, it would stop all later scroll bar
        // updates and the layout on resizing.
        FScrolling = false;
        throw;
    }
    FScrolling = false;
}

void TCustomListView::WMVScroll(TMessage& Message) {
    const auto Code = static_cast<Word>(Message.WParam & 0xFFFF);
    const Integer Pos = static_cast<Integer>((Message.WParam >> 16) & 0xFFFF);
    const bool Rows = FViewStyle == vsReport;
    const Integer Line = Rows ? RowHeight() : std::max<Integer>(CellSize().cy / 2, 1);
    // A page in the report is one row less than fits, so the last row before the jump stays in
    // view as the first one after it.
    const Integer Page = Rows ? std::max<Integer>(GetVisibleRowCount() - 1, 1) * RowHeight() : ListRect().Height();
    switch (Code) {
        case SB_LINEUP: Scroll(0, -Line); break;
        case SB_LINEDOWN: Scroll(0, Line); break;
        case SB_PAGEUP: Scroll(0, -Page); break;
        case SB_PAGEDOWN: Scroll(0, Page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The bar's 16 bits of position; the bar itself knows the whole of it.
            TScrollInfo Info;
            Info.fMask = SIF_TRACKPOS | SIF_POS;
            const Integer At = GetScrollInfo(FHandle, SB_VERT, Info) ? Info.nTrackPos : Pos;
            // The report's bar counts rows, as UpdateScrollBars() set it up, so its position is
            // turned into pixels here. The other views' bars count pixels already.
            SetOrigin({FOrigin.X, Rows ? At * RowHeight() : At});
            break;
        }
        case SB_TOP: SetOrigin({FOrigin.X, 0}); break;
        // The full height lies past the last possible offset; ClampOrigin() brings it back to the
        // last page.
        case SB_BOTTOM: SetOrigin({FOrigin.X, ViewExtent().cy}); break;
        default: break;
    }
    Message.Result = 0;
}

void TCustomListView::WMHScroll(TMessage& Message) {
    const auto Code = static_cast<Word>(Message.WParam & 0xFFFF);
    const Integer Line = FViewStyle == vsList ? CellSize().cx : 16;
    const Integer Page = std::max<Integer>(ListRect().Width(), 1);
    // The window system gives the sideways codes the same values as the vertical ones (line left
    // equals line up), so the vertical names serve here. In the list view one line is a whole
    // column of items.
    switch (Code) {
        case SB_LINEUP: Scroll(-Line, 0); break;
        case SB_LINEDOWN: Scroll(Line, 0); break;
        case SB_PAGEUP: Scroll(-Page, 0); break;
        case SB_PAGEDOWN: Scroll(Page, 0); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            TScrollInfo Info;
            Info.fMask = SIF_TRACKPOS | SIF_POS;
            const Integer At = GetScrollInfo(FHandle, SB_HORZ, Info) ? Info.nTrackPos
                                                                      : static_cast<Integer>((Message.WParam >> 16) & 0xFFFF);
            SetOrigin({At, FOrigin.Y});
            break;
        }
        default: break;
    }
    Message.Result = 0;
}

void TCustomListView::WMSize(TMessage& Message) {
    TWinControl::WMSize(Message);
    // This resize was caused by UpdateScrollBars() itself, which is still running.
    if (FScrolling) return;
    if (IconView() && FIconOptions->GetAutoArrange() && !FOwnerData) Arrange(arDefault);
    ClampOrigin();
    UpdateScrollBars();
    Invalidate();
}

// Tells a dialog that the arrow keys and typed characters belong to the list and are not for
// moving between controls. Tab is not asked for, so it still leaves the list.
void TCustomListView::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListView::WMSetCursor(TMessage& Message) {
    // A header divider shows that it sizes; a hot item with htHandPoint shows the hand.
    if (static_cast<HWND>(Message.WParam) == FHandle && static_cast<SmallInt>(LoWord(Message.LParam)) == HTCLIENT) {
        const TPoint P = ScreenToClient(GetMessagePos());
        TCursor Cursor = crDefault;
        if (P.Y < HeaderHeight() && (FSizingColumn >= 0 || DividerAt(P.X) >= 0)) Cursor = crHSplit;
        else if (FHotTrack && FHotTrackStyles.Contains(htHandPoint) && P.Y >= HeaderHeight() && ItemAt(P.X, P.Y) >= 0)
            Cursor = crHandPoint;
        if (Cursor != crDefault) {
            ::SetCursor(CursorHandle(Cursor));
            // A result of 1 says that the cursor is set, and the early return keeps the inherited
            // handler from replacing it.
            Message.Result = 1;
            return;
        }
    }
    TWinControl::WMSetCursor(Message);
}

TListItem* TCustomListView::GetTopItem() {
    // Items in an icon view may stand anywhere, so none of them is the top one. In the list view
    // it is the first item of the leftmost column, even a column that is partly scrolled away: an
    // offset of 150 with cells of 120 gives column 1.
    if (IconView() || Count() == 0) return nullptr;
    const Integer Index = FViewStyle == vsReport ? FOrigin.Y / std::max<Integer>(RowHeight(), 1)
                                                 : (FOrigin.X / std::max<Integer>(CellSize().cx, 1)) * RowsPerColumn();
    return Index < Count() ? ItemOf(Index) : nullptr;
}

// Despite the name, the list and icon views count items that fit, not rows. The report may return
// 0 in a very low window, so callers that need at least one row take the maximum with 1.
Integer TCustomListView::GetVisibleRowCount() {
    const TRect List = ListRect();
    switch (FViewStyle) {
        case vsReport: return List.Height() / std::max<Integer>(RowHeight(), 1);
        case vsList: return RowsPerColumn() * std::max<Integer>(List.Width() / std::max<Integer>(CellSize().cx, 1), 1);
        default: {
            const TSize Cell = CellSize();
            return std::max<Integer>(List.Width() / std::max<Integer>(Cell.cx, 1), 1) *
                   std::max<Integer>(List.Height() / std::max<Integer>(Cell.cy, 1), 1);
        }
    }
}

void TCustomListView::MakeIndexVisible(Integer Index, bool PartialOK) {
    if (Index < 0 || Index >= Count()) return;
    const TRect List = ListRect();
    const TRect B = FViewStyle == vsReport ? ItemBounds(Index) : ItemPart(Index, drBounds);
    TPoint O = FOrigin;
    auto Fit = [&](Integer Low, Integer High, Integer ViewLow, Integer ViewHigh, Integer& Origin) {
        if (PartialOK && High > ViewLow && Low < ViewHigh) return;
        // The offset moves no further than needed. For an item past the far edge the smaller of
        // two moves is used: in a view of 0..100 an item at 80..130 moves by 30, while one at
        // 150..400 moves by 150, so that its beginning shows rather than its end.
        if (Low < ViewLow) Origin -= ViewLow - Low;
        else if (High > ViewHigh) Origin += std::min(High - ViewHigh, Low - ViewLow);
    };
    if (FViewStyle != vsReport) Fit(B.Left, B.Right, List.Left, List.Right, O.X);
    if (FViewStyle != vsList) Fit(B.Top, B.Bottom, List.Top, List.Bottom, O.Y);
    if (FViewStyle == vsReport && B.Bottom > List.Bottom && !(PartialOK && B.Top < List.Bottom)) {
        // A row below the page comes up to the last whole row.
        const Integer H = std::max<Integer>(RowHeight(), 1);
        // Replaces the pixel result of Fit(), because ClampOrigin() rounds down to whole rows and
        // would leave the row cut off. With rows of 17 and a list 100 high, 5 rows fit: index 9
        // gives (9 + 1 - 5) * 17 = 85, which shows rows 5 to 9.
        O.Y = (Index + 1 - std::max<Integer>(List.Height() / H, 1)) * H;
    }
    SetOrigin(O);
}

void TCustomListView::InvalidateItem(Integer Index) {
    // Unset and outdated indexes are ignored here, so callers can pass FFocusIndex, FHotIndex or
    // FDropIndex without a test.
    if (!HandleAllocated() || Index < 0 || Index >= Count()) return;
    TRect R = ItemBounds(Index);
    // The report's row is repainted up to the window's edge, beyond the last column.
    if (FViewStyle == vsReport) R.Right = std::max(R.Right, GetClientRect().Right);
    InvalidateRect(FHandle, &R, false);
}

void TCustomListView::UpdateItems(Integer FirstIndex, Integer LastIndex) {
    for (Integer I = std::max<Integer>(FirstIndex, 0); I <= LastIndex && I < Count(); ++I) {
        InvalidateItem(I);
        if (FViewStyle == vsReport && I > FirstIndex + GetVisibleRowCount() + 1) {
            Invalidate();  // the rest is out of sight: one repaint covers it
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Searches

Integer TCustomListView::NeighbourIndex(Integer From, TSearchDirection Direction) {
    const Integer N = Count();
    if (N == 0) return -1;
    // With nothing to start from, any direction leads to the first item.
    if (From < 0) return 0;
    Integer To = -1;
    switch (FViewStyle) {
        case vsReport:
            if (Direction == sdAbove) To = From - 1;
            else if (Direction == sdBelow || Direction == sdAll) To = From + 1;
            break;
        case vsList: {
            const Integer Rows = RowsPerColumn();
            if (Direction == sdAbove) To = From - 1;
            else if (Direction == sdBelow || Direction == sdAll) To = From + 1;
            else if (Direction == sdLeft) To = From - Rows;
            else To = From + Rows;
            break;
        }
        default: {
            if (Direction == sdAll) {
                To = From + 1;
                break;
            }
            if (FOwnerData) {
                const Integer Per = CellsPerRow();
                const bool Rows = FIconOptions->GetArrangement() == iaTop;
                // Along is a step to the next cell sideways, Across one up or down. When rows are
                // filled, neighbours sideways are 1 apart and those up and down a whole line
                // apart; when columns are filled it is the other way round.
                const Integer Along = Rows ? 1 : Per, Across = Rows ? Per : 1;
                To = Direction == sdLeft    ? From - Along
                     : Direction == sdRight ? From + Along
                     : Direction == sdAbove ? From - Across
                                            : From + Across;
                break;
            }
            // The nearest item that way: the nearest line first, then the nearest along it.
            const TPoint F = FItems->FItems[static_cast<std::size_t>(From)]->FPosition;
            long long Best = -1;
            for (Integer I = 0; I < N; ++I) {
                if (I == From) continue;
                const TPoint P = FItems->FItems[static_cast<std::size_t>(I)]->FPosition;
                long long Main, Side;
                switch (Direction) {
                    case sdLeft: Main = F.X - P.X, Side = std::abs(P.Y - F.Y); break;
                    case sdRight: Main = P.X - F.X, Side = std::abs(P.Y - F.Y); break;
                    case sdAbove: Main = F.Y - P.Y, Side = std::abs(P.X - F.X); break;
                    default: Main = P.Y - F.Y, Side = std::abs(P.X - F.X); break;
                }
                if (Main <= 0) continue;
                // Being off the line weighs four times as much as distance in the wanted
                // direction. Going right, an item 100 away on the same line scores 100 and beats
                // one that is 40 away but 30 lower, which scores 160. An equal score keeps the
                // lower index.
                const long long Score = Side * 4 + Main;
                if (Best < 0 || Score < Best) Best = Score, To = I;
            }
            return To;
        }
    }
    return To >= 0 && To < N ? To : -1;
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States) {
    const Integer N = Count();
    // Only the index of StartItem is used and it is read before any item is fetched. That lets a
    // caller pass the last result back in, even for a virtual list, where both are the same
    // object.
    Integer From = StartItem ? StartItem->GetIndex() : -1;
    if (Direction == sdAll && FOwnerData && States == TItemStates{isSelected}) {
        // The selected indexes of a virtual list are runs: the next one is a lookup.
        const Integer Next = FVirtualSelected.Next(From + 1);
        return Next >= 0 && Next < N ? ItemOf(Next) : nullptr;
    }
    for (Integer Steps = 0; Steps < N; ++Steps) {
        const Integer I = Direction == sdAll ? From + 1 : NeighbourIndex(From, Direction);
        if (I < 0 || I >= N) return nullptr;
        // All the states asked for must be present; others may be there too. An empty set
        // therefore matches the first item reached.
        if ((StatesOf(I) * States) == States) return ItemOf(I);
        From = I;
    }
    return nullptr;
}

TListItem* TCustomListView::GetNearestItem(const TPoint& Point, TSearchDirection Direction) {
    const Integer N = Count();
    if (N == 0) return nullptr;
    if (FOwnerData && FOnDataFind) {
        const Integer Index = OwnerDataFind(ifNearest, "", Point, nullptr, 0, Direction, false);
        return Index >= 0 && Index < N ? ItemOf(Index) : nullptr;
    }
    // Report and list views place by order, so the nearest row is arithmetic; the icon views
    // look at every item.
    if (!IconView() || FOwnerData) {
        Integer Index = ItemAt(Point.X, Point.Y);
        if (Index < 0) {
            const TRect List = ListRect();
            const Integer Y = std::clamp(Point.Y, List.Top, std::max(List.Bottom - 1, List.Top));
            const Integer X = std::clamp(Point.X, List.Left, std::max(List.Right - 1, List.Left));
            Index = ItemAt(FViewStyle == vsReport ? ItemBounds(0).Left : X, Y);
            // When the point moved into the list area meets no item either, a point above the
            // first item gives item 0 and any other point the last item.
            if (Index < 0) Index = Point.Y < ItemBounds(0).Top ? 0 : N - 1;
        }
        if (Direction != sdAll) Index = NeighbourIndex(Index, Direction);
        return Index >= 0 ? ItemOf(Index) : nullptr;
    }
    Integer Best = -1;
    long long BestScore = 0;
    for (Integer I = 0; I < N; ++I) {
        const TRect B = ItemBounds(I);
        const long long DX = Point.X < B.Left ? B.Left - Point.X : Point.X >= B.Right ? Point.X - B.Right + 1 : 0;
        const long long DY = Point.Y < B.Top ? B.Top - Point.Y : Point.Y >= B.Bottom ? Point.Y - B.Bottom + 1 : 0;
        // With a direction, an item counts only when it lies wholly on that side of the point; one
        // that spans the point is passed over. With sdAll an item under the point has the distance
        // 0 and wins, and equal distances keep the lower index.
        const bool Ahead = Direction == sdAll || (Direction == sdLeft && B.Right <= Point.X) ||
                           (Direction == sdRight && B.Left > Point.X) || (Direction == sdAbove && B.Bottom <= Point.Y) ||
                           (Direction == sdBelow && B.Top > Point.Y);
        if (!Ahead) continue;
        const long long Score = DX * DX + DY * DY;
        if (Best < 0 || Score < BestScore) Best = I, BestScore = Score;
    }
    return Best >= 0 ? ItemOf(Best) : nullptr;
}

TListItem* TCustomListView::FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap) {
    const Integer N = Count();
    if (N == 0) return nullptr;
    // May come out as N, when the search starts after the last item. Without wrapping there are
    // then N - N = 0 steps and the search fails; with wrapping the remainder in the loop turns it
    // into 0.
    const Integer First = std::clamp<Integer>(Inclusive ? StartIndex : StartIndex + 1, 0, N);
    if (FOwnerData) {
        const Integer Index = OwnerDataFind(Partial ? ifPartialString : ifExactString, Value, {}, nullptr, First, sdAll, Wrap);
        return Index >= 0 && Index < N ? ItemOf(Index) : nullptr;
    }
    // A wrapped search looks at each item once, the starting one last when it was not included:
    // with 5 items and a start after index 2 the order is 3, 4, 0, 1, 2.
    const Integer Steps = Wrap ? N : N - First;
    for (Integer Step = 0; Step < Steps; ++Step) {
        const Integer I = (First + Step) % N;
        const String& Caption = FItems->FItems[static_cast<std::size_t>(I)]->FCaption;
        const bool Hit = Partial ? Caption.size() >= Value.size() &&
                                       SameText(std::string_view(Caption).substr(0, Value.size()), Value)
                                 : SameText(Caption, Value);
        if (Hit) return ItemOf(I);
    }
    return nullptr;
}

TListItem* TCustomListView::FindData(Integer StartIndex, void* Value, bool Inclusive, bool Wrap) {
    const Integer N = Count();
    if (N == 0) return nullptr;
    const Integer First = std::clamp<Integer>(Inclusive ? StartIndex : StartIndex + 1, 0, N);
    if (FOwnerData) {
        const Integer Index = OwnerDataFind(ifData, "", {}, Value, First, sdAll, Wrap);
        return Index >= 0 && Index < N ? ItemOf(Index) : nullptr;
    }
    const Integer Steps = Wrap ? N : N - First;
    for (Integer Step = 0; Step < Steps; ++Step) {
        const Integer I = (First + Step) % N;
        // Compares the pointers, not what they point to, so searching for null finds an item that
        // has no data.
        if (FItems->FItems[static_cast<std::size_t>(I)]->FData == Value) return ItemOf(I);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The mouse

void TCustomListView::SelectByUser(Integer Index, TShiftState Shift, bool ByMouse) {
    if (Index < 0 || Index >= Count()) return;
    const bool Ctrl = Shift.Contains(ssCtrl), ShiftKey = Shift.Contains(ssShift);
    // Without multiple selection Ctrl and Shift have no effect on what is selected: each click or
    // key selects one item.
    const bool Single = !FMultiSelect || (!Ctrl && !ShiftKey);
    // The focus leaves the old item in the same change as its selection, when that goes too.
    if (FFocusIndex >= 0 && FFocusIndex != Index && FFocusIndex < Count()) {
        TItemStates Left = StatesOf(FFocusIndex) - TItemStates{isFocused};
        if (Single) Left.Exclude(isSelected);
        if (!SetItemStates(FFocusIndex, Left)) return;
    }
    if (Single) {
        // The others are dropped first, sparing Index, so an item that was already selected does
        // not lose its selection and get it back.
        ClearSelectionExcept(Index);
        if (!SetItemStates(Index, StatesOf(Index) + TItemStates{isSelected, isFocused})) return;
        FAnchor = Index;
    } else if (ShiftKey) {
        if (FAnchor < 0) FAnchor = std::max<Integer>(FFocusIndex, 0);
        // The anchor itself stays, so several presses with Shift turn around the same item. With
        // the anchor at 4, Shift at 9 selects 4..9 and Shift at 2 then selects 2..4. A plain click
        // or a toggle sets a new anchor.
        SelectRangeByUser(FAnchor, Index);
    } else if (ByMouse) {
        // Ctrl and a click toggles; Ctrl and a key only moves the focus.
        const TItemStates S = StatesOf(Index);
        SetItemStates(Index, S.Contains(isSelected) ? S - TItemStates{isSelected} : S + TItemStates{isSelected});
        FAnchor = Index;
    }
    // Handlers have run by now and may have shortened the list, so the index is tested again. If
    // the item refuses the focus, the view does not scroll to it.
    if (Index >= Count() || !SetFocusedAt(Index)) return;
    MakeIndexVisible(Index, false);
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    FTip->Dismiss();
    if (CanFocus() && !Focused()) SetFocus();
    // Taking the focus runs the form's event handlers, which may begin to destroy the view; the
    // same test returns after later steps that run handlers.
    if (Destroying()) return;
    EndLabelEdit(true);
    FPressIndex = -1;
    if (Y < HeaderHeight()) {
        // The header: a press at a divider sizes its column, elsewhere it clicks the column.
        if (Button == mbLeft) {
            if (const Integer Divider = DividerAt(X); Divider >= 0) {
                if (Shift.Contains(ssDouble)) {
                    FColumns->GetItems(Divider)->SetWidth(ColumnTextWidth);
                } else {
                    // Starts a sizing drag that MouseMove() carries on and MouseUp() ends. The
                    // width and mouse position at the press are kept, because each move computes
                    // the width from them.
                    FSizingColumn = Divider;
                    FSizingStart = X;
                    FSizingWidth = ColumnWidth(Divider);
                }
            } else {
                // A press beyond the last column gives -1, so its release neither clicks nor drags
                // a column.
                FPressedColumn = ColumnAt(X);
                FPressAt = {X, Y};
            }
        }
        TWinControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    const Integer Index = ItemAt(X, Y);
    if (Button == mbLeft || Button == mbRight) {
        if (Index >= 0) {
            // Must be worked out before SelectByUser() changes the selection. It holds only when
            // the item was already focused and the sole selected one, so the click that selects an
            // item does not also start editing its label. The second press of a double click does
            // not count either.
            FPressWasSelected = !Shift.Contains(ssDouble) && Index == FFocusIndex && StatesOf(Index).Contains(isSelected) &&
                                GetSelCount() == 1;
            FPressIndex = Index;
            FPressAt = {X, Y};
            // A click on the check box checks it and leaves the selection alone.
            const TRect Icon = ItemPart(Index, drIcon);
            const Integer CheckRight = Icon.Left - (FStateImages ? FStateImages->GetWidth() + 2 : 0);
            if (Button == mbLeft && FCheckboxes && FViewStyle != vsIcon && X < CheckRight && X >= ItemBounds(Index).Left) {
                TListItem* Item = ItemOf(Index);
                Item->SetChecked(!Item->GetChecked());
                // Forgets the press, so releasing the button over a check box cannot start a label
                // edit.
                FPressIndex = -1;
            } else if (Button == mbLeft || !StatesOf(Index).Contains(isSelected)) {
                SelectByUser(Index, Shift, true);
            }
        } else if (Button == mbLeft && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) {
            // A press on no item clears the selection, as a desktop's list does.
            ClearSelectionExcept(-1);
        }
    }
    if (Destroying()) return;
    if (Shift.Contains(ssDouble)) DblClick();
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (FSizingColumn >= 0) {
        // The new width, within the column's limits (SetWidth applies them).
        FColumns->GetItems(FSizingColumn)->SetWidth(std::max<Integer>(FSizingWidth + X - FSizingStart, 0));
    } else if (FPressedColumn < 0) {
        // A header being dragged moves nothing until its release; otherwise the item under the
        // mouse is the hot one, and resting on it for the hover time shows its tip.
        const Integer Hot = Y >= HeaderHeight() ? ItemAt(X, Y) : -1;
        if (Hot != FHotIndex) {
            if (FHotTrack) InvalidateItem(FHotIndex);
            // The index is kept even without hot tracking, because WMTimer() compares it with the
            // tip's item. Only the repaint depends on FHotTrack.
            FHotIndex = Hot;
            if (FHotTrack) InvalidateItem(Hot);
        }
        FTip->Track(Hot >= 0 ? Hot : TItemTip::NoItem, HoverDelay());
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TCustomListView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (FSizingColumn >= 0 && Button == mbLeft) {
        FSizingColumn = -1;
    } else if (FPressedColumn >= 0 && Button == mbLeft) {
        const Integer Pressed = FPressedColumn;
        // Cleared before the click or drag handlers run, so a handler that causes further mouse
        // messages does not find a header still pressed.
        FPressedColumn = -1;
        const Integer Over = Y < HeaderHeight() ? ColumnAt(X) : -1;
        if (std::abs(X - FPressAt.X) > 4 && Over >= 0 && Over != Pressed) {
            // A header dropped over another column takes that column's place.
            std::vector<Integer> Order = OrderOf(FColumnOrder, ColumnCount());
            Order.erase(std::find(Order.begin(), Order.end(), Pressed));
            // ColumnLeft() still reads the old order here, which tells the direction of the drag.
            // From 0, 1, 2, dropping 0 on 2 puts it behind and gives 1, 2, 0; dropping 2 on 0 puts
            // it in front and gives 2, 0, 1.
            Order.insert(std::find(Order.begin(), Order.end(), Over) + (ColumnLeft(Over) < ColumnLeft(Pressed) ? 0 : 1),
                         Pressed);
            FColumnOrder = Order;
            Invalidate();
            ColumnDragged();
        } else if (Over == Pressed && FColumnClick) {
            ColClick(FColumns->GetItems(Pressed));
        }
    } else if (Button == mbRight && Y < HeaderHeight()) {
        if (const Integer Column = ColumnAt(X); Column >= 0) ColRightClick(FColumns->GetItems(Column), {X, Y});
    } else if (Button == mbLeft && FPressIndex >= 0) {
        const Integer Index = FPressIndex;
        FPressIndex = -1;
        // A second click on the one selected item's label edits it.
        if (FPressWasSelected && Index == ItemAt(X, Y) && PtInRect(ItemPart(Index, drLabel), {X, Y}) &&
            std::abs(X - FPressAt.X) <= 4 && std::abs(Y - FPressAt.Y) <= 4)
            BeginLabelEdit(Index);
    }
    if (Destroying()) return;
    TWinControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomListView::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // The inherited handler goes first, and the view scrolls only if the wheel was not used there.
    // A notch moves three rows in the report, one column in the list view and one and a half cells
    // in the icon views.
    if (TWinControl::DoMouseWheelDown(Shift, MousePos)) return true;
    if (FViewStyle == vsList) Scroll(CellSize().cx, 0);
    else Scroll(0, 3 * (FViewStyle == vsReport ? RowHeight() : CellSize().cy / 2));
    return true;
}

bool TCustomListView::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (TWinControl::DoMouseWheelUp(Shift, MousePos)) return true;
    if (FViewStyle == vsList) Scroll(-CellSize().cx, 0);
    else Scroll(0, -3 * (FViewStyle == vsReport ? RowHeight() : CellSize().cy / 2));
    return true;
}

Cardinal TCustomListView::HoverDelay() const {
    // A negative setting selects the default; others are raised to at least 10, so a hover time of
    // 0 still waits a moment.
    return FHoverTime < 0 ? DefaultHoverTime : static_cast<Cardinal>(std::max<Integer>(FHoverTime, 10));
}

void TCustomListView::WMTimer(TMessage& Message) {
    if (!FTip->TimerFired(Message)) return;
    // The mouse rested on an item: a hot-tracking view selects it (hover selection), and its
    // tip shows.
    const Integer Index = static_cast<Integer>(FTip->Item());
    // The timer was started for an item that may no longer be under the mouse, or may no longer
    // exist.
    if (Index < 0 || Index >= Count() || Index != FHotIndex) return;
    if (FHotTrack && !StatesOf(Index).Contains(isSelected)) SelectByUser(Index, {}, true);
    // Selecting has run handlers that may have removed items, moved the hot index or begun to
    // destroy the view, so all is tested again before the tip shows.
    if (Destroying() || Index != FHotIndex || Index >= Count()) return;
    ShowItemTip(Index);
}

bool TCustomListView::LabelCut(Integer Index, const String& Caption) {
    const TRect Label = ItemPart(Index, drLabel);
    const Integer Room = Label.Width() - 2 * TextMargin;
    TCanvas* C = Measure();
    if (FViewStyle == vsIcon && FIconOptions->GetWrapText()) {
        TRect Extent = Rect(0, 0, Room, 0);
        DrawText(C->GetHandle(), Caption, Extent, DT_CALCRECT | DT_NOPREFIX | DT_CENTER | DT_WORDBREAK);
        // A label is cut when it needs more height than its two lines or when it is too wide. The
        // width can exceed the room even with word breaks, as a single long word is not broken and
        // widens the measured rectangle.
        return Extent.Height() > Label.Height() || Extent.Width() > Room;
    }
    return C->TextWidth(Caption) > Room;
}

void TCustomListView::ShowItemTip(Integer Index) {
    if (IsEditing()) return;
    TListItem* Item = ItemOf(Index);
    // The tip starts with the caption only when the label shows it cut; OnInfoTip then gets the
    // text and may replace it or supply one of its own.
    String Tip = LabelCut(Index, Item->FCaption) ? Item->FCaption : String();
    DoInfoTip(Item, Tip);
    // OnInfoTip may have changed the list or the item being tracked. A tip is shown only if it
    // still belongs to that item.
    if (Destroying() || FTip->Item() != Index || Index >= Count()) return;
    // Over the label, its text where the label's text stands.
    const TRect Label = ItemPart(Index, drLabel);
    const Integer Top = FViewStyle == vsIcon ? Label.Top : Label.Top + std::max<Integer>((Label.Height() - TextHeight()) / 2 - 3, 0);
    FTip->Show(Bounds(Label.Left + TextMargin - 5, Top, 0, 0), Tip);
}

void TCustomListView::WMMouseLeave(TMessage& Message) {
    TWinControl::DefaultHandler(Message);
    FTip->Hide();
    if (FHotIndex >= 0) {
        if (FHotTrack) InvalidateItem(FHotIndex);
        FHotIndex = -1;
    }
}

void TCustomListView::DoEnter() {
    Invalidate();
    TWinControl::DoEnter();
}

void TCustomListView::DoExit() {
    // A column being sized, a pressed header and a pressed item are given up with the focus, so
    // later mouse moves and releases do not carry on an action begun before.
    FSizingColumn = FPressedColumn = FPressIndex = -1;
    Invalidate();
    TWinControl::DoExit();
}

// ---------------------------------------------------------------------------------------------
// The keys

void TCustomListView::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR) FTip->Dismiss();
    if (Message.Msg == WM_KEYDOWN) {
        // The two key messages end here and do not go on to the inherited handler, while all
        // others do.
        ViewKey(static_cast<Word>(Message.WParam), KeyDataToShiftState(static_cast<Integer>(Message.LParam)));
        return;
    }
    if (Message.Msg == WM_CHAR) {
        ViewChar(static_cast<char>(Message.WParam & 0xFF));
        return;
    }
    TWinControl::DefaultHandler(Message);
}

// The number of indexes a page key moves by. The report keeps one row and the list view one column
// in common between pages: 3 columns of 5 in view give 15 - 5 = 10. With a single column in view
// it still moves a whole column.
Integer TCustomListView::PageStep() {
    switch (FViewStyle) {
        case vsReport: return std::max<Integer>(GetVisibleRowCount() - 1, 1);
        case vsList: return std::max<Integer>(GetVisibleRowCount() - RowsPerColumn(), RowsPerColumn());
        default: {
            const Integer Lines = std::max<Integer>(ListRect().Height() / std::max<Integer>(CellSize().cy, 1), 1);
            return FIconOptions->GetArrangement() == iaTop ? Lines * CellsPerRow() : CellsPerRow();
        }
    }
}

void TCustomListView::ViewKey(Word Key, TShiftState Shift) {
    const Integer N = Count();
    if (Key == VK_F2) {
        if (FFocusIndex >= 0) BeginLabelEdit(FFocusIndex);
        return;
    }
    if (N == 0) return;
    const Integer Current = FFocusIndex;
    Integer Target = -1;
    switch (Key) {
        case VK_UP: Target = NeighbourIndex(Current, sdAbove); break;
        case VK_DOWN: Target = NeighbourIndex(Current, sdBelow); break;
        case VK_LEFT:
        case VK_RIGHT:
            if (FViewStyle == vsReport) {
                Scroll(Key == VK_LEFT ? -16 : 16, 0);  // the report's rows scroll sideways
                return;
            }
            Target = NeighbourIndex(Current, Key == VK_LEFT ? sdLeft : sdRight);
            break;
        case VK_HOME: Target = 0; break;
        case VK_END: Target = N - 1; break;
        // Paging stops at the ends instead of failing: from index 5 with a step of 10, page down
        // in a list of 12 goes to 11 and page up goes to 0.
        case VK_PRIOR: Target = std::max<Integer>(Current - PageStep(), 0); break;
        case VK_NEXT: Target = std::min<Integer>(Current + PageStep(), N - 1); break;
        case VK_SPACE:
            if (Current < 0) return;
            if (FCheckboxes && !Shift.Contains(ssCtrl)) {
                TListItem* Item = ItemOf(Current);
                Item->SetChecked(!Item->GetChecked());
            } else {
                // Passes as a mouse action on purpose, because SelectByUser() toggles with Ctrl
                // only for the mouse. So Ctrl and Space toggles the focused item in a multiple
                // selection, and Space alone selects it.
                SelectByUser(Current, Shift.Contains(ssCtrl) ? TShiftState{ssCtrl} : TShiftState{}, true);
            }
            return;
        default: return;
    }
    if (Current < 0) Target = Key == VK_END ? N - 1 : 0;  // nothing focused yet: the keys start at an end
    // At an end of the list a key changes nothing, so the selection made so far stays.
    if (Target < 0 || Target == Current) return;
    SelectByUser(Target, Shift, false);
}

void TCustomListView::ViewChar(char Key) {
    // Control characters such as Backspace, Enter and Escape also arrive as WM_CHAR and must not
    // enter the search. The cast to unsigned keeps bytes above 127, which would be negative as a
    // signed char.
    if (static_cast<unsigned char>(Key) < ' ' || Count() == 0) return;
    const Cardinal Now = GetTickCount();
    // The difference is unsigned, so it stays right when the tick count runs over and starts again
    // at 0.
    if (FSearch.empty() || Now - FSearchTime >= SearchPause) FSearch.clear();
    FSearch += Key;
    FSearchTime = Now;
    // A first character looks past the focused item, so repeating it walks the items that start
    // with it; a longer search may stay on the focused item.
    const Integer Start = FFocusIndex < 0 ? 0 : FSearch.size() == 1 ? FFocusIndex + 1 : FFocusIndex;
    // The remainder takes a start after the last item back to the first: with 5 items and the
    // focus at 4, 5 % 5 = 0. The text typed is kept when nothing matches, so further characters
    // extend it until the pause runs out.
    TListItem* Found = FindCaption(Start % Count(), FSearch, true, true, true);
    if (!Found) return;
    SelectByUser(Found->GetIndex(), {}, false);
}
