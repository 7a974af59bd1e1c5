// Adapters of the Controls unit: the drag and dock objects, the control canvas, the control action
// links, size constraints, the controls themselves, the hint window, the drag image list and the
// image list, the dock zone and tree, and the mouse. TControlClassInfo and TWinControlClassInfo
// are the bases of every control adapter of the later units.
#pragma once

#include "adapters/zelactnlist.h"
#include "adapters/zelclasses.h"
#include "adapters/zelgraphics.h"
#include "adapters/zelimglist.h"
#include "platform/controls.h"

// The pattern that the classes below repeat: the template's first argument is the adapter itself,
// the second the toolkit class it describes, the third the adapter of that class's parent, so the
// adapter tree runs parallel to the toolkit's. Descriptors tells in text what the class adds, and
// Members ties the added names to accessors and methods.
class TDragObjectClassInfo : public TzelAdapter<TDragObjectClassInfo, TDragObject, TObjectClassInfo> {
    // The parent named here has to be the same as the template's third argument; change the two
    // together when a class moves in the tree.
    ZEL_CLASS(TDragObjectClassInfo, TObjectClassInfo)
public:
    // Entries are parted by a middle dot: r can be read, rw also written, an arrow marks a method
    // with a result, and /prot or /publ gives protected or published visibility. The compiler
    // joins adjacent literals with nothing between them, so a piece that is continued must end in
    // its separator; without it this text would hold "DragTarget rwMouseDeltaX r", one broken
    // entry in place of two.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Cancelling rw · DragHandle rw · DragPos rw · DragTargetPos rw · DragTarget rw · "
            "MouseDeltaX r · MouseDeltaY r",
        .Methods = "Assign(Source) · GetName()→ · HideDragImage() · Instance()→ · ShowDragImage()",
    };
    static void Members(TzelMembers<TDragObjectClassInfo, TDragObject>& m);
};

// The common parent of the two drag objects below, so Control and Create(AControl) are described
// once, here, and reach both through the chain of adapters.
class TBaseDragControlObjectClassInfo
    : public TzelAdapter<TBaseDragControlObjectClassInfo, TBaseDragControlObject, TDragObjectClassInfo> {
    ZEL_CLASS(TBaseDragControlObjectClassInfo, TDragObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Control rw",
        .Constructors = "Create(AControl)",
    };
    static void Members(TzelMembers<TBaseDragControlObjectClassInfo, TBaseDragControlObject>& m);
};

// Registered under their own class names so that their objects find an adapter; no members.
class TDragControlObjectClassInfo
    : public TzelAdapter<TDragControlObjectClassInfo, TDragControlObject, TBaseDragControlObjectClassInfo> {
    ZEL_CLASS(TDragControlObjectClassInfo, TBaseDragControlObjectClassInfo)
public:
    // Control and the constructor come from the parent adapter, so there is nothing to repeat.
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TDragControlObjectClassInfo, TDragControlObject>&) {}
};

// Stands beside TDragControlObjectClassInfo under the shared base, not below it. DropAlign,
// DropOnControl and FrameWidth can only be read: a user may change DockRect or Floating, but not
// name the drop target.
class TDragDockObjectClassInfo
    : public TzelAdapter<TDragDockObjectClassInfo, TDragDockObject, TBaseDragControlObjectClassInfo> {
    ZEL_CLASS(TDragDockObjectClassInfo, TBaseDragControlObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Brush rw · DockRect rw · DropAlign r · DropOnControl r · Floating rw · FrameWidth r",
    };
    static void Members(TzelMembers<TDragDockObjectClassInfo, TDragDockObject>& m);
};

// Takes the canvas adapter as parent, so the drawing members are inherited and only the tie to a
// control is added.
class TControlCanvasClassInfo : public TzelAdapter<TControlCanvasClassInfo, TControlCanvas, TCanvasClassInfo> {
    ZEL_CLASS(TControlCanvasClassInfo, TCanvasClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Control rw",
        .Methods = "FreeHandle() · UpdateTextFlags()",
    };
    static void Members(TzelMembers<TControlCanvasClassInfo, TControlCanvas>& m);
};

// Adds no names, yet keeps its own level so that the adapter chain matches the toolkit's link by
// link and TWinControlActionLinkClassInfo has its proper parent to name.
class TControlActionLinkClassInfo
    : public TzelAdapter<TControlActionLinkClassInfo, TControlActionLink, TActionLinkClassInfo> {
    ZEL_CLASS(TControlActionLinkClassInfo, TActionLinkClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TControlActionLinkClassInfo, TControlActionLink>&) {}
};

