// The list box: its items (a live TStrings), the selection by code, the mouse and the keys,
// incremental search, scrolling with the window system's scroll bars, and painting (standard or
// by the owner).
#include <algorithm>
#include <array>
#include <numeric>

#include "platform/classreg.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls_lists_internal.h"
#include "platform/sysutils.h"

namespace {

// Characters typed less than this apart continue one incremental search.
constexpr Cardinal SearchPause = 1000;

// Falls back to the class name, so an error about a control that has no name yet still says which
// kind it was.
String ControlName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

// For indexes given to the control itself; TListBoxStrings reports its own through
// TStrings::Error. It never returns, so callers go on as if the index were good.
[[noreturn]] void IndexError(Integer Index) { throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)})); }

// Refuses a value below Min for the named property of Control.
void CheckAtLeast(Integer Value, Integer Min, const char* Property, const TComponent* Control) {
    // Min itself is accepted: ItemHeight passes 1, while Columns and TabWidth pass 0.
    if (Value < Min)
        throw EInvalidOperation(
            Fmt(rtl::SListValueTooSmall, {String(Property), ControlName(Control), IntToStr(Min), IntToStr(Value)}));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared drawing

namespace stdctrls_lists {

// Measures on a one-pixel bitmap, so the height is known before the control has a window. "Xg"
// covers a capital and a descender, and the 2 added pixels keep rows from touching.
Integer FontItemHeight(TFont* Font) {
    TBitmap Scratch;
    Scratch.SetWidth(1);
    Scratch.SetHeight(1);
    Scratch.GetCanvas()->GetFont()->Assign(Font);
    return Scratch.GetCanvas()->TextHeight("Xg") + 2;
}

// Fills Rect with the canvas's current brush, then writes the text centred vertically, piece by
// piece between tabs. PrepareItemCanvas must therefore have set the brush and font first.
void DrawItemText(TCanvas* Canvas, const TRect& Rect, const String& Text, Integer TabWidth) {
    Canvas->FillRect(Rect);
    const Integer Y = Rect.Top + (Rect.Height() - Canvas->TextHeight("Xg")) / 2;
    Integer X = Rect.Left + ItemTextMargin;
    const Integer Left = X;
    // A positive TabWidth counts quarters of the width of "x"; 0 gives a stop every 8 such widths.
    // With "x" 6 pixels wide, TabWidth 20 gives 30 pixels and 0 gives 48. At least 1, because Stop
    // is a divisor below.
    const Integer Stop = std::max<Integer>(1, TabWidth > 0 ? TabWidth * Canvas->TextWidth("x") / 4 : 8 * Canvas->TextWidth("x"));
    const auto OldStyle = Canvas->GetBrush()->GetStyle();
    // The background is filled already; a clear brush keeps TextOut from painting its own behind
    // the letters.
    Canvas->GetBrush()->SetStyle(bsClear);
    std::size_t From = 0;
    // Runs while From is at most the size, so a tab at the very end leaves one empty part, which
    // finds no further tab and ends the loop.
    while (From <= Text.size()) {
        const std::size_t Tab = Text.find('\t', From);
        const String Part = Text.substr(From, Tab == String::npos ? String::npos : Tab - From);
        if (!Part.empty()) Canvas->TextOut(X, Y, Part);
        if (Tab == String::npos) break;
        X += Canvas->TextWidth(Part);
        // Goes to the next stop strictly beyond the text. With Stop 48, a part ending 50 pixels
        // from Left continues at 96, and one ending at exactly 48 also continues at 96, so a tab
        // leaves a gap even there.
        X = Left + ((X - Left) / Stop + 1) * Stop;
        From = Tab + 1;
    }
    Canvas->GetBrush()->SetStyle(OldStyle);
}

// Sets the font and brush afresh for each item, since the colours set for a selected or disabled
// item would otherwise carry over to the next. Selected wins over disabled when State holds both.
void PrepareItemCanvas(TCanvas* Canvas, TFont* Font, TColor Background, TOwnerDrawState State) {
    Canvas->GetFont()->Assign(Font);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Background);
    if (State.Contains(odSelected)) {
        Canvas->GetBrush()->SetColor(static_cast<TColor>(Theme().Accent));
        Canvas->GetFont()->SetColor(clHighlightText);
    } else if (State.Contains(odDisabled)) {
        Canvas->GetFont()->SetColor(clGrayText);
    }
}

}  // namespace stdctrls_lists

using namespace stdctrls_lists;

// ---------------------------------------------------------------------------------------------
// TListBoxStrings: the list box's store seen as a TStrings

Integer TListBoxStrings::GetCount() { return FListBox->Count(); }

// TStrings::Error raises for a bad index, so the access to the store below it runs only with a
// valid one. The other methods here that take an index rely on the same check, since the store
// does no checking itself.
String TListBoxStrings::Get(Integer Index) {
    if (Index < 0 || Index >= FListBox->Count()) Error(rtl::SListIndexError, Index);
    return FListBox->FStore[static_cast<std::size_t>(Index)].Text;
}

TObject* TListBoxStrings::GetObject(Integer Index) {
    if (Index < 0 || Index >= FListBox->Count()) Error(rtl::SListIndexError, Index);
    return FListBox->FStore[static_cast<std::size_t>(Index)].Object;
}

void TListBoxStrings::Put(Integer Index, const String& S) {
    if (Index < 0 || Index >= FListBox->Count()) Error(rtl::SListIndexError, Index);
    FListBox->FStore[static_cast<std::size_t>(Index)].Text = S;
    FListBox->ItemsChanged();
}

void TListBoxStrings::PutObject(Integer Index, TObject* AObject) {
    if (Index < 0 || Index >= FListBox->Count()) Error(rtl::SListIndexError, Index);
    FListBox->FStore[static_cast<std::size_t>(Index)].Object = AObject;
}

Integer TListBoxStrings::Add(const String& S) { return AddObject(S, nullptr); }

