// The Forms unit: top-level windows that hold controls (forms), and the ways they open, become
// active and close. A form is a TWinControl whose window is a top-level window with a caption
// bar drawn by the window system; its life is told through OnCreate, OnShow, OnActivate,
// OnDeactivate, OnHide, OnCloseQuery, OnClose and OnDestroy.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/controls.h"

class TCustomForm;
class TForm;
class TMainMenu;

// ---------------------------------------------------------------------------------------------
// Enumerations

// The answer a modal form gives: 0 keeps it open, anything else ends its ShowModal.
using TModalResult = Integer;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                              mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

ZEL_ENUM(TCloseAction, Byte, caNone, caHide, caFree, caMinimize)
ZEL_ENUM(TFormBorderStyle, Byte, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
ZEL_ENUM(TPosition, Byte, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
         poDesktopCenter, poMainFormCenter, poOwnerFormCenter)
ZEL_ENUM(TWindowState, Byte, wsNormal, wsMinimized, wsMaximized)
ZEL_ENUM(TBorderIcon, Byte, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon, Byte>;
ZEL_ENUM(TFormStyle, Byte, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
ZEL_ENUM(TFormStateItem, Byte, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated)
using TFormState = TSet<TFormStateItem, Byte>;
ZEL_ENUM(TDefaultMonitor, Byte, dmDesktop, dmPrimary, dmMainForm, dmActiveForm)
ZEL_ENUM(TPrintScale, Byte, poNone, poProportional, poPrintToFit)
ZEL_ENUM(TTileMode, Byte, tbHorizontal, tbVertical)
ZEL_ENUM(TActiveFormBorderStyle, Byte, afbNone, afbSingle, afbSunken, afbRaised)
ZEL_ENUM(TScrollBarKind, Byte, sbHorizontal, sbVertical)
ZEL_ENUM(TScrollBarStyle, Byte, ssRegular, ssFlat, ssHotTrack)
using TScrollBarInc = SmallInt;  // 1 .. 32767
// A scroll box's frame: bsNone or bsSingle of the form border styles.
using TBorderStyle = TFormBorderStyle;

// Handles of monitors and keyboard layouts: numbers, never addresses.
using HMONITOR = THandle;
using HKL = THandle;

using TCloseEvent = TClosure<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TClosure<void(TObject* Sender, bool& CanClose)>;
// Gives whether help was handled; CallHelp false keeps the help system out.
using THelpEvent = TClosure<bool(Word Command, Integer Data, bool& CallHelp)>;
using TShortCutEvent = TClosure<void(TWMKey& Msg, bool& Handled)>;

class TMenuItem;
class TMonitor;
class TCustomDockForm;

// What a form's designer answers: the form in the designer hears of its changes through it.
class IDesignerHook : public virtual IUnknown {
public:
    ZEL_INTERFACE("{6B0C1A52-7E94-4D3B-A1C8-2F5D9E0B7A41}");
    // True when the designer takes the message for Sender (a design-time click or key).
    virtual bool IsDesignMsg(TControl* Sender, TMessage& Message) = 0;
    virtual void Modified() = 0;
};

// The embedding object of a form that lives inside another application's document.
class IOleForm : public virtual IUnknown {
public:
    ZEL_INTERFACE("{6B0C1A52-7E94-4D3B-A1C8-2F5D9E0B7A42}");
    virtual void OnDestroy() = 0;
    virtual void OnResize() = 0;
};

// ---------------------------------------------------------------------------------------------
// TControlScrollBar: one scroll bar of a scrolling control, in the window system's frame.
// Range is the extent of the contents along the bar; the bar shows when Range exceeds the
// control's client size (and Visible), and Position is how far the contents are scrolled.

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
    ZEL_CLASS(TControlScrollBar, TPersistent)
public:
    TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);
    static void Publish(TClassBuilder<TControlScrollBar>& c);
    void Assign(TPersistent* Source) override;

    void ChangeBiDiPosition();
    // True when the bar shows: visible and the range beyond the client size.
    bool IsScrollBarVisible() const;

    TScrollBarKind GetKind() const noexcept { return FKind; }
    // The position the window system's bar has now (0 while the bar is not shown).
    Integer GetScrollPos() const;
    Integer GetButtonSize() const noexcept { return FButtonSize; }
    void SetButtonSize(Integer Value);
    TColor GetColor() const noexcept { return FColor; }
    void SetColor(TColor Value);
    TScrollBarInc GetIncrement() const noexcept { return FIncrement; }
    // 1 .. 32767, else ERangeError and nothing changes.
    void SetIncrement(TScrollBarInc Value);
    Integer GetMargin() const noexcept { return FMargin; }
    void SetMargin(Integer Value);
    bool GetParentColor() const noexcept { return FParentColor; }
    void SetParentColor(bool Value);
    Integer GetPosition() const noexcept { return FPosition; }
    // Kept within 0 .. Range - client size; the contents scroll by the change.
    void SetPosition(Integer Value);
    Integer GetRange() const noexcept { return FRange; }
    // Not negative (ERangeError); setting it by hand turns the control's AutoScroll off.
    void SetRange(Integer Value);
    bool GetSmooth() const noexcept { return FSmooth; }
    void SetSmooth(bool Value);
    Integer GetSize() const noexcept { return FSize; }
    void SetSize(Integer Value);
    TScrollBarStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TScrollBarStyle Value);
    Integer GetThumbSize() const noexcept { return FThumbSize; }
    void SetThumbSize(Integer Value);
    // Tracking: the contents follow the box while it is dragged, not only when it is let go.
    bool GetTracking() const noexcept { return FTracking; }
    void SetTracking(bool Value) noexcept { FTracking = Value; }
    bool GetVisible() const noexcept { return FVisible; }
    void SetVisible(bool Value);

    bool IsIncrementStored() const { return !FSmooth; }
    bool IsRangeStored() const;

protected:
    TPersistent* GetOwner() override;

private:
    friend class TScrollingWinControl;
    // The control's client extent along the bar, as if neither bar showed.
    Integer ControlSize(bool ControlSB, bool AssumeSB) const;
    Integer MaxPosition() const;
    void CalcAutoRange();  // the range the children need, when AutoScroll
    void SetAutoRange(Integer Value);
    void Update(bool ControlSB, bool AssumeSB);
    void ScrollMessage(TMessage& Message);
    // Sets the position without asking the window system's bar (which already has it).
    void MoveTo(Integer Value);

    TScrollingWinControl* FControl;
    TScrollBarKind FKind;
    Integer FPosition = 0;
    Integer FRange = 0;
    Integer FCalcRange = 0;
    Integer FButtonSize = 0;
    Integer FMargin = 0;
    Integer FSize = 0;
    Integer FThumbSize = 0;
    Integer FPageIncrement = 80;
    TScrollBarInc FIncrement = 8;
    TColor FColor = clBtnHighlight;
    TScrollBarStyle FStyle = ssRegular;
    bool FParentColor = true;
    bool FSmooth = false;
    bool FTracking = false;
    bool FVisible = true;
    bool FUpdateNeeded = true;
};

