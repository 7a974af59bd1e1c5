// Adapters of the ComCtrls unit's tab controls, tab sheets, page controls and page scrollers. The
// display area, the hit-test answer and a tab's rectangle travel by the address of the adapter's
// buffers, rewritten by each read; the page scroller's OnScroll hands its Shift by the address of
// a copy and takes Delta back.
#pragma once

#include "adapters/zelcontrols.h"
#include "platform/comctrls_pagescroller.h"
#include "platform/comctrls_tabs.h"

// Common parent of the tab control and page control adapters. It has to stand before both, because
// they name it as their parent.
class TCustomTabControlClassInfo
    : public TzelAdapter<TCustomTabControlClassInfo, TCustomTabControl, TWinControlClassInfo> {
    ZEL_CLASS(TCustomTabControlClassInfo, TWinControlClassInfo)
public:
    // The prot mark describes visibility and says nothing about binding: HotTrack rw/prot still
    // has a getter and a setter in Members. That lets a descendant publish it with a bare
    // ~HotTrack -> publ. Canvas carries no mark, and ~TabStop -> public changes an inherited name
    // to public, not to published.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "DisplayRect r/prot · HotTrack rw/prot · Images rw/prot · MultiLine rw/prot · MultiSelect rw/prot · "
            "OwnerDraw rw/prot · RaggedRight rw/prot · ScrollOpposite rw/prot · Style rw/prot · TabHeight rw/prot · "
            "TabIndex rw/prot · TabPosition rw/prot · Tabs rw/prot · TabWidth rw/prot · Canvas r · "
            "~TabStop -> public",
        .Methods =
            "IndexOfTabAt(X,Y)→ · GetHitTestInfoAt(X,Y)→ · TabRect(Index)→ · RowCount()→ · ScrollTabs(Delta)",
        .Events =
            "OnChange(Sender)/prot · OnChanging(Sender,AllowChange)/prot · "
            "OnDrawTab(Control,TabIndex,Rect,Active)/prot · OnGetImageIndex(Sender,TabIndex,ImageIndex)/prot",
    };
    // Bindings for the unprefixed entries above; ~TabStop has none, as its accessors belong
    // further up the parent chain.
    static void Members(TzelMembers<TCustomTabControlClassInfo, TCustomTabControl>& m);
};

// Adds visibility and no behaviour: the accessors for names such as Tabs and TabIndex are those
// bound by its parent.
class TTabControlClassInfo : public TzelAdapter<TTabControlClassInfo, TTabControl, TCustomTabControlClassInfo> {
    ZEL_CLASS(TTabControlClassInfo, TCustomTabControlClassInfo)
public:
    // Each entry starts with ~, which is why there is no accessor to bind. DisplayRect goes to
    // public and the others to published. A name left out of this list would keep the visibility
    // its parent gave it, so OwnerDraw without its entry would stay protected.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~DisplayRect -> public · ~Align -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~Constraints -> publ · "
            "~DockSite -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · "
            "~Font -> publ · ~HotTrack -> publ · ~Images -> publ · ~MultiLine -> publ · ~MultiSelect -> publ · "
            "~OwnerDraw -> publ · ~ParentBiDiMode -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~RaggedRight -> publ · ~ScrollOpposite -> publ · ~ShowHint -> publ · "
            "~Style -> publ · ~TabHeight -> publ · ~TabOrder -> publ · ~TabPosition -> publ · ~Tabs -> publ · "
            "~TabIndex -> publ · ~TabStop -> publ · ~TabWidth -> publ · ~Visible -> publ",
        .Events =
            "~OnChange -> publ · ~OnChanging -> publ · ~OnContextPopup -> publ · ~OnDockDrop -> publ · "
            "~OnDockOver -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnDrawTab -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnGetImageIndex -> publ · ~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnResize -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · "
            "~OnUnDock -> publ",
    };
    // Empty because no entry above introduces a new name. A first unprefixed entry would need a
    // call here, and the parameter would then need a name.
    static void Members(TzelMembers<TTabControlClassInfo, TTabControl>&) {}
};

