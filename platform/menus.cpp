// Menu items and menus: the tree, commands and handles, shortcuts, action links, merging, and
// the painting of pop-ups and the bar. The windows that show them are in menus_window.cpp.
#include "platform/menus.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "platform/classreg.h"
#include "platform/filer.h"
#include "platform/graphics.h"
#include "platform/imglist.h"
#include "platform/menus_internal.h"
#include "platform/rtlconsts.h"

namespace {

// Command numbers (what WM_COMMAND carries) and sub-menu handles, unique among live items.
struct TItemTables {
    // Filled by the constructor through AllocateCommand, so a live item can be found by its number
    // from the start.
    std::unordered_map<Word, TMenuItem*> Commands;
    // Filled only when GetHandle is first called on an item.
    std::unordered_map<HMENU, const TMenuItem*> Handles;
    // Where the search for a free number begins. Zero is never given out, and FindItem refuses it.
    Word NextCommand = 1;
    HMENU NextHandle = 0x00C00000;  // apart from drawing, image-list and window handles
};

// The static is built on first use, so an item constructed during static initialization elsewhere
// still finds the tables ready.
TItemTables& Tables() {
    static TItemTables tables;
    return tables;
}

// The counter is a Word and wraps from 65535 to 0, which is skipped, so the search returns to low
// numbers and passes over those still held. The size check must come first: it leaves at least one
// number free, without which the loop would not end. Numbers of destroyed items come into use
// again.
Word AllocateCommand(TMenuItem* Item) {
    TItemTables& t = Tables();
    if (t.Commands.size() >= 0xFFFF) throw EMenuError("Too many menu items: every command number is in use");
    while (t.NextCommand == 0 || t.Commands.contains(t.NextCommand)) ++t.NextCommand;
    const Word command = t.NextCommand++;
    t.Commands.emplace(command, Item);
    return command;
}

// Climbs to the top of the tree. For an item in a menu that is the menu's own FItems; for a loose
// item without a parent it is the item itself. Item must not be null.
const TMenuItem* RootOf(const TMenuItem* Item) {
    while (Item->GetParent()) Item = Item->GetParent();
    return Item;
}

// Insert and SetParentComponent use this to keep the tree free of cycles. With a cycle, RootOf and
// the other walks up the parents would never end.
bool IsAncestorOrSelf(const TMenuItem* Candidate, const TMenuItem* Item) {
    for (const TMenuItem* p = Item; p; p = p->GetParent())
        if (p == Candidate) return true;
    return false;
}

// Reaching the canvas's protected state lets DrawText run with the canvas's font selected.
struct TCanvasAccess : TCanvas {
    using TCanvas::csBrushValid;
    using TCanvas::csFontValid;
    using TCanvas::csHandleValid;
    using TCanvas::RequiredState;
};

// Naming RequiredState through TCanvasAccess opens the protected member, while the resulting
// pointer is still a pointer to a member of TCanvas. It can therefore be applied to a plain
// TCanvas without a cast.
void SelectCanvasObjects(TCanvas* Canvas) {
    (Canvas->*&TCanvasAccess::RequiredState)(
        Byte(TCanvasAccess::csHandleValid | TCanvasAccess::csFontValid | TCanvasAccess::csBrushValid));
}

}  // namespace

// Drops a prefix and keeps the character after it untouched, so a doubled prefix leaves one. With
// '&' as the prefix, "Save &As" gives "Save As", "R&&D" gives "R&D", and a '&' at the very end
// vanishes.
String StripHotkey(const String& Text) {
    String result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == cHotkeyPrefix && i + 1 < Text.size()) ++i;
        else if (Text[i] == cHotkeyPrefix) continue;
        result += Text[i];
    }
    return result;
}

// Returns the upper-case character after the first single prefix, or 0 if there is none. A doubled
// prefix is stepped over as a pair: with '&', "R&&D &x" gives 'X', not 'D'. The loop stops one
// short of the end, so reading the next character stays in range.
char GetHotkey(const String& Text) {
    for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != cHotkeyPrefix) continue;
        if (Text[i + 1] != cHotkeyPrefix) return static_cast<char>(std::toupper(static_cast<unsigned char>(Text[i + 1])));
        ++i;
    }
    return 0;
}

// Compares what the user reads, without regard to case, so "&Open" and "open" are the same caption
// where '&' is the prefix. Find depends on this.
bool AnsiSameCaption(const String& Text1, const String& Text2) {
    return AnsiCompareText(StripHotkey(Text1), StripHotkey(Text2)) == 0;
}

// ---------------------------------------------------------------------------------------------
// TMenuActionLink

TMenuActionLink::TMenuActionLink(TObject* AClient) : TActionLink(AClient) {
    // While the base constructor runs, a virtual call cannot reach this class yet, so the client
    // has to be assigned here for FClient to be set.
    AssignClient(AClient);
}

// The class is checked before the cast. A client that is no menu item, or a null one, leaves
// FClient null and the link without effect.
void TMenuActionLink::AssignClient(TObject* AClient) {
    FClient = AClient && AClient->Is<TMenuItem>() ? static_cast<TMenuItem*>(AClient) : nullptr;
}

// These tests look at FClient before they ask the base class. The setters below depend on that:
// each goes through its test first and so needs no null check of its own.
bool TMenuActionLink::IsCaptionLinked() { return FClient && TActionLink::IsCaptionLinked(); }
bool TMenuActionLink::IsCheckedLinked() { return FClient && TActionLink::IsCheckedLinked(); }
bool TMenuActionLink::IsEnabledLinked() { return FClient && TActionLink::IsEnabledLinked(); }
bool TMenuActionLink::IsHelpContextLinked() { return FClient && TActionLink::IsHelpContextLinked(); }
bool TMenuActionLink::IsHintLinked() { return FClient && TActionLink::IsHintLinked(); }
bool TMenuActionLink::IsGroupIndexLinked() { return FClient && TActionLink::IsGroupIndexLinked(); }
bool TMenuActionLink::IsImageIndexLinked() { return FClient && TActionLink::IsImageIndexLinked(); }
bool TMenuActionLink::IsShortCutLinked() { return FClient && TActionLink::IsShortCutLinked(); }
bool TMenuActionLink::IsVisibleLinked() { return FClient && TActionLink::IsVisibleLinked(); }
void TMenuActionLink::SetCaption(const String& Value) { if (IsCaptionLinked()) FClient->SetCaption(Value); }
void TMenuActionLink::SetChecked(bool Value) { if (IsCheckedLinked()) FClient->SetChecked(Value); }
void TMenuActionLink::SetEnabled(bool Value) { if (IsEnabledLinked()) FClient->SetEnabled(Value); }
void TMenuActionLink::SetHelpContext(Integer Value) { if (IsHelpContextLinked()) FClient->SetHelpContext(Value); }
void TMenuActionLink::SetHint(const String& Value) { if (IsHintLinked()) FClient->SetHint(Value); }
void TMenuActionLink::SetGroupIndex(Integer Value) {
    // The item keeps its group in a Byte. Clamping turns 300 into 255 and -1 into 0, where a bare
    // cast would turn 300 into 44.
    if (IsGroupIndexLinked()) FClient->SetGroupIndex(static_cast<Byte>(std::clamp<Integer>(Value, 0, 255)));
}
void TMenuActionLink::SetImageIndex(Integer Value) { if (IsImageIndexLinked()) FClient->SetImageIndex(Value); }
void TMenuActionLink::SetShortCut(TShortCut Value) { if (IsShortCutLinked()) FClient->SetShortCut(Value); }
void TMenuActionLink::SetVisible(bool Value) { if (IsVisibleLinked()) FClient->SetVisible(Value); }