// ---------------------------------------------------------------------------------------------
// TScrollingWinControl: a windowed control whose contents may be larger than it. With AutoScroll
// the bars' ranges follow the children's extent; the bars scroll the children.

class TScrollingWinControl : public TWinControl {
    ZEL_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent* AOwner);
    ~TScrollingWinControl() override;
    static void Publish(TClassBuilder<TScrollingWinControl>& c);

    void DisableAutoRange();
    void EnableAutoRange();
    // Scrolls so the whole of AControl (a descendant) shows, or as much as fits from its top
    // left; a control that does not lie inside this one raises EInvalidOperation.
    void ScrollInView(TControl* AControl);
    // ScrollInView when AutoScroll is on (the focus moved to AControl), else nothing.
    virtual void AutoScrollInView(TControl* AControl);

    TControlScrollBar* GetHorzScrollBar() const noexcept { return FHorzScrollBar; }
    void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
    TControlScrollBar* GetVertScrollBar() const noexcept { return FVertScrollBar; }
    void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }

    // Protected in the library's sense.
    bool GetAutoScroll() const noexcept { return FAutoScroll; }
    void SetAutoScroll(bool Value);
    // The bars' ranges and the window system's bars, again (after a change of the contents).
    void UpdateScrollBars();

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void AdjustClientRect(TRect& Rect) override;
    void CreateWnd() override;
    void Loaded() override;
    bool AutoScrollEnabled() const;
    void WMHScroll(TMessage& Message);
    void WMVScroll(TMessage& Message);
    void WMSize(TMessage& Message);
    // A child came or went: the ranges follow.
    void CMControlListChange(TMessage& Message);
    // A child moved, resized, showed or hid (Controls' notice to the parent, whatever its Align):
    // the ranges follow, except during an alignment, which updates them once at its end.
    void ControlBoundsChanged(TControl* Child) override;

    friend class TControlScrollBar;
    TControlScrollBar* FHorzScrollBar;
    TControlScrollBar* FVertScrollBar;
    Integer FAutoRangeCount = 0;
    std::uintptr_t FLeavingControl = 0;  // the address of a child being removed, left out of the ranges
    bool FAutoScroll = false;
    bool FUpdatingScrollBars = false;
};

// ---------------------------------------------------------------------------------------------
// TScrollBox: a scrolling control to put controls in, framed by BorderStyle.

class TScrollBox : public TScrollingWinControl {
    ZEL_CLASS(TScrollBox, TScrollingWinControl)
public:
    explicit TScrollBox(TComponent* AOwner);
    static void Publish(TClassBuilder<TScrollBox>& c);
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    // bsNone or bsSingle; other styles raise EInvalidOperation.
    void SetBorderStyle(TBorderStyle Value);

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    TBorderStyle FBorderStyle = bsSingle;
};

// ---------------------------------------------------------------------------------------------
// Frames: a reusable group of controls designed once and placed inside forms. A frame class
// is registered by name like a form's; in a form file a frame is a child with its own children.

class TCustomFrame : public TScrollingWinControl {
    ZEL_CLASS(TCustomFrame, TScrollingWinControl)
public:
    // A frame owned by another component (the form it is placed on) is inline: written with its
    // own children, compared with what its class makes.
    explicit TCustomFrame(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomFrame>& c);

protected:
    // A frame owns the components read into it, so two frames of a class on one form keep apart.
    TComponent* GetChildOwner() override;
};

class TFrame : public TCustomFrame {
    ZEL_CLASS(TFrame, TCustomFrame)
public:
    explicit TFrame(TComponent* AOwner);
    static void Publish(TClassBuilder<TFrame>& c);
};