// A sorted list picks the place itself, an unsorted one appends. Adding "b" to a sorted a, b, c
// gives index 2, after the equal item. The returned index is where the item really went.
Integer TListBoxStrings::AddObject(const String& S, TObject* AObject) {
    const Integer Index = FListBox->FSorted ? FListBox->SortedIndex(S) : FListBox->Count();
    return FListBox->InsertItem(Index, S, AObject);
}

void TListBoxStrings::Insert(Integer Index, const String& S) { InsertObject(Index, S, nullptr); }

// Index may equal the count, which appends; InsertItem does not check it again.
void TListBoxStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
    if (Index < 0 || Index > FListBox->Count()) Error(rtl::SListIndexError, Index);
    FListBox->InsertItem(Index, S, AObject);
}

void TListBoxStrings::Delete(Integer Index) {
    if (Index < 0 || Index >= FListBox->Count()) Error(rtl::SListIndexError, Index);
    FListBox->DeleteItem(Index);
}

// The focused item, the anchor and the top index are reset before ItemsChanged, which computes the
// scroll bar from them. ItemsCleared comes last, when the list is already empty and consistent.
void TListBoxStrings::Clear() {
    FListBox->FStore.clear();
    FListBox->FItemIndex = FListBox->FAnchor = -1;
    FListBox->FTopIndex = 0;
    FListBox->ItemsChanged();
    FListBox->ItemsCleared();
}

void TListBoxStrings::Exchange(Integer Index1, Integer Index2) {
    const Integer N = FListBox->Count();
    if (Index1 < 0 || Index1 >= N) Error(rtl::SListIndexError, Index1);
    if (Index2 < 0 || Index2 >= N) Error(rtl::SListIndexError, Index2);
    // The selection stays with its items.
    std::swap(FListBox->FStore[static_cast<std::size_t>(Index1)], FListBox->FStore[static_cast<std::size_t>(Index2)]);
    FListBox->ItemsChanged();
}

// Rotates only the stretch between the two places, so the other items keep their indexes. Moving
// item 0 of A B C D to 2 gives B C A D. The selected flag and the measured height travel inside
// the item; the focused item and the anchor are indexes and have to be translated.
void TListBoxStrings::Move(Integer CurIndex, Integer NewIndex) {
    const Integer N = FListBox->Count();
    if (CurIndex < 0 || CurIndex >= N) Error(rtl::SListIndexError, CurIndex);
    if (NewIndex < 0 || NewIndex >= N) Error(rtl::SListIndexError, NewIndex);
    if (CurIndex == NewIndex) return;
    // The item and its selection move; the items between shift by one.
    const auto First = FListBox->FStore.begin();
    if (CurIndex < NewIndex) std::rotate(First + CurIndex, First + CurIndex + 1, First + NewIndex + 1);
    else std::rotate(First + NewIndex, First + CurIndex, First + CurIndex + 1);
    // Maps an old index to its new one. For a move from 0 to 2: 0 becomes 2, 1 becomes 0, 2
    // becomes 1, and 3 stays. The value -1 (none) matches no case and stays -1.
    auto Moved = [&](Integer I) {
        if (I == CurIndex) return NewIndex;
        if (CurIndex < NewIndex && I > CurIndex && I <= NewIndex) return I - 1;
        if (CurIndex > NewIndex && I >= NewIndex && I < CurIndex) return I + 1;
        return I;
    };
    FListBox->FItemIndex = Moved(FListBox->FItemIndex);
    FListBox->FAnchor = Moved(FListBox->FAnchor);
    FListBox->ItemsChanged();
}

// A linear search that ignores case and gives the first match, or -1. It does not use the sort
// order even when the list is sorted.
Integer TListBoxStrings::IndexOf(const String& S) {
    const auto& Store = FListBox->FStore;
    for (std::size_t I = 0; I < Store.size(); ++I)
        if (SameText(Store[I].Text, S)) return static_cast<Integer>(I);
    return -1;
}

// TStrings calls this around BeginUpdate and EndUpdate. While the flag is set ItemsChanged does
// nothing, so a long run of changes costs one clamp, one scroll bar update and one repaint at the
// end.
void TListBoxStrings::SetUpdateState(bool Updating) {
    FListBox->FItemsUpdating = Updating;
    if (!Updating) FListBox->ItemsChanged();
}

// ---------------------------------------------------------------------------------------------
// TCustomListBox: the store

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner) {
    // No click from the base: the list box clicks when the user selects (UserSelected).
    FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csOpaque};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    // The strings object holds no items of its own: it reads and changes FStore through the
    // pointer given here, so it must not outlive the list box.
    FItems = new TListBoxStrings(this);
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    SetBounds(0, 0, 121, 97);
}

// The canvas lets go of its handle before the window is destroyed. The canvas and the items are
// deleted after the window, so whatever runs while it goes away still finds them.
TCustomListBox::~TCustomListBox() {
    Destroying();
    FCanvas->FreeHandle();
    if (FHandle) DestroyHandle();
    delete FCanvas;
    FCanvas = nullptr;
    delete FItems;
    FItems = nullptr;
}

// WM_KEYDOWN and WM_CHAR are not bound here: the list's own handling of them sits in
// DefaultHandler, which passes them to ListKey and ListChar.
void TCustomListBox::Publish(TClassBuilder<TCustomListBox>& c) {
    c.Message<WM_VSCROLL, &TCustomListBox::WMVScroll>();
    c.Message<WM_HSCROLL, &TCustomListBox::WMHScroll>();
    c.Message<WM_SIZE, &TCustomListBox::WMSize>();
    c.Message<WM_GETDLGCODE, &TCustomListBox::WMGetDlgCode>();
    c.Message<CM_FONTCHANGED, &TCustomListBox::CMFontChanged>();
    c.Message<CM_ENABLEDCHANGED, &TCustomListBox::CMEnabledChanged>();
}

