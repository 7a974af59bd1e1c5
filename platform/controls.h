// The Controls unit: the bases of every visual class. A TControl has bounds, a parent, text, a
// colour and a font, and reacts to the mouse; a TWinControl has a window of the window system
// (made when first needed), children, focus and the keyboard; a TGraphicControl is painted by its
// parent; a TCustomControl paints its own window through a canvas. Besides: alignment and anchors,
// size constraints, action links, hints and the hint window, dragging and docking, and the mouse.
//
// Events are plain closure fields behind side-effect-free setters; nothing fires while a control
// is being destroyed (csDestroying), because whoever listened (an adapter) may be gone already.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/actnlist.h"
#include "platform/graphics.h"
#include "platform/imglist.h"
#include "platform/lists.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/shortcuts.h"
#include "platform/winsys.h"

class TControl;
class TWinControl;
class TDragObject;
class TDragImageList;
class TDragDockObject;
class TDockTree;
class THintWindow;

// ---------------------------------------------------------------------------------------------
// Enumerations and sets

ZEL_ENUM(TAlign, Byte, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
using TAlignSet = TSet<TAlign, Byte>;
ZEL_ENUM(TAlignment, Byte, taLeftJustify, taRightJustify, taCenter)
ZEL_ENUM(TAnchorKind, Byte, akLeft, akTop, akRight, akBottom)
using TAnchors = TSet<TAnchorKind, Byte>;
inline constexpr TAnchors AnchorAlign[] = {
    {akLeft, akTop}, {akLeft, akTop, akRight}, {akLeft, akRight, akBottom}, {akLeft, akTop, akBottom},
    {akRight, akTop, akBottom}, {akLeft, akTop, akRight, akBottom}, {akLeft, akTop}};

ZEL_ENUM(TControlStateItem, Byte, csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded,
         csFocusing, csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking)
using TControlState = TSet<TControlStateItem, Word>;
ZEL_ENUM(TControlStyleItem, Byte, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents,
         csFramed, csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible,
         csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents)
using TControlStyle = TSet<TControlStyleItem, Cardinal>;
ZEL_ENUM(TScalingFlag, Byte, sfLeft, sfTop, sfWidth, sfHeight, sfFont, sfDesignSize)
using TScalingFlags = TSet<TScalingFlag, Byte>;

ZEL_ENUM(TMouseButton, Byte, mbLeft, mbRight, mbMiddle)
ZEL_ENUM(TDragMode, Byte, dmManual, dmAutomatic)
ZEL_ENUM(TDragState, Byte, dsDragEnter, dsDragLeave, dsDragMove)
ZEL_ENUM(TDragKind, Byte, dkDrag, dkDock)
ZEL_ENUM(TDragMessage, Byte, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget)
ZEL_ENUM(TDockOrientation, Byte, doNoOrient, doHorizontal, doVertical)
ZEL_ENUM(TBevelCut, Byte, bvNone, bvLowered, bvRaised, bvSpace)
ZEL_ENUM(TBevelEdge, Byte, beLeft, beTop, beRight, beBottom)
using TBevelEdges = TSet<TBevelEdge, Byte>;
ZEL_ENUM(TBevelKind, Byte, bkNone, bkTile, bkSoft, bkFlat)
ZEL_ENUM(TImeMode, Byte, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
         imChinese, imSHanguel, imHanguel)

using TCursor = SmallInt;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                         crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                         crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                         crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                         crHandPoint = -21, crSizeAll = -22;
// The window system's cursor numbers (SetCursor, GetCursor) of the library's cursors: $00E00000
// and the cursor's 16 bits. A number of no cursor, and 0 (none set), give crDefault.
HCURSOR CursorHandle(TCursor Cursor) noexcept;
TCursor CursorOfHandle(HCURSOR Handle) noexcept;
// The cursor that overrides every control's over its client area while it is not crDefault:
// Screen.Cursor, which the Forms unit installs here (Controls lies below Forms). Whoever changes
// what it gives calls RefreshCursor.
inline TCursor (*ScreenCursorOverride)() = nullptr;
using TCaption = String;
using TTabOrder = SmallInt;
using TBorderWidth = Integer;
using TBevelWidth = Integer;
using TConstraintSize = Integer;
using TWinControlClass = TClass;
using TControlClass = TClass;
// DrawText's right-to-left reading flag, which the controls' bidirectional flags add.
inline constexpr Cardinal DT_RTLREADING = 0x20000;

// ---------------------------------------------------------------------------------------------
// Events

using TMouseEvent = TClosure<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = TClosure<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = TClosure<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TClosure<void(TObject* Sender, char& Key)>;
using TDragOverEvent =
    TClosure<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TClosure<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = TClosure<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TClosure<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TDockDropEvent = TClosure<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y)>;
using TDockOverEvent =
    TClosure<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TUnDockEvent = TClosure<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TStartDockEvent = TClosure<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TGetSiteInfoEvent = TClosure<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect,
                                        TPoint MousePos, bool& CanDock)>;
using TCanResizeEvent = TClosure<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent = TClosure<void(TObject* Sender, Integer& MinWidth, Integer& MinHeight,
                                              Integer& MaxWidth, Integer& MaxHeight)>;
using TContextPopupEvent = TClosure<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseWheelEvent =
    TClosure<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = TClosure<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TWndMethod = TClosure<void(TMessage& Message)>;

// The records of the library's drag and dock messages (CM_DRAG's LParam, CM_DOCKCLIENT's).
struct TDragRec {
    TPoint Pos;
    TDragObject* Source = nullptr;
    TObject* Target = nullptr;
    bool Docking = false;
};

// A reference to an object that becomes nil when the object is destroyed (a destroy watcher),
// for the references that can be written from outside (an adapter writes any live object).
template <class T>
class TWatchedRef {
public:
    TWatchedRef() = default;
    TWatchedRef(const TWatchedRef&) = delete;
    TWatchedRef& operator=(const TWatchedRef&) = delete;
    ~TWatchedRef() { Set(nullptr); }
    T* Get() const noexcept { return FObject; }
    void Set(T* Object) {
        if (Object == FObject) return;
        if (FObject) static_cast<TObject*>(FObject)->RemoveDestroyWatcher(Watcher());
        FObject = Object;
        if (Object) static_cast<TObject*>(Object)->AddDestroyWatcher(Watcher());
    }

private:
    TClosure<void(TObject*)> Watcher() { return TClosure<void(TObject*)>::template Bind<&TWatchedRef::Forget>(this); }
    void Forget(TObject*) { FObject = nullptr; }
    T* FObject = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Size constraints: 0 is no limit.

class TSizeConstraints : public TPersistent {
    ZEL_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* Control);
    void Assign(TPersistent* Source) override;
    static void Publish(TClassBuilder<TSizeConstraints>& c);