// ---------------------------------------------------------------------------------------------
// TCustomForm

class TCustomForm : public TScrollingWinControl {
    ZEL_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    // A form made without its form file (the same here: forms load their files through the reader).
    TCustomForm(TComponent* AOwner, Integer Dummy);
    ~TCustomForm() override;
    static void Publish(TClassBuilder<TCustomForm>& c);
    // OnCreate once the whole form is made; OnDestroy while it still is whole.
    void AfterConstruction() override;
    void BeforeDestruction() override;
    // A form file made at other pixels per inch than the screen's is scaled to the screen's
    // (when Scaled) once it is read.
    void ReadState(TReader* Reader) override;

    // Shows the form and makes it active (Visible := True, then to the front).
    void Show() override;
    void Hide() override;
    // Asks OnCloseQuery, then OnClose with the action that follows (hide, free, minimise, none).
    void Close();
    bool CloseQuery();
    // Frees the form once the messages now waiting have been handled: safe from its own handlers.
    void Release();
    // Shows the form modally: a nested message loop until ModalResult is set; gives ModalResult.
    TModalResult ShowModal();

    bool GetActive() const noexcept { return FActive; }
    TWinControl* GetActiveControl() const noexcept { return FActiveControl; }
    void SetActiveControl(TWinControl* Value);
    // The control that now has the focus, as the screen saw it (no focusing).
    void FocusChanged(TWinControl* Control) noexcept { FActiveControl = Control; }
    TFormBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    bool GetKeyPreview() const noexcept { return FKeyPreview; }
    void SetKeyPreview(bool Value) noexcept { FKeyPreview = Value; }
    // A key message bound for a control on a form with KeyPreview goes to the form's key events
    // first; true when they swallowed it (the key set to 0), so it goes no further.
    static bool PreviewKey(TMsg& Msg);
    TMainMenu* GetMenu() const noexcept { return FMenu; }
    void SetMenu(TMainMenu* Value);
    TModalResult GetModalResult() const noexcept { return FModalResult; }
    void SetModalResult(TModalResult Value) noexcept { FModalResult = Value; }
    TPosition GetPosition() const noexcept { return FPosition; }
    void SetPosition(TPosition Value);
    TWindowState GetWindowState() const noexcept { return FWindowState; }
    // wsMaximized fills the screen, wsMinimized hides the window, wsNormal puts the bounds back.
    void SetWindowState(TWindowState Value);
    // The client area: inside the frame of the form's border style and below its menu bar, the
    // same with or without a window (without one, from the frame the window will have).
    TRect GetClientRect() override;
    // The form grows or shrinks by its frame so that its client area has this size. Read from a
    // form file, the size applies again once the file is read, when the menu is known.
    void SetClientWidth(Integer Value);
    void SetClientHeight(Integer Value);
    TBorderIcons GetBorderIcons() const noexcept { return FBorderIcons; }
    // The caption's boxes: close (biSystemMenu), minimise, maximise, help.
    void SetBorderIcons(TBorderIcons Value);
    TFormStyle GetFormStyle() const noexcept { return FFormStyle; }
    // fsStayOnTop keeps the form above the normal ones; the MDI styles raise EInvalidOperation.
    void SetFormStyle(TFormStyle Value);
    TDefaultMonitor GetDefaultMonitor() const noexcept { return FDefaultMonitor; }
    void SetDefaultMonitor(TDefaultMonitor Value) noexcept { FDefaultMonitor = Value; }
    // The monitor the form lies on (the first that holds its centre).
    TMonitor* GetMonitor();
    TIcon* GetIcon() const noexcept { return FIcon; }
    void SetIcon(TIcon* Value);
    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    TFormState GetFormState() const noexcept { return FFormState; }
    const String& GetHelpFile() const noexcept { return FHelpFile; }
    void SetHelpFile(const String& Value) { FHelpFile = Value; }
    TWinControl* GetActiveOleControl() const noexcept { return FActiveOleControl; }
    void SetActiveOleControl(TWinControl* Value);
    IDesignerHook* GetDesigner() const noexcept { return FDesigner.Get(); }
    void SetDesigner(IDesignerHook* Value) { FDesigner = TInterfacePtr<IDesignerHook>(Value); }
    bool GetDropTarget() const noexcept { return FDropTarget; }
    void SetDropTarget(bool Value) noexcept { FDropTarget = Value; }
    IOleForm* GetOleFormObject() const noexcept { return FOleFormObject.Get(); }
    // Holds the new object (a counted reference) and lets the old one go.
    void SetOleFormObject(IOleForm* Value) { FOleFormObject = TInterfacePtr<IOleForm>(Value); }

    // Gives the focus to Control (a control of this form) and makes the form active when shown.
    void FocusControl(TWinControl* Control);
    // Control goes away or loses the focus: the active control becomes its parent (Removing) or
    // nothing.
    void DefocusControl(TWinControl* Control, bool Removing);
    // The control that takes the focus, as the form sees it; false when it may not.
    bool SetFocusedControl(TWinControl* Control);
    // A new bitmap of the client area's pixels, owned by the caller.
    TBitmap* GetFormImage();
    // OnShortCut, then the main menu; true when the key was taken.
    virtual bool IsShortCut(TWMKey& Message);
    // There is no printer: prints nothing.
    void Print();
    void SendCancelMode(TControl* Sender);
    // A child's key message the form wants for itself (CM_CHILDKEY); false by default.
    bool WantChildKey(TControl* Child, TMessage& Message);