// ---------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(AllocateCommand(this)) {}

// Leaves the parent first, so the parent's list never holds a dead pointer and the menu above is
// told of the change. The children belong to this item and go with it.
TMenuItem::~TMenuItem() {
    if (FParent) FParent->Remove(this);
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        FItems.pop_back();
        // With its parent cleared, the child's destructor does not call Remove on this item, whose
        // list is already being taken apart.
        child->FParent = nullptr;
        delete child;
    }
    delete FActionLink;
    delete FBitmap;
    // The tables hold raw pointers, so both entries must be gone before the memory is.
    Tables().Commands.erase(FCommand);
    if (FHandle) Tables().Handles.erase(FHandle);
}

// Each Default must equal the value a new item starts with. A property at its default is left out
// of the stream, and on reading it simply keeps that starting value.
void TMenuItem::Publish(TClassBuilder<TMenuItem>& c) {
    c.Property<&TMenuItem::GetAction, &TMenuItem::SetAction>("Action");
    c.Property<&TMenuItem::GetAutoHotkeys, &TMenuItem::SetAutoHotkeys>("AutoHotkeys").Default(maParent);
    c.Property<&TMenuItem::GetAutoLineReduction, &TMenuItem::SetAutoLineReduction>("AutoLineReduction").Default(maParent);
    c.Property<&TMenuItem::GetBitmap, &TMenuItem::SetBitmap>("Bitmap").Stored<&TMenuItem::IsBitmapStored>();
    c.Property<&TMenuItem::GetBreak, &TMenuItem::SetBreak>("Break").Default(mbNone);
    c.Property<&TMenuItem::GetCaption, &TMenuItem::SetCaption>("Caption");
    c.Property<&TMenuItem::GetChecked, &TMenuItem::SetChecked>("Checked").Default(false);
    c.Property<&TMenuItem::GetSubMenuImages, &TMenuItem::SetSubMenuImages>("SubMenuImages");
    c.Property<&TMenuItem::GetDefault, &TMenuItem::SetDefault>("Default").Default(false);
    c.Property<&TMenuItem::GetEnabled, &TMenuItem::SetEnabled>("Enabled").Default(true);
    c.Property<&TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex>("GroupIndex").Default(0);
    c.Property<&TMenuItem::GetHelpContext, &TMenuItem::SetHelpContext>("HelpContext").Default(0);
    c.Property<&TMenuItem::GetHint, &TMenuItem::SetHint>("Hint");
    c.Property<&TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex>("ImageIndex").Default(-1);
    c.Property<&TMenuItem::GetRadioItem, &TMenuItem::SetRadioItem>("RadioItem").Default(false);
    c.Property<&TMenuItem::GetShortCut, &TMenuItem::SetShortCut>("ShortCut").Default(0);
    c.Property<&TMenuItem::GetVisible, &TMenuItem::SetVisible>("Visible").Default(true);
    c.Property<&TMenuItem::GetOnClick, &TMenuItem::SetOnClick>("OnClick");
    c.Property<&TMenuItem::GetOnDrawItem, &TMenuItem::SetOnDrawItem>("OnDrawItem");
    c.Property<&TMenuItem::GetOnAdvancedDrawItem, &TMenuItem::SetOnAdvancedDrawItem>("OnAdvancedDrawItem");
    c.Property<&TMenuItem::GetOnMeasureItem, &TMenuItem::SetOnMeasureItem>("OnMeasureItem");
}

// Error messages need some text for any item. It tries the name, then the caption in quotes
// without its hotkey prefix, then the menu's name with ".Items" for a menu's root, then the class
// name. The root of MainMenu1 thus reads MainMenu1.Items.
String TMenuItem::DisplayName() const {
    if (!GetName().empty()) return GetName();
    if (!FCaption.empty()) {
        String Quoted(1, '\'');  // appended, not "'" + ...: GCC 12 warns falsely on that form
        Quoted += StripHotkey(FCaption);
        Quoted += '\'';
        return Quoted;
    }
    return FMenu ? (FMenu->GetName().empty() ? FMenu->ClassName() : FMenu->GetName()) + ".Items" : ClassName();
}

// Extra widens the range for insertion. With 3 items, Extra 0 accepts 0 to 2, and Extra 1 also
// accepts 3, the place after the last one.
void TMenuItem::CheckIndex(Integer Index, Integer Extra) const {
    if (Index < 0 || Index >= GetCount() + Extra)
        throw EMenuError(Fmt(rtl::SMenuIndexError, {IntToStr(Index), DisplayName(), IntToStr(GetCount())}));
}

// A linked action takes the place of FOnClick: the action is executed and the handler is not
// called. A disabled item does neither, so callers need not test for it.
void TMenuItem::Click() {
    if (!FEnabled) return;
    if (FActionLink && FActionLink->GetAction()) {
        FActionLink->Execute();
        return;
    }
    if (FOnClick) FOnClick(this);
}

// DispatchPopup and IsShortCut call this so that an action can bring its state up to date just
// before the item matters.
void TMenuItem::InitiateAction() {
    if (FActionLink) FActionLink->Update();
}

// Accepts only a loose item; one that sits in another tree must be removed first. The checks all
// come before the first change, so a throw leaves both items as they were. Once inserted, the item
// is deleted together with its parent.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
    if (!Item) throw EMenuError(Fmt(rtl::SMenuNilItem, {DisplayName()}));
    // A menu's root carries FMenu and is owned by that menu, so it can never become a child.
    if (Item->FMenu)
        throw EMenuError(Fmt(rtl::SMenuItemsRoot, {Item->DisplayName(),
                                                   Item->FMenu->GetName().empty() ? Item->FMenu->ClassName()
                                                                                  : Item->FMenu->GetName()}));
    // The parent check below does not cover this case. The top item of a loose tree has no parent,
    // and only this test stops it from being put under one of its own descendants.
    if (IsAncestorOrSelf(Item, this)) throw EMenuError(Fmt(rtl::SMenuInsertCycle, {Item->DisplayName(), DisplayName()}));
    if (Item->FParent) throw EMenuError(Fmt(rtl::SMenuReinserted, {Item->DisplayName(), Item->FParent->DisplayName()}));
    CheckIndex(Index, 1);
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    // A checked radio item that comes in wins over the one already checked in its group.
    if (Item->FChecked && Item->FRadioItem) Item->TurnSiblingsOff();
    MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(GetCount(), Item);
}