class TSizeConstraintsClassInfo
    : public TzelAdapter<TSizeConstraintsClassInfo, TSizeConstraints, TPersistentClassInfo> {
    ZEL_CLASS(TSizeConstraintsClassInfo, TPersistentClassInfo)
public:
    // In the toolkit a limit of 0 means no limit: MaxWidth 0 leaves the width open and does not
    // force it to nothing. OnChange has no suffix and so is public, while the four limits are
    // published.
    static constexpr TzelCompact Descriptors{
        .Properties = "Control r/prot · MaxHeight rw/publ · MaxWidth rw/publ · MinHeight rw/publ · MinWidth rw/publ",
        .Constructors = "Create(Control)",
        .Events = "OnChange(Sender)",
    };
    static void Members(TzelMembers<TSizeConstraintsClassInfo, TSizeConstraints>& m);
};

// Root of the control adapters, from which the windowed and the graphic branch both grow. Much is
// protected here because the toolkit leaves it to the concrete controls to raise what they offer,
// which their adapters do with entries such as "~Caption -> public".
class TControlClassInfo : public TzelAdapter<TControlClassInfo, TControl, TComponentClassInfo> {
    ZEL_CLASS(TControlClassInfo, TComponentClassInfo)
public:
    // All three levels occur: Caption is protected, Enabled has no suffix and is public, Left is
    // published. The fifteen events are all protected, and the names in brackets are the handler's
    // parameters in order. Descendants point at these entries by name with ~, so renaming one here
    // leaves their entries without a target.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "ActionLink rw/prot · AutoSize rw/prot · Caption rw/prot · Color rw/prot · DesktopFont rw/prot · "
            "DragKind rw/prot · DragCursor rw/prot · DragMode rw/prot · Font rw/prot · IsControl rw/prot · "
            "MouseCapture rw/prot · ParentBiDiMode rw/prot · ParentColor rw/prot · ParentFont rw/prot · "
            "ParentShowHint rw/prot · PopupMenu rw/prot · ScalingFlags rw/prot · Text rw/prot · "
            "WindowText rw/prot · Enabled rw · Action rw · Align rw · Anchors rw · BiDiMode rw · BoundsRect rw · "
            "ClientHeight rw · ClientOrigin r · ClientRect r · ClientWidth rw · Constraints rw · ControlState rw · "
            "ControlStyle rw · DockOrientation rw · Floating r · FloatingDockSiteClass rw · HostDockSite rw · "
            "LRDockWidth rw · Parent rw · ShowHint rw · TBDockHeight rw · UndockHeight rw · UndockWidth rw · "
            "Visible rw · Left rw/publ · Top rw/publ · Width rw/publ · Height rw/publ · Cursor rw/publ · "
            "Hint rw/publ",
        .Methods =
            "BeginDrag(Immediate,Threshold) · BringToFront() · ClientToScreen(Point)→ · "
            "Dock(NewDockSite,ARect) · Dragging()→ · DragDrop(Source,X,Y) · DrawTextBiDiModeFlags(Flags)→ · "
            "DrawTextBiDiModeFlagsReadingOnly()→ · EndDrag(Drop) · GetControlsAlignment()→ · "
            "GetTextBuf(Buffer,BufSize)→ · GetTextLen()→ · Hide() · InitiateAction() · Invalidate() · "
            "IsRightToLeft()→ · ManualDock(NewDockSite,DropControl,ControlSide)→ · ManualFloat(ScreenPos)→ · "
            "Perform(Msg,WParam,LParam)→ · Refresh() · Repaint() · "
            "ReplaceDockedControl(Control,NewDockSite,DropControl,ControlSide)→ · ScreenToClient(Point)→ · "
            "SendToBack() · SetBounds(ALeft,ATop,AWidth,AHeight) · SetTextBuf(Buffer) · Show() · Update() · "
            "UseRightToLeftAlignment()→ · UseRightToLeftReading()→ · UseRightToLeftScrollBar()→",
        .Events =
            "OnCanResize(Sender,NewWidth,NewHeight,Resize)/prot · OnClick(Sender)/prot · "
            "OnConstrainedResize(Sender,MinWidth,MinHeight,MaxWidth,MaxHeight)/prot · "
            "OnContextPopup(Sender,MousePos,Handled)/prot · OnDblClick(Sender)/prot · "
            "OnDragDrop(Sender,Source,X,Y)/prot · OnDragOver(Sender,Source,X,Y,State,Accept)/prot · "
            "OnEndDock(Sender,Target,X,Y)/prot · OnEndDrag(Sender,Target,X,Y)/prot · "
            "OnMouseDown(Sender,Button,Shift,X,Y)/prot · OnMouseMove(Sender,Shift,X,Y)/prot · "
            "OnMouseUp(Sender,Button,Shift,X,Y)/prot · OnResize(Sender)/prot · "
            "OnStartDock(Sender,DragObject)/prot · OnStartDrag(Sender,DragObject)/prot",
    };
    // What is bound for TControl also serves descendants that only redeclare it: TPanelClassInfo
    // lists ~Align and ~OnClick but binds neither.
    static void Members(TzelMembers<TControlClassInfo, TControl>& m);
};