void TListBox::Publish(TClassBuilder<TListBox>& c) {
    PublishInherited(c, igAlign | igOwnColor | igCtl3D | igFont | igTabStop | igIme | igClick | igDblClick |
                            igFocusEvents | igKeyEvents | igMouseEvents);
    c.Property<&TListBox::GetBorderStyle, &TListBox::SetBorderStyle>("BorderStyle").Default(bsSingle);
    c.Property<&TListBox::GetColumns, &TListBox::SetColumns>("Columns").Default(0);
    c.Property<&TListBox::GetExtendedSelect, &TListBox::SetExtendedSelect>("ExtendedSelect").Default(true);
    c.Property<&TListBox::GetIntegralHeight, &TListBox::SetIntegralHeight>("IntegralHeight").Default(false);
    c.Property<&TListBox::GetItemHeight, &TListBox::SetItemHeight>("ItemHeight");
    c.Property<&TListBox::GetItems, &TListBox::SetItems>("Items");
    c.Property<&TListBox::GetMultiSelect, &TListBox::SetMultiSelect>("MultiSelect").Default(false);
    c.Property<&TListBox::GetSorted, &TListBox::SetSorted>("Sorted").Default(false);
    c.Property<&TListBox::GetStyle, &TListBox::SetStyle>("Style").Default(lbStandard);
    c.Property<&TListBox::GetTabWidth, &TListBox::SetTabWidth>("TabWidth").Default(0);
    c.Property<&TListBox::GetOnDrawItem, &TListBox::SetOnDrawItem>("OnDrawItem");
    c.Property<&TListBox::GetOnMeasureItem, &TListBox::SetOnMeasureItem>("OnMeasureItem");
}

// The one place where items enter the store. The caller must pass an Index from 0 to the count.
// Returns Index, so that AddObject can hand it on.
Integer TCustomListBox::InsertItem(Integer Index, const String& S, TObject* AObject) {
    FStore.insert(FStore.begin() + Index, TItem{S, AObject, false, 0});
    // Keeps the focus and the anchor on the same items. With item 2 focused, inserting at 2 moves
    // the focus to 3 and inserting at 3 leaves it. No focus (-1) is below any index and stays.
    if (FItemIndex >= Index) ++FItemIndex;
    if (FAnchor >= Index) ++FAnchor;
    // Measured only after the item is in the store and the indexes have shifted, so a handler that
    // looks up item Index finds the new one. A height below 1 is raised to 1.
    if (FStyle == lbOwnerDrawVariable) {
        Integer Height = FItemHeight;
        MeasureItem(Index, Height);
        FStore[static_cast<std::size_t>(Index)].Height = std::max<Integer>(Height, 1);
    }
    ItemsChanged();
    return Index;
}

// Deleting the focused item leaves none focused instead of passing the focus to a neighbour; items
// below it in the list pull the index down by one. The anchor follows the same rule. Index must be
// valid, as no check is made here.
void TCustomListBox::DeleteItem(Integer Index) {
    FStore.erase(FStore.begin() + Index);
    if (FItemIndex == Index) FItemIndex = -1;
    else if (FItemIndex > Index) --FItemIndex;
    if (FAnchor == Index) FAnchor = -1;
    else if (FAnchor > Index) --FAnchor;
    ItemsChanged();
}

// The common end of changes to the items or their heights. It brings the top index back into range
// before the scroll bar is computed from it; with an empty list the inner max makes the range 0 to
// 0, because clamp needs its upper bound not below the lower.
void TCustomListBox::ItemsChanged() {
    if (FItemsUpdating) return;
    FTopIndex = std::clamp(FTopIndex, 0, std::max(Count() - 1, 0));
    UpdateScrollBar();
    Invalidate();
}

// A binary search, so it relies on the store being in AnsiCompareText order already. The place
// found keeps that order after the insertion.
Integer TCustomListBox::SortedIndex(const String& S) const {
    // After the equal ones, so items added in order keep it.
    const auto At = std::upper_bound(FStore.begin(), FStore.end(), S, [](const String& Value, const TItem& Item) {
        return AnsiCompareText(Value, Item.Text) < 0;
    });
    return static_cast<Integer>(At - FStore.begin());
}

// Refuses -1 as well: callers need a real item, unlike SetItemIndex, where -1 means none.
void TCustomListBox::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= Count()) IndexError(Index);
}

// Copies the strings into the existing list. FItems remains the same object, so references to it
// stay valid.
void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

// Turning sorting off leaves the items in the order they have. Turning it on sorts them once here;
// after that AddObject keeps the order by choosing the place.
void TCustomListBox::SetSorted(bool Value) {
    if (Value == FSorted) return;
    FSorted = Value;
    if (!Value || FStore.empty()) return;
    // Kept as copies because the loop below overwrites both fields while it still compares with
    // the old values.
    const Integer Current = FItemIndex, Anchor = FAnchor;
    // Sorts indexes rather than items, so each item's old place is still known when it moves. For
    // C, A, B the order becomes 1, 2, 0; if C was focused (0), it is met at position 2 and
    // FItemIndex becomes 2. The stable sort keeps items with equal text in their former order.
    std::vector<Integer> Order(FStore.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&](Integer A, Integer B) {
        return AnsiCompareText(FStore[static_cast<std::size_t>(A)].Text, FStore[static_cast<std::size_t>(B)].Text) < 0;
    });
    std::vector<TItem> Sorted;
    Sorted.reserve(FStore.size());
    for (std::size_t I = 0; I < Order.size(); ++I) {
        const Integer From = Order[I];
        Sorted.push_back(std::move(FStore[static_cast<std::size_t>(From)]));
        if (From == Current) FItemIndex = static_cast<Integer>(I);
        if (From == Anchor) FAnchor = static_cast<Integer>(I);
    }
    FStore = std::move(Sorted);
    ItemsChanged();
}

// ---------------------------------------------------------------------------------------------
// The selection

void TCustomListBox::SetItemIndex(Integer Value) {
    if (Value < -1 || Value >= Count()) IndexError(Value);
    if (FMultiSelect) {
        if (Value >= 0) FStore[static_cast<std::size_t>(Value)].Selected = true;
    }
    FItemIndex = FAnchor = Value;
    if (Value >= 0) MakeVisible(Value);
    Invalidate();
}

