// Adapters of the ExtCtrls unit: shapes, paint boxes, images, bevels, the timer, panels, notebook
// pages and notebooks, headers, radio groups, splitters and control bars. The timer's adapter is
// the one whose event is connected through the event's setter, so the timer starts afresh with
// the interceptor in place (every toolkit adapter installs through the setter it is given).
#pragma once

#include "adapters/zelclasses.h"
#include "adapters/zelcontrols.h"
#include "adapters/zelstdctrls.h"
#include "platform/extctrls.h"

// Belongs to the graphic branch, so a shape has no window handle and no tab order. Only Brush,
// Pen, Shape and StyleChanged are new at this level.
class TShapeClassInfo : public TzelAdapter<TShapeClassInfo, TShape, TGraphicControlClassInfo> {
    ZEL_CLASS(TShapeClassInfo, TGraphicControlClassInfo)
public:
    // An entry with ~ takes up an ancestor's member and states only its new visibility; whether it
    // can be read or written stays as the ancestor described it. So Align, plain rw in TControl,
    // becomes published here, while "Brush rw/publ" is new, gives its access and is bound in this
    // adapter's Members.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · Brush rw/publ · ~DragCursor -> publ · ~DragKind -> publ · "
            "~DragMode -> publ · ~Enabled -> publ · ~Constraints -> publ · ~ParentShowHint -> publ · Pen rw/publ · "
            "Shape rw/publ · ~ShowHint -> publ · ~Visible -> publ",
        .Methods = "StyleChanged(Sender)",
        .Events =
            "~OnContextPopup -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · "
            "~OnEndDrag -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TShapeClassInfo, TShape>& m);
};

class TPaintBoxClassInfo : public TzelAdapter<TPaintBoxClassInfo, TPaintBox, TGraphicControlClassInfo> {
    ZEL_CLASS(TPaintBoxClassInfo, TGraphicControlClassInfo)
public:
    // Raising Canvas from protected to public lets an OnPaint handler draw on the box from outside
    // the class. OnPaint is the only name without ~, and therefore the only one that spells out
    // its parameters and is bound here.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Canvas -> public · ~Align -> publ · ~Anchors -> publ · ~Color -> publ · ~Constraints -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · ~Font -> publ · "
            "~ParentColor -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · "
            "~ShowHint -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · OnPaint(Sender)/publ · ~OnStartDock -> publ · "
            "~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TPaintBoxClassInfo, TPaintBox>& m);
};

class TImageClassInfo : public TzelAdapter<TImageClassInfo, TImage, TGraphicControlClassInfo> {
    ZEL_CLASS(TImageClassInfo, TGraphicControlClassInfo)
public:
    // Canvas stands without ~ because TImage declares its own, which hides the protected one of
    // TGraphicControl. Writing "~Canvas -> public", as the paint box does, would point at the
    // wrong property. Color and Font are not raised, so for an image they keep the protected level
    // they have in TControl.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Canvas r · ~Align -> publ · ~Anchors -> publ · ~AutoSize -> publ · Center rw/publ · "
            "~Constraints -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · IncrementalDisplay rw/publ · ~ParentShowHint -> publ · Picture rw/publ · "
            "~PopupMenu -> publ · ~ShowHint -> publ · Stretch rw/publ · Transparent rw/publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "OnProgress(Sender,Stage,PercentDone,RedrawNow,R,Msg)/publ · ~OnStartDock -> publ · "
            "~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TImageClassInfo, TImage>& m);
};

class TBevelClassInfo : public TzelAdapter<TBevelClassInfo, TBevel, TGraphicControlClassInfo> {
    ZEL_CLASS(TBevelClassInfo, TGraphicControlClassInfo)
public:
    // There is no Events part: a field left out of a designated initialiser takes its default. The
    // events inherited from TControl still exist, but keep their protected level.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~Constraints -> publ · ~ParentShowHint -> publ · "
            "Shape rw/publ · ~ShowHint -> publ · Style rw/publ · ~Visible -> publ",
    };
    static void Members(TzelMembers<TBevelClassInfo, TBevel>& m);
};

