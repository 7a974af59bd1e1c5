// Adapters of the ComCtrls unit's tool bars and cool bars: the tool button's action link, tool
// buttons, tool bars and their dock object, cool bands, their collection and cool bars.
#pragma once

#include "adapters/zelclasses.h"
#include "adapters/zelcontrols.h"
#include "adapters/zeltoolwin.h"
#include "platform/comctrls_coolbar.h"
#include "platform/comctrls_toolbar.h"

// Gives the action link class an adapter of its own, so that it has a place under the control
// action link adapter even though it adds no members.
class TToolButtonActionLinkClassInfo
    : public TzelAdapter<TToolButtonActionLinkClassInfo, TToolButtonActionLink, TControlActionLinkClassInfo> {
    ZEL_CLASS(TToolButtonActionLinkClassInfo, TControlActionLinkClassInfo)
public:
    // Empty braces leave each group at its default: this class describes nothing beyond what its
    // parent does.
    static constexpr TzelCompact Descriptors{};
    // The parameter is unnamed because nothing is bound; the function still has the signature the
    // other adapters use.
    static void Members(TzelMembers<TToolButtonActionLinkClassInfo, TToolButtonActionLink>&) {}
};

// The parent is the graphic control adapter and not the window control one, as a tool button has
// no window handle of its own. Focus names such as TabStop and OnEnter are accordingly absent from
// its list.
class TToolButtonClassInfo : public TzelAdapter<TToolButtonClassInfo, TToolButton, TGraphicControlClassInfo> {
    ZEL_CLASS(TToolButtonClassInfo, TGraphicControlClassInfo)
public:
    // Caption, Enabled and Visible carry a ~ because they come from the ancestors, while
    // ImageIndex and Style are the button's own and are bound in Members. Index is the only entry
    // marked r.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Index r · ~Action -> publ · AllowAllUp rw/publ · AutoSize rw/publ · ~Caption -> publ · Down rw/publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · DropdownMenu rw/publ · ~Enabled -> publ · "
            "Grouped rw/publ · ~Height -> publ · ImageIndex rw/publ · Indeterminate rw/publ · Marked rw/publ · "
            "MenuItem rw/publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · Wrap rw/publ · ~ShowHint -> publ · "
            "Style rw/publ · ~Visible -> publ · ~Width -> publ",
        .Methods = "CheckMenuDropdown()→",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TToolButtonClassInfo, TToolButton>& m);
};

// Its parent is the tool window adapter, which it shares with the cool bar; both lists restate the
// edge names such as ~EdgeInner and ~EdgeOuter.
class TToolBarClassInfo : public TzelAdapter<TToolBarClassInfo, TToolBar, TToolWindowClassInfo> {
    ZEL_CLASS(TToolBarClassInfo, TToolWindowClassInfo)
public:
    // The four entries at the front are read-only and unpublished. The order of the names inside
    // an event's parentheses is the order of the handler's parameters, and DefaultDraw closes each
    // of the four custom draw events. Three image lists are separate properties: Images, HotImages
    // and DisabledImages.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "ButtonCount r · Buttons[Index] r · Canvas r · RowCount r · ~Align -> publ · ~Anchors -> publ · "
            "~AutoSize -> publ · ~BorderWidth -> publ · ButtonHeight rw/publ · ButtonWidth rw/publ · "
            "~Caption -> publ · ~Color -> publ · ~Constraints -> publ · ~Ctl3D -> publ · DisabledImages rw/publ · "
            "~DockSite -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~EdgeBorders -> publ · ~EdgeInner -> publ · ~EdgeOuter -> publ · ~Enabled -> publ · Flat rw/publ · "
            "~Font -> publ · ~Height -> publ · HotImages rw/publ · Images rw/publ · Indent rw/publ · "
            "List rw/publ · ~ParentColor -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ShowCaptions rw/publ · ~ShowHint -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · Transparent rw/publ · ~Visible -> publ · Wrapable rw/publ",
        .Methods = "TrackMenu(Button)→",
        .Events =
            "OnAdvancedCustomDraw(Sender,ARect,Stage,DefaultDraw)/publ · "
            "OnAdvancedCustomDrawButton(Sender,Button,State,Stage,Flags,DefaultDraw)/publ · ~OnClick -> publ · "
            "~OnContextPopup -> publ · OnCustomDraw(Sender,ARect,DefaultDraw)/publ · "
            "OnCustomDrawButton(Sender,Button,State,DefaultDraw)/publ · ~OnDblClick -> publ · "
            "~OnDockDrop -> publ · ~OnDockOver -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnResize -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · ~OnUnDock -> publ",
    };
    static void Members(TzelMembers<TToolBarClassInfo, TToolBar>& m);
};