// A multiple selection lives in the items' flags, a single one only in FItemIndex. Code that reads
// the flags directly must check FMultiSelect first.
bool TCustomListBox::GetSelected(Integer Index) const {
    CheckIndex(Index);
    return FMultiSelect ? FStore[static_cast<std::size_t>(Index)].Selected : Index == FItemIndex;
}

// In a single selection, deselecting an item that is not the selected one changes nothing. Unlike
// SetItemIndex, this neither scrolls nor moves the anchor.
void TCustomListBox::SetSelected(Integer Index, bool Value) {
    CheckIndex(Index);
    if (FMultiSelect) FStore[static_cast<std::size_t>(Index)].Selected = Value;
    else if (Value) FItemIndex = Index;
    else if (FItemIndex == Index) FItemIndex = -1;
    Invalidate();
}

Integer TCustomListBox::GetSelCount() const {
    // Only a multiple selection counts; a single one answers -1, as the window does.
    if (!FMultiSelect) return -1;
    return static_cast<Integer>(std::count_if(FStore.begin(), FStore.end(), [](const TItem& I) { return I.Selected; }));
}

void TCustomListBox::DeleteSelected() {
    if (!FMultiSelect) {
        if (FItemIndex >= 0) FItems->Delete(FItemIndex);
        return;
    }
    // DeleteItem would otherwise update the scroll bar and repaint for each item. EndUpdate runs
    // on the error path too, or the list would stay frozen.
    FItems->BeginUpdate();
    try {
        // From the last item up, because a deletion shifts the indexes after it; those still to be
        // visited stay right.
        for (Integer I = Count() - 1; I >= 0; --I)
            if (FStore[static_cast<std::size_t>(I)].Selected) DeleteItem(I);
    } catch (...) {
        FItems->EndUpdate();
        throw;
    }
    FItems->EndUpdate();
}

void TCustomListBox::SelectAll() {
    if (!FMultiSelect) return;
    for (auto& Item : FStore) Item.Selected = true;
    Invalidate();
}

// With a multiple selection the focused item stays, so the keys go on from the same place.
void TCustomListBox::ClearSelection() {
    for (auto& Item : FStore) Item.Selected = false;
    if (!FMultiSelect) FItemIndex = -1;
    Invalidate();
}

// Selects exactly this range: items outside it lose their selection. The ends may come in either
// order, as the anchor can lie above or below. Repainting is left to the caller.
void TCustomListBox::SelectRange(Integer From, Integer To) {
    const Integer Low = std::min(From, To), High = std::max(From, To);
    for (Integer I = 0; I < Count(); ++I) FStore[static_cast<std::size_t>(I)].Selected = I >= Low && I <= High;
}

// The rules for a selection by mouse or keys; Index must be valid. The anchor is the fixed end of
// a range: after a plain click on 2, Shift with 5 selects 2 to 5, and Shift with 0 then selects 0
// to 2, since Shift moves only FItemIndex. The click is not fired here, so a drag can pass many
// items and still give a single one.
void TCustomListBox::SelectByUser(Integer Index, TShiftState Shift, bool ByMouse) {
    if (!FMultiSelect) {
        FItemIndex = FAnchor = Index;
    } else if (!FExtendedSelect) {
        // Each click (or Space) toggles; keys only move the focus.
        FItemIndex = Index;
        if (ByMouse) {
            auto& Item = FStore[static_cast<std::size_t>(Index)];
            Item.Selected = !Item.Selected;
        }
    } else if (Shift.Contains(ssShift)) {
        // With no anchor yet the range starts at the focused item, or at item 0 when nothing is
        // focused.
        if (FAnchor < 0) FAnchor = std::max(FItemIndex, 0);
        FItemIndex = Index;
        // Ctrl with Shift adds the range to what is selected; Shift alone replaces it.
        if (Shift.Contains(ssCtrl)) {
            const Integer Low = std::min(FAnchor, Index), High = std::max(FAnchor, Index);
            for (Integer I = Low; I <= High; ++I) FStore[static_cast<std::size_t>(I)].Selected = true;
        } else {
            SelectRange(FAnchor, Index);
        }
    } else if (Shift.Contains(ssCtrl)) {
        // With Ctrl a key moves just the focus and the anchor, while a click also toggles the
        // item. That lets the keys walk past items without losing the selection.
        FItemIndex = FAnchor = Index;
        if (ByMouse) {
            auto& Item = FStore[static_cast<std::size_t>(Index)];
            Item.Selected = !Item.Selected;
        }
    } else {
        FItemIndex = FAnchor = Index;
        SelectRange(Index, Index);
    }
    MakeVisible(Index);
    Invalidate();
}

// The click for a selection made by the user. MouseUp, ListKey and ListChar come here after the
// new state is complete; selection by code does not.
void TCustomListBox::UserSelected() { Click(); }

// Adds Key to the search text, or starts a new text after a pause, and gives the index of the
// match or -1. It only searches; ListChar does the selecting.
Integer TCustomListBox::IncrementalSearch(char Key) {
    const Cardinal Now = GetTickCount();
    // The difference is unsigned, so it stays right when the tick count wraps round to 0.
    if (FSearch.empty() || Now - FSearchTime >= SearchPause) FSearch.clear();
    FSearch += Key;
    FSearchTime = Now;
    // A first character looks past the focused item (so repeating it walks the items that start
    // with it); a longer search may stay on the focused item.
    return FindPrefix(FSearch, FSearch.size() == 1 ? FItemIndex + 1 : std::max(FItemIndex, 0));
}