class TWinControlActionLinkClassInfo
    : public TzelAdapter<TWinControlActionLinkClassInfo, TWinControlActionLink, TControlActionLinkClassInfo> {
    ZEL_CLASS(TWinControlActionLinkClassInfo, TControlActionLinkClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    static void Members(TzelMembers<TWinControlActionLinkClassInfo, TWinControlActionLink>&) {}
};

// Parent of the controls that own a window. Its protected BevelInner, BevelOuter, BevelWidth and
// BorderWidth are declared a second time by TCustomPanel, whose adapter describes and binds its
// own.
class TWinControlClassInfo : public TzelAdapter<TWinControlClassInfo, TWinControl, TControlClassInfo> {
    ZEL_CLASS(TWinControlClassInfo, TControlClassInfo)
public:
    // Designated initialisers must follow the order in which the fields are declared, so
    // Properties, Methods, Constructors and Events cannot change places. CreateParentedControl
    // stands among the methods because it is a function with a result, while CreateParented, with
    // the same argument, is a constructor. Controls[Index] and DockClients[Index] take a
    // zero-based index bounded by their counts: with ControlCount 3, the indexes 0 to 2 are valid.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "BevelEdges rw/prot · BevelInner rw/prot · BevelOuter rw/prot · BevelKind rw/prot · "
            "BevelWidth rw/prot · BorderWidth rw/prot · Ctl3D rw/prot · DefWndProc rw/prot · "
            "DockSite rw/prot · DockManager rw/prot · ImeMode rw/prot · ImeName rw/prot · "
            "ParentCtl3D rw/prot · UseDockManager rw/prot · WheelAccumulator rw/prot · "
            "WindowHandle rw/prot · DockClientCount r · DockClients[Index] r · DoubleBuffered rw · "
            "VisibleDockClientCount r · Brush r · Controls[Index] r · ControlCount r · Handle r · "
            "ParentWindow rw · Showing r · TabOrder rw · TabStop rw · HelpContext rw/publ",
        .Methods =
            "CreateParentedControl(ParentWindow)→ · Broadcast(Message) · CanFocus()→ · "
            "ContainsControl(Control)→ · ControlAtPos(Pos,AllowDisabled,AllowWinControls)→ · DisableAlign() · "
            "DockDrop(Source,X,Y) · EnableAlign() · FindChildControl(ControlName)→ · FlipChildren(AllLevels) · "
            "Focused()→ · GetTabOrderList(List) · HandleAllocated()→ · HandleNeeded() · "
            "InsertControl(AControl) · MouseWheelHandler(Message) · PaintTo(DC,X,Y) · "
            "RemoveControl(AControl) · Realign() · ScaleBy(M,D) · ScrollBy(DeltaX,DeltaY) · SetFocus() · "
            "UpdateControlState()",
        .Constructors = "CreateParented(ParentWindow)",
        .Events =
            "OnDockDrop(Sender,Source,X,Y)/prot · OnDockOver(Sender,Source,X,Y,State,Accept)/prot · "
            "OnEnter(Sender)/prot · OnExit(Sender)/prot · "
            "OnGetSiteInfo(Sender,DockClient,InfluenceRect,MousePos,CanDock)/prot · "
            "OnKeyDown(Sender,Key,Shift)/prot · OnKeyPress(Sender,Key)/prot · OnKeyUp(Sender,Key,Shift)/prot · "
            "OnMouseWheel(Sender,Shift,WheelDelta,MousePos,Handled)/prot · "
            "OnMouseWheelDown(Sender,Shift,MousePos,Handled)/prot · "
            "OnMouseWheelUp(Sender,Shift,MousePos,Handled)/prot · "
            "OnUnDock(Sender,Client,NewTarget,Allow)/prot",
    };
    static void Members(TzelMembers<TWinControlClassInfo, TWinControl>& m);
};

