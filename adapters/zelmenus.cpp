/*
 * Binds the members of menu items, menus, main and pop-up menus and the pop-up list, then
 * registers these adapters together with that of the menu action link. The main and pop-up menu
 * adapters derive from the one for TMenu, so their Members bodies hold only what they add, and a
 * binding changed in TMenuClassInfo changes for both. Most members are bound by plain member
 * pointer. Small lambdas and an access struct stand in where a pointer to the member cannot be
 * taken directly or would name the wrong function.
 */
#include "adapters/zelmenus.h"

#include "core/zelregistry.h"
#include "platform/graphics.h"
#include "platform/imglist.h"

namespace {

// The menu's OnChange is protected in the library.
struct TMenuAccess : TMenu {
    using TMenu::GetOnChange;
    using TMenu::SetOnChange;
};

}  // namespace

void TMenuItemClassInfo::Members(TzelMembers<TMenuItemClassInfo, TMenuItem>& m) {
    // Described as "prot", yet bound without a helper such as TMenuAccess: the level in the
    // descriptor is separate from C++ access, and these accessors can be named from here.
    m.Property<&TMenuItem::GetActionLink, &TMenuItem::SetActionLink>("ActionLink");
    m.Property<&TMenuItem::GetCommand>("Command");
    m.Property<&TMenuItem::GetHandle>("Handle");
    m.Property<&TMenuItem::GetCount>("Count");
    // Getter only, so an item cannot be put into a slot by assignment; Insert is the way in. The
    // descriptor writes this as Items[Index], though the binding itself looks like that of a plain
    // property.
    m.Property<&TMenuItem::GetItems>("Items");
    m.Property<&TMenuItem::GetMenuIndex, &TMenuItem::SetMenuIndex>("MenuIndex");
    // Without a setter, the parent cannot be assigned. It is changed from the parent's side, by
    // Insert, Delete or Remove.
    m.Property<&TMenuItem::GetParent>("Parent");
    m.Property<&TMenuItem::GetAction, &TMenuItem::SetAction>("Action");
    m.Property<&TMenuItem::GetAutoHotkeys, &TMenuItem::SetAutoHotkeys>("AutoHotkeys");
    m.Property<&TMenuItem::GetAutoLineReduction, &TMenuItem::SetAutoLineReduction>("AutoLineReduction");
    m.Property<&TMenuItem::GetBitmap, &TMenuItem::SetBitmap>("Bitmap");
    m.Property<&TMenuItem::GetBreak, &TMenuItem::SetBreak>("Break");
    m.Property<&TMenuItem::GetCaption, &TMenuItem::SetCaption>("Caption");
    m.Property<&TMenuItem::GetChecked, &TMenuItem::SetChecked>("Checked");
    m.Property<&TMenuItem::GetSubMenuImages, &TMenuItem::SetSubMenuImages>("SubMenuImages");
    m.Property<&TMenuItem::GetDefault, &TMenuItem::SetDefault>("Default");
    m.Property<&TMenuItem::GetEnabled, &TMenuItem::SetEnabled>("Enabled");
    m.Property<&TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex>("GroupIndex");
    m.Property<&TMenuItem::GetHelpContext, &TMenuItem::SetHelpContext>("HelpContext");
    m.Property<&TMenuItem::GetHint, &TMenuItem::SetHint>("Hint");
    m.Property<&TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex>("ImageIndex");
    m.Property<&TMenuItem::GetRadioItem, &TMenuItem::SetRadioItem>("RadioItem");
    m.Property<&TMenuItem::GetShortCut, &TMenuItem::SetShortCut>("ShortCut");
    m.Property<&TMenuItem::GetVisible, &TMenuItem::SetVisible>("Visible");

    m.Method<&TMenuItem::InitiateAction>("InitiateAction");
    // Through the item's own checks: an item with a parent, or an ancestor of this one, is refused.
    m.Method<&TMenuItem::Insert>("Insert");
    m.Method<&TMenuItem::Delete>("Delete");
    m.Method<&TMenuItem::Clear>("Clear");
    m.Method<&TMenuItem::Click>("Click");
    m.Method<&TMenuItem::Find>("Find");
    // The lambda fixes the parameter as TMenuItem* and calls IndexOf with it. A member pointer
    // used as a template argument must name exactly one function, so an overloaded name needs a
    // wrapper of this kind to pick one. The item comes in as the first parameter, by reference, in
    // place of the implicit object.
    m.Method<[](TMenuItem& i, TMenuItem* Item) { return i.IndexOf(Item); }>("IndexOf");
    m.Method<&TMenuItem::IsLine>("IsLine");
    m.Method<&TMenuItem::GetImageList>("GetImageList");
    m.Method<&TMenuItem::GetParentMenu>("GetParentMenu");
    m.Method<&TMenuItem::NewTopLine>("NewTopLine");
    m.Method<&TMenuItem::NewBottomLine>("NewBottomLine");
    m.Method<&TMenuItem::InsertNewLineBefore>("InsertNewLineBefore");
    m.Method<&TMenuItem::InsertNewLineAfter>("InsertNewLineAfter");
    // Takes the item itself, where Delete above takes its index.
    m.Method<&TMenuItem::Remove>("Remove");
    m.Method<&TMenuItem::RethinkHotkeys>("RethinkHotkeys");
    m.Method<&TMenuItem::RethinkLines>("RethinkLines");

    m.Event<&TMenuItem::GetOnClick, &TMenuItem::SetOnClick>("OnClick");
    m.Event<&TMenuItem::GetOnDrawItem, &TMenuItem::SetOnDrawItem>("OnDrawItem");
    m.Event<&TMenuItem::GetOnAdvancedDrawItem, &TMenuItem::SetOnAdvancedDrawItem>("OnAdvancedDrawItem");
    m.Event<&TMenuItem::GetOnMeasureItem, &TMenuItem::SetOnMeasureItem>("OnMeasureItem");
}