// Looks at each item once, from Start on and round past the end, ignoring case. Start may equal
// the count, as it does after the last item: with 5 items, 5 becomes 0. An empty list never enters
// the loop, so there is no division by zero.
Integer TCustomListBox::FindPrefix(std::string_view Prefix, Integer Start) const {
    const Integer N = Count();
    for (Integer Step = 0; Step < N; ++Step) {
        const Integer I = ((Start + Step) % N + N) % N;
        const String& Text = FStore[static_cast<std::size_t>(I)].Text;
        if (Text.size() >= Prefix.size() && SameText(std::string_view(Text).substr(0, Prefix.size()), Prefix)) return I;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Properties

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomListBox::SetColumns(Integer Value) {
    CheckAtLeast(Value, 0, "Columns", this);
    if (Value == FColumns) return;
    FColumns = Value;
    // The list scrolls sideways with columns and downwards without. Both bars are hidden here,
    // because UpdateScrollBar handles only the one in use and would leave the other standing.
    if (HandleAllocated()) ShowScrollBar(FHandle, SB_BOTH, false);
    ItemsChanged();
}

void TCustomListBox::SetExtendedSelect(bool Value) { FExtendedSelect = Value; }

void TCustomListBox::SetIntegralHeight(bool Value) {
    if (Value == FIntegralHeight) return;
    FIntegralHeight = Value;
    // SetBounds does the rounding, so giving it the present bounds fits the height at once.
    // Turning the property off does not bring an earlier height back.
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TCustomListBox::SetMultiSelect(bool Value) {
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    // The single selection becomes the only selected item, and back.
    for (std::size_t I = 0; I < FStore.size(); ++I) FStore[I].Selected = Value && static_cast<Integer>(I) == FItemIndex;
    Invalidate();
}

// Measured once and kept; 0 means not measured yet. CMFontChanged sets it back to 0.
Integer TCustomListBox::StandardItemHeight() const {
    if (FStandardHeight == 0) FStandardHeight = FontItemHeight(FFont);
    return FStandardHeight;
}

// The standard style takes its height from the font. A value given to SetItemHeight is kept
// meanwhile and takes effect with an owner-drawn style.
Integer TCustomListBox::GetItemHeight() const { return FStyle == lbStandard ? StandardItemHeight() : FItemHeight; }

void TCustomListBox::SetItemHeight(Integer Value) {
    CheckAtLeast(Value, 1, "ItemHeight", this);
    if (Value == FItemHeight) return;
    FItemHeight = Value;
    // The new height is only the starting value offered to the measuring handler, so items of
    // variable height are measured again. This comes before SetBounds and ItemsChanged, since the
    // scroll bar is computed from the stored heights.
    if (FStyle == lbOwnerDrawVariable) MeasureAll();
    SetBounds(FLeft, FTop, FWidth, FHeight);
    ItemsChanged();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    if (Value == lbOwnerDrawVariable) MeasureAll();
    SetBounds(FLeft, FTop, FWidth, FHeight);
    ItemsChanged();
}

void TCustomListBox::SetTabWidth(Integer Value) {
    CheckAtLeast(Value, 0, "TabWidth", this);
    FTabWidth = Value;
    Invalidate();
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) { Fire(FOnMeasureItem, this, Index, Height); }

void TCustomListBox::MeasureAll() {
    for (Integer I = 0; I < Count(); ++I) {
        Integer Height = FItemHeight;
        MeasureItem(I, Height);
        FStore[static_cast<std::size_t>(I)].Height = std::max<Integer>(Height, 1);
    }
}

// Accepts an index outside the list and answers the general height; ItemRect needs that for the
// place just after the last item.
Integer TCustomListBox::HeightOf(Integer Index) const {
    if (FStyle == lbOwnerDrawVariable && Index >= 0 && Index < Count()) return FStore[static_cast<std::size_t>(Index)].Height;
    return GetItemHeight();
}

// ---------------------------------------------------------------------------------------------
// Geometry and scrolling

TRect TCustomListBox::ListRect() { return GetClientRect(); }

namespace {
// Rows in one column of a multi-column list box of client height Height.
Integer RowsIn(Integer Height, Integer ItemHeight) { return std::max<Integer>(1, Height / std::max<Integer>(ItemHeight, 1)); }
}  // namespace

// Counts the items that fit whole from the top item on, plus those that would fit in the empty
// room below the last. With a height of 100 and items of 16 it gives 6, as the seventh would end
// at 112. Never below 1, even when one item is taller than the list.
Integer TCustomListBox::VisibleCount() {
    const TRect R = ListRect();
    if (FColumns > 0) return RowsIn(R.Height(), GetItemHeight()) * FColumns;
    Integer Y = 0, N = 0;
    for (Integer I = FTopIndex; I < Count(); ++I) {
        Y += HeightOf(I);
        if (Y > R.Height()) break;
        ++N;
    }
    if (FTopIndex + N >= Count()) N += (R.Height() - Y) / std::max<Integer>(GetItemHeight(), 1);  // room below the last
    return std::max<Integer>(N, 1);
}

// The rectangle in client coordinates, also for items scrolled out of view, which lie outside the
// client area. Index may equal the count and then gives the place after the last item.
TRect TCustomListBox::ItemRect(Integer Index) {
    if (Index < 0 || Index > Count()) IndexError(Index);
    const TRect R = ListRect();
    if (FColumns > 0) {
        const Integer H = GetItemHeight(), Rows = RowsIn(R.Height(), H), Width = std::max<Integer>(R.Width() / FColumns, 1);
        const Integer Rel = Index - FTopIndex;
        // Rounds down for items before the top one too, where plain division would round towards
        // zero. With 5 rows, Rel -1 gives column -1 and row 4: the bottom of the column to the
        // left.
        const Integer Col = Rel >= 0 ? Rel / Rows : -((-Rel + Rows - 1) / Rows);
        const Integer Row = Rel - Col * Rows;
        return Bounds(Col * Width, Row * H, Width, H);
    }
    Integer Y = 0;
    if (Index >= FTopIndex)
        for (Integer I = FTopIndex; I < Index; ++I) Y += HeightOf(I);
    else
        for (Integer I = Index; I < FTopIndex; ++I) Y -= HeightOf(I);
    return Rect(0, Y, R.Width(), Y + HeightOf(Index));
}

// Outside the client area the answer is -1. Inside it, but on no item, it is -1 when Existing is
// true and the count when it is false.
Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) {
    const TRect R = ListRect();
    if (PtInRect(R, Pos)) {
        if (FColumns > 0) {
            const Integer H = GetItemHeight(), Rows = RowsIn(R.Height(), H), Width = std::max<Integer>(R.Width() / FColumns, 1);
            // Whole columns to the left, then the row. With a top index of 10, 5 rows, columns 60
            // wide and items 16 high, the point (70, 40) gives 10 + 1 * 5 + 2 = 17. The row check
            // below keeps the strip under the last full row from counting as the head of the next
            // column.
            const Integer Index = FTopIndex + (Pos.X / Width) * Rows + Pos.Y / H;
            if (Pos.Y / H < Rows && Index < Count()) return Index;
        } else {
            Integer Y = 0;
            for (Integer I = FTopIndex; I < Count() && Y <= Pos.Y; ++I) {
                Y += HeightOf(I);
                if (Pos.Y < Y) return I;
            }
        }
        if (!Existing) return Count();
    }
    return -1;
}

// The smallest top index at which the last item still shows whole, found by adding heights from
// the end. With 20 items of 16 in a height of 100 it is 14. If even the last item is too tall,
// that item itself is the answer; an empty list gives 0.
Integer TCustomListBox::LastTopIndex() {
    const Integer Height = ListRect().Height();
    Integer Y = 0, Top = Count();
    while (Top > 0 && Y + HeightOf(Top - 1) <= Height) Y += HeightOf(--Top);
    return std::min(Top, std::max(Count() - 1, 0));
}

// Takes any value and clamps it, so the scrolling code can add and subtract freely. The bar is
// updated and the list repainted only if the top really changes.
void TCustomListBox::SetTopIndex(Integer Value) {
    Integer Max;
    if (FColumns > 0) {
        const Integer Rows = RowsIn(ListRect().Height(), GetItemHeight());
        const Integer Cols = (Count() + Rows - 1) / Rows;
        Max = std::max(Cols - FColumns, 0) * Rows;
        // With columns the top item is always the head of a column. For 23 items in 5 rows and 3
        // columns there are 5 columns, so Max is 10; a Value of 7 becomes 5.
        Value = std::clamp(Value, 0, Max) / Rows * Rows;
    } else {
        Max = LastTopIndex();
        Value = std::clamp(Value, 0, std::max(Max, 0));
    }
    if (Value == FTopIndex) return;
    FTopIndex = Value;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::MakeVisible(Integer Index) {
    if (Index < 0 || Index >= Count()) return;
    if (FColumns > 0) {
        const Integer Rows = RowsIn(ListRect().Height(), GetItemHeight());
        if (Index < FTopIndex) SetTopIndex(Index);
        else if (Index >= FTopIndex + Rows * FColumns) SetTopIndex((Index / Rows - FColumns + 1) * Rows);
        return;
    }
    if (Index < FTopIndex) {
        SetTopIndex(Index);
        return;
    }
    // Up from the item by at most a list's height: reaching the top item means it shows already;
    // otherwise the item goes to the bottom.
    const Integer Height = ListRect().Height();
    Integer Top = Index, Y = HeightOf(Index);
    while (Top > FTopIndex && Y + HeightOf(Top - 1) <= Height) Y += HeightOf(--Top);
    if (Top > FTopIndex) SetTopIndex(Top);
}

void TCustomListBox::UpdateScrollBar() {
    // Without a window there is no bar yet; CreateWnd calls again. Showing or hiding a bar changes
    // the client area, and the resulting WM_SIZE leads back here through WMSize; FScrolling stops
    // that second round.
    if (!HandleAllocated() || FScrolling) return;
    FScrolling = true;
    const TRect R = ListRect();
    TScrollInfo Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    Integer Bar;
    bool Need;
    if (FColumns > 0) {
        const Integer Rows = RowsIn(R.Height(), GetItemHeight());
        const Integer Cols = (Count() + Rows - 1) / Rows;
        Bar = SB_HORZ;
        Need = Cols > FColumns;
        // With columns the bar counts columns, not items; WMHScroll multiplies the position by the
        // rows to get an item again.
        Info.nMax = std::max(Cols - 1, 0);
        Info.nPage = static_cast<Cardinal>(FColumns);
        Info.nPos = FTopIndex / Rows;
    } else {
        const Integer Last = LastTopIndex();
        Integer Total = 0;
        // Stops as soon as the total exceeds the height, which is all that Need has to know.
        for (Integer I = 0; I < Count() && Total <= R.Height(); ++I) Total += HeightOf(I);
        Bar = SB_VERT;
        Need = Total > R.Height();
        Info.nMax = std::max(Count() - 1, 0);
        // The page is the number of items on the last screen. A scroll bar goes up to nMax - nPage
        // + 1: with 20 items and a last top of 14 that is 19 - 6 + 1 = 14, the same limit
        // SetTopIndex applies.
        Info.nPage = static_cast<Cardinal>(std::max(Count() - Last, 1));
        Info.nPos = FTopIndex;
    }
    try {
        ShowScrollBar(FHandle, Bar, Need);
        if (Need) SetScrollInfo(FHandle, Bar, Info, true);
    } catch (...) {
        FScrolling = false;
        throw;
    }
    FScrolling = false;
}

void TCustomListBox::WMVScroll(TMessage& Message) {
    const auto Code = static_cast<Word>(Message.WParam & 0xFFFF);
    // One item less than fits, so a page step keeps one item in view as a link; at least 1, so it
    // always moves.
    const Integer Page = std::max<Integer>(VisibleCount() - 1, 1);
    switch (Code) {
        case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
        case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
        case SB_PAGEUP: SetTopIndex(FTopIndex - Page); break;
        case SB_PAGEDOWN: SetTopIndex(FTopIndex + Page); break;
        case SB_THUMBTRACK:
        // The low word of WParam holds the code and the high word the thumb's position, which here
        // is an item index.
        case SB_THUMBPOSITION: SetTopIndex(static_cast<Integer>((Message.WParam >> 16) & 0xFFFF)); break;
        case SB_TOP: SetTopIndex(0); break;
        // The count is past the end on purpose; SetTopIndex clamps it to the last possible top.
        case SB_BOTTOM: SetTopIndex(Count()); break;
        default: break;
    }
    Message.Result = 0;
}

// Steps by whole columns, so the top stays the head of a column. Without columns the message is
// left alone.
void TCustomListBox::WMHScroll(TMessage& Message) {
    if (FColumns == 0) return;
    const Integer Rows = RowsIn(ListRect().Height(), GetItemHeight());
    const auto Code = static_cast<Word>(Message.WParam & 0xFFFF);
    switch (Code) {
        case SB_LINEUP: SetTopIndex(FTopIndex - Rows); break;
        case SB_LINEDOWN: SetTopIndex(FTopIndex + Rows); break;
        case SB_PAGEUP: SetTopIndex(FTopIndex - Rows * FColumns); break;
        case SB_PAGEDOWN: SetTopIndex(FTopIndex + Rows * FColumns); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTopIndex(static_cast<Integer>((Message.WParam >> 16) & 0xFFFF) * Rows); break;
        default: break;
    }
    Message.Result = 0;
}

// A new size changes how many items fit. The top index is set to -1, which no clamped value can
// equal, so SetTopIndex does not return early and applies the new limits, with columns also the
// new number of rows.
void TCustomListBox::WMSize(TMessage& Message) {
    TWinControl::WMSize(Message);
    UpdateScrollBar();
    const Integer Top = FTopIndex;
    FTopIndex = -1;  // clamps again for the new size
    SetTopIndex(Top);
    Invalidate();
}

// Claims the arrow keys and characters, which dialog navigation would otherwise use for moving
// between controls.
void TCustomListBox::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::CMFontChanged(TMessage& Message) {
    // Forgotten first, because SetBounds and ItemsChanged below read the item height and would
    // work with that of the old font.
    FStandardHeight = 0;
    TWinControl::DefaultHandler(Message);
    SetBounds(FLeft, FTop, FWidth, FHeight);
    ItemsChanged();
}

void TCustomListBox::CMEnabledChanged(TMessage& Message) {
    TWinControl::DefaultHandler(Message);
    Invalidate();
}

// With IntegralHeight the height inside the frame is cut to whole items, at least one. With a
// border of 1 and items of 16, a height of 97 becomes 2 + 95 / 16 * 16 = 82. Variable heights and
// columns are left as given.
void TCustomListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    if (FIntegralHeight && FStyle != lbOwnerDrawVariable && FColumns == 0) {
        const Integer Frame = FBorderStyle == bsSingle ? 2 * Theme().BorderWidth : 0;
        const Integer H = GetItemHeight();
        AHeight = Frame + std::max<Integer>((AHeight - Frame) / H, 1) * H;
    }
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomListBox::Loaded() {
    TWinControl::Loaded();
    // The measuring handler is bound only now, after the items and the style were read.
    if (FStyle == lbOwnerDrawVariable) MeasureAll();
    ItemsChanged();
}

// Changes made before the window existed could not reach the bar, so it is set up here, also when
// the window is created again.
void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    UpdateScrollBar();
}

// ---------------------------------------------------------------------------------------------
// The mouse and the keys

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        // The first press of a double click has selected the item already. This branch does not
        // set FPressed, so the second release fires no further click.
        if (Shift.Contains(ssDouble)) {
            DblClick();
        } else if (const Integer Index = ItemAtPos({X, Y}, true); Index >= 0) {
            SelectByUser(Index, Shift, true);
            FPressed = true;
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    // Dragging moves a single selection, or stretches an extended one from its anchor.
    if (FPressed && Shift.Contains(ssLeft) && Count() > 0 && (!FMultiSelect || FExtendedSelect)) {
        const TRect R = ListRect();
        Integer Index;
        // Beyond an edge the target is the item just outside the view, and selecting it scrolls
        // the list. The list thus moves on with each mouse move while the button is down.
        if (Y < 0) Index = std::max(FTopIndex - 1, 0);
        else if (Y >= R.Height()) Index = std::min(FTopIndex + VisibleCount(), Count() - 1);
        else Index = std::min(ItemAtPos({std::clamp(X, 0, std::max(R.Width() - 1, 0)), Y}, false), Count() - 1);
        // Only a change of item counts. For an extended selection Shift is passed in, which makes
        // SelectByUser stretch from the anchor that the press set.
        if (Index != FItemIndex) SelectByUser(Index, FMultiSelect ? TShiftState{ssShift} : TShiftState{}, false);
    }
    TWinControl::MouseMove(Shift, X, Y);
}

// The click comes on release, once per press, however many items the drag crossed. FPressed is
// cleared before the handler runs, and if the handler started the control's destruction, nothing
// more is done with it.
void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        UserSelected();
        if (Destroying()) return;
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

// The base goes first and may use up the wheel step. Otherwise the list moves by 3 items, or by
// one column, and reports the step as handled even at the end of the list.
bool TCustomListBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    if (TWinControl::DoMouseWheelDown(Shift, MousePos)) return true;
    SetTopIndex(FTopIndex + (FColumns > 0 ? RowsIn(ListRect().Height(), GetItemHeight()) : 3));
    return true;
}

bool TCustomListBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (TWinControl::DoMouseWheelUp(Shift, MousePos)) return true;
    SetTopIndex(FTopIndex - (FColumns > 0 ? RowsIn(ListRect().Height(), GetItemHeight()) : 3));
    return true;
}

