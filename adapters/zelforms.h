// Adapters of the Forms unit: the scroll bars of scrolling controls, scrolling controls, scroll
// boxes, frames, forms (custom, active, ordinary and dock forms), data modules, monitors, the
// screen and the application. The screen and application adapters work on whatever object they
// are bound to, never on the globals Screen and Application by themselves. TCustomDockFormClassInfo
// is the base of the tool dock form's adapter.
#pragma once

#include "adapters/zelcontrols.h"
#include "platform/forms.h"

// Wraps one scroll bar of a scrolling control. The three template arguments are the adapter
// itself, the wrapped class and the parent adapter. ZEL_CLASS names the adapter and the parent a
// second time, so both places must change together when a class moves in the hierarchy. The
// adapters below follow the same pattern.
class TControlScrollBarClassInfo
    : public TzelAdapter<TControlScrollBarClassInfo, TControlScrollBar, TPersistentClassInfo> {
    ZEL_CLASS(TControlScrollBarClassInfo, TPersistentClassInfo)
public:
    // Each entry gives a name, its access and its visibility: r is read only, rw is read and
    // write, /publ is published, and no suffix means public. So Kind and ScrollPos can only be
    // read, while Position can also be set. The literal is joined from three pieces, and the
    // separator at the end of a piece must stay: without it the first two would run together as
    // "Margin rw/publParentColor rw/publ".
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Kind r · ScrollPos r · ButtonSize rw/publ · Color rw/publ · Increment rw/publ · Margin rw/publ · "
            "ParentColor rw/publ · Position rw/publ · Range rw/publ · Smooth rw/publ · Size rw/publ · "
            "Style rw/publ · ThumbSize rw/publ · Tracking rw/publ · Visible rw/publ",
        .Methods = "ChangeBiDiPosition() · IsScrollBarVisible()→",
    };
    // Supplies the accessors and calls behind the names in Descriptors. It is static and receives
    // the binder but no scroll bar, so it describes the class and cannot depend on the state of
    // one object.
    static void Members(TzelMembers<TControlScrollBarClassInfo, TControlScrollBar>& m);
};

// Root of the scroll box, frame and form adapters below, so a change here reaches them all.
// AutoScroll shows how visibility travels: it starts as rw/prot, TCustomFormClassInfo keeps it at
// prot, scroll boxes, frames, active forms and ordinary forms raise it to publ, and dock forms
// raise it to public.
class TScrollingWinControlClassInfo
    : public TzelAdapter<TScrollingWinControlClassInfo, TScrollingWinControl, TWinControlClassInfo> {
    ZEL_CLASS(TScrollingWinControlClassInfo, TWinControlClassInfo)
public:
    // HorzScrollBar and VertScrollBar hold TControlScrollBar objects, whose own properties are
    // described by TControlScrollBarClassInfo. DisableAutoRange and EnableAutoRange belong
    // together: a caller that uses the first must also call the second, or the automatic range
    // stays switched off.
    static constexpr TzelCompact Descriptors{
        .Properties = "AutoScroll rw/prot · HorzScrollBar rw/publ · VertScrollBar rw/publ",
        .Methods = "DisableAutoRange() · EnableAutoRange() · ScrollInView(AControl)",
    };
    static void Members(TzelMembers<TScrollingWinControlClassInfo, TScrollingWinControl>& m);
};

