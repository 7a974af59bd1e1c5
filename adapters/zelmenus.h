// Adapters of the Menus unit: menu items, menus, main and pop-up menus, the pop-up list and the
// menu action link.
#pragma once

#include "adapters/zelactnlist.h"
#include "adapters/zelclasses.h"
#include "platform/menus.h"

// Adds nothing of its own to the action link adapter, so both the descriptors and Members are
// empty. It still gives TMenuActionLink a separate adapter to be registered under its own name.
class TMenuActionLinkClassInfo
    : public TzelAdapter<TMenuActionLinkClassInfo, TMenuActionLink, TActionLinkClassInfo> {
    ZEL_CLASS(TMenuActionLinkClassInfo, TActionLinkClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TMenuActionLinkClassInfo, TMenuActionLink>&) {}
};

class TMenuItemClassInfo : public TzelAdapter<TMenuItemClassInfo, TMenuItem, TComponentClassInfo> {
    ZEL_CLASS(TMenuItemClassInfo, TComponentClassInfo)
public:
    // Each entry gives the name, "r" or "rw", and an optional access level after a slash. The mode
    // has to match the binding: Command, Handle, Count, Items and Parent are "r" and have a getter
    // alone, while MenuIndex is "rw" and has both accessors. A trailing arrow marks a method with
    // a result, as on IndexOf, whose wrapper returns a value.
    static constexpr TzelCompact Descriptors{
        .Properties = "ActionLink rw/prot · Command r · Handle r · Count r · Items[Index] r · MenuIndex rw · "
                      "Parent r · Action rw/publ · AutoHotkeys rw/publ · AutoLineReduction rw/publ · "
                      "Bitmap rw/publ · Break rw/publ · Caption rw/publ · Checked rw/publ · SubMenuImages rw/publ · "
                      "Default rw/publ · Enabled rw/publ · GroupIndex rw/publ · HelpContext rw/publ · "
                      "Hint rw/publ · ImageIndex rw/publ · RadioItem rw/publ · ShortCut rw/publ · Visible rw/publ",
        .Methods = "InitiateAction() · Insert(Index,Item) · Delete(Index) · Clear() · Click() · Find(ACaption)→ · "
                   "IndexOf(Item)→ · IsLine()→ · GetImageList()→ · GetParentMenu()→ · NewTopLine()→ · "
                   "NewBottomLine()→ · InsertNewLineBefore(AItem)→ · InsertNewLineAfter(AItem)→ · Remove(Item) · "
                   "RethinkHotkeys()→ · RethinkLines()→",
        .Events = "OnClick(Sender)/publ · OnDrawItem(Sender,ACanvas,ARect,Selected)/publ · "
                  "OnAdvancedDrawItem(Sender,ACanvas,ARect,State)/publ · "
                  "OnMeasureItem(Sender,ACanvas,Width,Height)/publ",
    };
    static void Members(TzelMembers<TMenuItemClassInfo, TMenuItem>& m);
};

class TMenuClassInfo : public TzelAdapter<TMenuClassInfo, TMenu, TComponentClassInfo> {
    ZEL_CLASS(TMenuClassInfo, TComponentClassInfo)
public:
    // AutoHotkeys, Images and others carry no level here, and OnChange is "prot". The adapters of
    // the main and pop-up menus raise these with tilde entries, so an entry renamed here must be
    // renamed in both of them.
    static constexpr TzelCompact Descriptors{
        .Properties = "Images rw · AutoHotkeys rw · AutoLineReduction rw · BiDiMode rw · Handle r · OwnerDraw rw · "
                      "ParentBiDiMode rw · WindowHandle rw · Items r/publ",
        .Methods = "DispatchCommand(ACommand)→ · DispatchPopup(AHandle)→ · FindItem(Value,Kind)→ · "
                   "GetHelpContext(Value,ByCommand)→ · IsRightToLeft()→ · IsShortCut(Message)→ · "
                   "ProcessMenuChar(Message)",
        .Events = "OnChange(Sender,Source,Rebuild)/prot",
    };
    static void Members(TzelMembers<TMenuClassInfo, TMenu>& m);
};

// Sibling of the pop-up menu's adapter: both take the members of TMenuClassInfo and publish much
// the same set of them, each in its own list.
class TMainMenuClassInfo : public TzelAdapter<TMainMenuClassInfo, TMainMenu, TMenuClassInfo> {
    ZEL_CLASS(TMainMenuClassInfo, TMenuClassInfo)
public:
    // Seven of the entries start with a tilde and only lift an inherited member to "publ", so
    // Members has no line for them. AutoMerge and the three methods are new here and are bound
    // there.
    static constexpr TzelCompact Descriptors{
        .Properties = "~AutoHotkeys -> publ · ~AutoLineReduction -> publ · AutoMerge rw/publ · ~BiDiMode -> publ · "
                      "~Images -> publ · ~OwnerDraw -> publ · ~ParentBiDiMode -> publ",
        .Methods = "Merge(Menu) · Unmerge(Menu) · SetOle2MenuHandle(Handle)",
        .Events = "~OnChange -> publ",
    };
    static void Members(TzelMembers<TMainMenuClassInfo, TMainMenu>& m);
};

class TPopupMenuClassInfo : public TzelAdapter<TPopupMenuClassInfo, TPopupMenu, TMenuClassInfo> {
    ZEL_CLASS(TPopupMenuClassInfo, TMenuClassInfo)
public:
    // Tilde entries and new members stand mixed in one list. HelpContext has no tilde because it
    // is a new property, even though TMenu has a method GetHelpContext.
    static constexpr TzelCompact Descriptors{
        .Properties = "PopupPoint r/prot · PopupComponent rw · Alignment rw/publ · ~AutoHotkeys -> publ · "
                      "~AutoLineReduction -> publ · AutoPopup rw/publ · ~BiDiMode -> publ · HelpContext rw/publ · "
                      "~Images -> publ · MenuAnimation rw/publ · ~OwnerDraw -> publ · ~ParentBiDiMode -> publ · "
                      "TrackButton rw/publ",
        .Methods = "Popup(X,Y)",
        .Events = "~OnChange -> publ · OnPopup(Sender)/publ",
    };
    static void Members(TzelMembers<TPopupMenuClassInfo, TPopupMenu>& m);
};

// Add and Remove are described again, although the base adapter is that of a list, so that they
// take a Popup and lead to the pop-up list's own methods.
class TPopupListClassInfo : public TzelAdapter<TPopupListClassInfo, TPopupList, TListClassInfo> {
    ZEL_CLASS(TPopupListClassInfo, TListClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Window r",
        .Methods = "Add(Popup) · Remove(Popup)",
    };
    static void Members(TzelMembers<TPopupListClassInfo, TPopupList>& m);
};

void zelmenus_Initialization();
void zelmenus_Finalization();