// Key messages that get this far are answered here and not passed on to TWinControl; the others
// are.
void TCustomListBox::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN) {
        ListKey(static_cast<Word>(Message.WParam), KeyDataToShiftState(static_cast<Integer>(Message.LParam)));
        return;
    }
    if (Message.Msg == WM_CHAR) {
        ListChar(static_cast<char>(Message.WParam & 0xFF));
        return;
    }
    TWinControl::DefaultHandler(Message);
}

// Works out the target from the focused item, clamps it, and selects as the user would. A key that
// leads nowhere, such as Down on the last item, fires no click.
void TCustomListBox::ListKey(Word Key, TShiftState Shift) {
    const Integer N = Count();
    if (N == 0) return;
    const Integer Current = FItemIndex;
    const Integer Page = std::max<Integer>(VisibleCount() - 1, 1);
    // Without columns Rows is 1, so Left and Right act like Up and Down; with columns they go to
    // the same row of the next column.
    const Integer Rows = FColumns > 0 ? RowsIn(ListRect().Height(), GetItemHeight()) : 1;
    Integer Target;
    switch (Key) {
        case VK_UP: Target = Current - 1; break;
        case VK_DOWN: Target = Current + 1; break;
        case VK_LEFT: Target = Current - Rows; break;
        case VK_RIGHT: Target = Current + Rows; break;
        case VK_PRIOR: Target = Current - Page; break;
        case VK_NEXT: Target = Current + Page; break;
        case VK_HOME: Target = 0; break;
        case VK_END: Target = N - 1; break;
        case VK_SPACE:
            // Space toggles the focused item of a multiple selection (with Ctrl in an extended one).
            if (FMultiSelect && Current >= 0 && (!FExtendedSelect || Shift.Contains(ssCtrl))) {
                auto& Item = FStore[static_cast<std::size_t>(Current)];
                Item.Selected = !Item.Selected;
                FAnchor = Current;
                Invalidate();
                UserSelected();
            }
            return;
        default: return;
    }
    if (Current < 0) Target = Key == VK_END ? N - 1 : 0;  // nothing focused yet: the keys start at an end
    Target = std::clamp(Target, 0, N - 1);
    if (Target == Current) return;
    SelectByUser(Target, Shift, false);
    UserSelected();
}