// Detaches the item without freeing it; the caller must delete it or insert it elsewhere. The
// change is reported through this item, because the detached one no longer leads to the menu.
void TMenuItem::Delete(Integer Index) {
    CheckIndex(Index, 0);
    TMenuItem* item = FItems[static_cast<std::size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
    MenuChanged(true);
}

void TMenuItem::Clear() {
    while (!FItems.empty()) delete FItems.back();  // each leaves this item as it goes
}

// Finds the item by pointer and detaches it through Delete, so it is not freed. Null is never in
// the list and therefore throws like any other stranger.
void TMenuItem::Remove(TMenuItem* Item) {
    const Integer index = IndexOf(Item);
    if (index < 0)
        throw EMenuError(Fmt(rtl::SMenuNotChild, {Item ? Item->DisplayName() : String("nil"), DisplayName()}));
    Delete(index);
}

// Looks at direct children only, hidden ones included, and returns the first match or null.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
    for (TMenuItem* item : FItems)
        if (AnsiSameCaption(item->FCaption, ACaption)) return item;
    return nullptr;
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

bool TMenuItem::IsLine() const {
    return FCaption == cLineCaption;
}

// The search starts at the parent because FSubMenuImages serves the items below the one that holds
// it, not that item itself. The nearest ancestor with a list wins, then the menu's own Images; a
// loose item may get null.
TCustomImageList* TMenuItem::GetImageList() const {
    for (const TMenuItem* p = FParent; p; p = p->FParent)
        if (p->FSubMenuImages) return p->FSubMenuImages;
    const TMenu* menu = GetParentMenu();
    return menu ? menu->GetImages() : nullptr;
}

// Null as long as the tree is not in a menu.
TMenu* TMenuItem::GetParentMenu() const {
    return RootOf(this)->FMenu;
}

namespace {
// Owner is the component owner and may be null, as NewLine passes it. Once the line is inserted,
// the item tree frees it in either case.
TMenuItem* MakeLine(TComponent* Owner) {
    auto* line = new TMenuItem(Owner);
    line->SetCaption(cLineCaption);
    return line;
}
}  // namespace

// Adds a line only if the first item is not one already, so a second call changes nothing. The
// answer is the line's index, 0 in both cases.
Integer TMenuItem::NewTopLine() {
    if (!FItems.empty() && FItems.front()->IsLine()) return 0;
    Insert(0, MakeLine(GetOwner()));
    return 0;
}

Integer TMenuItem::NewBottomLine() {
    if (!FItems.empty() && FItems.back()->IsLine()) return GetCount() - 1;
    Add(MakeLine(GetOwner()));
    // Read after Add, so this is the index of the new line.
    return GetCount() - 1;
}

Integer TMenuItem::InsertNewLineBefore(TMenuItem* AItem) {
    const Integer index = IndexOf(AItem);
    if (index < 0)
        throw EMenuError(Fmt(rtl::SMenuNotChild, {AItem ? AItem->DisplayName() : String("nil"), DisplayName()}));
    // The line takes the index AItem had and AItem moves up by one: before item 2, the line
    // becomes 2 and AItem 3.
    Insert(index, MakeLine(GetOwner()));
    return index;
}

Integer TMenuItem::InsertNewLineAfter(TMenuItem* AItem) {
    const Integer index = IndexOf(AItem);
    if (index < 0)
        throw EMenuError(Fmt(rtl::SMenuNotChild, {AItem ? AItem->DisplayName() : String("nil"), DisplayName()}));
    // After item 2 the line becomes 3. If AItem is the last, the index equals the count, which
    // Insert accepts.
    Insert(index + 1, MakeLine(GetOwner()));
    return index + 1;
}

namespace {
// Settles an automatic setting that can be inherited. Starting with Item itself, the first flag on
// the way up that is not maParent decides; if the root has none either, the menu's flag does. A
// tree without a menu counts as automatic.
bool Automatic(const TMenuItem* Item, TMenuAutoFlag (TMenuItem::*ItemFlag)() const,
               TMenuAutoFlag (TMenu::*MenuFlag)() const) {
    for (const TMenuItem* p = Item; p; p = p->GetParent()) {
        const TMenuAutoFlag flag = (p->*ItemFlag)();
        if (flag != maParent) return flag == maAutomatic;
    }
    const TMenu* menu = Item->GetParentMenu();
    return !menu || (menu->*MenuFlag)() == maAutomatic;
}
}  // namespace

// Gives a hotkey to each child that has a caption but no key, and tells whether any caption
// changed. Keys already present are collected first, so that an earlier item cannot take the key
// of a later one. With '&' as the prefix, "&File" and "Find" leave F taken, so the second becomes
// "F&ind".
bool TMenuItem::RethinkHotkeys() {
    if (!Automatic(this, &TMenuItem::GetAutoHotkeys, &TMenu::GetAutoHotkeys)) return false;
    bool changed = false;
    std::string used;
    for (const TMenuItem* item : FItems)
        if (char key = GetHotkey(item->FCaption)) used += key;
    for (TMenuItem* item : FItems) {
        if (item->IsLine() || item->FCaption.empty() || GetHotkey(item->FCaption)) continue;
        const String& caption = item->FCaption;
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i])));
            // Keys are compared in upper case, as GetHotkey returns them, and only letters and
            // digits qualify. An item whose characters are all taken stays without a key.
            if (!std::isalnum(static_cast<unsigned char>(key)) || used.find(key) != std::string::npos) continue;
            used += key;
            // The new text is complete before SetCaption starts. The call then changes the very
            // string that caption refers to, so the loop must not go on after it.
            item->SetCaption(caption.substr(0, i) + cHotkeyPrefix + caption.substr(i));
            changed = true;
            break;
        }
    }
    return changed;
}

// Leaves a line visible only between two visible items, and only one line in each such gap. Hidden
// items do not count. From line, Open, line, line, Exit, line only the line right after Open stays
// visible.
bool TMenuItem::RethinkLines() {
    if (!Automatic(this, &TMenuItem::GetAutoLineReduction, &TMenu::GetAutoLineReduction)) return false;
    bool changed = false;
    bool previousWasLine = true;  // a line at the top is not needed
    TMenuItem* lastLine = nullptr;
    for (TMenuItem* item : FItems) {
        if (item->IsLine()) {
            const bool show = !previousWasLine;
            if (item->FVisible != show) {
                // Written directly and not through SetVisible, so the menu gets a single notice at
                // the end and not one for each line.
                item->FVisible = show;
                changed = true;
            }
            // The shown line that has no visible item after it yet. A visible item clears it
            // again, so what is left after the loop is a line at the bottom.
            if (show) lastLine = item;
            previousWasLine = previousWasLine || show;
        } else if (item->FVisible) {
            previousWasLine = false;
            lastLine = nullptr;
        }
    }
    if (lastLine) {  // nor at the bottom
        lastLine->FVisible = false;
        changed = true;
    }
    if (changed) MenuChanged(true);
    return changed;
}

// Takes ownership of Value and deletes the former link. The test for the same pointer must come
// first, or the link would be deleted and then kept.
void TMenuItem::SetActionLink(TMenuActionLink* Value) {
    if (Value == FActionLink) return;
    delete FActionLink;
    FActionLink = Value;
}

// The handle is made on the first request and then stays with the item for its life. Until that
// request FindItem cannot find the item by handle. The counter only moves forward, so the handle
// of a destroyed item is not handed to the next one.
HMENU TMenuItem::GetHandle() const {
    if (!FHandle) {
        FHandle = Tables().NextHandle++;
        Tables().Handles.emplace(FHandle, this);
    }
    return FHandle;
}

TMenuItem* TMenuItem::GetItems(Integer Index) const {
    CheckIndex(Index, 0);
    return FItems[static_cast<std::size_t>(Index)];
}

Integer TMenuItem::GetMenuIndex() const {
    return FParent ? FParent->IndexOf(this) : -1;
}

// An item without a parent has no position to change. No change is reported when MoveVectorItem
// returns false.
void TMenuItem::SetMenuIndex(Integer Value) {
    if (!FParent) return;
    if (!MoveVectorItem(FParent->FItems, GetMenuIndex(), Value)) return;
    FParent->MenuChanged(true);
}