    // Protected in the library's sense; the MDI members answer for a form without MDI children.
    TForm* GetActiveMDIChild() const noexcept { return nullptr; }
    HWND GetClientHandle() const noexcept { return 0; }
    Integer GetMDIChildCount() const noexcept { return 0; }
    // There are no MDI children: every index raises EListError.
    TForm* GetMDIChildren(Integer I) const;
    TTileMode GetTileMode() const noexcept { return FTileMode; }
    void SetTileMode(TTileMode Value) noexcept { FTileMode = Value; }
    TMenuItem* GetWindowMenu() const noexcept { return FWindowMenu; }
    void SetWindowMenu(TMenuItem* Value);
    TMenuItem* GetObjectMenuItem() const noexcept { return FObjectMenuItem; }
    void SetObjectMenuItem(TMenuItem* Value);
    bool GetOldCreateOrder() const noexcept { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) noexcept { FOldCreateOrder = Value; }
    Integer GetPixelsPerInch() const noexcept { return FPixelsPerInch; }
    // Positive; the form scales to the screen's when it loads with Scaled.
    void SetPixelsPerInch(Integer Value);
    TPrintScale GetPrintScale() const noexcept { return FPrintScale; }
    void SetPrintScale(TPrintScale Value) noexcept { FPrintScale = Value; }
    bool GetScaled() const noexcept { return FScaled; }
    void SetScaled(bool Value) noexcept { FScaled = Value; }

    TNotifyEvent GetOnActivate() const { return FOnActivate; }
    void SetOnActivate(TNotifyEvent Value) { FOnActivate = Value; }
    TCloseEvent GetOnClose() const { return FOnClose; }
    void SetOnClose(TCloseEvent Value) { FOnClose = Value; }
    TCloseQueryEvent GetOnCloseQuery() const { return FOnCloseQuery; }
    void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = Value; }
    TNotifyEvent GetOnCreate() const { return FOnCreate; }
    void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
    TNotifyEvent GetOnDeactivate() const { return FOnDeactivate; }
    void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = Value; }
    TNotifyEvent GetOnDestroy() const { return FOnDestroy; }
    void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }
    TNotifyEvent GetOnHide() const { return FOnHide; }
    void SetOnHide(TNotifyEvent Value) { FOnHide = Value; }
    TNotifyEvent GetOnShow() const { return FOnShow; }
    void SetOnShow(TNotifyEvent Value) { FOnShow = Value; }
    THelpEvent GetOnHelp() const { return FOnHelp; }
    void SetOnHelp(THelpEvent Value) { FOnHelp = Value; }
    TNotifyEvent GetOnPaint() const { return FOnPaint; }
    void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }
    TShortCutEvent GetOnShortCut() const { return FOnShortCut; }
    void SetOnShortCut(TShortCutEvent Value) { FOnShortCut = Value; }

    using TControl::GetCaption;
    using TControl::SetCaption;
    using TControl::GetColor;
    using TControl::SetColor;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The menu bar's share of the messages (presses on it, commands, Alt+letter) and KeyPreview.
    void WndProc(TMessage& Message) override;
    void WMPaint(TMessage& Message);
    void WMActivate(TMessage& Message);
    void WMClose(TMessage& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMRelease(TMessage& Message);
    // A dialog key no control wanted: Tab and the arrows move the focus, else the controls may
    // take it (Enter for the default button, Escape for the cancel one).
    void CMDialogKey(TMessage& Message);
    void WMSysCommand(TMessage& Message);
    void WMNCHitTest(TMessage& Message);
    void WMNCLButtonUp(TMessage& Message);
    // OnPaint on the form's canvas, after the background.
    void PaintWindow(HDC DC) override;
    void Paint() override;
    // How far the client area lies inside each side of the form: the window's frame (of the
    // window, or of the style it will have) and the menu bar.
    TRect ClientFrame();
    // The window's top-level style from BorderStyle, BorderIcons and FormStyle.
    void ApplyWindowStyle();
    void ApplyWindowState();
    void PlaceByPosition();

    TWinControl* FActiveControl = nullptr;
    TWinControl* FActiveOleControl = nullptr;
    TMenuItem* FWindowMenu = nullptr;
    TMenuItem* FObjectMenuItem = nullptr;
    TIcon* FIcon;
    TCanvas* FCanvas;
    TInterfacePtr<IDesignerHook> FDesigner;
    TInterfacePtr<IOleForm> FOleFormObject;
    String FHelpFile;
    TRect FRestoredBounds;  // the bounds before maximising
    TSize FReadClientSize{-1, -1};  // ClientWidth and ClientHeight read from the form file, -1 for none
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormStyle FFormStyle = fsNormal;
    TFormState FFormState;
    TDefaultMonitor FDefaultMonitor = dmActiveForm;
    TPrintScale FPrintScale = poProportional;
    TTileMode FTileMode = tbHorizontal;
    Integer FPixelsPerInch;
    bool FScaled = true;
    bool FOldCreateOrder = false;
    bool FDropTarget = false;
    THelpEvent FOnHelp;
    TNotifyEvent FOnPaint;
    TShortCutEvent FOnShortCut;
    TMainMenu* FMenu = nullptr;
    TModalResult FModalResult = mrNone;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poScreenCenter;
    TWindowState FWindowState = wsNormal;
    bool FActive = false;
    bool FKeyPreview = false;
    bool FModal = false;  // inside ShowModal: closing ends the modal loop
    TNotifyEvent FOnActivate, FOnCreate, FOnDeactivate, FOnDestroy, FOnHide, FOnShow;
    TCloseEvent FOnClose;
    TCloseQueryEvent FOnCloseQuery;
};