// Like the action link adapter, this one adds no members and serves to place the class under its
// parent, here the drag dock object adapter.
class TToolBarDockObjectClassInfo
    : public TzelAdapter<TToolBarDockObjectClassInfo, TToolBarDockObject, TDragDockObjectClassInfo> {
    ZEL_CLASS(TToolBarDockObjectClassInfo, TDragDockObjectClassInfo)
public:
    // Nothing to describe, and so nothing to bind in the next line; the two have to grow together.
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TToolBarDockObjectClassInfo, TToolBarDockObject>&) {}
};

// Adapter of one band. A band is a collection item and not a control, so it has no inherited
// control names to restate, and its list holds no ~ entries.
class TCoolBandClassInfo : public TzelAdapter<TCoolBandClassInfo, TCoolBand, TCollectionItemClassInfo> {
    ZEL_CLASS(TCoolBandClassInfo, TCollectionItemClassInfo)
public:
    // Each entry has its own call in Members, seventeen in all. Control names the control the band
    // carries, while Height is computed for it and marked r.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Height r · Bitmap rw/publ · BorderStyle rw/publ · Break rw/publ · Color rw/publ · Control rw/publ · "
            "FixedBackground rw/publ · FixedSize rw/publ · HorizontalOnly rw/publ · ImageIndex rw/publ · "
            "MinHeight rw/publ · MinWidth rw/publ · ParentColor rw/publ · ParentBitmap rw/publ · Text rw/publ · "
            "Visible rw/publ · Width rw/publ",
    };
    static void Members(TzelMembers<TCoolBandClassInfo, TCoolBand>& m);
};

// The list of bands, reached through the cool bar's Bands property. It has the same shape as the
// panel and section collections, plus a way back to the bar and a search by control.
class TCoolBandsClassInfo : public TzelAdapter<TCoolBandsClassInfo, TCoolBands, TCollectionClassInfo> {
    ZEL_CLASS(TCoolBandsClassInfo, TCollectionClassInfo)
public:
    // Items[Index] rw means both reading and writing take a position. Create is described with the
    // bar as its argument, but Members has no call for it.
    static constexpr TzelCompact Descriptors{
        .Properties = "CoolBar r · Items[Index] rw",
        .Methods = "Add()→ · FindBand(AControl)→",
        .Constructors = "Create(CoolBar)",
    };
    static void Members(TzelMembers<TCoolBandsClassInfo, TCoolBands>& m);
};

// Its own members concern the layout of the bands as a whole; what belongs to a single band is
// reached through Bands and then Items.
class TCoolBarClassInfo : public TzelAdapter<TCoolBarClassInfo, TCoolBar, TToolWindowClassInfo> {
    ZEL_CLASS(TCoolBarClassInfo, TToolWindowClassInfo)
public:
    // ~Align is the one restated entry that also carries rw, and it still has no binding in
    // Members. Bitmap, Images and FixedSize have no ~, as the bar has its own accessors for them.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align rw -> publ · ~Anchors -> publ · ~AutoSize -> publ · BandBorderStyle rw/publ · "
            "BandMaximize rw/publ · Bands rw/publ · ~BorderWidth -> publ · ~Color -> publ · ~Constraints -> publ · "
            "~Ctl3D -> publ · ~DockSite -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~EdgeBorders -> publ · ~EdgeInner -> publ · ~EdgeOuter -> publ · ~Enabled -> publ · "
            "FixedSize rw/publ · FixedOrder rw/publ · ~Font -> publ · Images rw/publ · ~ParentColor -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · Bitmap rw/publ · ~PopupMenu -> publ · "
            "~ShowHint -> publ · ShowText rw/publ · Vertical rw/publ · ~Visible -> publ",
        .Events =
            "OnChange(Sender)/publ · ~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · "
            "~OnDockDrop -> publ · ~OnDockOver -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnResize -> publ · ~OnStartDock -> publ · "
            "~OnStartDrag -> publ · ~OnUnDock -> publ",
    };
    // Binds nine properties and OnChange; the remaining entries above belong to the ancestors.
    static void Members(TzelMembers<TCoolBarClassInfo, TCoolBar>& m);
};