TBasicAction* TMenuItem::GetAction() const {
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

// Passing null drops the link, but the item keeps the caption, state and other values it has taken
// from the action.
void TMenuItem::SetAction(TBasicAction* Value) {
    if (Value == GetAction()) return;
    if (!Value) {
        SetActionLink(nullptr);
        return;
    }
    if (!FActionLink) FActionLink = new TMenuActionLink(this);
    FActionLink->SetAction(Value);
    FActionLink->SetOnChange(TNotifyEvent::Bind<&TMenuItem::DoActionChange>(this));
    // Makes the action tell this item when it is destroyed; Notification then drops the link, so
    // GetAction does not return a dead action.
    Value->FreeNotification(this);
    // The handler set above covers later changes only, so the present values are copied now.
    DoActionChange(Value);
}

// The item takes what its action shows.
void TMenuItem::DoActionChange(TObject*) {
    // Caption, state and the rest exist from TCustomAction on. An action of a more basic class
    // stays linked, but nothing is copied from it.
    auto* action = FActionLink && FActionLink->GetAction() && FActionLink->GetAction()->Is<TCustomAction>()
                       ? static_cast<TCustomAction*>(FActionLink->GetAction())
                       : nullptr;
    if (!action) return;
    SetCaption(action->GetCaption());
    SetChecked(action->GetChecked());
    SetEnabled(action->GetEnabled());
    SetHelpContext(action->GetHelpContext());
    SetHint(action->GetHint());
    SetImageIndex(action->GetImageIndex());
    SetShortCut(action->GetShortCut());
    SetVisible(action->GetVisible());
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent) return;
    // The link goes as a whole, since it would otherwise keep pointing to an action that is being
    // destroyed.
    if (AComponent == GetAction()) SetActionLink(nullptr);
    if (AComponent == FSubMenuImages) {
        FSubMenuImages = nullptr;
        MenuChanged(false);
    }
}

void TMenuItem::SetAutoHotkeys(TMenuItemAutoFlag Value) {
    FAutoHotkeys = Value;
}

void TMenuItem::SetAutoLineReduction(TMenuItemAutoFlag Value) {
    FAutoLineReduction = Value;
}

// Created on the first request, so an item without a picture carries no bitmap. The caller may get
// an empty one; to learn whether there is a picture, ask IsBitmapStored, which creates nothing.
TBitmap* TMenuItem::GetBitmap() const {
    if (!FBitmap) FBitmap = new TBitmap;
    return FBitmap;
}

// Copies the content into the item's own bitmap. Value still belongs to the caller.
void TMenuItem::SetBitmap(TBitmap* Value) {
    GetBitmap()->Assign(Value);
    MenuChanged(false);
}

bool TMenuItem::IsBitmapStored() const {
    return FBitmap && !FBitmap->GetEmpty();
}

void TMenuItem::SetBreak(TMenuBreak Value) {
    if (Value == FBreak) return;
    FBreak = Value;
    MenuChanged(true);
}

void TMenuItem::SetCaption(const String& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    MenuChanged(true);
}

// Keeps the radio rule: among the children of one parent, at most one radio item of a group is
// checked. It has to run whenever a checked item enters a group, which is why Insert, SetChecked,
// SetGroupIndex and SetRadioItem call it. Check items that are not radio items are left alone,
// even with the same group index.
void TMenuItem::TurnSiblingsOff() {
    if (!FParent) return;
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex && sibling->FChecked) {
            sibling->FChecked = false;
            sibling->MenuChanged(false);
        }
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    // Only switching on affects the siblings. Switching off may leave the group with nothing
    // checked.
    if (Value && FRadioItem) TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
    if (Value == FSubMenuImages) return;
    // The old list must stop reporting to this item and the new one must start, so that
    // Notification can clear the pointer when the list in use is destroyed.
    if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
    FSubMenuImages = Value;
    if (Value) Value->FreeNotification(this);
    MenuChanged(false);
}

void TMenuItem::SetDefault(bool Value) {
    if (Value == FDefault) return;
    if (Value && FParent)  // one default item among its siblings
        for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
    // Set after the loop above, which clears this item's flag along with those of its siblings.
    FDefault = Value;
    MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    MenuChanged(false);
}

void TMenuItem::SetGroupIndex(Byte Value) {
    if (Value == FGroupIndex) return;
    FGroupIndex = Value;
    // A checked radio item that changes from group 1 to group 2 unchecks the one that was checked
    // in group 2.
    if (FChecked && FRadioItem) TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetHelpContext(THelpContext Value) {
    FHelpContext = Value;
}

void TMenuItem::SetHint(const String& Value) {
    FHint = Value;
}

void TMenuItem::SetImageIndex(TImageIndex Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool Value) {
    if (Value == FRadioItem) return;
    FRadioItem = Value;
    if (FChecked && FRadioItem) TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetShortCut(TShortCut Value) {
    if (Value == FShortCut) return;
    FShortCut = Value;
    MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    MenuChanged(true);
}

// Width and Height come in with the standard size and may be changed by the handler. Without a
// handler they stay as they are.
void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
    if (FOnMeasureItem) FOnMeasureItem(this, ACanvas, Width, Height);
}

// Passes a change up to the menu that holds the tree, with this item as its source. In a loose
// tree nobody is told, so items can be built and filled before they are inserted.
void TMenuItem::MenuChanged(bool Rebuild) {
    const TMenuItem* root = RootOf(this);
    if (root->FMenu) root->FMenu->MenuChanged(root->FMenu, this, Rebuild);
}

bool TMenuItem::HasParent() {
    return true;
}

// A top-level item names the menu as its parent, not the menu's root item. SetParentComponent
// takes the same step backwards and turns a menu into its root.
TComponent* TMenuItem::GetParentComponent() {
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

// Null detaches the item, a menu stands for its root item, and a component that is neither changes
// nothing.
void TMenuItem::SetParentComponent(TComponent* AParent) {
    TMenuItem* target = nullptr;
    if (AParent && AParent->Is<TMenu>())
        target = static_cast<TMenu*>(AParent)->GetItems();
    else if (AParent && AParent->Is<TMenuItem>())
        target = static_cast<TMenuItem*>(AParent);
    else if (AParent)
        return;  // no menu: the item stays where it is
    if (target == FParent) return;
    // Checked before the item leaves its parent, so a refusal leaves it where it was.
    if (target && IsAncestorOrSelf(this, target))
        throw EMenuError(Fmt(rtl::SMenuInsertCycle, {DisplayName(), target->DisplayName()}));
    // Insert refuses an item that still has a parent, so it must leave first. It then joins the
    // new parent as its last child.
    if (FParent) FParent->Remove(this);
    if (target) target->Add(this);
}

void TMenuItem::ReadState(TReader* Reader) {
    inherited::ReadState(Reader);
    // Without a parent in the reader the item stays where it is; passing the null on would detach
    // it.
    if (TComponent* parent = Reader->GetParent()) SetParentComponent(parent);
}

// Hands out only direct children that Root owns. Items made in code with another owner, or with
// none, are passed over.
void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
    for (TMenuItem* item : FItems)
        if (item->GetOwner() == Root) Proc(item);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order) {
    // A component that is not a direct child of this item is ignored, so the cast and the move
    // apply only to items in this list.
    if (Child && Child->Is<TMenuItem>() && static_cast<TMenuItem*>(Child)->FParent == this)
        static_cast<TMenuItem*>(Child)->SetMenuIndex(Order);
}

// ---------------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)), FImageChangeLink(new TChangeLink) {
    // This mark makes the item a menu's root: GetParentMenu and MenuChanged find the menu through
    // it, and Insert refuses an item that has it.
    FItems->FMenu = this;
    FImageChangeLink->SetOnChange(TNotifyEvent::Bind<&TMenu::ImagesChanged>(this));
}

TMenu::~TMenu() {
    // Called while the item tree still exists, as MenuChanged does before it reports a rebuild.
    MenuDetail::MenuGoing(this);
    FItems->FMenu = nullptr;  // the tree tells no menu while it goes
    delete FItems;
    delete FImageChangeLink;
}

void TMenu::Publish(TClassBuilder<TMenu>& c) {
    // The root is not stored as a property; the menu's GetChildren hands out its items instead.
    c.Property<&TMenu::GetItems>("Items").NotStored();
}