class TForm : public TCustomForm {
    ZEL_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner);
    TForm(TComponent* AOwner, Integer Dummy);
    static void Publish(TClassBuilder<TForm>& c);
    // The MDI arrangements: a form without MDI children has nothing to arrange.
    void ArrangeIcons() {}
    void Cascade() {}
    void Tile() {}
    void Next() {}
    void Previous() {}
};

// A form embedded as a control of another application's document.
class TCustomActiveForm : public TCustomForm {
    ZEL_CLASS(TCustomActiveForm, TCustomForm)
public:
    explicit TCustomActiveForm(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomActiveForm>& c);
    TActiveFormBorderStyle GetAxBorderStyle() const noexcept { return FAxBorderStyle; }
    void SetAxBorderStyle(TActiveFormBorderStyle Value);

protected:
    // The frame of AxBorderStyle: a line, a sunken edge, a raised frame, or none.
    void CreateParams(TCreateParams& Params) override;

private:
    TActiveFormBorderStyle FAxBorderStyle = afbNone;
};

// The floating dock site a control floats out into (DefaultDockFormClass): a tool window that
// stays on top, holds what is docked into it and hides once the last docked control has left.
class TCustomDockForm : public TCustomForm {
    ZEL_CLASS(TCustomDockForm, TCustomForm)
public:
    explicit TCustomDockForm(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomDockForm>& c);

    // A control docked in: the form takes its caption and shows when the control does.
    void DockDrop(TDragDockObject* Source, Integer X, Integer Y) override;

protected:
    bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;
    void CMControlListChange(TMessage& Message);
};

// ---------------------------------------------------------------------------------------------
// TDataModule: a non-visual root that holds components, made and freed like a form.

class TDataModule : public TComponent {
    ZEL_CLASS(TDataModule, TComponent)
public:
    explicit TDataModule(TComponent* AOwner);
    TDataModule(TComponent* AOwner, Integer Dummy);
    ~TDataModule() override;
    static void Publish(TClassBuilder<TDataModule>& c);
    // OnCreate once the whole module is made (through its class); OnDestroy while it is whole.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    TNotifyEvent GetOnCreate() const { return FOnCreate; }
    void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
    TNotifyEvent GetOnDestroy() const { return FOnDestroy; }
    void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }
    // Where the designer shows the module, and how large.
    TPoint GetDesignOffset() const noexcept { return FDesignOffset; }
    void SetDesignOffset(TPoint Value) noexcept { FDesignOffset = Value; }
    TPoint GetDesignSize() const noexcept { return FDesignSize; }
    void SetDesignSize(TPoint Value) noexcept { FDesignSize = Value; }
    bool GetOldCreateOrder() const noexcept { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) noexcept { FOldCreateOrder = Value; }

protected:
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
    TNotifyEvent FOnCreate, FOnDestroy;
    TPoint FDesignOffset;
    TPoint FDesignSize;
    bool FOldCreateOrder = false;
};

// ---------------------------------------------------------------------------------------------
// TMonitor: one display of the screen.

class TMonitor : public TObject {
    ZEL_CLASS(TMonitor, TObject)
public:
    TMonitor(HMONITOR AHandle, Integer AMonitorNum, const TRect& ABounds);
    HMONITOR GetHandle() const noexcept { return FHandle; }
    Integer GetMonitorNum() const noexcept { return FMonitorNum; }
    Integer GetLeft() const noexcept { return FBounds.Left; }
    Integer GetTop() const noexcept { return FBounds.Top; }
    Integer GetWidth() const noexcept { return FBounds.Width(); }
    Integer GetHeight() const noexcept { return FBounds.Height(); }
    TRect GetBoundsRect() const noexcept { return FBounds; }
    TRect GetWorkareaRect() const noexcept { return FBounds; }
    bool GetPrimary() const noexcept { return FMonitorNum == 0; }

private:
    friend class TScreen;
    HMONITOR FHandle;
    Integer FMonitorNum;
    TRect FBounds;
};

// ---------------------------------------------------------------------------------------------
// TApplication: the forms of a program and its message loop.

using TExceptionEvent = TClosure<void(TObject* Sender, Exception* E)>;
using TIdleEvent = TClosure<void(TObject* Sender, bool& Done)>;
using TMessageEvent = TClosure<void(TMsg& Msg, bool& Handled)>;

using TShowHintEvent = TClosure<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// Message box flags (the buttons in the low bits) and the answers.
inline constexpr Integer MB_OK = 0x0000, MB_OKCANCEL = 0x0001, MB_ABORTRETRYIGNORE = 0x0002,
                         MB_YESNOCANCEL = 0x0003, MB_YESNO = 0x0004, MB_RETRYCANCEL = 0x0005,
                         MB_ICONHAND = 0x0010, MB_ICONQUESTION = 0x0020, MB_ICONEXCLAMATION = 0x0030,
                         MB_ICONASTERISK = 0x0040, MB_DEFBUTTON1 = 0x0000, MB_DEFBUTTON2 = 0x0100,
                         MB_DEFBUTTON3 = 0x0200;