// The branch for controls without a window, so nothing from TWinControlClassInfo, such as Handle
// or TabStop, is to be had below it. Canvas is protected at this level; the paint box and the
// splitter raise it to public.
class TGraphicControlClassInfo : public TzelAdapter<TGraphicControlClassInfo, TGraphicControl, TControlClassInfo> {
    ZEL_CLASS(TGraphicControlClassInfo, TControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Canvas r/prot"};
    static void Members(TzelMembers<TGraphicControlClassInfo, TGraphicControl>& m);
};

// Canvas is described again because the windowed branch does not pass through
// TGraphicControlClassInfo. The two entries belong to unrelated classes, so each needs its own
// binding.
class TCustomControlClassInfo : public TzelAdapter<TCustomControlClassInfo, TCustomControl, TWinControlClassInfo> {
    ZEL_CLASS(TCustomControlClassInfo, TWinControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Canvas r/prot"};
    static void Members(TzelMembers<TCustomControlClassInfo, TCustomControl>& m);
};

class THintWindowClassInfo : public TzelAdapter<THintWindowClassInfo, THintWindow, TCustomControlClassInfo> {
    ZEL_CLASS(THintWindowClassInfo, TCustomControlClassInfo)
public:
    // Caption, Color and Font start out protected in TControl and Canvas in TCustomControl; the ~
    // entries raise them to public. BiDiMode is public from TControl on, so its entry leaves the
    // level as it was.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~BiDiMode -> public · ~Caption -> public · ~Color -> public · ~Canvas -> public · "
            "~Font -> public",
        .Methods =
            "ActivateHint(Rect,AHint) · ActivateHintData(Rect,AHint,AData) · "
            "CalcHintRect(MaxWidth,AHint,AData)→ · IsHintMsg(Msg)→ · ReleaseHandle()",
    };
    static void Members(TzelMembers<THintWindowClassInfo, THintWindow>& m);
};

// Continues the image list branch and is no relative of TDragObjectClassInfo, though both have
// HideDragImage and ShowDragImage. Its BeginDrag(Window,X,Y) is likewise a different method from
// the control's BeginDrag(Immediate,Threshold).
class TDragImageListClassInfo : public TzelAdapter<TDragImageListClassInfo, TDragImageList, TCustomImageListClassInfo> {
    ZEL_CLASS(TDragImageListClassInfo, TCustomImageListClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "DragCursor rw · Dragging r",
        .Methods =
            "BeginDrag(Window,X,Y)→ · DragLock(Window,XPos,YPos)→ · DragMove(X,Y)→ · DragUnlock() · "
            "EndDrag()→ · HideDragImage() · SetDragImage(Index,HotSpotX,HotSpotY)→ · ShowDragImage()",
    };
    static void Members(TzelMembers<TDragImageListClassInfo, TDragImageList>& m);
};

class TImageListClassInfo : public TzelAdapter<TImageListClassInfo, TImageList, TDragImageListClassInfo> {
    ZEL_CLASS(TImageListClassInfo, TDragImageListClassInfo)
public:
    // Each entry starts with ~, so the class only publishes what its ancestors have, and Members
    // can stay empty. A name added without ~ would need a binding there.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~BlendColor -> publ · ~BkColor -> publ · ~AllocBy -> publ · ~DrawingStyle -> publ · "
            "~Height -> publ · ~ImageType -> publ · ~Masked -> publ · ~ShareImages -> publ · "
            "~Width -> publ",
        .Events = "~OnChange -> publ",
    };
    static void Members(TzelMembers<TImageListClassInfo, TImageList>&) {}
};

class TDockZoneClassInfo : public TzelAdapter<TDockZoneClassInfo, TDockZone, TObjectClassInfo> {
    ZEL_CLASS(TDockZoneClassInfo, TObjectClassInfo)
public:
    // All seven properties are read-only: a zone reports its place and limits, and they cannot be
    // set through the adapter.
    static constexpr TzelCompact Descriptors{
        .Properties = "ChildCount r · Height r · Left r · LimitBegin r · LimitSize r · Top r · Width r",
        .Methods = "ResetChildren() · Update()",
        .Constructors = "Create(Tree)",
    };
    static void Members(TzelMembers<TDockZoneClassInfo, TDockZone>& m);
};

// The toolkit's TInterfacedObject lives by reference count. Once the last interface reference to a
// dock tree is let go the tree is freed, and a plain object pointer does not keep it alive.
class TDockTreeClassInfo : public TzelAdapter<TDockTreeClassInfo, TDockTree, TInterfacedObjectClassInfo> {
    ZEL_CLASS(TDockTreeClassInfo, TInterfacedObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "DockSite rw/prot",
        .Methods = "PaintSite(DC)",
        .Constructors = "Create(DockSite)",
    };
    static void Members(TzelMembers<TDockTreeClassInfo, TDockTree>& m);
};

// The toolkit shares one mouse object across the application, so writing DragImmediate or
// DragThreshold changes dragging for all its controls, not for one. Capture and CursorPos are the
// other two that can be written.
class TMouseClassInfo : public TzelAdapter<TMouseClassInfo, TMouse, TObjectClassInfo> {
    ZEL_CLASS(TMouseClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Capture rw · CursorPos rw · DragImmediate rw · DragThreshold rw · MousePresent r · "
            "RegWheelMessage r · WheelPresent r · WheelScrollLines r",
        .Methods = "SettingChanged(Setting)",
        .Constructors = "Create()",
    };
    static void Members(TzelMembers<TMouseClassInfo, TMouse>& m);
};

void zelcontrols_Initialization();
void zelcontrols_Finalization();