// Comparing roots covers items at any depth, and the root itself counts as contained.
bool TMenu::ContainsItem(const TMenuItem* Item) const {
    return Item && RootOf(Item) == FItems;
}

// The tables cover the live items of the whole program, so a hit counts only when ContainsItem
// confirms that it belongs to this menu. Null means nothing suitable was found.
TMenuItem* TMenu::FindItem(Integer Value, TFindItemKind Kind) const {
    TItemTables& t = Tables();
    switch (Kind) {
        case fkCommand: {
            // Tested before the cast to Word, which would turn 0x10001 into command 1.
            if (Value < 1 || Value > 0xFFFF) return nullptr;
            const auto it = t.Commands.find(static_cast<Word>(Value));
            // The root item got a command number like any other item, but it is not a command of
            // the menu, so it is left out here.
            return it != t.Commands.end() && it->second != FItems && ContainsItem(it->second) ? it->second : nullptr;
        }
        case fkHandle: {
            const auto it = t.Handles.find(static_cast<HMENU>(Value));
            // Here the root is a valid answer, because its handle is the one TMenu::GetHandle
            // returns for the menu.
            return it != t.Handles.end() && ContainsItem(it->second) ? const_cast<TMenuItem*>(it->second) : nullptr;
        }
        case fkShortCut: {
            // Depth first, visible items only, as they are shown.
            std::vector<TMenuItem*> stack;
            // Roots and children are pushed in reverse so that the first comes off the stack
            // first. For A with a child A1, followed by B, the order is A, A1, B, and the first
            // match wins.
            const std::vector<TMenuItem*> roots = ShortCutRoots();
            for (auto root = roots.rbegin(); root != roots.rend(); ++root)
                stack.insert(stack.end(), (*root)->FItems.rbegin(), (*root)->FItems.rend());
            while (!stack.empty()) {
                TMenuItem* item = stack.back();
                stack.pop_back();
                // A hidden item takes everything below it out of the search, since its children
                // are never pushed. Disabled items are still found; IsShortCut deals with those.
                if (!item->FVisible) continue;
                // Without the scNone test, a search for scNone would return the first item that
                // has no shortcut.
                if (item->FShortCut != scNone && item->FShortCut == static_cast<TShortCut>(Value)) return item;
                stack.insert(stack.end(), item->FItems.rbegin(), item->FItems.rend());
            }
            return nullptr;
        }
    }
    return nullptr;
}

std::vector<TMenuItem*> TMenu::ShortCutRoots() const {
    return {FItems};
}

// True means that the command belongs to this menu, not that something ran: Click does nothing on
// a disabled item.
bool TMenu::DispatchCommand(Word ACommand) {
    TMenuItem* item = FindItem(ACommand, fkCommand);
    if (!item) return false;
    item->Click();
    return true;
}

bool TMenu::DispatchPopup(HMENU AHandle) {
    TMenuItem* item = FindItem(static_cast<Integer>(AHandle), fkHandle);
    if (!item) return false;
    // Only the direct children are updated. Items in deeper sub-menus are updated when the handle
    // of their own parent is dispatched.
    for (TMenuItem* child : item->FItems) child->InitiateAction();
    return true;
}

THelpContext TMenu::GetHelpContext(Integer Value, bool ByCommand) const {
    // An item without a help context inherits that of its nearest ancestor with one; 0 means none
    // was found up to the root.
    for (const TMenuItem* item = FindItem(Value, ByCommand ? fkCommand : fkHandle); item; item = item->GetParent())
        if (item->GetHelpContext() != 0) return item->GetHelpContext();
    return 0;
}

bool TMenu::IsRightToLeft() const {
    return FBiDiMode != bdLeftToRight;
}

bool TMenu::IsShortCut(TMessage& Message) {
    const TShortCut shortCut = ::ShortCut(static_cast<Word>(Message.WParam & 0xFFFF),
                                          KeyDataToShiftState(static_cast<Integer>(Message.LParam)));
    if (shortCut == scNone) return false;
    TMenuItem* item = FindItem(shortCut, fkShortCut);
    if (!item) return false;
    // The update comes before the test below, because an action may enable or disable its item in
    // response. Both loops stop short of the root, which has no parent.
    for (TMenuItem* p = item; p && p->GetParent(); p = p->GetParent()) p->InitiateAction();
    // A disabled sub-menu blocks every shortcut inside it. The answer is then false, just as if no
    // item had the shortcut.
    for (TMenuItem* p = item; p && p->GetParent(); p = p->GetParent())
        if (!p->GetEnabled()) return false;
    item->Click();
    return true;
}

void TMenu::ProcessMenuChar(TMessage& Message) {
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(Message.WParam & 0xFF)));
    Message.Result = MNC_IGNORE;
    const std::vector<TMenuItem*>& items = FItems->FItems;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetVisible() && items[i]->GetEnabled() && GetHotkey(items[i]->GetCaption()) == key) {
            // The high word holds the action and the low word the item's position among the
            // top-level items. With MNC_EXECUTE as 2, the item at index 3 gives 0x00020003.
            Message.Result = (MNC_EXECUTE << 16) | static_cast<Integer>(i);
            return;
        }
}

void TMenu::SetImages(TCustomImageList* Value) {
    // When ReplaceImageList returns false, no change is reported.
    if (!ReplaceImageList(this, FImages, Value, FImageChangeLink)) return;
    MenuChanged(this, nullptr, false);
}

void TMenu::ImagesChanged(TObject*) {
    MenuChanged(this, nullptr, false);
}

void TMenu::SetAutoHotkeys(TMenuAutoFlag Value) {
    // A menu has no parent to take the setting from, so maParent becomes maAutomatic. Automatic
    // relies on this, as it compares the menu's flag with maAutomatic alone.
    FAutoHotkeys = Value == maParent ? maAutomatic : Value;
}

void TMenu::SetAutoLineReduction(TMenuAutoFlag Value) {
    FAutoLineReduction = Value == maParent ? maAutomatic : Value;
}

void TMenu::SetBiDiMode(TBiDiMode Value) {
    FBiDiMode = Value;
    // A direction set directly is the menu's own, so it no longer counts as taken from the parent.
    FParentBiDiMode = false;
}

HMENU TMenu::GetHandle() const {
    return FItems->GetHandle();
}

void TMenu::SetOwnerDraw(bool Value) {
    if (Value == FOwnerDraw) return;
    FOwnerDraw = Value;
    MenuChanged(this, nullptr, false);
}

void TMenu::SetParentBiDiMode(bool Value) {
    FParentBiDiMode = Value;
}

void TMenu::SetWindowHandle(HWND Value) {
    FWindowHandle = Value;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) {
    FItems->GetChildren(Proc, Root);
}

void TMenu::SetChildOrder(TComponent* Child, Integer Order) {
    FItems->SetChildOrder(Child, Order);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FImages) {
        FImages = nullptr;
        MenuChanged(this, nullptr, false);
    }
}

// A rebuild calls MenuGoing before the OnChange handler runs. Source is null when the change
// concerns the menu as a whole, such as a new image list.
void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
    if (Rebuild) MenuDetail::MenuGoing(this);
    if (FOnChange) FOnChange(Sender, Source, Rebuild);
}

// ---------------------------------------------------------------------------------------------
// TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() {
    // The merged menus may live on, so they must not keep this menu on the list of those they
    // notify.
    for (TMainMenu* merged : FMerged) merged->RemoveFreeNotification(this);
}