class TScrollBoxClassInfo : public TzelAdapter<TScrollBoxClassInfo, TScrollBox, TScrollingWinControlClassInfo> {
    ZEL_CLASS(TScrollBoxClassInfo, TScrollingWinControlClassInfo)
public:
    // An entry that starts with ~ redeclares an inherited member, and the arrow gives its new
    // visibility; the accessors stay those of the ancestor. BorderStyle is the one entry here
    // without ~, so it is the one that needs an accessor pair from Members. Dropping the ~ from
    // Align would turn a change of visibility into a new member that needs its own binding.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~AutoScroll -> publ · ~AutoSize -> publ · ~BiDiMode -> publ · "
            "BorderStyle rw/publ · ~Constraints -> publ · ~DockSite -> publ · ~DragCursor -> publ · "
            "~DragKind -> publ · ~DragMode -> publ · ~Enabled -> publ · ~Color -> publ · ~Ctl3D -> publ · "
            "~Font -> publ · ~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentCtl3D -> publ · "
            "~ParentFont -> publ · ~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · "
            "~TabOrder -> publ · ~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnCanResize -> publ · ~OnClick -> publ · ~OnConstrainedResize -> publ · "
            "~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDockDrop -> publ · ~OnDockOver -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnMouseWheel -> publ · ~OnMouseWheelDown -> publ · "
            "~OnMouseWheelUp -> publ · ~OnResize -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · "
            "~OnUnDock -> publ",
    };
    static void Members(TzelMembers<TScrollBoxClassInfo, TScrollBox>& m);
};

// Adds no members and serves as the link between TFrame and the scrolling controls, so that the
// adapter chain has the same steps as the class chain.
class TCustomFrameClassInfo : public TzelAdapter<TCustomFrameClassInfo, TCustomFrame, TScrollingWinControlClassInfo> {
    ZEL_CLASS(TCustomFrameClassInfo, TScrollingWinControlClassInfo)
public:
    static constexpr TzelCompact Descriptors{};
    // The parameter is unnamed because empty Descriptors leave nothing to bind. An entry without ~
    // added above would need a binding in this body.
    static void Members(TzelMembers<TCustomFrameClassInfo, TCustomFrame>&) {}
};

class TFrameClassInfo : public TzelAdapter<TFrameClassInfo, TFrame, TCustomFrameClassInfo> {
    ZEL_CLASS(TFrameClassInfo, TCustomFrameClassInfo)
public:
    // The same redeclarations as in TScrollBoxClassInfo, events included, but without BorderStyle.
    // That leaves ~ entries alone, which is why Members can be empty although the list is long.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Align -> publ · ~Anchors -> publ · ~AutoScroll -> publ · ~AutoSize -> publ · ~BiDiMode -> publ · "
            "~Constraints -> publ · ~DockSite -> publ · ~DragCursor -> publ · ~DragKind -> publ · "
            "~DragMode -> publ · ~Enabled -> publ · ~Color -> publ · ~Ctl3D -> publ · ~Font -> publ · "
            "~ParentBiDiMode -> publ · ~ParentColor -> publ · ~ParentCtl3D -> publ · ~ParentFont -> publ · "
            "~ParentShowHint -> publ · ~PopupMenu -> publ · ~ShowHint -> publ · ~TabOrder -> publ · "
            "~TabStop -> publ · ~Visible -> publ",
        .Events =
            "~OnCanResize -> publ · ~OnClick -> publ · ~OnConstrainedResize -> publ · "
            "~OnContextPopup -> publ · ~OnDblClick -> publ · ~OnDockDrop -> publ · ~OnDockOver -> publ · "
            "~OnDragDrop -> publ · ~OnDragOver -> publ · ~OnEndDock -> publ · ~OnEndDrag -> publ · "
            "~OnEnter -> publ · ~OnExit -> publ · ~OnGetSiteInfo -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnMouseWheel -> publ · ~OnMouseWheelDown -> publ · "
            "~OnMouseWheelUp -> publ · ~OnResize -> publ · ~OnStartDock -> publ · ~OnStartDrag -> publ · "
            "~OnUnDock -> publ",
    };
    static void Members(TzelMembers<TFrameClassInfo, TFrame>&) {}
};