inline constexpr Integer IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

class TApplication : public TComponent {
    ZEL_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Installs what the lower units ask of the application: the action hooks, the hint manager and
    // the hook that asks ShowHint and OnShowHint before a hint shows.
    void Initialize();
    // A new form or data module of FormClass (else EInvalidCast), owned by the application; the
    // first form becomes the main form.
    TComponent* CreateForm(TClass FormClass);
    // The same, the new form (or module) also written to Reference.
    void CreateForm(TClass InstanceClass, TComponent*& Reference);
    template <class F>
    F* CreateForm() {
        return static_cast<F*>(CreateForm(F::StaticClass()));
    }
    // Shows the main form and handles messages until it closes or Terminate is called. Raises,
    // naming the main form, when the input source has no input left.
    void Run();
    // Handles one message, waiting for one (through the input source) after the idle work when
    // none is there.
    void HandleMessage();
    // Handles every message waiting, without waiting for more.
    void ProcessMessages();
    // The idle work HandleMessage does before it waits (OnIdle, the actions' Update), for a host
    // that pumps with ProcessMessages.
    void DoIdle();
    // The exception being handled goes to OnException, else to ShowException; EAbort is silent.
    void HandleException(TObject* Sender);
    // The library's error box: a modal form with the message and OK while a form shows (the
    // input source answers it), else the message on stderr.
    void ShowException(Exception* E);
    void Terminate();
    bool GetTerminated() const noexcept { return FTerminated; }
    // A modal box with Text, Caption (else the title) and the buttons of Flags (MB_*); gives the
    // button's answer (IDOK …). Raises, naming the box, when the input source has no input left.
    Integer MessageBox(const char* Text, const char* Caption, Integer Flags = MB_OK);

    // Hints: shown for the control under a screen point, cancelled, hidden.
    void ActivateHint(TPoint CursorPos);
    void CancelHint();
    void HideHint();
    // The mouse message Message reached Control: the hint follows it.
    void HintMouseMessage(TControl* Control, TMessage& Message);
    // A control goes: the application forgets it (the hint control, the main form).
    void ControlDestroyed(TControl* Control);
    void BringToFront();
    // The application has no window of its own here (Handle is 0 unless assigned): nothing to make.
    void CreateHandle();
    // Minimises every form (the main form's taskbar entry, without a taskbar); Restore brings them back.
    void Minimize();
    void Restore();
    // Stay-on-top forms go below the others for a while (under a modal box) and come back.
    void NormalizeTopMosts();
    void NormalizeAllTopMosts();
    void RestoreTopMosts();
    // OnHelp, else nothing: there is no help system. Give whether help was handled.
    bool HelpCommand(Integer Command, Integer Data);
    bool HelpContext(THelpContext Context);
    bool HelpJump(const String& JumpID);
    bool IsRightToLeft() const noexcept { return FBiDiMode != bdLeftToRight; }
    bool UseRightToLeftAlignment() const noexcept { return FBiDiMode == bdRightToLeft; }
    bool UseRightToLeftReading() const noexcept { return FBiDiMode != bdLeftToRight; }
    bool UseRightToLeftScrollBar() const noexcept {
        return FBiDiMode != bdLeftToRight && FBiDiMode != bdRightToLeftNoAlign;
    }

    // True while one of the application's forms is the active window.
    bool GetActive() const;
    bool GetAllowTesting() const noexcept { return FAllowTesting; }
    void SetAllowTesting(bool Value) noexcept { FAllowTesting = Value; }
    const String& GetCurrentHelpFile() const noexcept;
    HWND GetDialogHandle() const noexcept { return FDialogHandle; }
    void SetDialogHandle(HWND Value) noexcept { FDialogHandle = Value; }
    const String& GetExeName() const noexcept { return FExeName; }
    HWND GetHandle() const noexcept { return FHandle; }
    // 0 or a live window.
    void SetHandle(HWND Value);
    const String& GetHelpFile() const noexcept { return FHelpFile; }
    void SetHelpFile(const String& Value) { FHelpFile = Value; }
    // The hint of the control under the mouse; setting it fires OnHint.
    const String& GetHint() const noexcept { return FHint; }
    void SetHint(const String& Value);
    TColor GetHintColor() const noexcept { return FHintColor; }
    void SetHintColor(TColor Value) noexcept { FHintColor = Value; }
    Integer GetHintHidePause() const noexcept;
    void SetHintHidePause(Integer Value);
    Integer GetHintPause() const noexcept;
    void SetHintPause(Integer Value);
    bool GetHintShortCuts() const noexcept { return FHintShortCuts; }
    void SetHintShortCuts(bool Value) noexcept { FHintShortCuts = Value; }
    Integer GetHintShortPause() const noexcept { return FHintShortPause; }
    void SetHintShortPause(Integer Value) noexcept { FHintShortPause = Value; }
    TIcon* GetIcon() const noexcept { return FIcon; }
    void SetIcon(TIcon* Value);
    TBiDiMode GetBiDiMode() const noexcept { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value) noexcept { FBiDiMode = Value; }
    const String& GetBiDiKeyboard() const noexcept { return FBiDiKeyboard; }
    void SetBiDiKeyboard(const String& Value) { FBiDiKeyboard = Value; }
    const String& GetNonBiDiKeyboard() const noexcept { return FNonBiDiKeyboard; }
    void SetNonBiDiKeyboard(const String& Value) { FNonBiDiKeyboard = Value; }
    bool GetShowHint() const noexcept { return FShowHint; }
    void SetShowHint(bool Value) noexcept { FShowHint = Value; }
    bool GetShowMainForm() const noexcept { return FShowMainForm; }
    void SetShowMainForm(bool Value) noexcept { FShowMainForm = Value; }
    bool GetUpdateFormatSettings() const noexcept { return FUpdateFormatSettings; }
    void SetUpdateFormatSettings(bool Value) noexcept { FUpdateFormatSettings = Value; }
    bool GetUpdateMetricSettings() const noexcept { return FUpdateMetricSettings; }
    void SetUpdateMetricSettings(bool Value) noexcept { FUpdateMetricSettings = Value; }