// The only adapter of this unit outside the control tree: its parent is the component adapter, so
// a timer has no Align, Parent or Visible.
class TTimerClassInfo : public TzelAdapter<TTimerClassInfo, TTimer, TComponentClassInfo> {
    ZEL_CLASS(TTimerClassInfo, TComponentClassInfo)
public:
    // The toolkit's timer runs only while Enabled is true, Interval is above 0 and OnTimer has a
    // handler. Setting Interval to 0 therefore stops it even though Enabled still reads true.
    static constexpr TzelCompact Descriptors{
        .Properties = "Enabled rw/publ · Interval rw/publ",
        .Events = "OnTimer(Sender)/publ",
    };
    static void Members(TzelMembers<TTimerClassInfo, TTimer>& m);
};

// Holds what panels share at protected level, for TPanel to publish. It is also where the panel's
// bevels part from those of other windowed controls.
class TCustomPanelClassInfo : public TzelAdapter<TCustomPanelClassInfo, TCustomPanel, TCustomControlClassInfo> {
    ZEL_CLASS(TCustomPanelClassInfo, TCustomControlClassInfo)
public:
    // BevelInner, BevelOuter, BevelWidth and BorderWidth are given with rw and not with ~ because
    // the panel declares them anew; a ~ entry would mean TWinControl's properties of the same
    // names. Color and ParentColor are protected in TControl already, so their entries confirm
    // that level and do not change it.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Alignment rw/prot · BevelInner rw/prot · BevelOuter rw/prot · BevelWidth rw/prot · "
            "BorderWidth rw/prot · BorderStyle rw/prot · ~Color -> prot · FullRepaint rw/prot · Locked rw/prot · "
            "~ParentColor -> prot",
    };
    static void Members(TzelMembers<TCustomPanelClassInfo, TCustomPanel>& m);
};

class TPanelClassInfo : public TzelAdapter<TPanelClassInfo, TPanel, TCustomPanelClassInfo> {
    ZEL_CLASS(TPanelClassInfo, TCustomPanelClassInfo)
public:
    // The nearest ancestor that has the name counts: ~BevelInner raises TCustomPanel's property,
    // not TWinControl's, whereas ~Ctl3D goes back to TWinControl and ~Caption to TControl.
    // DockManager comes up to public only; all the other entries here are published.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~DockManager -> public · ~Align -> publ · ~Alignment -> publ · ~Anchors -> publ · ~AutoSize -> publ · "
            "~BevelInner -> publ · ~BevelOuter -> publ · ~BevelWidth -> publ · ~BiDiMode -> publ · "
            "~BorderWidth -> publ · ~BorderStyle -> publ · ~Caption -> publ · ~Color -> publ · "
            "~Constraints -> publ · ~Ctl3D -> publ · ~UseDockManager -> publ · ~DockSite -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · "
            "~FullRepaint -> publ · ~Font -> publ · ~Locked -> publ · ~ParentBiDiMode -> publ · "
            "~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · "
            "~PopupMenu -> publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnCanResize -> publ · ~OnClick -> publ · ~OnConstrainedResize -> publ · ~OnContextPopup -> publ · "
            "~OnDockDrop -> publ · ~OnDockOver -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · "
            "~OnExit -> publ · ~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnResize -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · "
            "~OnUnDock -> publ",
    };
    // Stays empty as long as each descriptor entry starts with ~. A name that is new to TPanel
    // needs a binding here as well.
    static void Members(TzelMembers<TPanelClassInfo, TPanel>&) {}
};

class TPageClassInfo : public TzelAdapter<TPageClassInfo, TPage, TCustomControlClassInfo> {
    ZEL_CLASS(TPageClassInfo, TCustomControlClassInfo)
public:
    // Caption rises from protected, TabOrder and Visible from public, while Height and Width are
    // published from TControl on and keep their level. No event is raised, so a page's own events
    // stay out of reach at published level.
    static constexpr TzelCompact Descriptors{
        .Properties = "~Caption -> publ · ~Height -> publ · ~TabOrder -> publ · ~Visible -> publ · ~Width -> publ",
    };
    static void Members(TzelMembers<TPageClassInfo, TPage>&) {}
};