// Base of the active, ordinary and dock form adapters. Much of the form is declared prot here, and
// each descendant opens its own choice. Icon, for example, is rw/prot here, TFormClassInfo raises
// it to publ, and TCustomActiveFormClassInfo does not name it, so it stays protected there.
// Changing an entry here therefore affects three branches.
class TCustomFormClassInfo : public TzelAdapter<TCustomFormClassInfo, TCustomForm, TScrollingWinControlClassInfo> {
    ZEL_CLASS(TCustomFormClassInfo, TScrollingWinControlClassInfo)
public:
    // ~ClientHeight w, ~ClientWidth w and ~Visible w differ from the other ~ entries: the
    // redeclaration brings a writer along with the visibility. MDIChildren[I] is indexed, with the
    // index name in brackets. An arrow after a method marks a result, so ShowModal()→ returns a
    // value and Show() does not. Designated initializers must follow the order of the fields in
    // TzelCompact, so Constructors has to stay before Events.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "ActiveMDIChild r/prot · BorderIcons rw/prot · ~AutoScroll -> prot · ClientHandle r/prot · "
            "~ClientHeight w -> prot · ~ClientWidth w -> prot · ~Ctl3D -> prot · DefaultMonitor rw/prot · "
            "FormStyle rw/prot · ~Height -> prot · ~HorzScrollBar -> prot · Icon rw/prot · "
            "MDIChildCount r/prot · MDIChildren[I] r/prot · OldCreateOrder rw/prot · ObjectMenuItem rw/prot · "
            "PixelsPerInch rw/prot · ~ParentFont -> prot · ~PopupMenu -> prot · Position rw/prot · "
            "PrintScale rw/prot · Scaled rw/prot · TileMode rw/prot · ~VertScrollBar -> prot · "
            "~Visible w -> prot · ~Width -> prot · WindowMenu rw/prot · Active r · ActiveControl rw · "
            "~Action -> public · ActiveOleControl rw · BorderStyle rw · Canvas r · ~Caption -> public · "
            "~Color -> public · Designer rw · DropTarget rw · ~Font -> public · FormState r · HelpFile rw · "
            "KeyPreview rw · Menu rw · ModalResult rw · Monitor r · OleFormObject rw · WindowState rw",
        .Methods =
            "Close() · CloseQuery()→ · DefocusControl(Control,Removing) · FocusControl(Control) · "
            "GetFormImage()→ · Hide() · IsShortCut(Message)→ · Print() · Release() · SendCancelMode(Sender) · "
            "SetFocusedControl(Control)→ · Show() · ShowModal()→ · WantChildKey(Child,Message)→",
        .Constructors = "CreateNew(AOwner,Dummy)",
        .Events =
            "OnActivate(Sender)/prot · ~OnCanResize -> prot · ~OnClick -> prot · OnClose(Sender,Action)/prot · "
            "OnCloseQuery(Sender,CanClose)/prot · OnCreate(Sender)/prot · ~OnDblClick -> prot · "
            "OnDestroy(Sender)/prot · OnDeactivate(Sender)/prot · ~OnDragDrop -> prot · ~OnDragOver -> prot · "
            "OnHelp(Command,Data,CallHelp)/prot · OnHide(Sender)/prot · ~OnKeyDown -> prot · "
            "~OnKeyPress -> prot · ~OnKeyUp -> prot · ~OnMouseDown -> prot · ~OnMouseMove -> prot · "
            "~OnMouseUp -> prot · OnPaint(Sender)/prot · ~OnResize -> prot · OnShortCut(Msg,Handled)/prot · "
            "OnShow(Sender)/prot",
    };
    // Events written with a parameter list are introduced by this class and need their own getter
    // and setter; the ~ events already have them from an ancestor. Some parameters carry the
    // handler's answer back, such as CanClose in OnCloseQuery and Action in OnClose.
    static void Members(TzelMembers<TCustomFormClassInfo, TCustomForm>& m);
};