    TCustomForm* GetMainForm() const noexcept { return FMainForm; }
    const String& GetTitle() const noexcept { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    // The last text ShowException reported (the headless library has no message box of its own).
    const String& GetLastShownException() const noexcept { return FLastShownException; }
    THintManager* GetHintManager() const noexcept { return FHintManager; }

    TActionEvent GetOnActionExecute() const { return FOnActionExecute; }
    void SetOnActionExecute(TActionEvent Value) { FOnActionExecute = Value; }
    TActionEvent GetOnActionUpdate() const { return FOnActionUpdate; }
    void SetOnActionUpdate(TActionEvent Value) { FOnActionUpdate = Value; }
    TExceptionEvent GetOnException() const { return FOnException; }
    void SetOnException(TExceptionEvent Value) { FOnException = Value; }
    TIdleEvent GetOnIdle() const { return FOnIdle; }
    void SetOnIdle(TIdleEvent Value) { FOnIdle = Value; }
    TNotifyEvent GetOnActivate() const { return FOnActivate; }
    void SetOnActivate(TNotifyEvent Value) { FOnActivate = Value; }
    TNotifyEvent GetOnDeactivate() const { return FOnDeactivate; }
    void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = Value; }
    THelpEvent GetOnHelp() const { return FOnHelp; }
    void SetOnHelp(THelpEvent Value) { FOnHelp = Value; }
    TNotifyEvent GetOnHint() const { return FOnHint; }
    void SetOnHint(TNotifyEvent Value) { FOnHint = Value; }
    TMessageEvent GetOnMessage() const { return FOnMessage; }
    void SetOnMessage(TMessageEvent Value) { FOnMessage = Value; }
    TNotifyEvent GetOnMinimize() const { return FOnMinimize; }
    void SetOnMinimize(TNotifyEvent Value) { FOnMinimize = Value; }
    TNotifyEvent GetOnRestore() const { return FOnRestore; }
    void SetOnRestore(TNotifyEvent Value) { FOnRestore = Value; }
    TShowHintEvent GetOnShowHint() const { return FOnShowHint; }
    void SetOnShowHint(TShowHintEvent Value) { FOnShowHint = Value; }
    TShortCutEvent GetOnShortCut() const { return FOnShortCut; }
    void SetOnShortCut(TShortCutEvent Value) { FOnShortCut = Value; }

    // The active form changed (the screen tells): OnActivate/OnDeactivate when the application
    // as a whole gained or lost the activation.
    void ActiveFormChanged();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend bool ApplicationActionHook(TBasicAction* Action, bool Execute);
    // Reads and dispatches one message if one waits (Wait: asks the input source first); false
    // when none was there.
    bool ProcessMessage(bool Wait);
    void Idle();
    void UpdateActions();
    void HintFollowsMouse(const TMsg& Msg);

    TCustomForm* FMainForm = nullptr;
    THintManager* FHintManager = nullptr;
    String FTitle;
    String FLastShownException;
    bool FTerminated = false;
    bool FActive = false;
    bool FAllowTesting = true;
    bool FHintShortCuts = true;
    bool FShowHint = true;
    bool FShowMainForm = true;
    bool FUpdateFormatSettings = true;
    bool FUpdateMetricSettings = true;
    bool FMinimized = false;
    HWND FDialogHandle = 0;
    HWND FHandle = 0;
    String FExeName;
    String FHelpFile;
    String FHint;
    String FBiDiKeyboard, FNonBiDiKeyboard;
    TColor FHintColor = clInfoBk;
    Integer FHintShortPause = 50;
    Integer FHintPause = 500;       // kept for the hint manager Initialize makes
    Integer FHintHidePause = 2500;
    Integer FTopMostLevel = 0;
    std::vector<HWND> FTopMostList;  // the stay-on-top windows NormalizeTopMosts took down
    TBiDiMode FBiDiMode = bdLeftToRight;
    TIcon* FIcon;
    TActionEvent FOnActionExecute, FOnActionUpdate;
    TExceptionEvent FOnException;
    TIdleEvent FOnIdle;
    TNotifyEvent FOnActivate, FOnDeactivate, FOnHint, FOnMinimize, FOnRestore;
    THelpEvent FOnHelp;
    TMessageEvent FOnMessage;
    TShowHintEvent FOnShowHint;
    TShortCutEvent FOnShortCut;
};

// The program's application; made at start-up, replaceable (tests make their own).
extern TApplication* Application;