// A notebook and its pages are separate windowed controls with TCustomControlClassInfo as common
// parent. Neither adapter derives from the other, so a page has no PageIndex of its own.
class TNotebookClassInfo : public TzelAdapter<TNotebookClassInfo, TNotebook, TCustomControlClassInfo> {
    ZEL_CLASS(TNotebookClassInfo, TCustomControlClassInfo)
public:
    // Pages holds the page names, and ActivePage and PageIndex choose among them. With the pages
    // A, B and C, PageIndex 1 goes with ActivePage B, since counting starts at 0.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "ActivePage rw/publ · ~Align -> publ · ~Anchors -> publ · ~Color -> publ · ~Ctl3D -> publ · "
            "~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · ~Font -> publ · ~Enabled -> publ · "
            "~Constraints -> publ · PageIndex rw/publ · Pages rw/publ · ~ParentColor -> publ · "
            "~ParentCtl3D -> publ · ~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · "
            "~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · "
            "~OnExit -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · "
            "OnPageChanged(Sender)/publ · ~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TNotebookClassInfo, TNotebook>& m);
};

// Derives from the custom control and not from a panel, so its BorderStyle is its own and is bound
// separately from TCustomPanel's.
class THeaderClassInfo : public TzelAdapter<THeaderClassInfo, THeader, TCustomControlClassInfo> {
    ZEL_CLASS(THeaderClassInfo, TCustomControlClassInfo)
public:
    // The [X] marks a property read and written by section index. It has no suffix and is thus
    // public: the toolkit's language does not allow an array property to be published. Sections is
    // the published one. Of the inherited events only OnContextPopup is raised, beside the
    // header's own OnSizing and OnSized, whose handlers get the section and its width.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "SectionWidth[X] rw · ~Align -> publ · AllowResize rw/publ · ~Anchors -> publ · "
            "BorderStyle rw/publ · ~Constraints -> publ · ~Enabled -> publ · ~Font -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · Sections rw/publ · "
            "~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnContextPopup -> publ · OnSizing(Sender,ASection,AWidth)/publ · OnSized(Sender,ASection,AWidth)/publ",
    };
    static void Members(TzelMembers<THeaderClassInfo, THeader>& m);
};

// Its parent is the group box adapter of the standard controls, not TCustomControlClassInfo
// directly, so a radio group is a group box that also has a list of buttons.
class TCustomRadioGroupClassInfo
    : public TzelAdapter<TCustomRadioGroupClassInfo, TCustomRadioGroup, TCustomGroupBoxClassInfo> {
    ZEL_CLASS(TCustomRadioGroupClassInfo, TCustomGroupBoxClassInfo)
public:
    // ItemIndex counts from 0 within Items: with three items, 0 to 2 choose a button and -1 none.
    // All three names are protected until TRadioGroup publishes them.
    static constexpr TzelCompact Descriptors{
        .Properties = "Columns rw/prot · ItemIndex rw/prot · Items rw/prot",
    };
    static void Members(TzelMembers<TCustomRadioGroupClassInfo, TCustomRadioGroup>& m);
};

class TRadioGroupClassInfo : public TzelAdapter<TRadioGroupClassInfo, TRadioGroup, TCustomRadioGroupClassInfo> {
    ZEL_CLASS(TRadioGroupClassInfo, TCustomRadioGroupClassInfo)
public:
    // Columns, ItemIndex and Items are raised from TCustomRadioGroup, the other entries from
    // further up the chain. The mouse button and move events and OnDblClick are not among those
    // raised here, unlike in TPanel's list.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~BiDiMode -> publ · ~Caption -> publ · ~Color -> publ · "
            "~Columns -> publ · ~Ctl3D -> publ · ~DragCursor -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~Font -> publ · ~ItemIndex -> publ · ~Items -> publ · ~Constraints -> publ · "
            "~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnClick -> publ · ~OnContextPopup -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · ~OnExit -> publ · "
            "~OnStartDock -> publ · ~OnStartDrag -> publ",
    };
    static void Members(TzelMembers<TRadioGroupClassInfo, TRadioGroup>&) {}
};

// A graphic control, so a splitter has no window and takes no focus; its adapter accordingly
// offers no TabOrder or OnEnter.
class TSplitterClassInfo : public TzelAdapter<TSplitterClassInfo, TSplitter, TGraphicControlClassInfo> {
    ZEL_CLASS(TSplitterClassInfo, TGraphicControlClassInfo)
public:
    // OnCanResize stands without ~ because it is a different event from TControl's. That one
    // passes Sender, NewWidth, NewHeight and Resize; this one passes Sender, NewSize and Accept,
    // as a splitter changes one dimension only. A handler written for one does not fit the other,
    // so the entry must not become a ~ entry.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Canvas -> public · ~Align -> publ · AutoSnap rw/publ · Beveled rw/publ · ~Color -> publ · "
            "~Constraints -> publ · MinSize rw/publ · ~ParentColor -> publ · ResizeStyle rw/publ · "
            "~Visible -> publ",
        .Events = "OnCanResize(Sender,NewSize,Accept)/publ · OnMoved(Sender)/publ · OnPaint(Sender)/publ",
    };
    static void Members(TzelMembers<TSplitterClassInfo, TSplitter>& m);
};