// Control characters such as Backspace or Enter never enter the search text. The comparison is
// unsigned, so characters from 128 up are not taken for negative ones and do search.
void TCustomListBox::ListChar(char Key) {
    if (static_cast<unsigned char>(Key) <= ' ' && Key != ' ') return;
    if (Key == ' ' && FMultiSelect) return;  // Space toggles (ListKey)
    const Integer Index = IncrementalSearch(Key);
    // A longer search that still fits the focused item ends here, so typing on fires no repeated
    // click.
    if (Index < 0 || Index == FItemIndex) return;
    SelectByUser(Index, {}, false);
    UserSelected();
}

// Focus shows in the items' state and in the frame drawn by PaintWindow, so gaining or losing it
// calls for a repaint.
void TCustomListBox::DoEnter() {
    Invalidate();
    TWinControl::DoEnter();
}

void TCustomListBox::DoExit() {
    // Drops a press still under way, so a later move does not select and a later release does not
    // click.
    FPressed = false;
    Invalidate();
    TWinControl::DoExit();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
    if (FStyle != lbStandard && FOnDrawItem) {
        Fire(FOnDrawItem, this, Index, Rect, State);
        return;
    }
    DrawItemText(FCanvas, Rect, FStore[static_cast<std::size_t>(Index)].Text, FTabWidth);
}

