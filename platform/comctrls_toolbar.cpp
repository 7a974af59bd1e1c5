// Tool bars and their buttons: layout in rows, the buttons' states and groups, drop-down menus,
// the bar's menu mode, painting with custom drawing, and streaming in button order.
#include "platform/comctrls_toolbar.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/controls_internal.h"
#include "platform/extctrls.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// DropDownArrowRect, SizeOfButton and PaintButton all use this one width, so the part that takes
// the press is exactly the part drawn with the arrow.
constexpr Integer DropDownArrowWidth = 12;  // the arrow part of a drop-down button
constexpr Integer DefaultSeparatorWidth = 8;
// With the margins CellMetrics adds, this gives 16 + 7 = 23 by 16 + 6 = 22, the same as the
// published defaults of ButtonWidth and ButtonHeight.
constexpr Integer NoImageSize = 16;  // the image cell of a bar without images

// For error texts: an unnamed control is given by its class name, so the message still says what
// raised it.
String ControlName(const TComponent* C) {
    return C->GetName().empty() ? C->ClassName() : C->GetName();
}

TColor ThemeColor(TColorRef C) {
    return static_cast<TColor>(C);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TToolButtonActionLink

bool TToolButtonActionLink::IsCheckedLinked() {
    // The cast test lets SetChecked use a static_cast on the client; the image index pair below
    // works the same way.
    return TControlActionLink::IsCheckedLinked() && dynamic_cast<TToolButton*>(FClient);
}

bool TToolButtonActionLink::IsImageIndexLinked() {
    return TControlActionLink::IsImageIndexLinked() && dynamic_cast<TToolButton*>(FClient);
}

void TToolButtonActionLink::SetChecked(bool Value) {
    if (IsCheckedLinked()) static_cast<TToolButton*>(FClient)->SetDown(Value);
}

void TToolButtonActionLink::SetImageIndex(Integer Value) {
    if (IsImageIndexLinked()) static_cast<TToolButton*>(FClient)->SetImageIndex(Value);
}

// ---------------------------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // The size a button has before a bar lays it out; LayOut replaces it with the bar's cell, but
    // a separator keeps its width.
    SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton() {
    // The bar forgets the button while both are whole (a bar that goes first clears FToolBar).
    if (FToolBar) FToolBar->RemoveButton(this);
}

void TToolButton::Publish(TClassBuilder<TToolButton>& c) {
    PublishInherited(c, igAction | igCaption | igClick | igMouseEvents | igNoAnchors | igNoBiDi);
    c.Property<&TToolButton::GetAllowAllUp, &TToolButton::SetAllowAllUp>("AllowAllUp").Default(false);
    c.Property<&TToolButton::GetAutoSize, &TToolButton::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TToolButton::GetDown, &TToolButton::SetDown>("Down")
        .Default(false)
        .Stored<&TToolButton::IsCheckedStored>();
    c.Property<&TToolButton::GetDropdownMenu, &TToolButton::SetDropdownMenu>("DropdownMenu");
    c.Property<&TToolButton::GetGrouped, &TToolButton::SetGrouped>("Grouped").Default(false);
    c.Property<&TToolButton::GetImageIndex, &TToolButton::SetImageIndex>("ImageIndex")
        .Default(-1)
        .Stored<&TToolButton::IsImageIndexStored>();
    c.Property<&TToolButton::GetIndeterminate, &TToolButton::SetIndeterminate>("Indeterminate").Default(false);
    c.Property<&TToolButton::GetMarked, &TToolButton::SetMarked>("Marked").Default(false);
    c.Property<&TToolButton::GetMenuItem, &TToolButton::SetMenuItem>("MenuItem");
    c.Property<&TToolButton::GetWrap, &TToolButton::SetWrap>("Wrap").Default(false);
    c.Property<&TToolButton::GetStyle, &TToolButton::SetStyle>("Style").Default(tbsButton);
}

bool TToolButton::GetPressed() const noexcept {
    // A button looks pressed for three reasons: the mouse holds it, the bar shows its sub-menu, or
    // its drop-down menu is open. The last two live in the bar, so code that changes FMenuButton
    // or FDropdownButton must also call StateChanged on the button.
    return FPressed || (FToolBar && (FToolBar->FMenuButton == this || FToolBar->FDropdownButton == this));
}

// The place among the bar's buttons, not among all its controls: an edit box standing between two
// buttons is not counted.
Integer TToolButton::GetIndex() const {
    if (!FToolBar) return -1;
    const auto& B = FToolBar->FButtons;
    return static_cast<Integer>(std::find(B.begin(), B.end(), this) - B.begin());
}

// A group is the unbroken run of grouped check buttons round this one, itself included. With check
// buttons A and B, a separator, then check button C, all three grouped, A gives {A, B} and C gives
// {C}. The result is empty for a button outside any group. The button must be in FButtons whenever
// FToolBar is set, as the search result is used without a test.
std::vector<TToolButton*> TToolButton::Group() const {
    if (!FGrouped || FStyle != tbsCheck || !FToolBar) return {};
    const auto& B = FToolBar->FButtons;
    const auto Member = [](const TToolButton* T) { return T->FGrouped && T->FStyle == tbsCheck; };
    auto Here = std::find(B.begin(), B.end(), this);
    auto First = Here, Last = Here + 1;
    while (First != B.begin() && Member(*(First - 1))) --First;
    while (Last != B.end() && Member(*Last)) ++Last;
    return {First, Last};
}

void TToolButton::StateChanged() {
    Invalidate();
}

// The field is set first because Group is empty for a button outside a group. The mates get the
// same value, so the answer does not depend on which button of the group is asked.
void TToolButton::SetAllowAllUp(bool Value) {
    FAllowAllUp = Value;
    for (TToolButton* B : Group()) B->FAllowAllUp = Value;
}

void TToolButton::SetDown(bool Value) {
    if (Value == FDown) return;
    const std::vector<TToolButton*> Mates = Group();
    // While a form is being read the group may not be complete yet, so the rule that one button
    // stays down is not applied to the values that come in.
    const bool Loading = GetComponentState().Contains(csLoading);
    // The one button down in a group that allows none up stays down.
    if (!Value && !Mates.empty() && !FAllowAllUp && !Loading) return;
    FDown = Value;
    if (Value)
        for (TToolButton* B : Mates)
            if (B != this && B->FDown) {
                // The field is written directly: SetDown(false) on the mate would be refused in a
                // group that allows none up. With A down, B->SetDown(true) leaves B down and A up.
                B->FDown = false;
                B->StateChanged();
            }
    StateChanged();
}

// The button does not own the menu. It asks to be told when the menu is destroyed, and
// Notification then clears the pointer.
void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
    if (Value == FDropdownMenu) return;
    if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
    FDropdownMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TToolButton::SetGrouped(bool Value) {
    if (Value == FGrouped) return;
    FGrouped = Value;
    // Joining a group with a button down already puts this one up.
    if (Value && FDown)
        for (TToolButton* B : Group())
            if (B != this && B->FDown) {
                FDown = false;
                break;
            }
    StateChanged();
}

void TToolButton::SetImageIndex(TImageIndex Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    if (FToolBar) FToolBar->UpdateButtons();
}

void TToolButton::SetIndeterminate(bool Value) {
    if (Value == FIndeterminate) return;
    FIndeterminate = Value;
    StateChanged();
}

void TToolButton::SetMarked(bool Value) {
    if (Value == FMarked) return;
    FMarked = Value;
    StateChanged();
}

// Linking copies the item's caption, hint, image and state at once. Setting null just drops the
// link: the button keeps the values it copied last.
void TToolButton::SetMenuItem(TMenuItem* Value) {
    if (Value == FMenuItem) return;
    if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
    FMenuItem = Value;
    if (Value) {
        Value->FreeNotification(this);
        UpdateFromMenuItem();
    }
}

// The item's values overwrite those set on the button itself, both on linking and on each
// InitiateAction, so a linked button is changed through its menu item.
void TToolButton::UpdateFromMenuItem() {
    if (!FMenuItem) return;
    SetCaption(FMenuItem->GetCaption());
    SetHint(FMenuItem->GetHint());
    SetImageIndex(FMenuItem->GetImageIndex());
    SetEnabled(FMenuItem->GetEnabled());
    SetVisible(FMenuItem->GetVisible());
}

void TToolButton::InitiateAction() {
    TGraphicControl::InitiateAction();
    // Done after the inherited step, so where both set a value the menu item's one stands.
    UpdateFromMenuItem();
}

void TToolButton::SetWrap(bool Value) {
    if (Value == FWrap) return;
    FWrap = Value;
    if (FToolBar) FToolBar->UpdateButtons();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
    if (Value == FStyle) return;
    // Taken before the style changes, so a switch between two styles that both count as separators
    // keeps the width the user or the code gave it.
    const bool WasSeparator = IsSeparator();
    FStyle = Value;
    // A separator made in code starts narrow; one read from a form keeps the width it has.
    if (IsSeparator() && !WasSeparator && !GetComponentState().Contains(csLoading)) SetWidth(DefaultSeparatorWidth);
    // A check button may be down, and a plain button keeps the state it had; any other style puts
    // the button up. A check button that is down and becomes tbsDropDown ends with FDown false.
    if (FStyle != tbsCheck) FDown = FDown && FStyle == tbsButton;
    if (FToolBar) FToolBar->UpdateButtons();
    StateChanged();
}

void TToolButton::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    if (FToolBar) FToolBar->UpdateButtons();
}