class TCustomControlBarClassInfo
    : public TzelAdapter<TCustomControlBarClassInfo, TCustomControlBar, TCustomControlClassInfo> {
    ZEL_CLASS(TCustomControlBarClassInfo, TCustomControlClassInfo)
public:
    // Picture is public from the start, while the other new properties and the events are
    // protected. AutoSize, BevelKind and DockSite are protected in the ancestors already, so their
    // ~ entries keep that level. In the toolkit the handlers of OnBandDrag, OnBandInfo and
    // OnBandMove get variable parameters: what they write to Drag, to Insets, PreferredSize and
    // RowCount, or to ARect is what the bar goes on with.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Picture rw · AutoDock rw/prot · AutoDrag rw/prot · ~AutoSize -> prot · ~BevelKind -> prot · "
            "~DockSite -> prot · RowSize rw/prot · RowSnap rw/prot",
        .Methods = "StickControls()",
        .Events =
            "OnBandDrag(Sender,Control,Drag)/prot · "
            "OnBandInfo(Sender,Control,Insets,PreferredSize,RowCount)/prot · "
            "OnBandMove(Sender,Control,ARect)/prot · OnBandPaint(Sender,Control,Canvas,ARect,Options)/prot · "
            "OnPaint(Sender)/prot",
    };
    static void Members(TzelMembers<TCustomControlBarClassInfo, TCustomControlBar>& m);
};

class TControlBarClassInfo : public TzelAdapter<TControlBarClassInfo, TControlBar, TCustomControlBarClassInfo> {
    ZEL_CLASS(TControlBarClassInfo, TCustomControlBarClassInfo)
public:
    // Gathers members from several levels: RowSize rises from protected and Picture from public in
    // TCustomControlBar, DockSite comes from TWinControl, and Canvas from TCustomControl goes to
    // public only. BevelInner, BevelOuter, BevelWidth and BorderWidth mean TWinControl's
    // properties, since no panel lies on this branch; the same entries in TPanel mean the panel's
    // own.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Canvas -> public · ~Align -> publ · ~Anchors -> publ · ~AutoDock -> publ · ~AutoDrag -> publ · "
            "~AutoSize -> publ · ~BevelEdges -> publ · ~BevelInner -> publ · ~BevelOuter -> publ · "
            "~BevelKind -> publ · ~BevelWidth -> publ · ~BorderWidth -> publ · ~Color -> publ · "
            "~Constraints -> publ · ~DockSite -> publ · ~DragCursor -> publ · ~DragKind -> publ · "
            "~DragMode -> publ · ~Enabled -> publ · ~ParentColor -> publ · ~ParentCtl3D -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · ~Picture -> publ · ~PopupMenu -> publ · "
            "~RowSize -> publ · ~RowSnap -> publ · ~ShowHint -> publ · ~TabOrder -> publ · ~TabStop -> publ · "
            "~Visible -> publ",
        .Events =
            "~OnBandDrag -> publ · ~OnBandInfo -> publ · ~OnBandMove -> publ · ~OnBandPaint -> publ · "
            "~OnCanResize -> publ · ~OnClick -> publ · ~OnConstrainedResize -> publ · ~OnContextPopup -> publ · "
            "~OnDockDrop -> publ · ~OnDockOver -> publ · ~OnDblClick -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · ~OnEnter -> publ · "
            "~OnExit -> publ · ~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · ~OnMouseMove -> publ · "
            "~OnMouseUp -> publ · ~OnPaint -> publ · ~OnResize -> publ · ~OnStartDock -> publ · "
            "~OnStartDrag -> publ · ~OnUnDock -> publ",
    };
    // OnPaint and the band events are bound by TCustomControlBarClassInfo, so raising them to
    // published takes no code here.
    static void Members(TzelMembers<TControlBarClassInfo, TControlBar>&) {}
};

// Including this header registers nothing; the adapters enter the registry when this function is
// called. Its counterpart has an empty body, so calling it does not take them out again.
void zelextctrls_Initialization();
void zelextctrls_Finalization();
