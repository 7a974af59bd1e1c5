// Tool bars: a row (or rows) of tool buttons on a tool window. A button is a push button, a check
// button (alone, or grouped so that one of its group stays down), a drop-down button with an arrow
// that opens its menu (drawn pressed while it shows), or a separator or divider between the
// others. Other controls on the bar (an edit, a combo box) stand in the same flow. The bar lays
// its buttons out in ButtonWidth x ButtonHeight cells (wider where captions need it), wraps them
// into rows when Wrapable, paints them flat and hot-tracked or raised, and lets custom-draw
// handlers take over.
#pragma once

#include <memory>
#include <vector>

#include "platform/comctrls_common.h"
#include "platform/toolwin.h"

class TToolBar;
class TToolButton;

ZEL_ENUM(TToolButtonStyle, Byte, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)
// What a custom-draw handler may ask the default drawing of a button to leave out or add.
ZEL_ENUM(TTBCustomDrawFlag, Byte, tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect)
using TTBCustomDrawFlags = TSet<TTBCustomDrawFlag, Byte>;  // one byte: it travels by address

using TTBCustomDrawEvent = TClosure<void(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawEvent =
    TClosure<void(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTBCustomDrawBtnEvent =
    TClosure<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent =
    TClosure<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                  TTBCustomDrawFlags& Flags, bool& DefaultDraw)>;

// ---------------------------------------------------------------------------------------------
// TToolButtonActionLink: a tool button follows its action's check mark (as Down) and image besides
// what every control follows.

class TToolButtonActionLink : public TControlActionLink {
    ZEL_CLASS(TToolButtonActionLink, TControlActionLink)
public:
    explicit TToolButtonActionLink(TObject* AClient) : TControlActionLink(AClient) {}

protected:
    bool IsCheckedLinked() override;
    bool IsImageIndexLinked() override;
    void SetChecked(bool Value) override;
    void SetImageIndex(Integer Value) override;
};

// ---------------------------------------------------------------------------------------------
// TToolButton: a graphic control of a tool bar. The bar places and paints it; the button takes
// the mouse (the parent hands it the messages) and keeps its state.

class TToolButton : public TGraphicControl {
    ZEL_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;
    static void Publish(TClassBuilder<TToolButton>& c);

    // Opens the drop-down menu (or the menu item's sub-menu) below the button; true when one opened.
    bool CheckMenuDropdown();
    void Click() override;
    void SetAutoSize(bool Value) override;
    void InitiateAction() override;

    // The button's place among its bar's buttons, -1 outside a tool bar.
    Integer GetIndex() const;
    TToolBar* GetToolBar() const noexcept { return FToolBar; }
    bool GetAllowAllUp() const noexcept { return FAllowAllUp; }
    // Shared by the button's group, as a group allows all up or none.
    void SetAllowAllUp(bool Value);
    bool GetDown() const noexcept { return FDown; }
    // Down in a group puts the others of the group up.
    void SetDown(bool Value);
    TPopupMenu* GetDropdownMenu() const noexcept { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    bool GetGrouped() const noexcept { return FGrouped; }
    void SetGrouped(bool Value);
    TImageIndex GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(TImageIndex Value);
    bool GetIndeterminate() const noexcept { return FIndeterminate; }
    void SetIndeterminate(bool Value);
    bool GetMarked() const noexcept { return FMarked; }
    void SetMarked(bool Value);
    // The button follows the item: caption, hint, image, enabled and visible state; a click
    // clicks it, or opens its sub-menu when it has one.
    TMenuItem* GetMenuItem() const noexcept { return FMenuItem; }
    void SetMenuItem(TMenuItem* Value);
    bool GetWrap() const noexcept { return FWrap; }
    // The bar starts a new row after a button that wraps.
    void SetWrap(bool Value);
    TToolButtonStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TToolButtonStyle Value);

    // Whether the mouse is over the button (a flat bar paints it raised), and whether it is
    // held pressed or its drop-down menu or sub-menu shows.
    bool GetHot() const noexcept { return FHot; }
    bool GetPressed() const noexcept;
    // The arrow part of a drop-down button (client coordinates), empty for the other styles.
    TRect DropDownArrowRect() const;
    bool IsSeparator() const noexcept { return FStyle == tbsSeparator || FStyle == tbsDivider; }
    // The state custom drawing is told about.
    TCustomDrawState DrawState() const;

    bool IsCheckedStored();
    bool IsImageIndexStored();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    TControlActionLink* CreateActionLink() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    friend class TToolBar;
    // The buttons of the group this button is in (itself included); empty when not grouped.
    std::vector<TToolButton*> Group() const;
    void SetHot(bool Value);
    void UpdateFromMenuItem();
    void StateChanged();

    TToolBar* FToolBar = nullptr;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FGrouped = false;
    bool FIndeterminate = false;
    bool FMarked = false;
    bool FWrap = false;
    bool FHot = false;
    bool FPressed = false;
    TImageIndex FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    TPopupMenu* FDropdownMenu = nullptr;
    TMenuItem* FMenuItem = nullptr;
};

// ---------------------------------------------------------------------------------------------
// TToolBarDockObject: what carries a tool bar dragged to dock; let go over no dock site, the bar
// floats in a tool dock form.

class TToolBarDockObject : public TDragDockObject {
    ZEL_CLASS(TToolBarDockObject, TDragDockObject)
public:
    explicit TToolBarDockObject(TControl* AControl) : TDragDockObject(AControl) {}
};

// ---------------------------------------------------------------------------------------------
// TToolBar

class TToolBar : public TToolWindow {
    ZEL_CLASS(TToolBar, TToolWindow)
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;
    void BeforeDestruction() override;
    static void Publish(TClassBuilder<TToolBar>& c);

    // Opens the sub-menu of the button's menu item below it (nil: the first button that has
    // one); true when a menu opened.
    bool TrackMenu(TToolButton* Button);

    Integer GetButtonCount() const noexcept { return static_cast<Integer>(FButtons.size()); }
    // EListError for an index out of range.
    TToolButton* GetButtons(Integer Index) const;
    TCanvas* GetCanvas() const noexcept { return FCanvas.get(); }
    Integer GetRowCount() const noexcept { return FRowCount; }

    Integer GetButtonHeight() const noexcept { return FButtonHeight; }
    // At least 1 (EInvalidOperation otherwise).
    void SetButtonHeight(Integer Value);
    Integer GetButtonWidth() const noexcept { return FButtonWidth; }
    void SetButtonWidth(Integer Value);
    TCustomImageList* GetDisabledImages() const noexcept { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* Value);
    bool GetFlat() const noexcept { return FFlat; }
    void SetFlat(bool Value);
    TCustomImageList* GetHotImages() const noexcept { return FHotImages; }
    void SetHotImages(TCustomImageList* Value);
    TCustomImageList* GetImages() const noexcept { return FImages; }
    void SetImages(TCustomImageList* Value);
    Integer GetIndent() const noexcept { return FIndent; }
    void SetIndent(Integer Value);
    bool GetList() const noexcept { return FList; }
    void SetList(bool Value);
    // The main menu whose top-level items the bar shows as buttons (nil: none). Setting it
    // replaces the buttons with one per visible item.
    TMainMenu* GetMenu() const noexcept { return FMenu; }
    void SetMenu(TMainMenu* Value);
    bool GetShowCaptions() const noexcept { return FShowCaptions; }
    void SetShowCaptions(bool Value);
    bool GetTransparent() const noexcept { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetWrapable() const noexcept { return FWrapable; }
    void SetWrapable(bool Value);

    TTBAdvancedCustomDrawEvent GetOnAdvancedCustomDraw() const noexcept { return FOnAdvancedCustomDraw; }
    void SetOnAdvancedCustomDraw(TTBAdvancedCustomDrawEvent Value) noexcept { FOnAdvancedCustomDraw = Value; }
    TTBAdvancedCustomDrawBtnEvent GetOnAdvancedCustomDrawButton() const noexcept { return FOnAdvancedCustomDrawButton; }
    void SetOnAdvancedCustomDrawButton(TTBAdvancedCustomDrawBtnEvent Value) noexcept {
        FOnAdvancedCustomDrawButton = Value;
    }
    TTBCustomDrawEvent GetOnCustomDraw() const noexcept { return FOnCustomDraw; }
    void SetOnCustomDraw(TTBCustomDrawEvent Value) noexcept { FOnCustomDraw = Value; }
    TTBCustomDrawBtnEvent GetOnCustomDrawButton() const noexcept { return FOnCustomDrawButton; }
    void SetOnCustomDrawButton(TTBCustomDrawBtnEvent Value) noexcept { FOnCustomDrawButton = Value; }

    // The size a button takes on this bar.
    TSize ButtonSize(const TToolButton* Button) const;
    // The bar's controls in the order they stand: the buttons (Buttons[] in the same order) and
    // the other controls among them.
    const std::vector<TControl*>& GetFlowControls() const noexcept { return FFlow; }
    // Lays the buttons out again (rows, sizes) and repaints.
    void UpdateButtons();

    void PaintWindow(HDC DC) override;

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    // A control of the flow moved by code (or dragged by a designer) takes the place its new
    // position gives it, as a control placed there does; the bar's own placing is no move.
    void ControlBoundsChanged(TControl* Child) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void DoStartDock(TDragDockObject*& DragObject) override;
    void FontChanged(TObject* Sender) override;
    // The custom-draw steps; each answers DefaultDraw.
    virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage Stage);
    virtual bool CustomDrawButton(TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                                  TTBCustomDrawFlags& Flags);
    void WMCommand(TMessage& Message);
    void WMMouseLeave(TMessage& Message);
    // Alt and a button's accelerator: a menu button opens its sub-menu (its first item
    // highlighted), another button clicks.
    void CMDialogChar(TMessage& Message);
    // The buttons follow the children: those that stay keep their order, new ones come last.
    void CMControlListChange(TMessage& Message);

private:
    friend class TToolButton;
    void RemoveButton(TToolButton* Button);
    // Buttons[] are the tool buttons of the flow, in its order.
    void ButtonsFromFlow();
    // Where a control placed on the bar by code goes: before the first one it lies before.
    std::size_t FlowIndexAt(const TControl* Control, const std::vector<TControl*>& Flow) const;
    // A button's drop-down menu shows: the button stays pressed until the menu's window goes.
    void HoldDropdown(TToolButton* Button, TPopupMenu* Menu);
    void ReleaseDropdown();
    void DropdownWndProc(HWND Wnd, TMessage& Message);
    void HotChanged(TToolButton* Button);
    void ImagesChanged(TObject* Sender);
    void SetImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value);
    // Where each visible control of the flow goes, row by row, from the client area's top left:
    // a row is as high as a button or its highest control, each centred in it.
    struct TFlowSize {
        Integer Rows = 1;
        Integer Height = 0;
    };
    TFlowSize LayOut(Integer Width, bool Place);
    void PaintButton(TToolButton* Button, const TRect& R, TTBCustomDrawFlags Flags);
    void ClearMenuButtons();
    bool OpenMenu(TToolButton* Button, bool HotFirst);
    static bool OpensSubMenu(const TToolButton* Button);
    TToolButton* ButtonAt(TPoint ClientPos) const;
    // What the sub-menu the bar opened tells it (TMenuTracking).
    bool MenuTrackMouse(TPoint ScreenPos, bool Press);
    bool MenuTrackStep(Integer Step);
    void MenuTrackClosed(TObject* Sender);

    std::vector<TControl*> FFlow;
    std::vector<TToolButton*> FButtons;
    std::unique_ptr<TControlCanvas> FCanvas;
    std::unique_ptr<TToolBarDockObject> FDockObject;
    std::unique_ptr<TChangeLink> FImageLink, FHotImageLink, FDisabledImageLink;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FHotImages = nullptr;
    TCustomImageList* FDisabledImages = nullptr;
    TMainMenu* FMenu = nullptr;
    TMenuItem* FMenuShown = nullptr;     // the item whose sub-menu the bar opened, while it shows
    TToolButton* FMenuButton = nullptr;  // that item's button, drawn pressed
    TToolButton* FHotButton = nullptr;
    // The drop-down menu shown by a button, its window (hooked to hear it go) and that window's
    // own procedure.
    TToolButton* FDropdownButton = nullptr;
    TPopupMenu* FDropdownMenu = nullptr;
    HWND FDropdownWnd = 0;
    TWindowProc FDropdownWndProc;
    Integer FButtonWidth = 23;
    Integer FButtonHeight = 22;
    Integer FIndent = 0;
    Integer FRowCount = 1;
    bool FFlat = false;
    bool FList = false;
    bool FShowCaptions = false;
    bool FTransparent = false;
    bool FWrapable = true;
    bool FLayingOut = false;
    TTBAdvancedCustomDrawEvent FOnAdvancedCustomDraw;
    TTBAdvancedCustomDrawBtnEvent FOnAdvancedCustomDrawButton;
    TTBCustomDrawEvent FOnCustomDraw;
    TTBCustomDrawBtnEvent FOnCustomDrawButton;
};