// Lends the canvas the DC for the length of the painting. It is taken back on the error path too,
// so the canvas never keeps a DC past this call.
void TCustomListBox::PaintWindow(HDC DC) {
    FCanvas->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        const TRect R = ListRect();
        const bool Enabled = IsEnabledInParents();
        const TColor Background = Enabled ? FColor : clBtnFace;
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(Background);
        FCanvas->FillRect(R);
        const bool Focus = Focused();
        // An empty list has no top item to ask for; the empty rectangle is not used, because the
        // loop does not run.
        TRect Item = FTopIndex < Count() ? ItemRect(FTopIndex) : TRect{};
        for (Integer I = FTopIndex; I < Count(); ++I) {
            // Down the list (or the columns) from the top item.
            if (I > FTopIndex) Item = FColumns > 0 ? ItemRect(I) : Rect(Item.Left, Item.Bottom, Item.Right, Item.Bottom + HeightOf(I));
            if (Item.Top >= R.Bottom || Item.Left >= R.Right) break;
            TOwnerDrawState State;
            if (GetSelected(I)) State.Include(odSelected);
            if (I == FItemIndex && Focus) State.Include(odFocused);
            if (!Enabled) State.Include(odDisabled);
            PrepareItemCanvas(FCanvas, FFont, Background, State);
            DrawItem(I, Item, State);
            // Where the keys stand: the focused item of a multiple selection, or the top item of a
            // focused list that has no selection yet.
            const bool KeysHere = Focus && ((FMultiSelect && I == FItemIndex) || (FItemIndex < 0 && I == FTopIndex));
            if (KeysHere) {
                // Set again, because the drawing of the item, possibly by a handler, may have left
                // another brush, and FrameRect draws with the brush.
                FCanvas->GetBrush()->SetStyle(bsSolid);
                FCanvas->GetBrush()->SetColor(static_cast<TColor>(Theme().Accent));
                FCanvas->FrameRect(Item);
            }
        }
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

// ---------------------------------------------------------------------------------------------
// Unit start-up: the list and combo box classes with the reader

namespace {
// Used by both start-up and shutdown, so the classes registered and those removed stay the same; a
// new class is added here once, with the array's size.
std::array<TClass, 4> ListClasses() {
    return {TCustomListBox::StaticClass(), TListBox::StaticClass(), TCustomComboBox::StaticClass(),
            TComboBox::StaticClass()};
}
}  // namespace

void StdCtrlsListsInitialization() {
    for (TClass C : ListClasses()) RegisterClass(C);
}

void StdCtrlsListsFinalization() {
    for (TClass C : ListClasses()) UnRegisterClass(C);
}