void TMainMenu::Publish(TClassBuilder<TMainMenu>& c) {
    c.Property<&TMainMenu::GetAutoHotkeys, &TMainMenu::SetAutoHotkeys>("AutoHotkeys").Default(maAutomatic);
    c.Property<&TMainMenu::GetAutoLineReduction, &TMainMenu::SetAutoLineReduction>("AutoLineReduction").Default(maAutomatic);
    c.Property<&TMainMenu::GetAutoMerge, &TMainMenu::SetAutoMerge>("AutoMerge").Default(false);
    c.Property<&TMainMenu::GetBiDiMode, &TMainMenu::SetBiDiMode>("BiDiMode").Default(bdLeftToRight);
    c.Property<&TMainMenu::GetImages, &TMainMenu::SetImages>("Images");
    c.Property<&TMainMenu::GetOwnerDraw, &TMainMenu::SetOwnerDraw>("OwnerDraw").Default(false);
    c.Property<&TMainMenu::GetParentBiDiMode, &TMainMenu::SetParentBiDiMode>("ParentBiDiMode").Default(true);
    c.Property<&TMainMenu::GetOnChange, &TMainMenu::SetOnChange>("OnChange");
}

// Null, the menu itself and one already merged are ignored, so each menu is in FMerged at most
// once. Menu is not owned; the free notification removes it from the list if it is destroyed
// first.
void TMainMenu::Merge(TMainMenu* Menu) {
    if (!Menu || Menu == this || std::find(FMerged.begin(), FMerged.end(), Menu) != FMerged.end()) return;
    FMerged.push_back(Menu);
    Menu->FreeNotification(this);
    MenuChanged(this, nullptr, true);
}

void TMainMenu::Unmerge(TMainMenu* Menu) {
    const auto it = std::find(FMerged.begin(), FMerged.end(), Menu);
    if (it == FMerged.end()) return;
    FMerged.erase(it);
    Menu->RemoveFreeNotification(this);
    MenuChanged(this, nullptr, true);
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // AComponent can be any component, so it is only compared with the list and never used as a
    // menu.
    const auto it = std::find(FMerged.begin(), FMerged.end(), AComponent);
    if (it != FMerged.end()) {
        FMerged.erase(it);
        MenuChanged(this, nullptr, true);
    }
}

void TMainMenu::SetOle2MenuHandle(HMENU Handle) {
    FOle2Menu = Handle;
}

void TMainMenu::SetAutoMerge(bool Value) {
    FAutoMerge = Value;
}

// This menu's own root comes first, then those of the merged menus in the order of merging. If two
// items share a shortcut, the one in this menu is found.
std::vector<TMenuItem*> TMainMenu::ShortCutRoots() const {
    std::vector<TMenuItem*> roots = TMenu::ShortCutRoots();
    for (const TMainMenu* merged : FMerged) {
        const std::vector<TMenuItem*> theirs = merged->ShortCutRoots();
        roots.insert(roots.end(), theirs.begin(), theirs.end());
    }
    return roots;
}

// FindItem asks this method, so commands and handles of merged menus are also accepted by the menu
// they were merged into.
bool TMainMenu::ContainsItem(const TMenuItem* Item) const {
    if (TMenu::ContainsItem(Item)) return true;
    return std::any_of(FMerged.begin(), FMerged.end(), [Item](const TMainMenu* m) { return m->ContainsItem(Item); });
}

// Builds the bar from the visible top-level items and works in the merged menus one after another.
// With own groups 0, 1, 2 and a merged menu holding group 1, the bar shows own 0, merged 1, own 2.
// Because hidden items are left out first, a hidden merged item does not displace a group. Without
// a merged menu the items keep their tree order.
std::vector<TMenuItem*> TMainMenu::MenuBarItems() const {
    std::vector<TMenuItem*> result;
    auto visible = [](const TMenu* menu, std::vector<TMenuItem*>& out) {
        const TMenuItem* root = menu->GetItems();
        for (Integer i = 0; i < root->GetCount(); ++i)
            if (root->GetItems(i)->GetVisible()) out.push_back(root->GetItems(i));
    };
    visible(this, result);
    for (const TMainMenu* merged : FMerged) {
        std::vector<TMenuItem*> theirs;
        visible(merged, theirs);
        // A group the merged menu has is shown from it alone.
        std::erase_if(result, [&theirs](const TMenuItem* mine) {
            return std::any_of(theirs.begin(), theirs.end(),
                               [mine](const TMenuItem* t) { return t->GetGroupIndex() == mine->GetGroupIndex(); });
        });
        result.insert(result.end(), theirs.begin(), theirs.end());
        // The sort must be stable, so that items of the same group keep the order they have in
        // their menu.
        std::stable_sort(result.begin(), result.end(),
                         [](const TMenuItem* a, const TMenuItem* b) { return a->GetGroupIndex() < b->GetGroupIndex(); });
    }
    return result;
}

Integer TMainMenu::MenuBarHeight() {
    return Theme().MenuHeight;
}

namespace {
constexpr Integer BarItemPadding = 8;  // each side of a bar item's caption

// A DC to measure text on when no window's DC is at hand, with the theme's font selected.
class TMeasureDC {
public:
    // FDC is declared before FCanvas, so both exist when the canvas receives the handle. The
    // destructor detaches the canvas before it deletes the DC, so that the canvas never holds a
    // deleted handle.
    TMeasureDC() : FDC(CreateCompatibleDC(0)) { FCanvas.SetHandle(FDC); }
    ~TMeasureDC() {
        FCanvas.SetHandle(0);
        DeleteDC(FDC);
    }
    TCanvas& Canvas() { return FCanvas; }

private:
    HDC FDC;
    TCanvas FCanvas;
};

// Sets name, height and style every time, because the same canvas serves item after item and would
// otherwise keep the bold style of a default item.
void UseMenuFont(TCanvas& Canvas, bool Bold) {
    TFont* font = Canvas.GetFont();
    font->SetName(Theme().FontName);
    font->SetHeight(Theme().FontHeight);
    font->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
}

Integer CaptionWidth(TCanvas& Canvas, const String& Caption) {
    // Measured without the prefix, which is drawn as an underline and takes no width of its own.
    return Canvas.TextWidth(StripHotkey(Caption));
}

TColor Color(Integer SysColorIndex) {
    return static_cast<TColor>(GetSysColor(SysColorIndex));
}
}  // namespace

// Gives one rectangle for each entry of MenuBarItems, in the same order; PaintMenuBar pairs the
// two lists by index.
std::vector<TRect> TMainMenu::MenuBarItemRects(const TRect& Bar) const {
    TMeasureDC dc;
    std::vector<TRect> rects;
    Integer x = Bar.Left;
    for (const TMenuItem* item : MenuBarItems()) {
        UseMenuFont(dc.Canvas(), item->GetDefault());
        // A caption 30 pixels wide gets 30 + 2 * 8 = 46. If the bar starts at 0, the next item
        // begins at 46. Default items are measured in bold, as they are drawn.
        const Integer width = CaptionWidth(dc.Canvas(), item->GetCaption()) + 2 * BarItemPadding;
        rects.push_back(TRect{x, Bar.Top, x + width, Bar.Bottom});
        x += width;
    }
    return rects;
}

// ---------------------------------------------------------------------------------------------
// TPopupMenu's published part (its windows are in menus_window.cpp)