    TConstraintSize GetMaxHeight() const noexcept { return FMaxHeight; }
    void SetMaxHeight(TConstraintSize Value);
    TConstraintSize GetMaxWidth() const noexcept { return FMaxWidth; }
    void SetMaxWidth(TConstraintSize Value);
    TConstraintSize GetMinHeight() const noexcept { return FMinHeight; }
    void SetMinHeight(TConstraintSize Value);
    TConstraintSize GetMinWidth() const noexcept { return FMinWidth; }
    void SetMinWidth(TConstraintSize Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

protected:
    virtual void Change();  // OnChange, then the control applies the new limits
    TControl* GetControl() const noexcept { return FControl; }

private:
    void SetLimit(TConstraintSize& Field, TConstraintSize Value);
    TControl* FControl;
    TConstraintSize FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
    TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------------------------
// Action links

// A control follows its action's caption, enabled state, hint and visibility (and, through the
// descendants' links, its check mark and image); a click executes the action through the link.
class TControlActionLink : public TActionLink {
    ZEL_CLASS(TControlActionLink, TActionLink)
public:
    explicit TControlActionLink(TObject* AClient);

protected:
    void AssignClient(TObject* AClient) override;
    bool IsCaptionLinked() override;
    bool IsCheckedLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsVisibleLinked() override;
    bool IsOnExecuteLinked() override;
    void SetCaption(const String& Value) override;
    void SetChecked(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetVisible(bool Value) override;
    friend class TControl;
    TControl* FClient = nullptr;
};

class TWinControlActionLink : public TControlActionLink {
    ZEL_CLASS(TWinControlActionLink, TControlActionLink)
public:
    explicit TWinControlActionLink(TObject* AClient) : TControlActionLink(AClient) {}

protected:
    bool IsHelpContextLinked() override;
    void SetHelpContext(Integer Value) override;
};

// ---------------------------------------------------------------------------------------------
// The control canvas: draws on its control's client area (a graphic control's part of its parent).

class TControlCanvas : public TCanvas {
    ZEL_CLASS(TControlCanvas, TCanvas)
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;
    void FreeHandle();
    void UpdateTextFlags();  // right-to-left reading when the control reads so
    TControl* GetControl() const noexcept { return FControl.Get(); }
    // Watched: a control that goes leaves the canvas without one.
    void SetControl(TControl* AControl);

protected:
    void CreateHandle() override;

private:
    TWatchedRef<TControl> FControl;
    HDC FDeviceContext = 0;
    HWND FWindowHandle = 0;
};

// ---------------------------------------------------------------------------------------------
// TControl

class TControl : public TComponent {
    ZEL_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    void BeforeDestruction() override;
    static void Publish(TClassBuilder<TControl>& c);

    // Dragging: Immediate starts at once, else once the mouse moved Threshold pixels (-1: the
    // mouse's DragThreshold) with the button held.
    void BeginDrag(bool Immediate, Integer Threshold = -1);
    void BringToFront();
    void SendToBack();
    TPoint ClientToScreen(const TPoint& Point);
    TPoint ScreenToClient(const TPoint& Point);
    void Dock(TWinControl* NewDockSite, const TRect& ARect);
    bool Dragging() const;
    virtual void DragDrop(TObject* Source, Integer X, Integer Y);
    Integer DrawTextBiDiModeFlags(Integer Flags);
    Integer DrawTextBiDiModeFlagsReadingOnly();
    void EndDrag(bool Drop);
    TAlignment GetControlsAlignment() { return taLeftJustify; }
    // The text into Buffer through WM_GETTEXT: at most BufSize - 1 characters and the terminator,
    // into registered library memory (the buffer is checked); gives the characters copied.
    Integer GetTextBuf(char* Buffer, Integer BufSize);
    Integer GetTextLen();
    void SetTextBuf(const char* Buffer);
    virtual void Hide();
    virtual void Show();
    virtual void InitiateAction();
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    bool IsRightToLeft();
    // Moves the control into NewDockSite (nil: floating); true when it docked.
    bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
    bool ManualFloat(const TRect& ScreenPos);
    // The message straight to WindowProc; gives its result.
    LRESULT Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam);
    bool ReplaceDockedControl(TControl* Control, TWinControl* NewDockSite, TControl* DropControl,
                              TAlign ControlSide);
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    bool UseRightToLeftAlignment();
    bool UseRightToLeftReading();
    bool UseRightToLeftScrollBar();
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void DefaultHandler(TMessage& Message) override;
    virtual void WndProc(TMessage& Message);
    void ReadState(TReader* Reader) override;
    // A control whose caption still reads as its name (csSetCaption) takes the new name as its
    // caption too; not while it or its parent control is being loaded.
    void SetName(const String& NewName) override;

    // Public properties.
    bool GetEnabled() const noexcept { return FEnabled; }
    virtual void SetEnabled(bool Value);
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TAlign GetAlign() const noexcept { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors GetAnchors() const noexcept { return FAnchors; }
    void SetAnchors(TAnchors Value);
    TBiDiMode GetBiDiMode() const noexcept { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    TRect GetBoundsRect() const noexcept { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& Rect) { SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()); }
    Integer GetClientHeight() { return GetClientRect().Height(); }
    void SetClientHeight(Integer Value);
    Integer GetClientWidth() { return GetClientRect().Width(); }
    void SetClientWidth(Integer Value);
    TPoint GetClientOrigin();
    virtual TRect GetClientRect();
    TSizeConstraints* GetConstraints() const noexcept { return FConstraints; }
    void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
    TControlState GetControlState() const noexcept { return FControlState; }
    void SetControlState(TControlState Value) noexcept { FControlState = Value; }
    TControlStyle GetControlStyle() const noexcept { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) noexcept { FControlStyle = Value; }
    TDockOrientation GetDockOrientation() const noexcept { return FDockOrientation; }
    void SetDockOrientation(TDockOrientation Value) noexcept { FDockOrientation = Value; }
    bool GetFloating() const;
    TClass GetFloatingDockSiteClass() const noexcept { return FFloatingDockSiteClass; }
    // A windowed-control class (or nil: the default dock form); anything else is refused.
    void SetFloatingDockSiteClass(TClass Value);
    TWinControl* GetHostDockSite() const noexcept { return FHostDockSite; }
    void SetHostDockSite(TWinControl* Value);
    Integer GetLRDockWidth() const noexcept { return FLRDockWidth > 0 ? FLRDockWidth : FUndockWidth; }
    void SetLRDockWidth(Integer Value) noexcept { FLRDockWidth = Value; }
    TWinControl* GetParent() const noexcept { return FParent; }
    // Moves the control into another parent (nil: none). A control cannot be its own parent or
    // an ancestor of its parent: EInvalidOperation, nothing changes.
    virtual void SetParent(TWinControl* AParent);
    bool GetShowHint() const noexcept { return FShowHint; }
    void SetShowHint(bool Value);
    Integer GetTBDockHeight() const noexcept { return FTBDockHeight > 0 ? FTBDockHeight : FUndockHeight; }
    void SetTBDockHeight(Integer Value) noexcept { FTBDockHeight = Value; }
    Integer GetUndockHeight() const noexcept { return FUndockHeight > 0 ? FUndockHeight : FHeight; }
    void SetUndockHeight(Integer Value) noexcept { FUndockHeight = Value; }
    Integer GetUndockWidth() const noexcept { return FUndockWidth > 0 ? FUndockWidth : FWidth; }
    void SetUndockWidth(Integer Value) noexcept { FUndockWidth = Value; }
    bool GetVisible() const noexcept { return FVisible; }
    void SetVisible(bool Value);
    Integer GetLeft() const noexcept { return FLeft; }
    // Each notes in ScalingFlags that the value was given (read from a form), so a form scaled
    // while it loads scales what its file holds and nothing else.
    void SetLeft(Integer Value);
    Integer GetTop() const noexcept { return FTop; }
    void SetTop(Integer Value);
    Integer GetWidth() const noexcept { return FWidth; }
    void SetWidth(Integer Value);
    Integer GetHeight() const noexcept { return FHeight; }
    void SetHeight(Integer Value);
    TCursor GetCursor() const noexcept { return FCursor; }
    void SetCursor(TCursor Value);
    const String& GetHint() const noexcept { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    // Whether the control shows: visible, and its parent showing (a windowed control: its window).
    virtual bool GetShowing() const;
    // Whether the control is enabled and so are all its parents.
    bool IsEnabledInParents() const;
    // The first control up the parents that answers ShowHint with its hint, for the hint manager.
    bool HintShows() const;

    // Protected in the library's sense (descendants publish them); public here so that the
    // adapters and the units above reach them without a list of friends.
    TControlActionLink* GetActionLink() const noexcept { return FActionLink; }
    void SetActionLink(TControlActionLink* Value) noexcept { FActionLink = Value; }
    bool GetAutoSize() const noexcept { return FAutoSize; }
    virtual void SetAutoSize(bool Value);
    String GetCaption() { return GetText(); }
    void SetCaption(const String& Value) { SetText(Value); }
    String GetText();
    void SetText(const String& Value);
    // The text as a zero-terminated buffer of library memory, valid until the next read.
    char* GetWindowText();
    void SetWindowText(const char* Value);
    TColor GetColor() const noexcept { return FColor; }
    void SetColor(TColor Value);
    bool GetDesktopFont() const noexcept { return FDesktopFont; }
    void SetDesktopFont(bool Value);
    TDragKind GetDragKind() const noexcept { return FDragKind; }
    void SetDragKind(TDragKind Value) noexcept { FDragKind = Value; }
    TCursor GetDragCursor() const noexcept { return FDragCursor; }
    void SetDragCursor(TCursor Value) noexcept { FDragCursor = Value; }
    TDragMode GetDragMode() const noexcept { return FDragMode; }
    virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TFont* GetFont() const noexcept { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetIsControl() const noexcept { return FIsControl; }
    void SetIsControl(bool Value) noexcept { FIsControl = Value; }
    bool GetMouseCapture() const;
    void SetMouseCapture(bool Value);
    bool GetParentBiDiMode() const noexcept { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    bool GetParentColor() const noexcept { return FParentColor; }
    void SetParentColor(bool Value);
    bool GetParentFont() const noexcept { return FParentFont; }
    void SetParentFont(bool Value);
    bool GetParentShowHint() const noexcept { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TPopupMenu* GetPopupMenu() const noexcept { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    TScalingFlags GetScalingFlags() const noexcept { return FScalingFlags; }
    void SetScalingFlags(TScalingFlags Value) noexcept { FScalingFlags = Value; }

    TCanResizeEvent GetOnCanResize() const noexcept { return FOnCanResize; }
    void SetOnCanResize(TCanResizeEvent Value) noexcept { FOnCanResize = Value; }
    TNotifyEvent GetOnClick() const noexcept { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) noexcept { FOnClick = Value; }
    TConstrainedResizeEvent GetOnConstrainedResize() const noexcept { return FOnConstrainedResize; }
    void SetOnConstrainedResize(TConstrainedResizeEvent Value) noexcept { FOnConstrainedResize = Value; }
    TContextPopupEvent GetOnContextPopup() const noexcept { return FOnContextPopup; }
    void SetOnContextPopup(TContextPopupEvent Value) noexcept { FOnContextPopup = Value; }
    TNotifyEvent GetOnDblClick() const noexcept { return FOnDblClick; }
    void SetOnDblClick(TNotifyEvent Value) noexcept { FOnDblClick = Value; }
    TDragDropEvent GetOnDragDrop() const noexcept { return FOnDragDrop; }
    void SetOnDragDrop(TDragDropEvent Value) noexcept { FOnDragDrop = Value; }
    TDragOverEvent GetOnDragOver() const noexcept { return FOnDragOver; }
    void SetOnDragOver(TDragOverEvent Value) noexcept { FOnDragOver = Value; }
    TEndDragEvent GetOnEndDock() const noexcept { return FOnEndDock; }
    void SetOnEndDock(TEndDragEvent Value) noexcept { FOnEndDock = Value; }
    TEndDragEvent GetOnEndDrag() const noexcept { return FOnEndDrag; }
    void SetOnEndDrag(TEndDragEvent Value) noexcept { FOnEndDrag = Value; }
    TMouseEvent GetOnMouseDown() const noexcept { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent Value) noexcept { FOnMouseDown = Value; }
    TMouseMoveEvent GetOnMouseMove() const noexcept { return FOnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent Value) noexcept { FOnMouseMove = Value; }
    TMouseEvent GetOnMouseUp() const noexcept { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent Value) noexcept { FOnMouseUp = Value; }
    TNotifyEvent GetOnResize() const noexcept { return FOnResize; }
    void SetOnResize(TNotifyEvent Value) noexcept { FOnResize = Value; }
    TStartDockEvent GetOnStartDock() const noexcept { return FOnStartDock; }
    void SetOnStartDock(TStartDockEvent Value) noexcept { FOnStartDock = Value; }
    TStartDragEvent GetOnStartDrag() const noexcept { return FOnStartDrag; }
    void SetOnStartDrag(TStartDragEvent Value) noexcept { FOnStartDrag = Value; }

    // The replaceable window procedure (WndProc unless replaced); Perform and the window go here.
    TWndMethod GetWindowProc() const noexcept { return FWindowProc; }
    void SetWindowProc(TWndMethod Value) noexcept { FWindowProc = Value; }

    // Overridable steps, for descendants.
    virtual void Click();
    virtual void DblClick();
    virtual void Resize();
    virtual void Changed();
    virtual void Paint() {}
    virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
    virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
    virtual void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DoStartDrag(TDragObject*& DragObject);
    // The images shown under the mouse while the control is dragged (csDisplayDragImage); none here.
    virtual TDragImageList* GetDragImages() { return nullptr; }
    virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
    virtual void DoStartDock(TDragDockObject*& DragObject);
    virtual void DoEndDock(TObject* Target, Integer X, Integer Y);
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    virtual TControlActionLink* CreateActionLink();
    // Scales the bounds and an own font by M/D: while the control loads only what ScalingFlags
    // says was read, otherwise all of it; the flags are cleared afterwards.
    virtual void ChangeScale(Integer M, Integer D);
    void AdjustSize();
    // Whether the property differs from what the action gives (so a form stores it).
    bool IsCaptionStored();
    bool IsEnabledStored();
    bool IsHintStored();
    bool IsVisibleStored();
    bool IsColorStored() { return !FParentColor; }
    bool IsFontStored() { return !FParentFont && !FDesktopFont; }
    bool IsShowHintStored() { return !FParentShowHint; }
    bool IsBiDiModeStored() { return !FParentBiDiMode; }

protected:
    void SetParentComponent(TComponent* Value) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    // What the parent's alignment and anchors need to hear when the bounds changed.
    void RequestAlign();
    void UpdateAnchorRules();
    // The size, as the constraints allow.
    void DoConstrainSize(Integer& NewWidth, Integer& NewHeight);
    bool CheckNewSize(Integer& NewWidth, Integer& NewHeight);
    // Fires an event unless the control is being destroyed.
    template <class E, class... A>
    void Fire(const E& Event, A&&... Args) {
        if (Event.Assigned() && !FComponentState.Contains(csDestroying)) Event(std::forward<A>(Args)...);
    }
    bool Destroying() const noexcept { return FComponentState.Contains(csDestroying); }
    virtual void VisibleChanging() {}
    virtual void SetZOrder(bool TopMost);
    virtual void FontChanged(TObject* Sender);
    void InvalidateControl(bool IsVisible, bool IsOpaque);

    // The library's messages.
    void WMLButtonDown(TMessage& Message);
    void WMLButtonDblClk(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    void WMRButtonDown(TMessage& Message);
    void WMRButtonUp(TMessage& Message);
    void WMMButtonDown(TMessage& Message);
    void WMMButtonUp(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    void WMContextMenu(TMessage& Message);
    void CMParentColorChanged(TMessage& Message);
    void CMParentFontChanged(TMessage& Message);
    void CMParentShowHintChanged(TMessage& Message);
    void CMParentBiDiModeChanged(TMessage& Message);
    void CMDrag(TMessage& Message);
    void CMHitTest(TMessage& Message);
    void CMCursorChanged(TMessage& Message);

    friend class TWinControl;
    friend class TSizeConstraints;
    friend class TControlActionLink;
    friend class TDragObject;
    friend class TBaseDragControlObject;
    friend struct TDragSession;

    TWinControl* FParent = nullptr;
    Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FParentColor = true;
    bool FParentShowHint = true;
    bool FParentBiDiMode = true;
    bool FShowHint = false;
    bool FAutoSize = false;
    bool FDesktopFont = false;
    bool FIsControl = false;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    TBiDiMode FBiDiMode = bdLeftToRight;
    TColor FColor = clWindow;
    TFont* FFont;
    bool FWindowed = false;  // a TWinControl
    bool FFloating = false;  // floats in a window of its own (no dock form)
    String FText;
    String FHint;
    TCursor FCursor = crDefault;
    TDragMode FDragMode = dmManual;
    TDragKind FDragKind = dkDrag;
    TCursor FDragCursor = crDrag;
    TScalingFlags FScalingFlags;
    TSizeConstraints* FConstraints;
    TControlActionLink* FActionLink = nullptr;
    TPopupMenu* FPopupMenu = nullptr;
    TWinControl* FHostDockSite = nullptr;
    TDockOrientation FDockOrientation = doNoOrient;
    Integer FLRDockWidth = 0, FTBDockHeight = 0, FUndockWidth = 0, FUndockHeight = 0;
    TClass FFloatingDockSiteClass = nullptr;
    TWndMethod FWindowProc;
    TCanResizeEvent FOnCanResize;
    TNotifyEvent FOnClick;
    TConstrainedResizeEvent FOnConstrainedResize;
    TContextPopupEvent FOnContextPopup;
    TNotifyEvent FOnDblClick;
    TDragDropEvent FOnDragDrop;
    TDragOverEvent FOnDragOver;
    TEndDragEvent FOnEndDock;
    TEndDragEvent FOnEndDrag;
    TMouseEvent FOnMouseDown;
    TMouseMoveEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
    TNotifyEvent FOnResize;
    TStartDockEvent FOnStartDock;
    TStartDragEvent FOnStartDrag;

private:
    void ActionLinkChanged(TObject* Sender);
    void FontChangedRelay(TObject* Sender) { FontChanged(Sender); }
    TMouseButton ButtonOf(Cardinal Msg) const;
    void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TMessage& Message, TMouseButton Button);
    // The anchors' frame of reference: the bounds and the parent's client size they were set in.
    TRect FAnchorBounds;
    TSize FOriginalParentSize;
    bool FAnchoring = false;
    std::vector<char> FTextBuffer;
    TRegisteredBlock FTextBlock;
};

// ---------------------------------------------------------------------------------------------
// The dock manager: how a dock site lays out its docked controls.

class IDockManager : public virtual IUnknown {
public:
    ZEL_INTERFACE("{8F6AB4A0-3C2D-4F6E-9A15-6C0D2B7E4C31}");
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void GetControlBounds(TControl* Control, TRect& CtlBounds) = 0;
    virtual void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) = 0;
    virtual void PaintSite(HDC DC) = 0;
    virtual void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) = 0;
    virtual void RemoveControl(TControl* Control) = 0;
    virtual void ResetBounds(bool Force) = 0;
    virtual void SetReplacingControl(TControl* Control) = 0;

protected:
    ~IDockManager() = default;
};

// ---------------------------------------------------------------------------------------------
// TWinControl

// What a parent's CustomAlignPosition hears about the alCustom control it places: the custom
// controls in the order they are placed, this one's index among them, and a value the parent may
// keep from one control to the next while one realignment lasts.
struct TAlignInfo {
    const std::vector<TControl*>* AlignList = nullptr;
    Integer ControlIndex = 0;
    TAlign Align = alNone;
    Integer Scratch = 0;
};

struct TCreateParams {
    String Caption;
    Cardinal Style = 0;
    Cardinal ExStyle = 0;
    Integer X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = 0;
    void* Param = nullptr;
    TWndClass WindowClass;
    String WinClassName;
};

class TWinControl : public TControl {
    ZEL_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    // A control whose window is a child of a window that is no control (it must be live).
    TWinControl(TComponent* AOwner, HWND ParentWindow);
    ~TWinControl() override;
    static void Publish(TClassBuilder<TWinControl>& c);

    // A new control of the given windowed-control class inside ParentWindow, which must be a live
    // window (EWindowError otherwise, and nothing is made).
    static TWinControl* CreateParentedControl(TClass ControlClass, HWND ParentWindow);
    TWinControl* CreateParentedControl(HWND ParentWindow) { return CreateParentedControl(ClassType(), ParentWindow); }

    // Sends the message to every child (Perform) until one answers with a non-zero result.
    void Broadcast(TMessage& Message);
    // The same for an untyped record of Size bytes (copied in and back, never past Size).
    void BroadcastBytes(void* Message, std::size_t Size);
    virtual bool CanFocus();
    bool ContainsControl(TControl* Control) const;
    // The topmost child at Pos (client coordinates), visible ones only.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
    void DisableAlign();
    void EnableAlign();
    void Realign();
    virtual void DockDrop(TDragDockObject* Source, Integer X, Integer Y);
    TControl* FindChildControl(const String& ControlName) const;
    virtual void FlipChildren(bool AllLevels);
    virtual bool Focused();
    // The windowed children in tab order, depth first, into List.
    void GetTabOrderList(TList* List);
    std::vector<TWinControl*> TabOrderList();
    bool HandleAllocated() const noexcept { return FHandle != 0; }
    void HandleNeeded();
    // Inserting a control that has another parent takes it from there first; a control cannot
    // be inserted into itself or into one of its own children (EInvalidOperation).
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    virtual void MouseWheelHandler(TMessage& Message);
    // Paints the control and its children into DC with the control's corner at X, Y.
    void PaintTo(HDC DC, Integer X, Integer Y);
    void ScaleBy(Integer M, Integer D);
    void ScrollBy(Integer DeltaX, Integer DeltaY);
    virtual void SetFocus();
    void UpdateControlState();
    // Moves the focus to the next (or previous) windowed control in tab order after CurControl.
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void SetParent(TWinControl* AParent) override;
    void SetEnabled(bool Value) override;
    bool GetShowing() const override { return FShowing; }
    TRect GetClientRect() override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    void DefaultHandler(TMessage& Message) override;
    void WndProc(TMessage& Message) override;
    void DragDrop(TObject* Source, Integer X, Integer Y) override;
    void ChangeScale(Integer M, Integer D) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void RecreateWnd();
    void DestroyHandle();

    // Public properties.
    Integer GetDockClientCount() const noexcept { return static_cast<Integer>(FDockClients.size()); }
    TControl* GetDockClients(Integer Index) const;
    Integer GetVisibleDockClientCount() const;
    bool GetDoubleBuffered() const noexcept { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) noexcept { FDoubleBuffered = Value; }
    TBrush* GetBrush() const noexcept { return FBrush; }
    TControl* GetControls(Integer Index) const;
    Integer GetControlCount() const noexcept { return static_cast<Integer>(FControls.size()); }
    HWND GetHandle();
    HWND GetParentWindow() const noexcept { return FParentWindow; }
    // 0 or a live window; the control must have no parent control.
    void SetParentWindow(HWND Value);
    TTabOrder GetTabOrder() const;
    void SetTabOrder(TTabOrder Value);
    bool GetTabStop() const noexcept { return FTabStop; }
    void SetTabStop(bool Value);
    Integer GetHelpContext() const noexcept { return FHelpContext; }
    void SetHelpContext(Integer Value) noexcept { FHelpContext = Value; }

    // Protected in the library's sense.
    TBevelEdges GetBevelEdges() const noexcept { return FBevelEdges; }
    void SetBevelEdges(TBevelEdges Value);
    TBevelCut GetBevelInner() const noexcept { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const noexcept { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelKind GetBevelKind() const noexcept { return FBevelKind; }
    void SetBevelKind(TBevelKind Value);
    TBevelWidth GetBevelWidth() const noexcept { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth Value);
    TBorderWidth GetBorderWidth() const noexcept { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth Value);
    bool GetCtl3D() const noexcept { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool GetParentCtl3D() const noexcept { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);
    // The default procedure as a number to look at. A window procedure here is a closure, never
    // code at an address, so the only values it takes are 0 (the window system's default) and
    // the number it gives; anything else is refused and nothing is ever called from a number.
    std::intptr_t GetDefWndProc() const noexcept;
    void SetDefWndProc(std::intptr_t Value);
    bool GetDockSite() const noexcept { return FDockSite; }
    void SetDockSite(bool Value);
    IDockManager* GetDockManager() const noexcept { return FDockManager.Get(); }
    void SetDockManager(IDockManager* Value) { FDockManager = TInterfacePtr<IDockManager>(Value); }
    TImeMode GetImeMode() const noexcept { return FImeMode; }
    void SetImeMode(TImeMode Value) noexcept { FImeMode = Value; }
    const String& GetImeName() const noexcept { return FImeName; }
    void SetImeName(const String& Value) { FImeName = Value; }
    bool GetUseDockManager() const noexcept { return FUseDockManager; }
    void SetUseDockManager(bool Value);
    Integer GetWheelAccumulator() const noexcept { return FWheelAccumulator; }
    void SetWheelAccumulator(Integer Value) noexcept { FWheelAccumulator = Value; }
    HWND GetWindowHandle() const noexcept { return FHandle; }
    // 0, or the live window the control already has: a control never takes another's window.
    void SetWindowHandle(HWND Value);

    TDockDropEvent GetOnDockDrop() const noexcept { return FOnDockDrop; }
    void SetOnDockDrop(TDockDropEvent Value) noexcept { FOnDockDrop = Value; }
    TDockOverEvent GetOnDockOver() const noexcept { return FOnDockOver; }
    void SetOnDockOver(TDockOverEvent Value) noexcept { FOnDockOver = Value; }
    TNotifyEvent GetOnEnter() const noexcept { return FOnEnter; }
    void SetOnEnter(TNotifyEvent Value) noexcept { FOnEnter = Value; }
    TNotifyEvent GetOnExit() const noexcept { return FOnExit; }
    void SetOnExit(TNotifyEvent Value) noexcept { FOnExit = Value; }
    TGetSiteInfoEvent GetOnGetSiteInfo() const noexcept { return FOnGetSiteInfo; }
    void SetOnGetSiteInfo(TGetSiteInfoEvent Value) noexcept { FOnGetSiteInfo = Value; }
    TKeyEvent GetOnKeyDown() const noexcept { return FOnKeyDown; }
    void SetOnKeyDown(TKeyEvent Value) noexcept { FOnKeyDown = Value; }
    TKeyPressEvent GetOnKeyPress() const noexcept { return FOnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent Value) noexcept { FOnKeyPress = Value; }
    TKeyEvent GetOnKeyUp() const noexcept { return FOnKeyUp; }
    void SetOnKeyUp(TKeyEvent Value) noexcept { FOnKeyUp = Value; }
    TMouseWheelEvent GetOnMouseWheel() const noexcept { return FOnMouseWheel; }
    void SetOnMouseWheel(TMouseWheelEvent Value) noexcept { FOnMouseWheel = Value; }
    TMouseWheelUpDownEvent GetOnMouseWheelDown() const noexcept { return FOnMouseWheelDown; }
    void SetOnMouseWheelDown(TMouseWheelUpDownEvent Value) noexcept { FOnMouseWheelDown = Value; }
    TMouseWheelUpDownEvent GetOnMouseWheelUp() const noexcept { return FOnMouseWheelUp; }
    void SetOnMouseWheelUp(TMouseWheelUpDownEvent Value) noexcept { FOnMouseWheelUp = Value; }
    TUnDockEvent GetOnUnDock() const noexcept { return FOnUnDock; }
    void SetOnUnDock(TUnDockEvent Value) noexcept { FOnUnDock = Value; }

    // Overridable steps.
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void DestroyWnd();
    virtual void CreateHandle();
    virtual void PaintWindow(HDC DC);
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    // A child moved, resized, showed or hid, whatever its Align (also while the children are
    // aligned): a control whose content follows its children's extent (a scrolling one) hears it
    // here. Called once per change: keep it cheap.
    virtual void ControlBoundsChanged(TControl* /*Child*/) {}
    virtual void AdjustClientRect(TRect& Rect);
    // The alCustom children are placed last, each where CustomAlignPosition puts it (by default
    // where it is), in the order CustomAlignInsertBefore gives (true: C1 goes before C2; by
    // default none does, so they keep their order with the control being placed first).
    virtual bool CustomAlignInsertBefore(TControl* C1, TControl* C2);
    virtual void CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                     Integer& NewHeight, TRect& AlignRect, TAlignInfo& AlignInfo);
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void DoEnter();
    virtual void DoExit();
    virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    virtual void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
    virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
    virtual TDockTree* CreateDockManager();
    // Paints the graphic children into DC (the control's client coordinates).
    void PaintControls(HDC DC, TControl* First);
    void PaintHandler(TMessage& Message);
    bool IsControlMouseMsg(TMessage& Message);
    void ShowControl(TControl* AControl);

protected:
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void Loaded() override;
    void SetZOrder(bool TopMost) override;
    void FontChanged(TObject* Sender) override;
    void AlignControl(TControl* AControl);
    void UpdateShowing();
    void CreateSubClass(TCreateParams& Params, const String& ControlClassName);

    void WMPaint(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMMove(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMKeyDown(TMessage& Message);
    void WMKeyUp(TMessage& Message);
    void WMChar(TMessage& Message);
    void WMMouseWheel(TMessage& Message);
    void WMSetCursor(TMessage& Message);
    void WMNCDestroy(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMDockClient(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);
    // Dialog keys and accelerator characters go on to the children until one answers.
    void CMDialogKey(TMessage& Message);
    void CMDialogChar(TMessage& Message);

    friend class TControl;
    friend class TDockTree;
    HWND FHandle = 0;
    HWND FParentWindow = 0;
    std::vector<TControl*> FControls;      // every child, bottom of z-order first
    std::vector<TWinControl*> FTabList;    // the windowed children in tab order
    std::vector<TControl*> FDockClients;
    TBrush* FBrush;
    bool FShowing = false;
    bool FTabStop = false;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FDoubleBuffered = false;
    bool FDockSite = false;
    bool FUseDockManager = false;
    Integer FAlignLevel = 0;
    Integer FHelpContext = 0;
    Integer FWheelAccumulator = 0;
    TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    TBevelKind FBevelKind = bkNone;
    TBevelWidth FBevelWidth = 1;
    TBorderWidth FBorderWidth = 0;
    TImeMode FImeMode = imDontCare;
    String FImeName;
    TInterfacePtr<IDockManager> FDockManager;
    TWindowProc FDefWndProc;  // the procedure of the window class a control subclasses
    TDockDropEvent FOnDockDrop;
    TDockOverEvent FOnDockOver;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;
    TGetSiteInfoEvent FOnGetSiteInfo;
    TKeyEvent FOnKeyDown;
    TKeyPressEvent FOnKeyPress;
    TKeyEvent FOnKeyUp;
    TMouseWheelEvent FOnMouseWheel;
    TMouseWheelUpDownEvent FOnMouseWheelDown;
    TMouseWheelUpDownEvent FOnMouseWheelUp;
    TUnDockEvent FOnUnDock;

    void Insert(TControl* AControl);
    void Remove(TControl* AControl);

private:
    void MainWndProc(HWND Wnd, TMessage& Message);
    static void InitWndProc(HWND Wnd, TMessage& Message);
    void PaintBevels(HDC DC);
    bool DoKey(TMessage& Message, void (TWinControl::*Handler)(Word&, TShiftState));
    bool DoKeyDown(TMessage& Message);
    bool DoKeyUp(TMessage& Message);
    bool DoKeyPress(TMessage& Message);
    void AnchorChildren();
    void AlignCustomControls(TControl* AControl, TRect& Rect);
    void RealignToWindow();
    TPoint FSizeBeforeChange;
    TRect FAlignedClientRect{};  // the client area the children were last aligned in
    bool FSettingBounds = false;
    bool FRealigning = false;
};

// The control a window handle belongs to; nil for a window that is no control's, or no window.
TWinControl* FindControl(HWND Handle) noexcept;
// The control under a screen point (a graphic control where one is); nil over no control.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The topmost parent of a control (the form, once there are forms).
TWinControl* GetRootParent(TControl* Control);

// The floating dock site class: the dock form, which the Forms unit installs when it starts
// (Controls cannot name it). Until then a control floats in a window of its own.
inline TClass DefaultDockFormClass = nullptr;

// ---------------------------------------------------------------------------------------------
// Graphic and custom controls

class TGraphicControl : public TControl {
    ZEL_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* GetCanvas() const noexcept { return FCanvas; }

    static void Publish(TClassBuilder<TGraphicControl>& c);

protected:
    void WMPaint(TMessage& Message);
    TCanvas* FCanvas;
};

class TCustomControl : public TWinControl {
    ZEL_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    void PaintWindow(HDC DC) override;

protected:
    TCanvas* FCanvas;
};

// ---------------------------------------------------------------------------------------------
// The hint window and the hint manager

class THintWindow : public TCustomControl {
    ZEL_CLASS(THintWindow, TCustomControl)
public:
    explicit THintWindow(TComponent* AOwner);
    // Shows the hint at Rect (screen coordinates) without taking the activation.
    virtual void ActivateHint(const TRect& Rect, const String& AHint);
    virtual void ActivateHintData(const TRect& Rect, const String& AHint, void* AData);
    // The rectangle the hint needs, from (0, 0), its lines at most MaxWidth wide.
    virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData);
    // Whether the message ends a hint (a key, a click, the application losing the activation).
    virtual bool IsHintMsg(TMsg& Msg);
    void ReleaseHandle();
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    using TControl::GetCaption;
    using TControl::SetCaption;
    using TControl::GetColor;
    using TControl::SetColor;
};

// What a hint about to show is made of: its control, where it shows (HintPos, on the screen), how
// wide its lines may be, its colour, the cursor's place and rectangle in the control's client
// coordinates, how long it stays (HideTimeout, ms; 0 or less: until the mouse leaves) and its text.
struct THintInfo {
    TControl* HintControl = nullptr;
    TClass HintWindowClass = nullptr;
    TPoint HintPos;
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;
    TPoint CursorPos;
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
    String HintStr;
    void* HintData = nullptr;
};

// Asked by the hint manager just before a hint shows, with the text (the record's HintStr) and the
// record: false shows no hint; a changed HintStr, HintPos, HintMaxWidth, HintColor or HideTimeout
// apply. The Forms unit installs it (the application's ShowHint and OnShowHint); Controls lies below.
inline bool (*ControlShowHintHook)(String& HintStr, THintInfo& Info) = nullptr;

// The parts of a hint "short|long": the short one shows in the hint window, the long one in a
// status bar. A hint without '|' is both.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

// The hint timing: a control under the mouse whose hint shows gets a hint window after the hint
// pause; it goes after the hide pause, when the mouse leaves the control or on a key or click.
// The application drives it (Forms); it runs on the window system's clock.
class THintManager : public TObject {
    ZEL_CLASS(THintManager, TObject)
public:
    THintManager();
    ~THintManager() override;
    // The mouse is over Control at the screen point.
    void MouseMoved(TControl* Control, const TPoint& ScreenPos);
    void CancelHint();
    THintWindow* GetHintWindow() const noexcept { return FHintWindow; }
    TControl* GetHintControl() const noexcept { return FHintControl; }
    bool HintShowing() const;
    Integer GetHintPause() const noexcept { return FHintPause; }
    void SetHintPause(Integer Value) noexcept { FHintPause = Value; }
    Integer GetHintHidePause() const noexcept { return FHintHidePause; }
    void SetHintHidePause(Integer Value) noexcept { FHintHidePause = Value; }

private:
    void TimerProc(HWND Wnd, TMessage& Message);
    void ShowHintNow();
    void ControlDestroyed(TObject* Sender);
    void Watch(TControl* Control);
    HWND FTimerWindow = 0;
    THintWindow* FHintWindow = nullptr;
    TControl* FHintControl = nullptr;
    TPoint FCursorPos;
    Integer FHintPause = 500;
    Integer FHintHidePause = 2500;
};

// The manager the controls report mouse moves to, when one is installed (the application's).
inline THintManager* ControlHintManager = nullptr;

// ---------------------------------------------------------------------------------------------
// Drag objects

class TDragObject : public TObject {
    ZEL_CLASS(TDragObject, TObject)
public:
    TDragObject() = default;
    ~TDragObject() override;
    virtual void Assign(TDragObject* Source);
    virtual String GetName();
    // The images that follow the mouse during the drag, or none; shown and hidden through these.
    virtual TDragImageList* GetDragImages() { return nullptr; }
    virtual void HideDragImage();
    virtual void ShowDragImage();
    HINSTANCE Instance() const noexcept { return 0; }
    virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y);
    bool GetCancelling() const noexcept { return FCancelling; }
    void SetCancelling(bool Value) noexcept { FCancelling = Value; }
    HWND GetDragHandle() const noexcept { return FDragHandle; }
    void SetDragHandle(HWND Value) noexcept { FDragHandle = Value; }
    TPoint GetDragPos() const noexcept { return FDragPos; }
    void SetDragPos(TPoint Value) noexcept { FDragPos = Value; }
    TPoint GetDragTargetPos() const noexcept { return FDragTargetPos; }
    void SetDragTargetPos(TPoint Value) noexcept { FDragTargetPos = Value; }
    TObject* GetDragTarget() const noexcept { return FDragTarget.Get(); }
    void SetDragTarget(TObject* Value) { FDragTarget.Set(Value); }
    double GetMouseDeltaX() const noexcept { return FMouseDeltaX; }
    double GetMouseDeltaY() const noexcept { return FMouseDeltaY; }
    virtual void Finished(TObject* /*Target*/, Integer /*X*/, Integer /*Y*/, bool /*Accepted*/) {}

protected:
    friend struct TDragSession;
    bool FCancelling = false;
    HWND FDragHandle = 0;
    TPoint FDragPos;
    TPoint FDragTargetPos;
    TWatchedRef<TObject> FDragTarget;
    double FMouseDeltaX = 0;
    double FMouseDeltaY = 0;
};

class TBaseDragControlObject : public TDragObject {
    ZEL_CLASS(TBaseDragControlObject, TDragObject)
public:
    explicit TBaseDragControlObject(TControl* AControl);
    void Assign(TDragObject* Source) override;
    TControl* GetControl() const noexcept { return FControl.Get(); }
    void SetControl(TControl* Value) { FControl.Set(Value); }
    // The control's, when its style displays them.
    TDragImageList* GetDragImages() override;

protected:
    void EndDrag(TObject* Target, Integer X, Integer Y);
    TWatchedRef<TControl> FControl;
};

class TDragControlObject : public TBaseDragControlObject {
    ZEL_CLASS(TDragControlObject, TBaseDragControlObject)
public:
    explicit TDragControlObject(TControl* AControl) : TBaseDragControlObject(AControl) {}
    TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
    void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;
};

class TDragDockObject : public TBaseDragControlObject {
    ZEL_CLASS(TDragDockObject, TBaseDragControlObject)
public:
    explicit TDragDockObject(TControl* AControl);
    ~TDragDockObject() override;
    void Assign(TDragObject* Source) override;
    void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;
    TBrush* GetBrush() const noexcept { return FBrush; }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TRect GetDockRect() const noexcept { return FDockRect; }
    void SetDockRect(TRect Value) noexcept { FDockRect = Value; }
    TAlign GetDropAlign() const noexcept { return FDropAlign; }
    TControl* GetDropOnControl() const noexcept { return FDropOnControl; }
    bool GetFloating() const noexcept { return FFloating; }
    void SetFloating(bool Value) noexcept { FFloating = Value; }
    Integer GetFrameWidth() const noexcept { return 4; }

protected:
    friend struct TDragSession;
    friend class TControl;
    TBrush* FBrush;
    TRect FDockRect;
    TAlign FDropAlign = alNone;
    TControl* FDropOnControl = nullptr;
    bool FFloating = false;
};

// ---------------------------------------------------------------------------------------------
// Image lists

// An image list that can show one of its images following the mouse while something is dragged:
// the window system draws it over every window (SetScreenDragImage) while the drag shows it, its
// hot spot at the drag position (client coordinates of the window given, or the screen's for 0).
class TDragImageList : public TCustomImageList {
    ZEL_CLASS(TDragImageList, TCustomImageList)
public:
    explicit TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
    TDragImageList(TComponent* AOwner, Integer AWidth, Integer AHeight) : TCustomImageList(AOwner, AWidth, AHeight) {}
    ~TDragImageList() override;
    bool BeginDrag(HWND Window, Integer X, Integer Y);
    bool DragLock(HWND Window, Integer XPos, Integer YPos);
    bool DragMove(Integer X, Integer Y);
    void DragUnlock();
    bool EndDrag();
    void HideDragImage();
    void ShowDragImage();
    // False for an index outside the list.
    bool SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY);
    TCursor GetDragCursor() const noexcept { return FDragCursor; }
    void SetDragCursor(TCursor Value) noexcept { FDragCursor = Value; }
    bool GetDragging() const noexcept { return FDragging; }
    TPoint GetDragPosition() const noexcept { return FDragPos; }
    TPoint GetDragHotspot() const noexcept { return FDragHotspot; }
    Integer GetDragIndex() const noexcept { return FDragIndex; }
    bool GetDragImageVisible() const noexcept { return FDragImageShown; }

private:
    // Puts the picture on the screen or takes it away, as the state says.
    void UpdateScreenImage();
    TPoint DragScreenPos() const;
    TCursor FDragCursor = crNone;
    bool FDragging = false;
    bool FDragImageShown = false;
    HWND FDragWindow = 0;
    TPoint FDragPos;
    TPoint FDragHotspot;
    Integer FDragIndex = 0;
};

class TImageList : public TDragImageList {
    ZEL_CLASS(TImageList, TDragImageList)
public:
    explicit TImageList(TComponent* AOwner) : TDragImageList(AOwner) {}
    TImageList(TComponent* AOwner, Integer AWidth, Integer AHeight) : TDragImageList(AOwner, AWidth, AHeight) {}
};

// ---------------------------------------------------------------------------------------------
// Docking zones and the dock tree

class TDockZone : public TObject {
    ZEL_CLASS(TDockZone, TObject)
public:
    explicit TDockZone(TDockTree* Tree);
    ~TDockZone() override;
    Integer GetChildCount() const noexcept { return static_cast<Integer>(FChildZones.size()); }
    TDockTree* GetTree() const noexcept { return FTree; }
    TDockZone* GetChildZones(Integer Index) const { return FChildZones.at(static_cast<std::size_t>(Index)); }
    TControl* GetChildControl() const noexcept { return FChildControl; }
    TDockOrientation GetOrientation() const noexcept { return FOrientation; }
    TDockZone* GetParentZone() const noexcept { return FParentZone; }
    Integer GetHeight() const noexcept { return FBounds.Height(); }
    Integer GetLeft() const noexcept { return FBounds.Left; }
    Integer GetLimitBegin() const noexcept;
    Integer GetLimitSize() const noexcept;
    Integer GetTop() const noexcept { return FBounds.Top; }
    Integer GetWidth() const noexcept { return FBounds.Width(); }
    TRect GetBounds() const noexcept { return FBounds; }
    // Frees the child zones that hold nothing and lifts a zone's single child into its place.
    void ResetChildren();
    // Lays the zone's children out in its bounds (splitting them evenly along its orientation)
    // and gives each zone's control its rectangle.
    void Update();

private:
    friend class TDockTree;
    TDockTree* FTree;
    TDockZone* FParentZone = nullptr;
    std::vector<TDockZone*> FChildZones;
    TControl* FChildControl = nullptr;
    TDockOrientation FOrientation = doNoOrient;
    TRect FBounds;
};

// The standard dock manager: docked controls kept in a tree of zones that split the site's client
// area side by side (alLeft, alRight) or one above the other (alTop, alBottom).
class TDockTree : public TInterfacedObject, public IDockManager {
    ZEL_CLASS(TDockTree, TInterfacedObject, IDockManager)
public:
    explicit TDockTree(TWinControl* DockSite);
    ~TDockTree() override;
    void BeginUpdate() override { ++FUpdateCount; }
    void EndUpdate() override;
    void GetControlBounds(TControl* Control, TRect& CtlBounds) override;
    void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) override;
    void PaintSite(HDC DC) override;
    void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) override;
    void RemoveControl(TControl* Control) override;
    void ResetBounds(bool Force) override;
    void SetReplacingControl(TControl* Control) override { FReplacingControl = Control; }
    TDockZone* GetTopZone() const noexcept { return FTopZone; }
    TDockZone* FindControlZone(TControl* Control) const;
    TWinControl* GetDockSite() const noexcept { return FDockSite.Get(); }
    void SetDockSite(TWinControl* Value) { FDockSite.Set(Value); }
    HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TInterfacedObject::QueryInterface(iid, obj); }
    Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
    Integer _Release() override { return TInterfacedObject::_Release(); }

private:
    TDockZone* FindZone(TDockZone* Zone, TControl* Control) const;
    TWatchedRef<TWinControl> FDockSite;
    TDockZone* FTopZone;
    TControl* FReplacingControl = nullptr;
    Integer FUpdateCount = 0;
};

// ---------------------------------------------------------------------------------------------
// The mouse

class TMouse : public TObject {
    ZEL_CLASS(TMouse, TObject)
public:
    TMouse() = default;
    HWND GetCapture() const noexcept { return ::GetCapture(); }
    // 0 releases it; anything else must be a live window.
    void SetCapture(HWND Value);
    TPoint GetCursorPos() const noexcept { return GetCursorPosition(); }
    void SetCursorPos(TPoint Value) { ::SetCursorPos(Value.X, Value.Y); }
    bool GetDragImmediate() const noexcept { return FDragImmediate; }
    void SetDragImmediate(bool Value) noexcept { FDragImmediate = Value; }
    Integer GetDragThreshold() const noexcept { return FDragThreshold; }
    void SetDragThreshold(Integer Value) noexcept { FDragThreshold = Value; }
    bool GetMousePresent() const noexcept { return true; }
    Cardinal GetRegWheelMessage() const;
    bool GetWheelPresent() const noexcept { return true; }
    Integer GetWheelScrollLines() const noexcept { return FWheelScrollLines; }
    void SettingChanged(Integer Setting);

private:
    bool FDragImmediate = true;
    Integer FDragThreshold = 5;
    Integer FWheelScrollLines = 3;
};

// The application's mouse.
extern TMouse* Mouse;

// Unit start-up: registers the control classes with the reader.
void ControlsInitialization();
void ControlsFinalization();