void TMenuClassInfo::Members(TzelMembers<TMenuClassInfo, TMenu>& m) {
    m.Property<&TMenu::GetImages, &TMenu::SetImages>("Images");
    m.Property<&TMenu::GetAutoHotkeys, &TMenu::SetAutoHotkeys>("AutoHotkeys");
    m.Property<&TMenu::GetAutoLineReduction, &TMenu::SetAutoLineReduction>("AutoLineReduction");
    m.Property<&TMenu::GetBiDiMode, &TMenu::SetBiDiMode>("BiDiMode");
    m.Property<&TMenu::GetHandle>("Handle");
    m.Property<&TMenu::GetOwnerDraw, &TMenu::SetOwnerDraw>("OwnerDraw");
    m.Property<&TMenu::GetParentBiDiMode, &TMenu::SetParentBiDiMode>("ParentBiDiMode");
    m.Property<&TMenu::GetWindowHandle, &TMenu::SetWindowHandle>("WindowHandle");
    // Shares its name with the item's Items but is described without an index: on a menu it is
    // read as one value, on an item it is read by position.
    m.Property<&TMenu::GetItems>("Items");

    m.Method<&TMenu::DispatchCommand>("DispatchCommand");
    m.Method<&TMenu::DispatchPopup>("DispatchPopup");
    m.Method<&TMenu::FindItem>("FindItem");
    // Takes Value and ByCommand. TPopupMenuClassInfo adds a property HelpContext beside it, and
    // the two names must stay distinct.
    m.Method<&TMenu::GetHelpContext>("GetHelpContext");
    m.Method<&TMenu::IsRightToLeft>("IsRightToLeft");
    // The messages by address, each checked to be a whole message record.
    m.Method<&TMenu::IsShortCut>("IsShortCut");
    m.Method<&TMenu::ProcessMenuChar>("ProcessMenuChar");

    // The using-declarations in TMenuAccess make the protected accessors nameable, yet these
    // pointers still have the type of members of TMenu. They therefore work on any TMenu, and no
    // object is ever created as, or cast to, TMenuAccess. Naming them through TMenu directly would
    // not compile. The main and pop-up menu adapters reuse this binding and only change its level.
    m.Event<&TMenuAccess::GetOnChange, &TMenuAccess::SetOnChange>("OnChange");
}

void TMainMenuClassInfo::Members(TzelMembers<TMainMenuClassInfo, TMainMenu>& m) {
    m.Property<&TMainMenu::GetAutoMerge, &TMainMenu::SetAutoMerge>("AutoMerge");
    m.Method<&TMainMenu::Merge>("Merge");
    m.Method<&TMainMenu::Unmerge>("Unmerge");
    // Bound as a method although its name reads like a setter: there is no getter to pair it with,
    // so it is not offered as a property.
    m.Method<&TMainMenu::SetOle2MenuHandle>("SetOle2MenuHandle");
}

void TPopupMenuClassInfo::Members(TzelMembers<TPopupMenuClassInfo, TPopupMenu>& m) {
    // The only property here without a setter; the point can be read but not moved through this
    // name.
    m.Property<&TPopupMenu::GetPopupPoint>("PopupPoint");
    m.Property<&TPopupMenu::GetPopupComponent, &TPopupMenu::SetPopupComponent>("PopupComponent");
    m.Property<&TPopupMenu::GetAlignment, &TPopupMenu::SetAlignment>("Alignment");
    m.Property<&TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup>("AutoPopup");
    // The property, not the menu's GetHelpContext(Value, ByCommand) of the same name.
    m.Property<[](TPopupMenu& p) { return p.GetHelpContext(); }, &TPopupMenu::SetHelpContext>("HelpContext");
    m.Property<&TPopupMenu::GetMenuAnimation, &TPopupMenu::SetMenuAnimation>("MenuAnimation");
    m.Property<&TPopupMenu::GetTrackButton, &TPopupMenu::SetTrackButton>("TrackButton");

    m.Method<&TPopupMenu::Popup>("Popup");

    m.Event<&TPopupMenu::GetOnPopup, &TPopupMenu::SetOnPopup>("OnPopup");
}

// The adapter derives from the general list's adapter, so the list's other members stay reachable
// on a pop-up list through the inherited bindings.
void TPopupListClassInfo::Members(TzelMembers<TPopupListClassInfo, TPopupList>& m) {
    m.Property<&TPopupList::GetWindow>("Window");
    // Answered before the list's own Add and Remove: only pop-up menus join.
    m.Method<&TPopupList::Add>("Add");
    m.Method<&TPopupList::Remove>("Remove");
}

void zelmenus_Initialization() {
    // All StaticClass() calls run while this array is filled, before the first name is registered.
    // Base adapters stand before those derived from them, as TMenu does before TMainMenu and
    // TPopupMenu. A new adapter in this unit needs a row here, or its name is not registered.
    const std::pair<const char*, TClass> Adapters[] = {
        {"TMenuActionLink", TMenuActionLinkClassInfo::StaticClass()},
        {"TMenuItem", TMenuItemClassInfo::StaticClass()},
        {"TMenu", TMenuClassInfo::StaticClass()},
        {"TMainMenu", TMainMenuClassInfo::StaticClass()},
        {"TPopupMenu", TPopupMenuClassInfo::StaticClass()},
        {"TPopupList", TPopupListClassInfo::StaticClass()},
    };
    // The array is gone once the function returns, but each Name points to a string literal, which
    // lives as long as the program.
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelmenus_Finalization() {}