// The modal box MessageBox and ShowException show: the Dialogs unit installs it when it starts
// (Forms cannot name the standard controls). Gives the answer (IDOK …).
using TMessageBoxHook = Integer (*)(const String& Text, const String& Caption, Integer Flags);
inline TMessageBoxHook MessageBoxHook = nullptr;

// Where the application's hint goes when it has no OnHint: status bars that show hints (ComCtrls,
// above Forms) install it.
using TApplicationHintHook = void (*)(const String& Hint);
inline TApplicationHintHook ApplicationHintHook = nullptr;

// ---------------------------------------------------------------------------------------------
// TScreen: the forms that exist, which one is active and which control has the focus.

class TScreen : public TComponent {
    ZEL_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    Integer GetFormCount() const noexcept { return static_cast<Integer>(FForms.size()); }
    // Forms in the order they were made; Index out of range: EListError.
    TCustomForm* GetForms(Integer Index) const;
    Integer GetDataModuleCount() const noexcept { return static_cast<Integer>(FDataModules.size()); }
    TDataModule* GetDataModules(Integer Index) const;
    TCustomForm* GetActiveForm() const noexcept { return FActiveForm; }
    TWinControl* GetActiveControl() const noexcept { return FActiveControl; }
    // The cursor shown everywhere while it is not crDefault (an hourglass over a long task).
    TCursor GetCursor() const noexcept { return FCursor; }
    void SetCursor(TCursor Value);
    Integer GetWidth() const noexcept;
    Integer GetHeight() const noexcept;
    Integer GetPixelsPerInch() const noexcept { return ScreenPixelsPerInch; }
    // The custom forms: every TCustomForm, dock forms and active forms included (Forms: the same
    // list here, as every form is a custom form).
    Integer GetCustomFormCount() const noexcept { return GetFormCount(); }
    TCustomForm* GetCustomForms(Integer Index) const { return GetForms(Index); }
    TCustomForm* GetActiveCustomForm() const noexcept { return FActiveForm; }
    // The cursor handle of a cursor number: the one installed (the standard cursors are, from the
    // start, as the window system's handles: CursorHandle), else the default cursor's.
    HCURSOR GetCursors(Integer Index) const;
    // Installs Handle (a cursor of the drawing layer, or 0 to remove the number's own).
    void SetCursors(Integer Index, HCURSOR Handle);
    Integer GetMonitorCount() const noexcept { return 1; }
    // Index out of range: EListError.
    TMonitor* GetMonitors(Integer Index) const;
    // The monitor holding Point, else the nearest (the primary one).
    TMonitor* MonitorFromPoint(const TPoint& Point) const;
    Integer GetDesktopLeft() const noexcept { return 0; }
    Integer GetDesktopTop() const noexcept { return 0; }
    Integer GetDesktopWidth() const noexcept { return GetWidth(); }
    Integer GetDesktopHeight() const noexcept { return GetHeight(); }
    TFont* GetHintFont();
    void SetHintFont(TFont* Value);
    TFont* GetIconFont();
    void SetIconFont(TFont* Value);
    TFont* GetMenuFont();
    void SetMenuFont(TFont* Value);
    // The installed font faces, sorted.
    TStrings* GetFonts();
    // Input method editors: none are installed.
    TStrings* GetImes();
    const String& GetDefaultIme() const noexcept { return FDefaultIme; }
    HKL GetDefaultKbLayout() const noexcept { return FDefaultKbLayout; }
    // Alignment of the forms on the screen (a realignment asks each form to realign).
    void DisableAlign();
    void EnableAlign();
    void Realign();
    // The hint, icon and menu fonts back to the theme's.
    void ResetFonts();

    TNotifyEvent GetOnActiveControlChange() const { return FOnActiveControlChange; }
    void SetOnActiveControlChange(TNotifyEvent Value) { FOnActiveControlChange = Value; }
    TNotifyEvent GetOnActiveFormChange() const { return FOnActiveFormChange; }
    void SetOnActiveFormChange(TNotifyEvent Value) { FOnActiveFormChange = Value; }

    // The forms' part: they enter on creation and leave on destruction.
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void AddDataModule(TDataModule* DataModule);
    void RemoveDataModule(TDataModule* DataModule);
    // Follows the activation and the focus of the window system: the active form, the control
    // with the focus, and the active form's ActiveControl. Tells the events of what changed.
    void UpdateFocus();

private:
    std::vector<TCustomForm*> FForms;
    std::vector<TDataModule*> FDataModules;
    mutable TMonitor* FMonitor = nullptr;  // the one display, as large as the window system's screen
    std::unordered_map<Integer, HCURSOR> FCursors;
    TFont* FHintFont = nullptr;  // the fonts are made on first use, from the theme
    TFont* FIconFont = nullptr;
    TFont* FMenuFont = nullptr;
    TStrings* FFonts = nullptr;
    TStrings* FImes = nullptr;
    String FDefaultIme;
    HKL FDefaultKbLayout = 0x04090409;
    Integer FAlignLevel = 0;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
    TNotifyEvent FOnActiveControlChange, FOnActiveFormChange;
};

// The program's screen.
extern TScreen* Screen;

// The form a control lies on (its topmost parent, when that is a form); nil for none.
TCustomForm* GetParentForm(TControl* Control);

// The unit's start: its classes known to the reader by name (TForm, TFrame, TScrollBox,
// TCustomDockForm, TDataModule) and the dock form as DefaultDockFormClass; the end undoes both.
void FormsInitialization();
void FormsFinalization();