void TPopupMenu::Publish(TClassBuilder<TPopupMenu>& c) {
    c.Property<&TPopupMenu::GetAlignment, &TPopupMenu::SetAlignment>("Alignment").Default(paLeft);
    c.Property<&TPopupMenu::GetAutoHotkeys, &TPopupMenu::SetAutoHotkeys>("AutoHotkeys").Default(maAutomatic);
    c.Property<&TPopupMenu::GetAutoLineReduction, &TPopupMenu::SetAutoLineReduction>("AutoLineReduction").Default(maAutomatic);
    c.Property<&TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup>("AutoPopup").Default(true);
    c.Property<&TPopupMenu::GetBiDiMode, &TPopupMenu::SetBiDiMode>("BiDiMode").Default(bdLeftToRight);
    c.Property<static_cast<THelpContext (TPopupMenu::*)() const noexcept>(&TPopupMenu::GetHelpContext), &TPopupMenu::SetHelpContext>("HelpContext").Default(0);
    c.Property<&TPopupMenu::GetImages, &TPopupMenu::SetImages>("Images");
    c.Property<&TPopupMenu::GetOwnerDraw, &TPopupMenu::SetOwnerDraw>("OwnerDraw").Default(false);
    c.Property<&TPopupMenu::GetParentBiDiMode, &TPopupMenu::SetParentBiDiMode>("ParentBiDiMode").Default(true);
    c.Property<&TPopupMenu::GetTrackButton, &TPopupMenu::SetTrackButton>("TrackButton").Default(tbRightButton);
    c.Property<&TPopupMenu::GetOnChange, &TPopupMenu::SetOnChange>("OnChange");
    c.Property<&TPopupMenu::GetOnPopup, &TPopupMenu::SetOnPopup>("OnPopup");
}

// ---------------------------------------------------------------------------------------------
// Painting, from the theme: a flat, light look.

namespace {
constexpr Integer PopupFrame = 1;     // the one-pixel border
constexpr Integer PopupPadding = 2;   // inside the border
constexpr Integer CheckColumn = 24;   // check mark, radio dot or image
constexpr Integer ShortCutGap = 24;   // between the caption and the shortcut
constexpr Integer ArrowColumn = 18;   // the sub-menu arrow
constexpr Integer SeparatorHeight = 9;
constexpr Integer TextGap = 4;       // between the left column and the caption

Integer ImageColumn(const TCustomImageList* Images) {
    // The extra 8 pixels leave 4 on each side. Images 16 wide keep the standard 24, while images
    // 32 wide need 40.
    return Images ? std::max(CheckColumn, Images->GetWidth() + 8) : CheckColumn;
}

void DrawCheckMark(TCanvas* Canvas, const TRect& Box, TColor Color, bool Radio) {
    const Integer cx = (Box.Left + Box.Right) / 2, cy = (Box.Top + Box.Bottom) / 2;
    Canvas->GetPen()->SetColor(Color);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->GetBrush()->SetStyle(bsSolid);
    if (Radio) {
        // The right and bottom edges of the bounding box are not part of the figure, so 3 before
        // and 4 after the center give a dot 7 pixels across.
        Canvas->Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
        return;
    }
    Canvas->GetPen()->SetWidth(2);
    Canvas->Polyline({{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}});
    // Set back to one pixel because the canvas goes on to draw other items, whose separators are
    // thin lines.
    Canvas->GetPen()->SetWidth(1);
}

void DrawArrow(TCanvas* Canvas, const TRect& R, TColor Color) {
    // The base of the arrow is at R.Right - 11 and its tip at R.Right - 7, in the middle of the
    // space that ArrowColumn keeps free.
    const Integer x = R.Right - ArrowColumn / 2 - 2, cy = (R.Top + R.Bottom) / 2;
    Canvas->GetPen()->SetColor(Color);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->Polygon({{x, cy - 4}, {x + 4, cy}, {x, cy + 4}});
}

void DrawCaption(TCanvas* Canvas, const String& Text, TRect R, TColor Color, Cardinal Align) {
    Canvas->GetFont()->SetColor(Color);
    Canvas->GetBrush()->SetStyle(bsClear);
    // The text is drawn by direct calls on the DC, which know nothing of the canvas's settings.
    // Font and brush must therefore be set before this call and selected by it.
    SelectCanvasObjects(Canvas);
    SetBkMode(Canvas->GetHandle(), TRANSPARENT);
    SetTextColor(Canvas->GetHandle(), static_cast<TColorRef>(ColorToRGB(Color)));
    // DT_VCENTER works only together with DT_SINGLELINE. R is a copy, so the caller's rectangle
    // stays as it is.
    DrawText(Canvas->GetHandle(), Text, R, Align | DT_SINGLELINE | DT_VCENTER);
}

// The standard look of one item in a pop-up (TopLevel: on the bar).
void DrawStandardItem(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State, bool TopLevel) {
    const bool selected = State.Contains(odSelected);
    const bool disabled = State.Contains(odDisabled);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(selected && !disabled ? static_cast<TColor>(Theme().Accent)
                                                       : Color(TopLevel ? COLOR_MENUBAR : COLOR_MENU));
    // A disabled item under the selection gets a neutral face color, not the accent, so it can be
    // seen as current but not as available.
    if (selected && disabled) Canvas->GetBrush()->SetColor(Color(COLOR_BTNFACE));
    Canvas->FillRect(R);
    // A line ends here, without caption, image or mark. On the bar the same item is drawn as an
    // ordinary caption.
    if (!TopLevel && Item->IsLine()) {
        const Integer y = (R.Top + R.Bottom) / 2;
        Canvas->GetPen()->SetColor(static_cast<TColor>(Theme().Border));
        Canvas->MoveTo(R.Left + 4, y);
        Canvas->LineTo(R.Right - 4, y);
        return;
    }
    const TColor text = disabled ? Color(COLOR_GRAYTEXT) : selected ? Color(COLOR_HIGHLIGHTTEXT) : Color(COLOR_MENUTEXT);
    UseMenuFont(*Canvas, Item->GetDefault());
    if (TopLevel) {
        DrawCaption(Canvas, Item->GetCaption(), R, text, DT_CENTER);
        return;
    }
    TCustomImageList* images = Item->GetImageList();
    const Integer column = ImageColumn(images);
    const TRect box{R.Left, R.Top, R.Left + column, R.Bottom};
    bool pictured = false;
    // An image from the list comes before the item's own bitmap. An index outside the list, such
    // as the default -1, falls through to the bitmap.
    if (images && Item->GetImageIndex() >= 0 && Item->GetImageIndex() < images->GetCount()) {
        // Centered in the column: an image 16 wide in a column of 24 starts 4 pixels in.
        images->Draw(Canvas, box.Left + (column - images->GetWidth()) / 2,
                     box.Top + (box.Bottom - box.Top - images->GetHeight()) / 2, Item->GetImageIndex(), !disabled);
        pictured = true;
    } else if (Item->IsBitmapStored()) {
        TBitmap* bitmap = Item->GetBitmap();
        Canvas->Draw(box.Left + (column - bitmap->GetWidth()) / 2, box.Top + (box.Bottom - box.Top - bitmap->GetHeight()) / 2,
                     bitmap);
        pictured = true;
    }
    if (Item->GetChecked()) {
        if (pictured) {  // a checked picture gets a frame
            Canvas->GetBrush()->SetColor(text);
            Canvas->FrameRect(TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1});
        } else {
            DrawCheckMark(Canvas, box, text, Item->GetRadioItem());
        }
    }
    // Caption and shortcut share this rectangle, one aligned left and the other right. The arrow's
    // space is kept free even for items without a sub-menu, so the shortcuts line up.
    TRect textRect{box.Right + TextGap, R.Top, R.Right - ArrowColumn, R.Bottom};
    DrawCaption(Canvas, Item->GetCaption(), textRect, text, DT_LEFT);
    if (Item->GetShortCut() != scNone)
        DrawCaption(Canvas, ShortCutToText(Item->GetShortCut()), textRect, text, DT_RIGHT | DT_NOPREFIX);
    if (Item->GetCount() > 0) DrawArrow(Canvas, R, text);
}