// An active form has a border property of its own, AxBorderStyle. The BorderStyle of the custom
// form is not redeclared here, so it stays public and is not published beside it.
class TCustomActiveFormClassInfo
    : public TzelAdapter<TCustomActiveFormClassInfo, TCustomActiveForm, TCustomFormClassInfo> {
    ZEL_CLASS(TCustomActiveFormClassInfo, TCustomFormClassInfo)
public:
    // ~Visible goes to public only, whereas TFormClassInfo publishes it. AxBorderStyle is the one
    // entry without ~, and so the one that needs a binding of its own.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~Visible -> public · ~ActiveControl -> publ · ~Anchors -> publ · ~AutoScroll -> publ · "
            "~AutoSize -> publ · AxBorderStyle rw/publ · ~BorderWidth -> publ · ~Caption -> publ · "
            "~Color -> publ · ~Constraints -> publ · ~Font -> publ · ~Height -> publ · "
            "~HorzScrollBar -> publ · ~KeyPreview -> publ · ~OldCreateOrder -> publ · ~PixelsPerInch -> publ · "
            "~PopupMenu -> publ · ~PrintScale -> publ · ~Scaled -> publ · ~ShowHint -> publ · "
            "~VertScrollBar -> publ · ~Width -> publ",
        .Events =
            "~OnActivate -> publ · ~OnClick -> publ · ~OnCreate -> publ · ~OnContextPopup -> publ · "
            "~OnDblClick -> publ · ~OnDestroy -> publ · ~OnDeactivate -> publ · ~OnDragDrop -> publ · "
            "~OnDragOver -> publ · ~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · "
            "~OnMouseDown -> publ · ~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnPaint -> publ",
    };
    static void Members(TzelMembers<TCustomActiveFormClassInfo, TCustomActiveForm>& m);
};

// Adds five methods that arrange or step through MDI children; the rest changes the visibility of
// inherited members. Published means more than public in the VCL, because component streaming
// works on published properties, so moving an entry from one group to the other is not just a
// matter of access.
class TFormClassInfo : public TzelAdapter<TFormClassInfo, TForm, TCustomFormClassInfo> {
    ZEL_CLASS(TFormClassInfo, TCustomFormClassInfo)
public:
    // The first six entries become public and the others published. A ~ entry without an access
    // letter keeps the access of the ancestor: MDIChildCount is r/prot in TCustomFormClassInfo,
    // becomes public here and is still read only.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~ActiveMDIChild -> public · ~ClientHandle -> public · ~DockManager -> public · "
            "~MDIChildCount -> public · ~MDIChildren -> public · ~TileMode -> public · ~Action -> publ · "
            "~ActiveControl -> publ · ~Align -> publ · ~Anchors -> publ · ~AutoScroll -> publ · "
            "~AutoSize -> publ · ~BiDiMode -> publ · ~BorderIcons -> publ · ~BorderStyle -> publ · "
            "~BorderWidth -> publ · ~Caption -> publ · ~ClientHeight -> publ · ~ClientWidth -> publ · "
            "~Color -> publ · ~Constraints -> publ · ~Ctl3D -> publ · ~UseDockManager -> publ · "
            "~DefaultMonitor -> publ · ~DockSite -> publ · ~DragKind -> publ · ~DragMode -> publ · "
            "~Enabled -> publ · ~ParentFont -> publ · ~Font -> publ · ~FormStyle -> publ · ~Height -> publ · "
            "~HelpFile -> publ · ~HorzScrollBar -> publ · ~Icon -> publ · ~KeyPreview -> publ · "
            "~Menu -> publ · ~OldCreateOrder -> publ · ~ObjectMenuItem -> publ · ~ParentBiDiMode -> publ · "
            "~PixelsPerInch -> publ · ~PopupMenu -> publ · ~Position -> publ · ~PrintScale -> publ · "
            "~Scaled -> publ · ~ShowHint -> publ · ~VertScrollBar -> publ · ~Visible -> publ · "
            "~Width -> publ · ~WindowState -> publ · ~WindowMenu -> publ",
        .Methods = "ArrangeIcons() · Cascade() · Next() · Previous() · Tile()",
        .Events =
            "~OnActivate -> publ · ~OnCanResize -> publ · ~OnClick -> publ · ~OnClose -> publ · "
            "~OnCloseQuery -> publ · ~OnConstrainedResize -> publ · ~OnContextPopup -> publ · "
            "~OnCreate -> publ · ~OnDblClick -> publ · ~OnDestroy -> publ · ~OnDeactivate -> publ · "
            "~OnDockDrop -> publ · ~OnDockOver -> publ · ~OnDragDrop -> publ · ~OnDragOver -> publ · "
            "~OnEndDock -> publ · ~OnGetSiteInfo -> publ · ~OnHide -> publ · ~OnHelp -> publ · "
            "~OnKeyDown -> publ · ~OnKeyPress -> publ · ~OnKeyUp -> publ · ~OnMouseDown -> publ · "
            "~OnMouseMove -> publ · ~OnMouseUp -> publ · ~OnMouseWheel -> publ · ~OnMouseWheelDown -> publ · "
            "~OnMouseWheelUp -> publ · ~OnPaint -> publ · ~OnResize -> publ · ~OnShortCut -> publ · "
            "~OnShow -> publ · ~OnStartDock -> publ · ~OnUnDock -> publ",
    };
    // The five methods are what needs binding here, since the properties and events listed above
    // are ~ entries.
    static void Members(TzelMembers<TFormClassInfo, TForm>& m);
};