void TToolButton::SetHot(bool Value) {
    if (Value == FHot) return;
    FHot = Value;
    if (FToolBar && FToolBar->GetFlat()) StateChanged();
}

// In the button's own coordinates, and empty for the other styles, so a hit test there finds
// nothing. A drop-down button 35 wide has its arrow from 23 to 35.
TRect TToolButton::DropDownArrowRect() const {
    if (FStyle != tbsDropDown) return {};
    return {FWidth - DropDownArrowWidth, 0, FWidth, FHeight};
}

// An open menu counts as selected but not as checked, so a drawing handler can tell a held button
// from one that is down.
TCustomDrawState TToolButton::DrawState() const {
    TCustomDrawState S;
    if (FDown || GetPressed()) S.Include(cdsSelected);
    if (FDown) S.Include(cdsChecked);
    if (!FEnabled) S.Include(cdsDisabled);
    if (FHot) S.Include(cdsHot);
    if (FMarked) S.Include(cdsMarked);
    if (FIndeterminate) S.Include(cdsIndeterminate);
    return S;
}

// True means that a menu took over and the caller must not treat the press or click as an ordinary
// one. A DropdownMenu goes before the sub-menu of MenuItem, and a sub-menu needs a bar to track
// it.
bool TToolButton::CheckMenuDropdown() {
    if (Destroying()) return false;
    if (FDropdownMenu) {
        // The button's lower left corner, so the menu hangs from its bottom edge.
        const TPoint At = const_cast<TToolButton*>(this)->ClientToScreen({0, FHeight});
        FDropdownMenu->SetPopupComponent(this);
        FDropdownMenu->Popup(At.X, At.Y);
        // FDropdownMenu is read again because code run while the menu opens may have cleared it;
        // then there is nothing to hold.
        if (FToolBar && FDropdownMenu) FToolBar->HoldDropdown(this, FDropdownMenu);
        return true;
    }
    if (FMenuItem && FMenuItem->GetCount() > 0 && FToolBar) return FToolBar->TrackMenu(this);
    return false;
}