// A page is a window control of its own and not a kind of tab control, so its parent is the window
// control adapter. PageControl links it to the control that holds it.
class TTabSheetClassInfo : public TzelAdapter<TTabSheetClassInfo, TTabSheet, TWinControlClassInfo> {
    ZEL_CLASS(TTabSheetClassInfo, TWinControlClassInfo)
public:
    // PageControl and TabIndex have no publ mark, while PageIndex and TabVisible do. Position and
    // size, such as ~Left and ~Width, are inherited names that are only restated.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "PageControl rw · TabIndex r · ~BorderWidth -> publ · ~Caption -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~Font -> publ · ~Height -> publ · Highlighted rw/publ · ImageIndex rw/publ · "
            "~Left -> publ · ~Constraints -> publ · PageIndex rw/publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · TabVisible rw/publ · "
            "~Top -> publ · ~Visible -> publ · ~Width -> publ",
        .Events =
            "~OnContextPopup -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · OnHide(Sender)/publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnResize -> publ · OnShow(Sender)/publ · "
            "~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TTabSheetClassInfo, TTabSheet>& m);
};

// Shares its parent with the tab control adapter, and so the tab bindings, but works on pages
// instead of a list of captions.
class TPageControlClassInfo : public TzelAdapter<TPageControlClassInfo, TPageControl, TCustomTabControlClassInfo> {
    ZEL_CLASS(TPageControlClassInfo, TCustomTabControlClassInfo)
public:
    // Compared with the tab control's list, this one has no entry for DisplayRect, MultiSelect,
    // Tabs or TabIndex, so those keep the visibility the parent describes. ActivePage is
    // published, while ActivePageIndex, the same selection as a number, is not. SelectNextPage
    // lists GoForward alone, and the lambda in Members has to keep to that one parameter.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "ActivePageIndex rw · PageCount r · Pages[Index] r · ActivePage rw/publ · ~Align -> publ · "
            "~Anchors -> publ · ~BiDiMode -> publ · ~Constraints -> publ · ~DockSite -> publ · ~DragCursor -> publ · "
            "~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · ~Font -> publ · ~HotTrack -> publ · "
            "~Images -> publ · ~MultiLine -> publ · ~OwnerDraw -> publ · ~ParentBiDiMode -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · ~RaggedRight -> publ · "
            "~ScrollOpposite -> publ · ~ShowHint -> publ · ~Style -> publ · ~TabHeight -> publ · "
            "~TabOrder -> publ · ~TabPosition -> publ · ~TabStop -> publ · ~TabWidth -> publ · ~Visible -> publ",
        .Methods = "FindNextPage(CurPage,GoForward,CheckTabVisible)→ · SelectNextPage(GoForward)",
        .Events =
            "~OnChange -> publ · ~OnChanging -> publ · ~OnContextPopup -> publ · ~OnDockDrop -> publ · "
            "~OnDockOver -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnDrawTab -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnGetImageIndex -> publ · ~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnResize -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · "
            "~OnUnDock -> publ",
    };
    // Binds the page members only; repeating a tab member here would duplicate what the parent
    // already provides.
    static void Members(TzelMembers<TPageControlClassInfo, TPageControl>& m);
};

// Stands apart from the tab adapters: its parent is the window control adapter, and it shares none
// of their bindings.
class TPageScrollerClassInfo : public TzelAdapter<TPageScrollerClassInfo, TPageScroller, TWinControlClassInfo> {
    ZEL_CLASS(TPageScrollerClassInfo, TWinControlClassInfo)
public:
    // Control is the one entry that refers to another control, the one being scrolled. In OnScroll
    // the order of the six names matters, since Shift goes out by address and Delta, the last, is
    // the value taken back after the handler returns.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · AutoScroll rw/publ · ~BorderWidth -> publ · ButtonSize rw/publ · "
            "~Color -> publ · ~Constraints -> publ · Control rw/publ · ~DockSite -> publ · ~DragCursor -> publ · "
            "~DragKind -> publ · ~DragMode -> publ · DragScroll rw/publ · ~Enabled -> publ · ~Font -> publ · "
            "Margin rw/publ · Orientation rw/publ · ~ParentColor -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · Position rw/publ · ~ShowHint -> publ · "
            "~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Methods = "GetButtonState(Button)→",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnMouseWheel -> publ · "
            "~OnResize -> publ · OnScroll(Sender,Shift,X,Y,Orientation,Delta)/publ · ~OnStartDock -> publ · "
            "~OnStartDrag -> publ",
    };
    // Seven properties, one method and one event are bound; the ~ entries above add no calls.
    static void Members(TzelMembers<TPageScrollerClassInfo, TPageScroller>& m);
};