// Opens four members of the custom form and adds none. AutoScroll and FormStyle rise from prot to
// public, and PixelsPerInch from prot to publ. BorderStyle is public in the parent already, so its
// entry restates what holds there.
class TCustomDockFormClassInfo : public TzelAdapter<TCustomDockFormClassInfo, TCustomDockForm, TCustomFormClassInfo> {
    ZEL_CLASS(TCustomDockFormClassInfo, TCustomFormClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties =
            "~AutoScroll -> public · ~BorderStyle -> public · ~FormStyle -> public · ~PixelsPerInch -> publ",
    };
    static void Members(TzelMembers<TCustomDockFormClassInfo, TCustomDockForm>&) {}
};

// Descends from the component adapter and not from the form adapters, because a data module is not
// a control. OldCreateOrder, OnCreate, OnDestroy and CreateNew carry the same names as in
// TCustomFormClassInfo but are separate declarations, so a change to the form's entries does not
// reach these.
class TDataModuleClassInfo : public TzelAdapter<TDataModuleClassInfo, TDataModule, TComponentClassInfo> {
    ZEL_CLASS(TDataModuleClassInfo, TComponentClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "DesignOffset rw · DesignSize rw · OldCreateOrder rw/publ",
        .Constructors = "CreateNew(AOwner,Dummy)",
        .Events = "OnCreate(Sender)/publ · OnDestroy(Sender)/publ",
    };
    static void Members(TzelMembers<TDataModuleClassInfo, TDataModule>& m);
};

// A monitor is a plain TObject, neither persistent nor a component. Its six entries are read only,
// so the adapter can report where a monitor lies and how large it is but cannot change it.
class TMonitorClassInfo : public TzelAdapter<TMonitorClassInfo, TMonitor, TObjectClassInfo> {
    ZEL_CLASS(TMonitorClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{
        .Properties = "Handle r · MonitorNum r · Left r · Height r · Top r · Width r",
    };
    static void Members(TzelMembers<TMonitorClassInfo, TMonitor>& m);
};

// Forms and CustomForms are different lists: the first holds TForm descendants, the second also
// takes in other TCustomForm descendants such as dock forms. ActiveForm and ActiveCustomForm
// differ in the same way. DisableAlign has to be followed by EnableAlign, or forms stay unaligned.
class TScreenClassInfo : public TzelAdapter<TScreenClassInfo, TScreen, TComponentClassInfo> {
    ZEL_CLASS(TScreenClassInfo, TComponentClassInfo)
public:
    // Most indexed entries have a count beside them and accept 0 to the count less one, so a
    // FormCount of 3 allows Forms[0] to Forms[2]. Cursors[Index] is the exception: it can be
    // written, has no count and is keyed by cursor number, not by position. Cursor, without the s,
    // is the cursor now in force.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "ActiveControl r · ActiveCustomForm r · ActiveForm r · CustomFormCount r · CustomForms[Index] r · "
            "Cursor rw · Cursors[Index] rw · DataModules[Index] r · DataModuleCount r · MonitorCount r · "
            "Monitors[Index] r · DesktopHeight r · DesktopLeft r · DesktopTop r · DesktopWidth r · "
            "HintFont rw · IconFont rw · MenuFont rw · Fonts r · FormCount r · Forms[Index] r · Imes r · "
            "DefaultIme r · DefaultKbLayout r · Height r · PixelsPerInch r · Width r",
        .Methods = "DisableAlign() · EnableAlign() · Realign() · ResetFonts()",
        .Events = "OnActiveControlChange(Sender) · OnActiveFormChange(Sender)",
    };
    static void Members(TzelMembers<TScreenClassInfo, TScreen>& m);
};