void TToolButton::Click() {
    if (IsSeparator()) return;
    // The new state is set before the inherited Click, so a click handler reads the state after
    // the click. A button that is down goes up when it stands outside a group or its group allows
    // all up; otherwise the click leaves it down.
    if (FStyle == tbsCheck) {
        if (!FDown)
            SetDown(true);
        else if (Group().empty() || FAllowAllUp) {
            FDown = false;
            StateChanged();
        }
    }
    TGraphicControl::Click();
    // An item with a sub-menu opens it, and an item without one is clicked itself. Where the
    // button also has a DropdownMenu, that menu opens and the item is not clicked.
    if (FMenuItem && !CheckMenuDropdown()) FMenuItem->Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && !IsSeparator()) {
        // On a drop-down button 35 wide a press at X = 30 is on the arrow and opens the menu,
        // while one at X = 10 presses the button and leads to a click.
        const bool OnArrow = FStyle == tbsDropDown && PtInRect(DropDownArrowRect(), {X, Y});
        // The arrow, or the whole of a plain button with a menu, drops the menu down at once;
        // the menu takes the mouse, so no click follows.
        const bool WholeDrops = FStyle == tbsButton && (FDropdownMenu || (FMenuItem && FMenuItem->GetCount() > 0));
        // If no menu could be opened, the press goes on as an ordinary one. Without csClicked,
        // MouseMove does not sink the button again while the menu is open.
        if ((OnArrow || WholeDrops) && CheckMenuDropdown()) {
            FControlState.Exclude(csClicked);
        } else {
            FPressed = true;
            StateChanged();
        }
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (FToolBar) FToolBar->HotChanged(this);
    // The press began on this button and is still held: dragging off lifts the face, and dragging
    // back sinks it again.
    if (FControlState.Contains(csClicked)) {
        const bool Inside = PtInRect(GetClientRect(), {X, Y});
        if (Inside != FPressed) {
            FPressed = Inside;
            StateChanged();
        }
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The face comes up before the inherited handler runs, so code called from there sees the
    // button released.
    if (FPressed) {
        FPressed = false;
        StateChanged();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

TControlActionLink* TToolButton::CreateActionLink() {
    return new TToolButtonActionLink(this);
}

void TToolButton::ActionChange(TObject* Sender, bool CheckDefaults) {
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    if (!Sender || !Sender->Is<TCustomAction>()) return;
    auto* A = static_cast<TCustomAction*>(Sender);
    // With CheckDefaults a value set on the button itself wins: an ImageIndex of 3 is kept, while
    // -1 takes the action's. SetDown is used so that the rules of the group hold for a checked
    // action too.
    if (!CheckDefaults || !FDown) SetDown(A->GetChecked());
    if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->GetImageIndex());
}

namespace {
// Null when there is no link, no action, or an action of a kind without Checked and ImageIndex.
// The two stored tests below then answer true.
TCustomAction* LinkedCustomAction(TControlActionLink* Link) {
    TBasicAction* A = Link ? Link->GetAction() : nullptr;
    return A && A->Is<TCustomAction>() ? static_cast<TCustomAction*>(A) : nullptr;
}
}  // namespace

// A value equal to the action's is not written to the form, because the action supplies it again.
bool TToolButton::IsCheckedStored() {
    auto* A = LinkedCustomAction(GetActionLink());
    return !A || FDown != A->GetChecked();
}

bool TToolButton::IsImageIndexStored() {
    auto* A = LinkedCustomAction(GetActionLink());
    return !A || FImageIndex != A->GetImageIndex();
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The pointers are cleared directly, since the setters would call RemoveFreeNotification on a
    // component that is being destroyed. Both are tested because one button may hold a menu and a
    // menu item.
    if (AComponent == FDropdownMenu) FDropdownMenu = nullptr;
    if (AComponent == FMenuItem) FMenuItem = nullptr;
}

void TToolButton::Loaded() {
    TGraphicControl::Loaded();
    if (FToolBar) FToolBar->UpdateButtons();
}

void TToolButton::Paint() {
    // On a bar the bar paints its buttons (custom drawing is the bar's); alone, a plain face.
    if (FToolBar) return;
    TRect R = GetClientRect();
    FCanvas->GetBrush()->SetColor(clBtnFace);
    FCanvas->FillRect(R);
    if (!IsSeparator()) Frame3D(FCanvas, R, clBtnHighlight, clBtnShadow, 1);
}

// ---------------------------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponent* AOwner)
    : TToolWindow(AOwner),
      FCanvas(std::make_unique<TControlCanvas>()),
      FImageLink(std::make_unique<TChangeLink>()),
      FHotImageLink(std::make_unique<TChangeLink>()),
      FDisabledImageLink(std::make_unique<TChangeLink>()) {
    // The canvas and the three change links are owned by the bar. Each link reports to
    // ImagesChanged, so a change in any of the lists leads to a new layout.
    FCanvas->SetControl(this);
    for (TChangeLink* L : {FImageLink.get(), FHotImageLink.get(), FDisabledImageLink.get()})
        L->SetOnChange(TNotifyEvent::Bind<&TToolBar::ImagesChanged>(this));
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csMenuEvents, csSetCaption};
    SetEdgeBorders({ebTop});
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

TToolBar::~TToolBar() {
    // A drag of the bar ends while its dock object is still here.
    controls_detail::DragForget(this);
    // Takes the bar's procedure off the menu window, which may outlive the bar and would otherwise
    // call into a destroyed object.
    ReleaseDropdown();
    // Buttons still alive lose their bar here, so their own destructors do not call RemoveButton
    // on it.
    for (TToolButton* B : FButtons) B->FToolBar = nullptr;
    FButtons.clear();
    FFlow.clear();
    FHotButton = nullptr;
    FMenuButton = nullptr;
}

// A sub-menu the bar opened closes with it: its commands would come back to a window that is gone.
// So does a button's drop-down menu, whose window the bar listens to.
void TToolBar::BeforeDestruction() {
    CloseMenuItemPopup(FMenuShown);
    // Closing may destroy the menu window at once, and DropdownWndProc then releases the hook
    // itself. The call after it covers the case where the window is still there, and does nothing
    // otherwise.
    if (FDropdownWnd && FDropdownMenu) FDropdownMenu->CloseMenu();
    ReleaseDropdown();
    TToolWindow::BeforeDestruction();
}

void TToolBar::Publish(TClassBuilder<TToolBar>& c) {
    c.Property<&TToolBar::GetAutoSize, &TToolBar::SetAutoSize>("AutoSize").Default(false);
    c.Property<&TToolBar::GetBorderWidth, &TToolBar::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight>("ButtonHeight").Default(22);
    c.Property<&TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth>("ButtonWidth").Default(23);
    c.Property<&TToolBar::GetCaption, &TToolBar::SetCaption>("Caption").Stored<&TToolBar::IsCaptionStored>();
    c.Property<&TToolBar::GetCtl3D, &TToolBar::SetCtl3D>("Ctl3D").Default(true);
    c.Property<&TToolBar::GetDisabledImages, &TToolBar::SetDisabledImages>("DisabledImages");
    c.Property<&TToolBar::GetFlat, &TToolBar::SetFlat>("Flat").Default(false);
    c.Property<&TToolBar::GetHotImages, &TToolBar::SetHotImages>("HotImages");
    c.Property<&TToolBar::GetImages, &TToolBar::SetImages>("Images");
    c.Property<&TToolBar::GetIndent, &TToolBar::SetIndent>("Indent").Default(0);
    c.Property<&TToolBar::GetList, &TToolBar::SetList>("List").Default(false);
    c.Property<&TToolBar::GetMenu, &TToolBar::SetMenu>("Menu");
    c.Property<&TToolBar::GetShowCaptions, &TToolBar::SetShowCaptions>("ShowCaptions").Default(false);
    c.Property<&TToolBar::GetTabOrder, &TToolBar::SetTabOrder>("TabOrder").Default(-1);
    c.Property<&TToolBar::GetTabStop, &TToolBar::SetTabStop>("TabStop").Default(false);
    c.Property<&TToolBar::GetTransparent, &TToolBar::SetTransparent>("Transparent").Default(false);
    c.Property<&TToolBar::GetWrapable, &TToolBar::SetWrapable>("Wrapable").Default(true);
    c.Property<&TToolBar::GetOnAdvancedCustomDraw, &TToolBar::SetOnAdvancedCustomDraw>("OnAdvancedCustomDraw");
    c.Property<&TToolBar::GetOnAdvancedCustomDrawButton, &TToolBar::SetOnAdvancedCustomDrawButton>(
        "OnAdvancedCustomDrawButton");
    c.Property<&TToolBar::GetOnClick, &TToolBar::SetOnClick>("OnClick");
    c.Property<&TToolBar::GetOnCustomDraw, &TToolBar::SetOnCustomDraw>("OnCustomDraw");
    c.Property<&TToolBar::GetOnCustomDrawButton, &TToolBar::SetOnCustomDrawButton>("OnCustomDrawButton");
    c.Property<&TToolBar::GetOnDblClick, &TToolBar::SetOnDblClick>("OnDblClick");
    c.Property<&TToolBar::GetOnEnter, &TToolBar::SetOnEnter>("OnEnter");
    c.Property<&TToolBar::GetOnExit, &TToolBar::SetOnExit>("OnExit");
    c.Property<&TToolBar::GetOnMouseDown, &TToolBar::SetOnMouseDown>("OnMouseDown");
    c.Property<&TToolBar::GetOnMouseMove, &TToolBar::SetOnMouseMove>("OnMouseMove");
    c.Property<&TToolBar::GetOnMouseUp, &TToolBar::SetOnMouseUp>("OnMouseUp");
    c.Property<&TToolBar::GetOnResize, &TToolBar::SetOnResize>("OnResize");
    c.Message<WM_COMMAND, &TToolBar::WMCommand>();
    c.Message<WM_MOUSELEAVE, &TToolBar::WMMouseLeave>();
    c.Message<CM_DIALOGCHAR, &TToolBar::CMDialogChar>();
    c.Message<CM_CONTROLLISTCHANGE, &TToolBar::CMControlListChange>();
}

// Index counts the buttons alone, as TToolButton::GetIndex does; other controls on the bar have no
// index here.
TToolButton* TToolBar::GetButtons(Integer Index) const {
    if (Index < 0 || Index >= GetButtonCount())
        throw EListError(Fmt(rtl::SToolButtonIndex, {IntToStr(Index), ControlName(this), IntToStr(GetButtonCount())}));
    return FButtons[static_cast<std::size_t>(Index)];
}

// Rebuilds FFlow, the order in which controls stand, from the old order and the present children.
// Those still here keep their places, those gone drop out and new ones are added. FButtons is then
// derived from it and the bar laid out.
void TToolBar::CMControlListChange(TMessage& Message) {
    const bool Inserting = Message.LParam != 0;
    // The changed control is kept as a plain number and compared by address. On removal it may
    // still be listed among the children, so the list alone does not tell that it is leaving.
    const auto Changed = static_cast<std::uintptr_t>(Message.WParam);
    std::unordered_set<const TControl*> Children;
    for (Integer I = 0; I < GetControlCount(); ++I) Children.insert(GetControls(I));
    // The buttons tell the bar when they go, so only they are touched among those that left.
    const std::unordered_set<const TControl*> Buttons(FButtons.begin(), FButtons.end());
    std::vector<TControl*> Kept;
    std::unordered_set<const TControl*> Known;
    for (TControl* C : FFlow) {
        const bool Leaving = !Inserting && reinterpret_cast<std::uintptr_t>(C) == Changed;
        // FFlow may hold the address of a control that is already gone, so membership is looked up
        // in the sets before anything is read through the pointer.
        if (Leaving || !Children.contains(C)) {
            if (Buttons.contains(C)) {
                auto* B = static_cast<TToolButton*>(C);
                // The bar drops every pointer it holds to the leaving button, so that a later hot
                // change or menu close does not reach it.
                B->FToolBar = nullptr;
                B->FHot = false;
                if (FHotButton == B) FHotButton = nullptr;
                if (FMenuButton == B) FMenuButton = nullptr;
                if (FDropdownButton == B) FDropdownButton = nullptr;
            }
            continue;
        }
        Kept.push_back(C);
        Known.insert(C);
    }
    // New buttons come last (SetChildOrder moves them); another control placed by code stands
    // where its position puts it among the others. A form being read gives its order.
    const bool Loading = GetComponentState().Contains(csLoading);
    for (Integer I = 0; I < GetControlCount(); ++I) {
        TControl* C = GetControls(I);
        // Skips what was kept above, and the control that is leaving, which would otherwise be
        // added straight back.
        if (Known.contains(C) || (!Inserting && reinterpret_cast<std::uintptr_t>(C) == Changed)) continue;
        if (auto* B = dynamic_cast<TToolButton*>(C)) {
            B->FToolBar = this;
            Kept.push_back(B);
        } else if (Loading || C->GetComponentState().Contains(csLoading)) {
            Kept.push_back(C);
        } else {
            // The place is found in Kept and not in FFlow, so controls added earlier in this same
            // pass count as neighbours.
            Kept.insert(Kept.begin() + static_cast<std::ptrdiff_t>(FlowIndexAt(C, Kept)), C);
        }
        Known.insert(C);
    }
    FFlow = std::move(Kept);
    // FButtons must match the new flow before UpdateButtons, because the layout walks FFlow but
    // measures the captions of FButtons.
    ButtonsFromFlow();
    UpdateButtons();
}

// FButtons is FFlow without the other controls, in the same order. Code that reorders FFlow calls
// this afterwards; RemoveButton takes the button out of both lists instead, as the cast here reads
// each control.
void TToolBar::ButtonsFromFlow() {
    FButtons.clear();
    for (TControl* C : FFlow)
        if (auto* B = dynamic_cast<TToolButton*>(C)) FButtons.push_back(B);
}

std::size_t TToolBar::FlowIndexAt(const TControl* Control, const std::vector<TControl*>& Flow) const {
    // Before the first shown control of a later row, or of its row whose middle lies right of it.
    const TRect At = Control->GetBoundsRect();
    // Take buttons at 0..23 and 23..46 in one row. A control with Left 30 passes the first (middle
    // 11) and stops at the second (middle 34), giving index 1. With Left 40 it passes both and
    // goes to the end. Hidden controls are skipped because their bounds say nothing about the
    // visible order.
    for (std::size_t I = 0; I < Flow.size(); ++I) {
        if (!Flow[I]->GetVisible()) continue;
        const TRect R = Flow[I]->GetBoundsRect();
        if (R.Top >= At.Bottom) return I;
        const bool SameRow = R.Top < At.Bottom && At.Top < R.Bottom;
        if (SameRow && (R.Left + R.Right) / 2 > At.Left) return I;
    }
    return Flow.size();
}

void TToolBar::RemoveButton(TToolButton* Button) {
    // Only addresses are compared: while the bar's owner goes, its other controls may be gone
    // already without telling it (a bar that goes hears no list changes).
    std::erase(FFlow, static_cast<TControl*>(Button));
    std::erase(FButtons, Button);
    Button->FToolBar = nullptr;
    if (FHotButton == Button) FHotButton = nullptr;
    if (FMenuButton == Button) FMenuButton = nullptr;
    if (FDropdownButton == Button) FDropdownButton = nullptr;
    // A bar that is going is not laid out again, as its flow may hold controls that no longer
    // exist.
    if (!Destroying()) UpdateButtons();
}

// ---------------------------------------------------------------------------------------------
// Drop-down menus: a pop-up menu closes by a choice, Escape or a press elsewhere, and its window
// goes in every case, so the bar listens to that window to put the button up again.

void TToolBar::HoldDropdown(TToolButton* Button, TPopupMenu* Menu) {
    // One menu is held at a time: the earlier window gets its procedure back and the earlier
    // button comes up before the fields are reused.
    ReleaseDropdown();
    const HWND Wnd = Menu->GetPopupWindow();
    if (!Wnd) return;  // nothing showed
    FDropdownWnd = Wnd;
    FDropdownMenu = Menu;
    // The window's former procedure is kept, both to pass messages on to it and to put it back.
    FDropdownWndProc = ::SetWindowProc(Wnd, TWindowProc::Bind<&TToolBar::DropdownWndProc>(this));
    FDropdownButton = Button;
    // Comes after FDropdownButton is set, because GetPressed reads that field when the button is
    // drawn.
    Button->StateChanged();
}

void TToolBar::ReleaseDropdown() {
    // Makes a second call harmless: the destructor, BeforeDestruction, HoldDropdown and the hook
    // itself may each call this.
    if (!FDropdownWnd) return;
    // Given back only while ours is still in place: whoever hooked it since keeps ours inside.
    if (IsWindow(FDropdownWnd) && ::GetWindowProc(FDropdownWnd) == TWindowProc::Bind<&TToolBar::DropdownWndProc>(this))
        ::SetWindowProc(FDropdownWnd, FDropdownWndProc);
    FDropdownWnd = 0;
    FDropdownMenu = nullptr;
    FDropdownWndProc = {};
    // The field is emptied before the repaint is asked for, so the button is no longer pressed by
    // the time it is drawn.
    if (TToolButton* B = std::exchange(FDropdownButton, nullptr)) B->StateChanged();
}

void TToolBar::DropdownWndProc(HWND Wnd, TMessage& Message) {
    // Copied first because ReleaseDropdown clears the field, and WM_DESTROY must still reach the
    // menu's own procedure.
    const TWindowProc Own = FDropdownWndProc;
    if (Message.Msg == WM_DESTROY) ReleaseDropdown();
    CallWindowProc(Own, Wnd, Message);
}

// A value below 1 raises before anything changes. The height is a lower limit: captions or images
// that need more make the buttons taller than this.
void TToolBar::SetButtonHeight(Integer Value) {
    if (Value < 1)
        throw EInvalidOperation(
            Fmt(rtl::SToolBarSizeTooSmall, {String("ButtonHeight"), ControlName(this), IntToStr(Value)}));
    if (Value == FButtonHeight) return;
    FButtonHeight = Value;
    UpdateButtons();
}

void TToolBar::SetButtonWidth(Integer Value) {
    if (Value < 1)
        throw EInvalidOperation(
            Fmt(rtl::SToolBarSizeTooSmall, {String("ButtonWidth"), ControlName(this), IntToStr(Value)}));
    if (Value == FButtonWidth) return;
    FButtonWidth = Value;
    UpdateButtons();
}

// One helper for the three lists: Field is a reference to the bar's pointer, and Link is the
// change link that goes with that list. The bar is laid out again only if ReplaceImageList gives
// true.
void TToolBar::SetImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value) {
    if (ReplaceImageList(this, Field, Value, Link)) UpdateButtons();
}
void TToolBar::SetDisabledImages(TCustomImageList* Value) {
    SetImageList(FDisabledImages, FDisabledImageLink.get(), Value);
}
void TToolBar::SetHotImages(TCustomImageList* Value) {
    SetImageList(FHotImages, FHotImageLink.get(), Value);
}
void TToolBar::SetImages(TCustomImageList* Value) {
    SetImageList(FImages, FImageLink.get(), Value);
}
void TToolBar::ImagesChanged(TObject*) {
    UpdateButtons();
}

namespace {
template <class T>
void SetAndUpdate(TToolBar* Bar, T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Bar->UpdateButtons();
}
}  // namespace

void TToolBar::SetFlat(bool Value) {
    SetAndUpdate(this, FFlat, Value);
}
void TToolBar::SetIndent(Integer Value) {
    // A negative indent counts as 0, so the first control does not start left of the client area.
    SetAndUpdate(this, FIndent, std::max<Integer>(Value, 0));
}
void TToolBar::SetList(bool Value) {
    SetAndUpdate(this, FList, Value);
}
void TToolBar::SetShowCaptions(bool Value) {
    SetAndUpdate(this, FShowCaptions, Value);
}
void TToolBar::SetTransparent(bool Value) {
    SetAndUpdate(this, FTransparent, Value);
}
void TToolBar::SetWrapable(bool Value) {
    SetAndUpdate(this, FWrapable, Value);
}

void TToolBar::FontChanged(TObject* Sender) {
    TToolWindow::FontChanged(Sender);
    UpdateButtons();
}

// Realign places the controls in their rows, AdjustSize lets an auto-sized bar take the height
// those rows need, and Invalidate repaints it. Settings that change a button's size or look end
// here, so setters need no layout code of their own.
void TToolBar::UpdateButtons() {
    if (Destroying()) return;
    Realign();
    AdjustSize();
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Menu mode

void TToolBar::ClearMenuButtons() {
    // Walks a copy, since freeing a button runs RemoveButton, which erases it from FButtons.
    // Buttons with another owner, or without a menu item, are left alone.
    for (TToolButton* B : std::vector<TToolButton*>(FButtons))
        if (B->GetOwner() == this && B->FMenuItem) B->Free();
}

void TToolBar::SetMenu(TMainMenu* Value) {
    if (Value == FMenu) return;
    if (FMenu) FMenu->RemoveFreeNotification(this);
    ClearMenuButtons();
    FMenu = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    // One button per visible top-level item, owned by the bar (so never streamed).
    DisableAlign();
    try {
        TMenuItem* Items = Value->GetItems();
        for (Integer I = 0; I < Items->GetCount(); ++I) {
            TMenuItem* Item = Items->GetItems(I);
            if (!Item->GetVisible()) continue;
            auto* B = new TToolButton(this);
            B->SetGrouped(true);
            // Each button is as wide as its own caption needs, as in a menu bar. This works with
            // ShowCaptions, which is turned on below.
            B->SetAutoSize(true);
            B->SetMenuItem(Item);
            B->SetParent(this);
        }
    } catch (...) {
        EnableAlign();
        throw;
    }
    // The field is set directly because UpdateButtons follows once alignment is enabled again.
    FShowCaptions = true;
    EnableAlign();
    UpdateButtons();
}

bool TToolBar::TrackMenu(TToolButton* Button) {
    return OpenMenu(Button, false);
}

// A null Button stands for the first one that can open a sub-menu. HotFirst highlights the first
// item, as the keyboard paths ask for and the mouse paths do not.
bool TToolBar::OpenMenu(TToolButton* Button, bool HotFirst) {
    if (!Button)
        for (TToolButton* B : FButtons)
            if (OpensSubMenu(B)) {
                Button = B;
                break;
            }
    // False leaves the bar as it was: the button belongs to another bar, is hidden or disabled, or
    // has no items to show.
    if (!Button || Button->FToolBar != this || !OpensSubMenu(Button)) return false;
    // Chosen items come back to the bar as WM_COMMAND, which hands them to their menu. The bar
    // hears the mouse and Left and Right past the sub-menu, to move along its buttons as a menu bar
    // moves along its items.
    const TMenuTracking Tracking{TMenuTrackMouseEvent::Bind<&TToolBar::MenuTrackMouse>(this),
                                 TMenuTrackStepEvent::Bind<&TToolBar::MenuTrackStep>(this),
                                 TNotifyEvent::Bind<&TToolBar::MenuTrackClosed>(this)};
    const TPoint At = Button->ClientToScreen({0, Button->GetHeight()});
    if (!PopupMenuItem(Button->FMenuItem, At, GetHandle(), HotFirst, Tracking)) return false;
    // Set after the pop-up has opened: if an earlier sub-menu closes while the new one opens,
    // MenuTrackClosed clears both fields, and setting them sooner would lose the new values.
    FMenuShown = Button->FMenuItem;
    FMenuButton = Button;
    Button->StateChanged();
    return true;
}

bool TToolBar::OpensSubMenu(const TToolButton* Button) {
    return Button->GetVisible() && Button->GetEnabled() && Button->FMenuItem && Button->FMenuItem->GetCount() > 0;
}

// The point is in the bar's client coordinates, the same as the buttons' bounds. Hidden buttons
// are passed over, since they keep bounds that may overlap a visible one.
TToolButton* TToolBar::ButtonAt(TPoint ClientPos) const {
    for (TToolButton* B : FButtons)
        if (B->GetVisible() && PtInRect(B->GetBoundsRect(), ClientPos)) return B;
    return nullptr;
}

// The mouse onto another menu button opens that one's sub-menu; a press on a menu button without
// one clicks it. A press on the open one is left to the menu, which closes.
bool TToolBar::MenuTrackMouse(TPoint ScreenPos, bool Press) {
    TToolButton* B = ButtonAt(ScreenToClient(ScreenPos));
    // False hands the event back to the menu: there is no button under the mouse, it is the one
    // already open, it has no menu item, or it is disabled.
    if (!B || B == FMenuButton || !B->FMenuItem || !B->GetEnabled()) return false;
    if (B->FMenuItem->GetCount() > 0) return OpenMenu(B, false);
    if (!Press) return false;  // moving never clicks
    // The open sub-menu goes first, so the click's handlers run with no menu of the bar left open.
    CloseMenuItemPopup(FMenuShown);
    B->Click();
    return true;
}

// Left and Right past the levels: the neighbouring button with a sub-menu opens it, its first
// item highlighted; the buttons wrap round.
bool TToolBar::MenuTrackStep(Integer Step) {
    const Integer From = FMenuButton ? FMenuButton->GetIndex() : -1;
    const Integer Count = GetButtonCount();
    // With no sub-menu open there is no button to step from.
    if (From < 0) return false;
    for (Integer K = 1; K < Count; ++K) {
        // Adding Count before the second remainder keeps the index from going negative. With four
        // buttons, From 0 and Step -1, the first try is (-1 + 4) % 4 = 3, the last button. K stops
        // short of Count, so steps of one visit each other button once and do not come back to
        // From.
        TToolButton* B = FButtons[static_cast<std::size_t>(((From + Step * K) % Count + Count) % Count)];
        if (OpensSubMenu(B)) return OpenMenu(B, true);
    }
    return false;
}

// The tracked sub-menu has closed, for whatever reason. FMenuButton is emptied before the repaint,
// because GetPressed looks at it.
void TToolBar::MenuTrackClosed(TObject*) {
    FMenuShown = nullptr;
    if (TToolButton* B = std::exchange(FMenuButton, nullptr)) B->StateChanged();
}

void TToolBar::WMCommand(TMessage& Message) {
    // The low word holds the command number. Each button's menu is asked in turn, and the first
    // that takes the command ends the search.
    const Word Command = static_cast<Word>(Message.WParam & 0xFFFF);
    for (TToolButton* B : FButtons)
        if (B->FMenuItem)
            if (TMenu* M = B->FMenuItem->GetParentMenu(); M && M->DispatchCommand(Command)) return;
}

void TToolBar::CMDialogChar(TMessage& Message) {
    const auto Key = static_cast<Word>(Message.WParam & 0xFFFF);
    // Without captions the user cannot see the accelerators, so the buttons do not answer to them
    // and the key goes to the inherited handler.
    if (FShowCaptions && IsEnabledInParents())
        for (TToolButton* B : FButtons) {
            if (!B->GetVisible() || !B->GetEnabled() || B->IsSeparator() || !IsAccel(Key, B->GetCaption())) continue;
            // Where two captions share an accelerator, the first usable button in bar order takes
            // it. A button with a sub-menu opens it with the first item highlighted, ready for the
            // keyboard.
            if (OpensSubMenu(B))
                OpenMenu(B, true);
            else
                B->Click();
            Message.Result = 1;
            return;
        }
    TToolWindow::CMDialogChar(Message);
}

// ---------------------------------------------------------------------------------------------
// Hot tracking

void TToolBar::HotChanged(TToolButton* Button) {
    // At most one button of the bar is hot, and null means none. The early return matters because
    // MouseMove of a button calls this for every movement.
    if (Button == FHotButton) return;
    if (FHotButton) FHotButton->SetHot(false);
    FHotButton = Button;
    if (!Button) return;
    Button->SetHot(true);
    // The bar hears when the mouse leaves it, to put the button down again.
    TTrackMouseEvent Track;
    // A leave request is used up when the message comes, so it is made again each time a button
    // becomes hot.
    Track.dwFlags = TME_LEAVE;
    Track.hwndTrack = GetHandle();
    TrackMouseEvent(Track);
}

void TToolBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    // A move that reaches the bar itself is over no button, so the hot one cools down.
    HotChanged(nullptr);
    TToolWindow::MouseMove(Shift, X, Y);
}

void TToolBar::WMMouseLeave(TMessage&) {
    HotChanged(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Layout

namespace {
struct TCellMetrics {
    TSize Image;  // the image cell (0 x 0 when captions show without images)
    TSize Text;   // the widest caption and the text height
    TSize Cell;   // a button's size on the bar
};

// The hotkey mark is taken out first because it is not drawn as a character; PaintButton strips it
// in the same way.
TSize CaptionExtent(TFont* Font, const String& Caption) {
    return FontTextExtent(Font->LogFont(), StripHotkey(Caption));
}
}  // namespace

// Every button of a bar has the same cell: the larger of ButtonWidth x ButtonHeight and what the
// images and captions need.
static TCellMetrics CellMetrics(TToolBar* Bar, const std::vector<TToolButton*>& Buttons) {
    // Measured afresh for each layout, so there is no stored size to go out of date when fonts,
    // captions or images change.
    TCellMetrics M;
    TCustomImageList* Images = Bar->GetImages();
    M.Image = Images ? TSize{Images->GetWidth(), Images->GetHeight()}
                     : (Bar->GetShowCaptions() ? TSize{0, 0} : TSize{NoImageSize, NoImageSize});
    if (Bar->GetShowCaptions()) {
        // A tall letter and one with a tail give the full line height, so rows keep their height
        // even when all captions are empty.
        M.Text.cy = CaptionExtent(Bar->GetFont(), "Wg").cy;
        for (TToolButton* B : Buttons)
            if (!B->IsSeparator()) M.Text.cx = std::max(M.Text.cx, CaptionExtent(Bar->GetFont(), B->GetCaption()).cx);
    }
    // Take 16 x 16 images and a widest caption of 40 x 13. In a list, caption beside image, the
    // need is 16 + 4 + 40 + 8 = 68 by 16 + 6 = 22. With the caption below it is 40 + 8 = 48 by 16
    // + 2 + 13 + 6 = 37. The paddings match the gaps PaintButton leaves.
    TSize Need;
    if (!Bar->GetShowCaptions())
        Need = {M.Image.cx + 7, M.Image.cy + 6};
    else if (Bar->GetList())
        Need = {M.Image.cx + (M.Image.cx ? 4 : 0) + M.Text.cx + 8, std::max(M.Image.cy, M.Text.cy) + 6};
    else
        Need = {std::max(M.Image.cx, M.Text.cx) + 8, M.Image.cy + (M.Image.cy ? 2 : 0) + M.Text.cy + 6};
    M.Cell = {std::max(Bar->GetButtonWidth(), Need.cx), std::max(Bar->GetButtonHeight(), Need.cy)};
    return M;
}

static TSize SizeOfButton(TToolBar* Bar, const TToolButton* B, const TCellMetrics& M) {
    // A separator's width is its own setting; just its height follows the row.
    if (B->IsSeparator()) return {B->GetWidth(), M.Cell.cy};
    Integer W = M.Cell.cx;
    // A button that sizes itself on a bar with captions is as wide as its own caption needs.
    if (B->GetAutoSize() && Bar->GetShowCaptions()) {
        // ButtonWidth is no lower limit here. In a list with 16-wide images a caption 20 wide
        // gives 16 + 4 + 20 + 8 = 48, whatever the widest caption of the bar is.
        const Integer Text = CaptionExtent(Bar->GetFont(), const_cast<TToolButton*>(B)->GetCaption()).cx;
        W = Bar->GetList() ? M.Image.cx + (M.Image.cx ? 4 : 0) + Text + 8 : std::max(M.Image.cx, Text) + 8;
        W = std::max(W, Bar->GetImages() ? M.Image.cx + 7 : 0);
    }
    // The arrow part comes on top of the cell, so the face stays as wide as on the other buttons:
    // 23 + 12 = 35.
    if (B->GetStyle() == tbsDropDown) W += DropDownArrowWidth;
    return {W, M.Cell.cy};
}

TSize TToolBar::ButtonSize(const TToolButton* Button) const {
    auto* Self = const_cast<TToolBar*>(this);
    return SizeOfButton(Self, Button, CellMetrics(Self, FButtons));
}

// Works out rows and places for a bar of the given Width. With Place it moves the controls;
// without, it measures only, so CanAutoSize can try a width without touching anything.
TToolBar::TFlowSize TToolBar::LayOut(Integer Width, bool Place) {
    TRect R{0, 0, Width, GetHeight()};
    AdjustClientRect(R);
    const TCellMetrics M = CellMetrics(this, FButtons);
    const bool Designing = GetComponentState().Contains(csDesigning);
    struct TSpot {
        TControl* Control;
        Integer X, Row;
        TSize Size;
    };
    std::vector<TSpot> Spots;
    // The list starts with one row of the cell's height, so an empty bar still measures as one
    // row.
    std::vector<Integer> RowHeights{M.Cell.cy};
    const Integer Start = R.Left + FIndent;
    Integer X = Start;
    bool RowEmpty = true;
    auto NewRow = [&] {
        X = Start;
        RowHeights.push_back(M.Cell.cy);
    };
    for (TControl* C : FFlow) {
        if (!C->GetVisible() && !Designing) continue;
        auto* B = dynamic_cast<TToolButton*>(C);
        // A button takes its cell; another control keeps its own size.
        const TSize S = B ? SizeOfButton(this, B, M) : TSize{C->GetWidth(), C->GetHeight()};
        // With 60 pixels inside and buttons of 23, the third would end at 69 and starts a new row.
        // A control wider than the bar stays in a row that is still empty, as moving it down would
        // gain nothing and leave a blank row.
        if (FWrapable && !RowEmpty && X + S.cx > R.Right) NewRow();
        Spots.push_back({C, X, static_cast<Integer>(RowHeights.size()) - 1, S});
        // A control taller than the buttons, such as a combo box, makes its whole row taller.
        RowHeights.back() = std::max(RowHeights.back(), S.cy);
        X += S.cx;
        RowEmpty = false;
        // A wrap on the last control of the flow is ignored, since it would add an empty row
        // below.
        if (B && B->FWrap && C != FFlow.back()) {
            NewRow();
            RowEmpty = true;
        }
    }
    // Running sums, one entry more than there are rows: the last is the bottom of the last row.
    // Heights 22 and 30 from top 2 give 2, 24 and 54.
    std::vector<Integer> RowTops{R.Top};
    for (Integer H : RowHeights) RowTops.push_back(RowTops.back() + H);
    if (Place)
        for (const TSpot& S : Spots) {
            const auto Row = static_cast<std::size_t>(S.Row);
            // Centres each control in its row: 22 high in the row from 24 to 54 stands at 24 + (30
            // - 22) / 2 = 28.
            S.Control->SetBounds(S.X, RowTops[Row] + (RowHeights[Row] - S.Size.cy) / 2, S.Size.cx, S.Size.cy);
        }
    return {static_cast<Integer>(RowHeights.size()), RowTops.back() - R.Top};
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
    TToolWindow::AlignControls(AControl, Rect);
    // SetBounds in LayOut can lead back here and to ControlBoundsChanged. The flag stops a nested
    // layout, and stops the bar's own moves from being taken as a new order. It must be cleared on
    // an exception too, or the bar would not lay out again.
    if (FLayingOut) return;
    FLayingOut = true;
    try {
        FRowCount = LayOut(GetWidth(), true).Rows;
    } catch (...) {
        FLayingOut = false;
        throw;
    }
    FLayingOut = false;
}

bool TToolBar::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
    if (Destroying()) return false;  // the flow may hold controls that went
    // The rectangle starts with no height, so after the insets Top - Bottom is what they take in
    // total. With 2 at the top and 1 at the bottom it becomes Top 2, Bottom -1, which adds 3 to
    // the height of the rows.
    TRect R{0, 0, NewWidth, 0};
    AdjustClientRect(R);
    NewHeight = LayOut(NewWidth, false).Height + R.Top - R.Bottom;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Streaming: the buttons and the other controls in the order they stand.

void TToolBar::GetChildren(TGetChildProc Proc, TComponent* Root) {
    // When the bar is itself the root being written, its components without a parent belong to it
    // as well.
    if (Root == this)
        for (Integer I = 0; I < GetComponentCount(); ++I)
            if (!GetComponents(I)->HasParent()) Proc(GetComponents(I));
    // The order given is the order a reader adds the controls in, which is how the flow is
    // restored. A copy is walked in case Proc changes the list, and controls with another owner
    // are left out.
    for (TControl* C : std::vector<TControl*>(FFlow))
        if (C->GetOwner() == Root) Proc(C);
}

// Order counts the controls of the flow, buttons and others alike.
void TToolBar::SetChildOrder(TComponent* Child, Integer Order) {
    auto It = std::find(FFlow.begin(), FFlow.end(), Child);
    if (It == FFlow.end()) return TToolWindow::SetChildOrder(Child, Order);
    TControl* C = *It;
    FFlow.erase(It);
    // Clamped after the child is taken out, so the largest order means the end: in a flow of four,
    // 9 becomes 3, and -1 becomes 0.
    FFlow.insert(FFlow.begin() + std::clamp<Integer>(Order, 0, static_cast<Integer>(FFlow.size())), C);
    ButtonsFromFlow();
    UpdateButtons();
}

void TToolBar::ControlBoundsChanged(TControl* Child) {
    TToolWindow::ControlBoundsChanged(Child);
    // Left alone are moves made by the bar's own layout and bounds read from a form. The rest
    // means that a control was moved from outside, and its new position decides its place in the
    // flow.
    if (FLayingOut || Destroying() || GetComponentState().Contains(csLoading)) return;
    const auto It = std::find(FFlow.begin(), FFlow.end(), Child);
    if (It == FFlow.end()) return;
    // Taken out first, so the child is not compared with its own bounds when its new place is
    // sought.
    FFlow.erase(It);
    FFlow.insert(FFlow.begin() + static_cast<std::ptrdiff_t>(FlowIndexAt(Child, FFlow)), Child);
    ButtonsFromFlow();
    UpdateButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TToolWindow::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FImages) SetImages(nullptr);
    if (AComponent == FHotImages) SetHotImages(nullptr);
    if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
    if (AComponent == FMenu) {
        // Cleared before the buttons go, and not through SetMenu, which would call the menu that
        // is being destroyed.
        FMenu = nullptr;
        ClearMenuButtons();
    }
}

void TToolBar::DoStartDock(TDragDockObject*& DragObject) {
    TWinControl::DoStartDock(DragObject);  // OnStartDock may give one of its own
    if (DragObject) return;
    // The bar owns its dock object and replaces the one of an earlier drag here; DragObject merely
    // borrows it.
    FDockObject = std::make_unique<TToolBarDockObject>(this);
    DragObject = FDockObject.get();
}

// ---------------------------------------------------------------------------------------------
// Painting

bool TToolBar::CustomDraw(const TRect& ARect, TCustomDrawStage Stage) {
    bool DefaultDraw = true;
    // The simple event comes before painting alone, the advanced one at both stages. They share
    // DefaultDraw, so the advanced handler sees the simple one's answer and may change it.
    if (Stage == cdPrePaint) Fire(FOnCustomDraw, this, ARect, DefaultDraw);
    Fire(FOnAdvancedCustomDraw, this, ARect, Stage, DefaultDraw);
    return DefaultDraw;
}

bool TToolBar::CustomDrawButton(TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                                TTBCustomDrawFlags& Flags) {
    bool DefaultDraw = true;
    if (Stage == cdPrePaint) Fire(FOnCustomDrawButton, this, Button, State, DefaultDraw);
    // Flags go by reference: what the handler sets before painting decides which edges, marks and
    // offsets PaintButton leaves out.
    Fire(FOnAdvancedCustomDrawButton, this, Button, State, Stage, Flags, DefaultDraw);
    return DefaultDraw;
}

void TToolBar::PaintWindow(HDC DC) {
    FCanvas->FreeHandle();
    // The canvas borrows the DC for this one paint. It is given up again on both ways out, so
    // later drawing does not use a DC that is no longer valid.
    FCanvas->SetHandle(DC);
    try {
        if (FTransparent && GetParent()) {
            // Windows here do not show through: the parent's colour is the nearest honest thing.
            FCanvas->GetBrush()->SetColor(GetParent()->GetColor());
            FCanvas->FillRect(GetClientRect());
        }
        TToolWindow::PaintWindow(DC);
        // The handlers get this rectangle's own address (a listener may write there).
        TRect Client = GetClientRect();
        // A handler that turns default drawing off takes over all the buttons: neither they nor
        // their events run, but the closing stage below still does.
        if (CustomDraw(Client, cdPrePaint)) {
            for (TToolButton* B : FButtons) {
                if (!B->GetVisible()) continue;
                // Taken once, so the handlers before and after painting are told the same state.
                const TCustomDrawState State = B->DrawState();
                TTBCustomDrawFlags Flags;
                if (CustomDrawButton(B, State, cdPrePaint, Flags)) PaintButton(B, B->GetBoundsRect(), Flags);
                if (FOnAdvancedCustomDrawButton.Assigned()) CustomDrawButton(B, State, cdPostPaint, Flags);
            }
        }
        CustomDraw(Client, cdPostPaint);
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

void TToolBar::PaintButton(TToolButton* B, const TRect& R, TTBCustomDrawFlags Flags) {
    TCanvas* C = FCanvas.get();
    // The canvas is shared with the handlers and the previous button, so the pen and brush styles
    // are set anew for each button.
    C->GetPen()->SetStyle(psSolid);
    C->GetBrush()->SetStyle(bsSolid);
    if (B->GetStyle() == tbsSeparator) return;
    if (B->GetStyle() == tbsDivider) {
        // Two one-pixel lines round the middle: for a width of 8 from 0, the shadow is at 3 and
        // the highlight at 4.
        const Integer X = R.Left + R.Width() / 2 - 1;
        C->GetBrush()->SetColor(clBtnShadow);
        C->FillRect({X, R.Top + 2, X + 1, R.Bottom - 2});
        C->GetBrush()->SetColor(clBtnHighlight);
        C->FillRect({X + 1, R.Top + 2, X + 2, R.Bottom - 2});
        return;
    }
    const bool Enabled = B->GetEnabled();
    const bool Sunken = B->GetDown() || B->GetPressed();
    const bool Hot = B->GetHot() && Enabled;
    // On a flat bar the edges appear just while the button is hot or sunken.
    const bool Edges = !Flags.Contains(tbNoEdges) && (!FFlat || Sunken || Hot);
    // The face: hot-tracked highlight on request, marked, checked, or the bar's own.
    TColor Face = GetColor();
    TColor TextColor = Enabled ? clBtnText : clGrayText;
    // The order of the tests is the order of precedence: requested highlight, mark, down, then hot
    // on a flat bar. A disabled button is not hot here, so it gets no hot face.
    if (Flags.Contains(tbHiliteHotTrack) && Hot) {
        Face = clHighlight;
        TextColor = clHighlightText;
    } else if (B->GetMarked() && !Flags.Contains(tbNoMark)) {
        Face = ThemeColor(Theme().AccentHot);
        TextColor = clHighlightText;
    } else if (B->GetDown() && !B->GetPressed()) {
        Face = clBtnHighlight;
    } else if (FFlat && Hot) {
        Face = cl3DLight;
    }
    // A face in the bar's own colour is not filled, so what was painted below stays visible, such
    // as the parent's colour on a transparent bar.
    if (Face != GetColor()) {
        C->GetBrush()->SetColor(Face);
        C->FillRect(R);
    }
    TRect Frame = R;
    if (Edges) {
        if (FFlat) {
            C->GetBrush()->SetColor(ThemeColor(Sunken ? Theme().Border : Theme().BorderHot));
            C->FrameRect(Frame);
        } else if (Sunken) {
            Frame3D(C, Frame, clBtnShadow, clBtnHighlight, 1);
        } else {
            Frame3D(C, Frame, clBtnHighlight, clBtnShadow, 1);
        }
    }
    // The content, one pixel down and right while sunken.
    TRect Content = R;
    if (B->GetStyle() == tbsDropDown) Content.Right -= DropDownArrowWidth;
    if (Sunken && !Flags.Contains(tbNoOffset)) Content = OffsetRect(Content, 1, 1);
    TCustomImageList* List = FImages;
    if (!Enabled && FDisabledImages)
        List = FDisabledImages;
    else if (Hot && FHotImages)
        List = FHotImages;
    // Checked against the list chosen above, since the hot or disabled list may hold fewer images
    // than the main one.
    const bool HasImage = List && B->GetImageIndex() >= 0 && B->GetImageIndex() < List->GetCount();
    // The room for the image comes from the main list whichever list is drawn, so the caption does
    // not jump when the button becomes hot or disabled. It is kept even when this button has no
    // image, which lines the captions up.
    const TSize Img = FImages ? TSize{FImages->GetWidth(), FImages->GetHeight()} : TSize{0, 0};
    const String Text = FShowCaptions ? StripHotkey(B->GetCaption()) : String();
    C->GetFont()->Assign(GetFont());
    const TSize TextSize = Text.empty() ? TSize{0, 0} : C->TextExtent(Text);
    TPoint ImageAt, TextAt;
    if (FList) {
        // An image 16 wide, the gap and a caption 40 wide take 60; in a button of 68 they start 4
        // from the left. An auto-sized button uses that margin of 4 directly.
        const Integer Total = Img.cx + (Img.cx && !Text.empty() ? 4 : 0) + TextSize.cx;
        const Integer Left = B->GetAutoSize() ? Content.Left + 4 : Content.Left + (Content.Width() - Total) / 2;
        ImageAt = {Left, Content.Top + (Content.Height() - Img.cy) / 2};
        TextAt = {Left + Img.cx + (Img.cx ? 4 : 0), Content.Top + (Content.Height() - TextSize.cy) / 2};
    } else {
        const Integer Gap = Img.cy && !Text.empty() ? 2 : 0;
        // Image, gap and caption are centred as one block: 16 + 2 + 13 = 31 in a height of 37
        // starts 3 down.
        const Integer Top = Content.Top + (Content.Height() - Img.cy - Gap - TextSize.cy) / 2;
        ImageAt = {Content.Left + (Content.Width() - Img.cx) / 2, Top};
        TextAt = {Content.Left + (Content.Width() - TextSize.cx) / 2, Top + Img.cy + Gap};
    }
    // The disabled images look disabled already; the others are greyed for a disabled button.
    const bool Greyed = (!Enabled && List != FDisabledImages) || B->GetIndeterminate();
    if (HasImage) List->Draw(C, ImageAt.X, ImageAt.Y, B->GetImageIndex(), !Greyed);
    if (!Text.empty()) {
        // A clear brush keeps the text from painting a box over the face; the solid style is put
        // back for the fills that follow.
        C->GetBrush()->SetStyle(bsClear);
        C->GetFont()->SetColor(B->GetIndeterminate() ? clGrayText : TextColor);
        C->TextOut(TextAt.X, TextAt.Y, Text);
        C->GetBrush()->SetStyle(bsSolid);
    }
    if (B->GetStyle() == tbsDropDown) {
        // Measured from R and not from the shifted Content, so it covers the same strip as
        // DropDownArrowRect. The triangle moves by the sunken pixel on its own.
        const TRect Arrow{R.Right - DropDownArrowWidth, R.Top, R.Right, R.Bottom};
        if (Edges) {
            C->GetBrush()->SetColor(clBtnShadow);
            C->FillRect({Arrow.Left, Arrow.Top + 2, Arrow.Left + 1, Arrow.Bottom - 2});
        }
        const Integer CX = Arrow.Left + Arrow.Width() / 2 + (Sunken ? 1 : 0);
        const Integer CY = Arrow.Top + Arrow.Height() / 2 + (Sunken ? 1 : 0);
        const TColor ArrowColor = Enabled ? clBtnText : clGrayText;
        C->GetBrush()->SetColor(ArrowColor);
        C->GetPen()->SetColor(ArrowColor);
        // Seven pixels wide and pointing down. On an unsunken button 35 x 22 at the origin the
        // middle is (29, 11), giving corners (26, 10), (32, 10) and (29, 13).
        C->Polygon({{CX - 3, CY - 1}, {CX + 3, CY - 1}, {CX, CY + 2}});
    }
}