// Translates the item's properties into the flags that draw handlers receive. Disabled items get
// both odDisabled and odGrayed.
TOwnerDrawState StateOf(const TMenuItem* Item, bool Selected) {
    TOwnerDrawState state;
    if (Selected) state.Include(odSelected);
    if (!Item->GetEnabled()) {
        state.Include(odDisabled);
        state.Include(odGrayed);
    }
    if (Item->GetChecked()) state.Include(odChecked);
    if (Item->GetDefault()) state.Include(odDefault);
    return state;
}

// An item in a loose tree has no menu to ask and counts as not owner-drawn.
bool OwnerDrawn(const TMenuItem* Item) {
    const TMenu* menu = Item->GetParentMenu();
    return menu && menu->GetOwnerDraw();
}
}  // namespace

// Handlers take part only if the menu has OwnerDraw set, and FOnAdvancedDrawItem then comes before
// FOnDrawItem. Without a handler the item gets the standard look, even in an owner-drawn menu.
void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
    if (OwnerDrawn(this) && FOnAdvancedDrawItem)
        FOnAdvancedDrawItem(this, ACanvas, ARect, State);
    else if (OwnerDrawn(this) && FOnDrawItem)
        DrawItem(ACanvas, ARect, State.Contains(odSelected));
    else
        DrawStandardItem(this, ACanvas, ARect, State, TopLevel);
}

// Called directly, this runs the handler without asking the menu's OwnerDraw. The standard look it
// falls back to is that of a pop-up, not of the bar.
void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
    if (FOnDrawItem)
        FOnDrawItem(this, ACanvas, ARect, Selected);
    else
        DrawStandardItem(this, ACanvas, ARect, StateOf(this, Selected), false);
}

// Hot is an index into MenuBarItems; a value that matches no index, such as -1, paints the bar
// with nothing selected.
void TMainMenu::PaintMenuBar(HDC DC, const TRect& Bar, Integer Hot) const {
    TCanvas canvas;
    canvas.SetHandle(DC);
    canvas.GetBrush()->SetColor(Color(COLOR_MENUBAR));
    canvas.FillRect(Bar);
    const std::vector<TMenuItem*> items = MenuBarItems();
    const std::vector<TRect> rects = MenuBarItemRects(Bar);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->AdvancedDrawItem(&canvas, rects[i], StateOf(items[i], static_cast<Integer>(i) == Hot), true);
    // The DC belongs to the caller, so the canvas lets go of it before it is destroyed.
    canvas.SetHandle(0);
}

namespace MenuDetail {

// Disabled items can be selected too; DrawStandardItem has a color of its own for them.
bool Selectable(const TMenuItem* Item) {
    return Item->GetVisible() && !Item->IsLine();
}

// Measures the visible children of Parent in a first pass and places them in a second, since the
// common width is known only after the last one. Items and Rects run in parallel, and an index
// into them is not an index in the tree, as hidden items are left out. Menu may be null, which
// means no owner drawing.
TPopupLayout LayoutPopup(TMenu* Menu, TMenuItem* Parent) {
    TMeasureDC dc;
    TPopupLayout layout;
    const bool ownerDraw = Menu && Menu->GetOwnerDraw();
    Integer captionWidth = 0, shortCutWidth = 0, column = CheckColumn;
    std::vector<Integer> heights, widths;
    const Integer rowHeight = std::max(Theme().MenuHeight, dc.Canvas().TextHeight("Xg") + 8);
    for (Integer i = 0; i < Parent->GetCount(); ++i) {
        TMenuItem* item = Parent->GetItems(i);
        if (!item->GetVisible()) continue;
        UseMenuFont(dc.Canvas(), item->GetDefault());
        TCustomImageList* images = item->GetImageList();
        column = std::max(column, ImageColumn(images));
        Integer height = item->IsLine() ? SeparatorHeight : rowHeight;
        if (images && !item->IsLine()) height = std::max(height, images->GetHeight() + 4);
        Integer width = item->IsLine() ? 0 : CaptionWidth(dc.Canvas(), item->GetCaption());
        if (item->GetShortCut() != scNone)
            shortCutWidth = std::max(shortCutWidth, dc.Canvas().TextWidth(ShortCutToText(item->GetShortCut())));
        // The handler starts from the standard size. Its width replaces the caption's width only;
        // the columns for image, shortcut and arrow are added later.
        if (ownerDraw) item->MeasureItem(&dc.Canvas(), width, height);
        layout.Items.push_back(item);
        // A handler may return zero or less; at least one pixel keeps the rows from overlapping.
        heights.push_back(std::max<Integer>(height, 1));
        widths.push_back(width);
        captionWidth = std::max(captionWidth, width);
    }
    // The shortcut column and its gap count only if some item has a shortcut. With a column of 24,
    // a caption of 60 and a shortcut of 40 this is 24 + 4 + 60 + 24 + 40 + 18 = 170.
    Integer inner = column + TextGap + captionWidth + (shortCutWidth ? ShortCutGap + shortCutWidth : 0) + ArrowColumn;
    inner = std::max(inner, 120);
    const Integer left = PopupFrame + PopupPadding;
    Integer y = PopupFrame + PopupPadding;
    for (const Integer height : heights) {
        // All rows have the same width. Starting at y = 3, a row 20 high and a separator of 9 take
        // 3 to 23 and 23 to 32.
        layout.Rects.push_back(TRect{left, y, left + inner, y + height});
        y += height;
    }
    // Adds border and padding on the far sides: an inner width of 170 gives 176, and rows that end
    // at 32 give a height of 35.
    layout.Size = TSize{inner + 2 * left, y + PopupFrame + PopupPadding};
    return layout;
}

// Layout must come from LayoutPopup for the same, unchanged items, because it holds plain pointers
// to them. Hot is an index into Layout.Items.
void PaintPopup(TMenu*, HDC DC, const TPopupLayout& Layout, Integer Hot) {
    TCanvas canvas;
    canvas.SetHandle(DC);
    const TRect all{0, 0, Layout.Size.cx, Layout.Size.cy};
    canvas.GetBrush()->SetColor(Color(COLOR_MENU));
    canvas.FillRect(all);
    canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Border));
    canvas.FrameRect(all);
    for (std::size_t i = 0; i < Layout.Items.size(); ++i)
        Layout.Items[i]->AdvancedDrawItem(&canvas, Layout.Rects[i],
                                          StateOf(Layout.Items[i], static_cast<Integer>(i) == Hot), false);
    canvas.SetHandle(0);
}

}  // namespace MenuDetail

// ---------------------------------------------------------------------------------------------
// Items built in code

TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled, TNotifyEvent AOnClick,
                   THelpContext HelpContext, const String& AName) {
    // The item has no owner and no parent. The caller must insert it into a tree, which then frees
    // it, or delete it.
    auto* item = new TMenuItem(nullptr);
    item->SetName(AName);
    item->SetCaption(ACaption);
    item->SetShortCut(AShortCut);
    item->SetChecked(AChecked);
    item->SetEnabled(AEnabled);
    item->SetOnClick(AOnClick);
    item->SetHelpContext(HelpContext);
    return item;
}

TMenuItem* NewLine() {
    // Without an owner, as in NewItem: the tree it is inserted into frees it.
    return MakeLine(nullptr);
}

void MenusInitialization() {
    // Registration lets these classes be found by name when a form is read from a stream, so it
    // must happen before the first such read.
    RegisterClasses({TMenuItem::StaticClass(), TMainMenu::StaticClass(), TPopupMenu::StaticClass()});
}