// Some state can be read as a property but is changed by a method: Terminated is read only and
// follows from Terminate(), and MainForm is read only and is set by the first form made with
// CreateForm. Run() holds its caller until the message loop ends.
class TApplicationClassInfo : public TzelAdapter<TApplicationClassInfo, TApplication, TComponentClassInfo> {
    ZEL_CLASS(TApplicationClassInfo, TComponentClassInfo)
public:
    // UpdateFormatSettings and UpdateMetricSettings are properties in spite of the verb in their
    // names. CreateForm has no arrow because the new form comes back through Reference, a variable
    // of the caller. In the events, Handled, Done and CanShow likewise carry the handler's answer
    // back.
    static constexpr TzelCompact Descriptors{
        .Properties =
            "Active r · AllowTesting rw · CurrentHelpFile r · DialogHandle rw · ExeName r · Handle rw · "
            "HelpFile rw · Hint rw · HintColor rw · HintHidePause rw · HintPause rw · HintShortCuts rw · "
            "HintShortPause rw · Icon rw · MainForm r · BiDiMode rw · BiDiKeyboard rw · NonBiDiKeyboard rw · "
            "ShowHint rw · ShowMainForm rw · Terminated r · Title rw · UpdateFormatSettings rw · "
            "UpdateMetricSettings rw",
        .Methods =
            "ActivateHint(CursorPos) · BringToFront() · ControlDestroyed(Control) · CancelHint() · "
            "CreateForm(InstanceClass,Reference) · CreateHandle() · ExecuteAction(Action)→ · "
            "HandleException(Sender) · HandleMessage() · HelpCommand(Command,Data)→ · HelpContext(Context)→ · "
            "HelpJump(JumpID)→ · HideHint() · HintMouseMessage(Control,Message) · Initialize() · "
            "IsRightToLeft()→ · MessageBox(Text,Caption,Flags)→ · Minimize() · NormalizeAllTopMosts() · "
            "NormalizeTopMosts() · ProcessMessages() · Restore() · RestoreTopMosts() · Run() · "
            "ShowException(E) · Terminate() · UpdateAction(Action)→ · UseRightToLeftAlignment()→ · "
            "UseRightToLeftReading()→ · UseRightToLeftScrollBar()→",
        .Events =
            "OnActionExecute(Action,Handled) · OnActionUpdate(Action,Handled) · OnActivate(Sender) · "
            "OnDeactivate(Sender) · OnException(Sender,E) · OnIdle(Sender,Done) · "
            "OnHelp(Command,Data,CallHelp) · OnHint(Sender) · OnMessage(Msg,Handled) · OnMinimize(Sender) · "
            "OnRestore(Sender) · OnShowHint(HintStr,CanShow,HintInfo) · OnShortCut(Msg,Handled)",
    };
    static void Members(TzelMembers<TApplicationClassInfo, TApplication>& m);
};
// The start and end hooks are ordinary functions, so including this header runs nothing by itself;
// whoever starts the program has to call them.
void zelforms_Initialization();
void zelforms_Finalization();
