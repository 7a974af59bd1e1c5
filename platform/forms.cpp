// The Forms unit: forms (TCustomForm, TForm) and the scrolling controls beneath them.
#include "platform/forms.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/actnlist.h"
#include "platform/classreg.h"
#include "platform/forms_internal.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/rtlconsts.h"
#include "platform/stringlist.h"
#include "platform/theme.h"
#include "platform/winsys_menubar.h"

namespace {
using forms_detail::NameOf;

// Field becomes Value, Self watching the new component's destruction instead of the old one's.
template <class T>
void ReplaceWatched(TComponent* Self, T*& Field, T* Value) {
    // Setting the same component again must change nothing: otherwise the watch would be dropped
    // and made anew for no reason. A null Value is allowed and just ends the watch on the old
    // component. Notification of the watching form is the other half, clearing the field when the
    // watched component goes first.
    if (Value == Field) return;
    if (Field) Field->RemoveFreeNotification(Self);
    Field = Value;
    if (Value) Value->FreeNotification(Self);
}

// The caption's help box and the system commands of the caption's boxes.
constexpr Cardinal ContextHelpExStyle = 0x00000400;
constexpr Integer HitHelp = 21;
// The window's menu bar follows the form's main menu.
void ShowMenuBarOf(TCustomForm* Form) {
    // Without a main menu the window gets 0, which takes the bar away. Before there is a window
    // this does nothing, and WndProc calls it again on WM_CREATE, so a menu set early still gets
    // its bar.
    if (Form->HandleAllocated()) SetMenu(Form->GetHandle(), Form->GetMenu() ? Form->GetMenu()->GetHandle() : 0);
}
// The low four bits of each value are zero, so they compare equal to a command masked with 0xFFF0
// in WMSysCommand.
constexpr WPARAM CommandMinimize = 0xF020, CommandMaximize = 0xF030, CommandRestore = 0xF120,
                 CommandContextHelp = 0xF180;
}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomForm

void TCustomForm::Publish(TClassBuilder<TCustomForm>& c) {
    // These handlers run for messages that WndProc lets through. WndProc sees each message first
    // and may consume menu clicks, commands, shortcut keys and Alt+letter before this table is
    // consulted.
    c.Message<WM_ACTIVATE, &TCustomForm::WMActivate>();
    c.Message<WM_CLOSE, &TCustomForm::WMClose>();
    c.Message<CM_VISIBLECHANGED, &TCustomForm::CMVisibleChanged>();
    c.Message<CM_RELEASE, &TCustomForm::CMRelease>();
    c.Message<WM_PAINT, &TCustomForm::WMPaint>();
    c.Message<CM_DIALOGKEY, &TCustomForm::CMDialogKey>();
    c.Message<WM_SYSCOMMAND, &TCustomForm::WMSysCommand>();
    c.Message<WM_NCHITTEST, &TCustomForm::WMNCHitTest>();
    c.Message<WM_NCLBUTTONUP, &TCustomForm::WMNCLButtonUp>();
}

// A new form is hidden and marked fsCreating until AfterConstruction. It joins the screen's list
// as the last step here, so an OnCreate handler already finds it there. Without a Screen the form
// still works but is listed nowhere.
TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FIcon(new TIcon()), FCanvas(new TControlCanvas()) {
    FVisible = false;
    FFormState.Include(fsCreating);
    FPixelsPerInch = ScreenPixelsPerInch;
    static_cast<TControlCanvas*>(FCanvas)->SetControl(this);
    SetBounds(0, 0, 320, 240);
    if (Screen) Screen->AddForm(this);
}

// The number is not used. The overload exists for its signature and builds the same form as the
// other constructor.
TCustomForm::TCustomForm(TComponent* AOwner, Integer) : TCustomForm(AOwner) {}

void TCustomForm::AfterConstruction() {
    inherited::AfterConstruction();
    // The creating mark goes before the event, so an OnCreate handler sees a form that counts as
    // constructed.
    FFormState.Exclude(fsCreating);
    Fire(FOnCreate, this);
}

void TCustomForm::ReadState(TReader* Reader) {
    // The properties have to be read first: FScaled and FPixelsPerInch hold the file's values
    // after this call, and the comparison below depends on them.
    inherited::ReadState(Reader);
    const Integer ScreenPPI = Screen ? Screen->GetPixelsPerInch() : ScreenPixelsPerInch;
    if (FScaled && FPixelsPerInch != ScreenPPI) {
        // The form's bounds, children and fonts are scaled by the ratio of the screen's density to
        // the file's. For a file made at 96 on a screen of 120, a pending client width of 400
        // becomes 400 * 120 / 96 = 500. A pending size of -1 means none was read and stays as it
        // is.
        ChangeScale(ScreenPPI, FPixelsPerInch);
        // A client size read from the file waits for Loaded; it scales with the rest.
        for (Integer* Size : {&FReadClientSize.cx, &FReadClientSize.cy})
            if (*Size >= 0) *Size = static_cast<Integer>(static_cast<Int64>(*Size) * ScreenPPI / FPixelsPerInch);
        // Assigned last, because the old value is the divisor above. From here on the form counts
        // as made for this screen, so a further ReadState does not scale it a second time.
        FPixelsPerInch = ScreenPPI;
    }
}

void TCustomForm::Loaded() {
    // The client size the file gave applies again now that the menu is known (its bar is part of
    // the frame), before the alignment that loading ends with: the children are aligned once, in
    // the client area the form keeps.
    const TSize Read = std::exchange(FReadClientSize, TSize{-1, -1});
    // A size of -1 means the file gave none, and the form keeps its Width or Height. Taking the
    // stored sizes out beforehand means they are applied once.
    if (Read.cx >= 0) SetClientWidth(Read.cx);
    if (Read.cy >= 0) SetClientHeight(Read.cy);
    inherited::Loaded();
}

// ---------------------------------------------------------------------------------------------
// The client area

TRect TCustomForm::ClientFrame() {
    // The result is not a rectangle on the screen but the thickness of the frame on each side,
    // which SetClientWidth and SetClientHeight add to the wanted client size. With a window the
    // real styles count, and the menu test goes by the window's bar, not by FMenu.
    if (HandleAllocated())
        return GetWindowFrame(static_cast<Cardinal>(GetWindowLong(FHandle, GWL_STYLE)),
                              static_cast<Cardinal>(GetWindowLong(FHandle, GWL_EXSTYLE)), ::GetMenu(FHandle) != 0);
    // CreateParams can be asked when the form has no parent or the parent already has its window,
    // since then asking creates nothing.
    if (!FParent || FParent->HandleAllocated()) {
        TCreateParams Params;  // the styles the window will have
        CreateParams(Params);
        return GetWindowFrame(Params.Style, Params.ExStyle, FMenu != nullptr);
    }
    // Asking CreateParams would make the parent's window: the frame's extent from the client area
    // the styles give (all of it on the right and at the bottom).
    const TRect Client = GetClientRect();
    // GetClientRect has already taken the menu bar's strip off the height, so the bar is counted
    // in the bottom value here. For a form 320 wide with a client area of 304, the right value is
    // 16 and the left is 0; just their sum matters to the callers.
    return {0, 0, FWidth - Client.Width(), FHeight - Client.Height()};
}

TRect TCustomForm::GetClientRect() {
    // The window's client area, below the menu bar, which lies in the frame. Without the window,
    // the frame its styles will have, and the bar's strip taken from it too.
    TRect R = inherited::GetClientRect();
    // The maximum keeps the rectangle from turning inside out when the form is lower than the menu
    // bar: its height then ends at zero.
    if (!HandleAllocated() && FMenu) R.Bottom = std::max(R.Top, R.Bottom - TMainMenu::MenuBarHeight());
    return R;
}

void TCustomForm::SetClientWidth(Integer Value) {
    // While the form is being read the value is applied at once and also remembered, since a menu
    // read later would change the frame. Loaded applies the remembered value again.
    if (FComponentState.Contains(csReading)) FReadClientSize.cx = Value;
    const TRect Frame = ClientFrame();
    // With frame sides of 8 and 8, a client width of 400 makes the form 416 wide. The position and
    // the height stay.
    SetBounds(FLeft, FTop, Value + Frame.Left + Frame.Right, FHeight);
}

void TCustomForm::SetClientHeight(Integer Value) {
    // Remembered for the same reason as the width, and it matters more here, because a menu bar
    // adds to the height of the frame.
    if (FComponentState.Contains(csReading)) FReadClientSize.cy = Value;
    const TRect Frame = ClientFrame();
    SetBounds(FLeft, FTop, FWidth, Value + Frame.Top + Frame.Bottom);
}

void TCustomForm::BeforeDestruction() {
    // OnDestroy while the whole form still answers, before its window and children go.
    if (FOnDestroy.Assigned()) FOnDestroy(this);
    // The form leaves the screen after OnDestroy, so the handler still finds it in the list. The
    // destructor removes it once more, which has no effect on a form that is already gone from the
    // list.
    if (Screen) Screen->RemoveForm(this);
    inherited::BeforeDestruction();
}

TCustomForm::~TCustomForm() {
    // A form destroyed without Free (one on the stack) leaves the screen here.
    if (Screen) Screen->RemoveForm(this);
    delete FCanvas;
    delete FIcon;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    inherited::CreateParams(Params);
    // Both bits are cleared first so that the border style alone decides whether the window is a
    // popup. Left in place, a bit from the base class would mix with the ones chosen below.
    Params.Style &= ~(WS_CHILD | WS_POPUP);
    switch (FBorderStyle) {
        case bsNone: Params.Style |= WS_POPUP; break;
        case bsSingle:
        case bsToolWindow: Params.Style |= WS_CAPTION | WS_SYSMENU; break;
        case bsDialog: Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU; break;
        case bsSizeable:
        case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
    }
    // The tool window styles share the caption and sizing bits of bsSingle and bsSizeable and
    // differ in this extended style and in having no minimise and maximise boxes.
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
    // The caption's boxes: a dialog or tool window has no minimise and maximise boxes.
    if (Params.Style & WS_SYSMENU) {
        // Without biSystemMenu the caption stays but loses its system menu, and the tests below
        // then add no box at all, whatever else FBorderIcons holds.
        if (!FBorderIcons.Contains(biSystemMenu)) Params.Style &= ~WS_SYSMENU;
        const bool Boxes = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
        if (Boxes && FBorderIcons.Contains(biSystemMenu) && FBorderIcons.Contains(biMinimize))
            Params.Style |= WS_MINIMIZEBOX;
        if (Boxes && FBorderIcons.Contains(biSystemMenu) && FBorderIcons.Contains(biMaximize))
            Params.Style |= WS_MAXIMIZEBOX;
        // The help box shares its place with the other two. A bsSizeable form with biSystemMenu
        // and biHelp gets it; adding biMinimize takes it away again. A dialog has neither of the
        // other boxes, so biHelp is enough there.
        if (FBorderIcons.Contains(biSystemMenu) && FBorderIcons.Contains(biHelp) &&
            (FBorderStyle == bsDialog || !(Params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))))
            Params.ExStyle |= ContextHelpExStyle;
    }
    // This covers a window made after the style was set. For a window that already exists
    // SetFormStyle changes the order itself.
    if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::Show() {
    FFormState.Include(fsShowing);
    struct TShowing {
        TFormState& State;
        // Clearing the mark in a destructor covers the way out by exception too, for instance one
        // raised in an OnShow handler.
        ~TShowing() { State.Exclude(fsShowing); }
    } Showing{FFormState};
    // This leads to CMVisibleChanged, which places the form and fires OnShow. A form that is
    // already visible goes on to the steps below, so Show also brings such a form to activation.
    SetVisible(true);
    HandleNeeded();  // a parentless control shows once it has its window
    // CMVisibleChanged tries this as well, but does nothing if the window did not exist yet. After
    // HandleNeeded it does, so the state is applied here at the latest.
    ApplyWindowState();
    SetActiveWindow(GetHandle());
}

void TCustomForm::ApplyWindowState() {
    // The window takes the state the form has, once it shows.
    if (!HandleAllocated() || !FVisible) return;
    const HWND Wnd = GetHandle();
    // The wanted state is copied first because ShowWindow can send WM_SIZE, and WndProc then
    // overwrites FWindowState with what the window reports in between.
    const TWindowState State = FWindowState;
    const TWindowState Now = IsZoomed(Wnd) ? wsMaximized : IsIconic(Wnd) ? wsMinimized : wsNormal;
    if (State != Now) ShowWindow(Wnd, State == wsMinimized ? SW_MINIMIZE : State == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
    // Puts back the wanted state in case messages during ShowWindow changed the field.
    FWindowState = State;
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::PlaceByPosition() {
    // Centred on the screen, or on the main form or the owning form where the position says so
    // (the screen when there is none, or it is this form).
    TRect Area{0, 0, GetScreenSize().cx, GetScreenSize().cy};
    TCustomForm* Over = nullptr;
    // When there is no application or no main form, Over stays null and the form is centred on the
    // screen, because this position does not take the early return below.
    if (FPosition == poMainFormCenter) Over = Application ? Application->GetMainForm() : nullptr;
    // An owner that is not a form, such as the application, gives null here and so leads to the
    // screen as well.
    if (FPosition == poOwnerFormCenter) Over = dynamic_cast<TCustomForm*>(GetOwner());
    if (Over && Over != this && Over->GetVisible()) Area = Over->GetBoundsRect();
    else if (FPosition != poScreenCenter && FPosition != poDesktopCenter && FPosition != poMainFormCenter &&
             FPosition != poOwnerFormCenter)
        return;
    // Half of the spare room goes on each side: a form of 320 by 240 on a screen of 1920 by 1080
    // lands at 800, 420. A form larger than the area sticks out evenly: 320 wide over a form 200
    // wide at 100 gives 100 - 60 = 40.
    SetBounds(Area.Left + (Area.Width() - FWidth) / 2, Area.Top + (Area.Height() - FHeight) / 2, FWidth, FHeight);
}

void TCustomForm::CMVisibleChanged(TMessage& Message) {
    if (Message.WParam) {
        // The place is set before OnShow, so a handler that moves the form has the last word. It
        // is worked out anew each time the form is shown, so a centred form that was moved and
        // hidden comes back to the centre.
        PlaceByPosition();
        Fire(FOnShow, this);
    } else {
        Fire(FOnHide, this);
    }
    // The base class acts on the change after the event, so an OnShow handler can still prepare
    // the form. fsVisible follows last and is therefore not yet set while that handler runs.
    DefaultHandler(Message);
    if (Message.WParam) ApplyWindowState();  // a form shown maximised or minimised appears so
    if (Message.WParam)
        FFormState.Include(fsVisible);
    else
        FFormState.Exclude(fsVisible);
}

bool TCustomForm::CloseQuery() {
    // True from the start, so a form without an OnCloseQuery handler may close. The handler gets
    // the variable itself and refuses by setting it to false.
    bool CanClose = true;
    Fire(FOnCloseQuery, this, CanClose);
    return CanClose;
}

void TCustomForm::Close() {
    // A refusal here ends everything: OnClose does not fire and the form stays as it is.
    if (!CloseQuery()) return;
    // Hiding is the default; an OnClose handler picks another action by changing the variable, and
    // caNone keeps the form open.
    TCloseAction Action = caHide;
    Fire(FOnClose, this, Action);
    // Closing the main form ends the application.
    if (Action != caNone && !FModal && Application && Application->GetMainForm() == this) Application->Terminate();
    switch (Action) {
        case caNone: break;
        case caHide:
            if (FModal)
                FModalResult = mrCancel;
            else
                Hide();
            break;
        case caMinimize: SetWindowState(wsMinimized); break;
        case caFree: Release(); break;
    }
}

// The close request of the window system takes the same path as a call of Close, so OnCloseQuery
// and OnClose apply to both.
void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::Release() {
    // Posted, so the handler that asked for it returns before the form goes.
    PostMessage(GetHandle(), CM_RELEASE);
}

// Runs when the message posted by Release, or by a dock form that has lost its last control, is
// dispatched. The object is gone after this call, so nothing may follow it.
void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::WMActivate(TMessage& Message) {
    DefaultHandler(Message);
    // The activation state is in the low word alone; the high word carries other information, so
    // testing the whole parameter could take an inactive form for an active one.
    const bool NowActive = LoWord(Message.WParam) != WA_INACTIVE;
    // A repeated message with the same state must not fire OnActivate or OnDeactivate twice.
    if (NowActive == FActive) return;
    FActive = NowActive;
    if (FActive) {
        FFormState.Include(fsActivated);
        // The control chosen while the form was inactive gets the focus now, before OnActivate, so
        // the handler sees the focus in place and may move it.
        if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
        Fire(FOnActivate, this);
    } else {
        Fire(FOnDeactivate, this);
    }
    // The screen's active form and control are brought up to date after the form's own event, so
    // the form's handler runs before the screen's change events that this call raises.
    if (Screen) Screen->UpdateFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
    // Null is allowed and leaves the form without an active control. The test that follows refuses
    // a control that lies on another form or on none.
    if (Value == FActiveControl) return;
    if (Value && GetParentForm(Value) != this)
        throw EInvalidOperation(Fmt(rtl::SActiveControlElsewhere, {NameOf(Value), NameOf(this)}));
    FActiveControl = Value;
    // On an inactive form the choice is just remembered, and WMActivate gives it the focus later.
    // Focusing it here would take the focus away from the form the user is working in.
    if (Value && FActive && Value->CanFocus()) Value->SetFocus();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    // The border is part of the styles given when the window is made, so an existing window has to
    // be made again. Without one, CreateParams picks up the new value later.
    if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetMenu(TMainMenu* Value) {
    if (Value == FMenu) return;
    ReplaceWatched(this, FMenu, Value);
    // The order counts: the bar changes the height of the client area, so the children are aligned
    // after it has been attached or removed, and the repaint comes last.
    ShowMenuBarOf(this);
    Realign();
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, true);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FMenu) {
        // Cleared before the bar is updated, because ShowMenuBarOf asks the form for its menu and
        // would otherwise reach for the one being destroyed. On a form that is itself going, the
        // window is left alone.
        FMenu = nullptr;
        if (!Destroying()) {
            ShowMenuBarOf(this);
            Realign();
        }
    }
    // These fields point to components the form may not own, so each is cleared when its component
    // goes. One component can be held in more than one of them, which is why the tests are not
    // exclusive.
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FActiveOleControl) FActiveOleControl = nullptr;
    if (AComponent == FWindowMenu) FWindowMenu = nullptr;
    if (AComponent == FObjectMenuItem) FObjectMenuItem = nullptr;
}

void TCustomForm::WMPaint(TMessage& Message) {
    TWinControl::WMPaint(Message);
    if (FMenu) FMenu->PaintMenuBar(GetHandle());
}

void TCustomForm::WndProc(TMessage& Message) {
    // The base class handles the message first, since the bar can be attached once the handle is
    // known.
    if (Message.Msg == WM_CREATE) {
        inherited::WndProc(Message);
        ShowMenuBarOf(this);  // the bar's strip before anyone measures the client area
        return;
    }
    if (FMenu && !Destroying()) {
        switch (Message.Msg) {
            case WM_NCLBUTTONDOWN:
                // For this message WParam is the hit code and LParam a point on the screen, so the
                // point is converted before the menu looks it up. Clicks elsewhere in the frame go
                // on to the base class.
                if (Message.WParam == HTMENU) {
                    FMenu->MenuBarClick(GetHandle(), ScreenToClient(PointFromLParam(Message.LParam)));
                    return;
                }
                break;
            case WM_NCPAINT:
                inherited::WndProc(Message);
                FMenu->PaintMenuBar(GetHandle());
                return;
            case WM_COMMAND:
                // The low word is the command's number. A number the menu does not know goes on,
                // since controls report through the same message.
                if (FMenu->DispatchCommand(LoWord(Message.WParam))) return;
                break;
            case WM_SYSCHAR:
                // The menu is asked before the accelerators of the controls, so a letter used by
                // both opens the menu. Result 1 tells PreviewKey, which sends this message with
                // Perform, that the key is used up.
                if (FMenu->MenuBarKey(GetHandle(), Message)) {
                    Message.Result = 1;
                    return;
                }
                break;
        }
    }
    // This serves keys sent to the form's own window. For a key on one of its controls PreviewKey
    // has asked IsShortCut already, and such a message does not come through here.
    if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) && !Destroying()) {
        TWMKey Key = MessageAs<TWMKey>(Message);
        if (IsShortCut(Key)) return;
    }
    if (Message.Msg == WM_SYSCHAR && !Destroying()) {
        // Alt+letter the menu did not take: the controls' accelerators (a label's focus control).
        TMessage Char{.Msg = CM_DIALOGCHAR, .WParam = Message.WParam, .LParam = Message.LParam};
        // The first control that answers sets the result; with a result of 0 the letter goes on to
        // the base class.
        Broadcast(Char);
        if (Char.Result != 0) {
            Message.Result = 1;
            return;
        }
    }
    // Follows what the user does with the window, such as maximising it from the caption. Sizes
    // reported while the window is hidden are ignored, or a form set to wsMaximized before it is
    // shown would lose that setting.
    if (Message.Msg == WM_SIZE && HandleAllocated() && IsWindowVisible(GetHandle()))
        FWindowState = Message.WParam == SIZE_MAXIMIZED   ? wsMaximized
                       : Message.WParam == SIZE_MINIMIZED ? wsMinimized
                                                          : wsNormal;
    // Reached by everything not consumed above; this call hands the message on to the handlers
    // named in Publish.
    inherited::WndProc(Message);
}

void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

void TCustomForm::SetWindowState(TWindowState Value) {
    if (Value == FWindowState) return;
    FWindowState = Value;
    // Takes effect at once on a visible form with a window. Otherwise the value waits in the field
    // until the form is shown.
    ApplyWindowState();
}

// A result of true means the message is used up, and the caller must neither translate nor
// dispatch it; ShowModal follows this rule. False lets it take its usual way, possibly with a
// changed key.
bool TCustomForm::PreviewKey(TMsg& Msg) {
    // The application's OnMessage sees every message first.
    if (Application && Application->GetOnMessage().Assigned()) {
        bool Handled = false;
        Application->GetOnMessage()(Msg, Handled);
        if (Handled) return true;
    }
    const bool Down = Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN;
    const bool Up = Msg.message == WM_KEYUP || Msg.message == WM_SYSKEYUP;
    // Anything that is not a key goes straight on. The OnMessage handler above has seen it by
    // then.
    if (!Down && !Up && Msg.message != WM_CHAR && Msg.message != WM_SYSCHAR) return false;
    TWinControl* Target = FindControl(Msg.hwnd);
    TCustomForm* Form = Target ? GetParentForm(Target) : nullptr;
    if (Down) {
        // Shortcuts before the control hears the key: the application's OnShortCut, then the
        // form's (its OnShortCut, its menu, its action lists). A form with the focus asks its
        // menu itself.
        TWMKey Key = MessageAs<TWMKey>(TMessage{.Msg = Msg.message, .WParam = static_cast<std::intptr_t>(Msg.wParam),
                                                 .LParam = static_cast<std::intptr_t>(Msg.lParam)});
        if (Application && Application->GetOnShortCut().Assigned()) {
            bool Handled = false;
            Application->GetOnShortCut()(Key, Handled);
            if (Handled) return true;
        }
        if (Form && Form != Target && Form->IsShortCut(Key)) return true;
    }
    // A key on the form's own window needs no preview, since the form receives it anyway. A window
    // that belongs to no form has nobody to ask.
    if (!Form || Form == Target) return false;
    // Alt+letter on a control goes to its form: the menu bar, then the accelerators of the
    // controls (CM_DIALOGCHAR); what neither takes goes on to the control.
    if (Msg.message == WM_SYSCHAR) return Form->Perform(WM_SYSCHAR, Msg.wParam, static_cast<LPARAM>(Msg.lParam)) != 0;
    // From here on the key is shown to the form before the control, which KeyPreview asks for.
    if (!Form->FKeyPreview) return false;
    if (Msg.message == WM_CHAR) {
        char Key = static_cast<char>(Msg.wParam);
        Form->KeyPress(Key);
        // The handler may change the key: turning 'a' (97) into 'A' (65) makes the control receive
        // 65. The cast through Byte keeps characters above 127 positive where char is signed; 0xE9
        // would otherwise arrive as a negative number. Zero swallows the key.
        Msg.wParam = static_cast<Byte>(Key);
        return Key == 0;
    }
    Word Key = static_cast<Word>(Msg.wParam);
    const TShiftState Shift = KeyDataToShiftState(static_cast<LPARAM>(Msg.lParam));
    if (Down)
        Form->KeyDown(Key, Shift);
    else
        Form->KeyUp(Key, Shift);
    // The changed key is written back before the test, so the control gets the new one. Setting it
    // to 0 keeps the message from the control.
    Msg.wParam = Key;
    return Key == 0;
}

TModalResult TCustomForm::ShowModal() {
    // A visible form cannot turn modal, and a disabled one would block the others while taking no
    // input itself. Both are refused before anything has been changed.
    if (FVisible || !FEnabled) throw EInvalidOperation(Fmt(rtl::SCannotShowModal, {NameOf(this)}));
    // Taken before the form shows, because Show makes this form's window the active one.
    const HWND Previous = GetActiveWindow();
    // A result left from an earlier run would otherwise end the loop after the first message.
    FModalResult = mrNone;
    FModal = true;
    FFormState.Include(fsModal);
    // The application's other forms take no input while this one is modal.
    std::vector<HWND> Disabled;
    if (Screen)
        for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
            TCustomForm* Form = Screen->GetForms(I);
            if (Form == this || !Form->HandleAllocated()) continue;
            const HWND Wnd = Form->GetHandle();
            // Windows that were disabled already are not recorded. With one modal form opened from
            // another, the inner one therefore gives back just what it took, and the forms blocked
            // by the outer one stay blocked.
            if (IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
                EnableWindow(Wnd, false);
                Disabled.push_back(Wnd);
            }
        }
    // The loop ends when ModalResult is set and OnCloseQuery agrees; the form hides and the window
    // that was active before becomes active again, whatever ended the loop.
    auto EndModal = [&] {
        FModal = false;
        FFormState.Exclude(fsModal);
        // The windows are enabled before the form hides and before activation goes back, because
        // the previously active window is usually one of them. Each is tested first, since it may
        // have been destroyed while the loop ran.
        for (HWND Wnd : Disabled)
            if (IsWindow(Wnd)) EnableWindow(Wnd, true);
        Hide();
        if (Previous && IsWindow(Previous) && IsWindowVisible(Previous)) SetActiveWindow(Previous);
    };
    try {
        Show();
        while (true) {
            TMsg Msg;
            try {
                if (!GetMessage(Msg)) {
                    // The quit message was taken by this loop, so it is posted again with its exit
                    // code; otherwise the application's own loop would go on running.
                    PostQuitMessage(static_cast<Integer>(Msg.wParam));  // the outer loop ends too
                    break;
                }
            } catch (const EWindowError&) {
                // The inner try surrounds GetMessage alone, so this wording is used for a failed
                // wait and not for a window error raised in some handler.
                throw EInvalidOperation(Fmt(rtl::SModalNoInput, {NameOf(this)}));
            }
            // As in the application's loop, a handler's exception is reported and the loop goes on.
            try {
                if (!PreviewKey(Msg)) {
                    TranslateMessage(Msg);
                    DispatchMessage(Msg);
                }
                // Done after each message, since any of them may have moved the focus. This is
                // where the active control follows a Tab key or a mouse click.
                if (Screen) Screen->UpdateFocus();
            } catch (const Exception&) {
                // With nobody to report to, the exception leaves the loop, and the outer handler
                // ends the modal state before passing it on.
                if (!Application) throw;
                Application->HandleException(this);
            }
            if (FModalResult != mrNone) {
                if (CloseQuery()) break;
                // The answer was no, so the result is withdrawn. Left standing, it would make the
                // loop ask again after every following message.
                FModalResult = mrNone;
            }
        }
    } catch (...) {
        EndModal();
        throw;
    }
    EndModal();
    return FModalResult;
}

void TCustomForm::ApplyWindowStyle() {
    if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (Value == FBorderIcons) return;
    FBorderIcons = Value;
    ApplyWindowStyle();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    // Refused before the field changes, so the form keeps its former style after the exception.
    if (Value == fsMDIChild || Value == fsMDIForm) throw EInvalidOperation(Fmt(rtl::SNoMDIForm, {NameOf(this)}));
    if (Value == FFormStyle) return;
    FFormStyle = Value;
    // Staying on top is a matter of the window's place in the order, so the window need not be
    // made again as for a border. The flags keep position and size, which makes the four zeros
    // meaningless.
    if (HandleAllocated())
        SetWindowPos(GetHandle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TMonitor* TCustomForm::GetMonitor() {
    if (!Screen) return nullptr;
    // The centre of the form decides: one at 100 with a width of 320 is looked up at 260.
    return Screen->MonitorFromPoint({FLeft + FWidth / 2, FTop + FHeight / 2});
}

// The picture is copied into the form's own icon, which the form made in its constructor and
// deletes itself; the caller keeps Value.
void TCustomForm::SetIcon(TIcon* Value) { FIcon->Assign(Value); }

void TCustomForm::SetActiveOleControl(TWinControl* Value) { ReplaceWatched(this, FActiveOleControl, Value); }

void TCustomForm::SetWindowMenu(TMenuItem* Value) { ReplaceWatched(this, FWindowMenu, Value); }

void TCustomForm::SetObjectMenuItem(TMenuItem* Value) { ReplaceWatched(this, FObjectMenuItem, Value); }

void TCustomForm::SetPixelsPerInch(Integer Value) {
    // The value is the divisor in ReadState, so zero is refused, and a negative one would turn
    // sizes round. Setting it here changes the number and scales nothing.
    if (Value <= 0) throw EInvalidOperation(Fmt(rtl::SPixelsPerInch, {IntToStr(Value)}));
    FPixelsPerInch = Value;
}

TForm* TCustomForm::GetMDIChildren(Integer I) const {
    throw EListError(Fmt(rtl::SNoMDIChildren, {NameOf(this), IntToStr(I)}));
}

void TCustomForm::FocusControl(TWinControl* Control) {
    // Noted first, because SetActiveControl focuses the control directly on an active form. On an
    // inactive one it just remembers it, and activating the window below lets WMActivate set the
    // focus.
    const bool WasActive = FActive;
    SetActiveControl(Control);
    if (!WasActive && FVisible && HandleAllocated()) SetActiveWindow(GetHandle());
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    if (!Control || !FActiveControl) return;
    // Also true when the active control lies deeper inside Control, as when a whole panel is
    // removed with the edit that has the focus.
    if (Control->ContainsControl(FActiveControl)) {
        TWinControl* Parent = Removing ? Control->GetParent() : nullptr;
        // When a control is removed, its parent takes over: an edit removed from a panel leaves
        // the panel as the active control. The form does not count as its own active control, so a
        // parent that is the form gives null. The window focus is not moved here.
        FActiveControl = Parent == this ? nullptr : Parent;
    }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    // False means that the control belongs to another form and that nothing was changed.
    if (Control && GetParentForm(Control) != this) return false;
    if (Control == this) Control = nullptr;
    if (Control == FActiveControl) return true;
    // Written directly and not through SetActiveControl, because the focus has already moved when
    // UpdateFocus calls this; setting it again would be one focus change too many.
    FActiveControl = Control;
    // Every scrolling control the focus lies in (the form too) scrolls it into view.
    for (TControl* C = Control; C && C->GetParent(); C = C->GetParent())
        if (auto* Scrolling = dynamic_cast<TScrollingWinControl*>(C->GetParent())) Scrolling->AutoScrollInView(C);
    // The controls hear of it (a default button shows whether it would take Enter now).
    const auto Tell = [Address = static_cast<LPARAM>(AddressOf(Control))](auto& Self, TWinControl* Parent) -> void {
        // Each control hears of it before the controls inside it, and the function passes itself
        // along to go down through nested parents. All of them are told, so the one that lost its
        // role learns of it as well.
        for (Integer I = 0; I < Parent->GetControlCount(); ++I) {
            TControl* C = Parent->GetControls(I);
            C->Perform(CM_FOCUSCHANGED, 0, Address);
            if (auto* W = dynamic_cast<TWinControl*>(C)) Self(Self, W);
        }
    };
    Tell(Tell, this);
    return true;
}

TBitmap* TCustomForm::GetFormImage() {
    auto* Image = new TBitmap();
    try {
        Image->SetSize(GetClientWidth(), GetClientHeight());
        // A form without a window gives a bitmap of the right size with nothing painted on it. The
        // caller owns the bitmap.
        if (HandleAllocated()) PaintTo(Image->GetCanvas()->GetHandle(), 0, 0);
    } catch (...) {
        delete Image;
        throw;
    }
    return Image;
}

// The order is the rule here: the OnShortCut handler, then the main menu, then the action lists,
// and the first that takes the key ends the search. Action lists are found among the components
// the form owns, in their order; one owned by another module is not asked here.
bool TCustomForm::IsShortCut(TWMKey& Message) {
    bool Handled = false;
    Fire(FOnShortCut, Message, Handled);
    if (Handled) return true;
    TMessage M = ToMessage(Message);
    if (FMenu && FMenu->IsShortCut(M)) return true;
    for (Integer I = 0; I < GetComponentCount(); ++I)
        if (auto* List = dynamic_cast<TCustomActionList*>(GetComponents(I)); List && List->IsShortCut(M)) return true;
    return false;
}

void TCustomForm::Print() {}

void TCustomForm::SendCancelMode(TControl* Sender) {
    if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
    ReleaseCapture();
}

bool TCustomForm::WantChildKey(TControl*, TMessage&) { return false; }

void TCustomForm::PaintWindow(HDC DC) {
    // The canvas may hold a handle of its own from drawing outside a paint message. It is given
    // back before the paint handle takes its place.
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        TScrollingWinControl::PaintWindow(DC);
        Paint();
    } catch (...) {
        // The handle belongs to the caller and is valid for this painting, so the canvas lets go
        // of it on both ways out.
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

void TCustomForm::Paint() { Fire(FOnPaint, this); }

void TCustomForm::CMDialogKey(TMessage& Message) {
    const Word Key = static_cast<Word>(Message.WParam);
    const TShiftState Shift = KeyDataToShiftState(static_cast<Integer>(Message.LParam));
    // From the control with the focus now (the active control follows it only after the message).
    TWinControl* Current = FindControl(GetFocus());
    // The focus may be in another form or on the form itself; neither is a starting point for
    // moving on, so the remembered control is used, which may be null.
    if (!Current || GetParentForm(Current) != this || Current == this) Current = FActiveControl;
    switch (Key) {
        case VK_TAB:
            // Shift turns the direction round. Tab with Ctrl or Alt is not taken here and goes to
            // the controls like any other key.
            if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
                SelectNext(Current, !Shift.Contains(ssShift), true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Without a control to start from, an arrow key moves nothing and is offered to the
            // controls below. Right and down go forward, left and up go back.
            if (Current) {
                SelectNext(Current, Key == VK_RIGHT || Key == VK_DOWN, false);
                Message.Result = 1;
                return;
            }
            break;
        default: break;
    }
    // Enter, Escape and whatever else: the controls may answer (the default and cancel buttons).
    Broadcast(Message);
}

void TCustomForm::WMNCHitTest(TMessage& Message) {
    DefaultHandler(Message);
    // The base result is refined just where it says caption; borders, menu and client area keep
    // theirs.
    if (Message.Result != HTCAPTION || !HandleAllocated()) return;
    // The boxes left of the close box, until the window system draws them: maximise, minimise,
    // or help.
    const Cardinal Style = static_cast<Cardinal>(GetWindowLong(GetHandle(), GWL_STYLE));
    const Cardinal ExStyle = static_cast<Cardinal>(GetWindowLong(GetHandle(), GWL_EXSTYLE));
    if (!(Style & WS_SYSMENU)) return;
    const TPoint P = PointFromLParam(Message.LParam);
    const TRect Window = GetWindowRect(GetHandle());
    const Integer Size = Theme().CaptionHeight;
    const Integer FromRight = Window.Right - P.X;  // the close box is the first square
    // Each box is a square as wide as the caption is high. With a right edge at 500 and a height
    // of 20, a point at 470 gives 30 / 20 = 1 and one at 455 gives 45 / 20 = 2. Zero is the close
    // box, which is left to the result already found.
    const Integer Box = FromRight / Size;           // 1: the square left of the close box
    std::vector<Integer> Boxes;
    // The boxes are listed from right to left as they exist, so a minimise box without a maximise
    // box moves up to the first square.
    if (Style & WS_MAXIMIZEBOX) Boxes.push_back(HTMAXBUTTON);
    if (Style & WS_MINIMIZEBOX) Boxes.push_back(HTMINBUTTON);
    if ((ExStyle & ContextHelpExStyle) && Boxes.empty()) Boxes.push_back(HitHelp);
    if (Box >= 1 && Box <= static_cast<Integer>(Boxes.size())) Message.Result = Boxes[static_cast<std::size_t>(Box - 1)];
}

void TCustomForm::WMNCLButtonUp(TMessage& Message) {
    // WParam is the hit code that WMNCHitTest gave. The command goes out as WM_SYSCOMMAND, so a
    // click on a box and the same choice made elsewhere end in WMSysCommand.
    switch (static_cast<Integer>(Message.WParam)) {
        case HTMINBUTTON: Perform(WM_SYSCOMMAND, CommandMinimize, Message.LParam); return;
        case HTMAXBUTTON:
            Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? CommandRestore : CommandMaximize, Message.LParam);
            return;
        case HitHelp: Perform(WM_SYSCOMMAND, CommandContextHelp, Message.LParam); return;
        default: DefaultHandler(Message);
    }
}

void TCustomForm::WMSysCommand(TMessage& Message) {
    // The low four bits are not part of the command: 0xF032 is handled as 0xF030.
    switch (Message.WParam & 0xFFF0) {
        case CommandMinimize: SetWindowState(wsMinimized); return;
        case CommandMaximize: SetWindowState(wsMaximized); return;
        case CommandRestore: SetWindowState(wsNormal); return;
        case CommandContextHelp: return;  // there is no help system to ask
        default: DefaultHandler(Message);
    }
}

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
TForm::TForm(TComponent* AOwner, Integer Dummy) : TCustomForm(AOwner, Dummy) {}
void TForm::Publish(TClassBuilder<TForm>& c) {
    c.Property<&TForm::GetActiveControl, &TForm::SetActiveControl>("ActiveControl");
    c.Property<&TForm::GetAutoScroll, &TForm::SetAutoScroll>("AutoScroll").Default(true);
    c.Property<&TForm::GetBorderIcons, &TForm::SetBorderIcons>("BorderIcons")
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Bits());
    c.Property<&TForm::GetBorderStyle, &TForm::SetBorderStyle>("BorderStyle").Default(bsSizeable);
    c.Property<&TForm::GetCaption, &TForm::SetCaption>("Caption");
    // Read from form files; a form writes its Width and Height.
    c.Property<&TForm::GetClientHeight, &TForm::SetClientHeight>("ClientHeight").NotStored();
    c.Property<&TForm::GetClientWidth, &TForm::SetClientWidth>("ClientWidth").NotStored();
    c.Property<&TForm::GetColor, &TForm::SetColor>("Color").Stored<&TForm::IsColorStored>();
    c.Property<&TForm::GetFormStyle, &TForm::SetFormStyle>("FormStyle").Default(fsNormal);
    c.Property<&TForm::GetHelpFile, &TForm::SetHelpFile>("HelpFile");
    c.Property<&TForm::GetKeyPreview, &TForm::SetKeyPreview>("KeyPreview").Default(false);
    c.Property<&TForm::GetMenu, &TForm::SetMenu>("Menu");
    c.Property<&TForm::GetOldCreateOrder, &TForm::SetOldCreateOrder>("OldCreateOrder").Default(false);
    // The default equals what the constructor assigns. A property at its default is left out when
    // a form is written, so a file without it is read as made at ScreenPixelsPerInch, and
    // ReadState scales from there.
    c.Property<&TForm::GetPixelsPerInch, &TForm::SetPixelsPerInch>("PixelsPerInch").Default(ScreenPixelsPerInch);
    c.Property<&TForm::GetPosition, &TForm::SetPosition>("Position").Default(poScreenCenter);
    c.Property<&TForm::GetScaled, &TForm::SetScaled>("Scaled").Default(true);
    c.Property<&TForm::GetWindowState, &TForm::SetWindowState>("WindowState").Default(wsNormal);
    c.Property<&TForm::GetOnActivate, &TForm::SetOnActivate>("OnActivate");
    c.Property<&TForm::GetOnClose, &TForm::SetOnClose>("OnClose");
    c.Property<&TForm::GetOnCloseQuery, &TForm::SetOnCloseQuery>("OnCloseQuery");
    c.Property<&TForm::GetOnCreate, &TForm::SetOnCreate>("OnCreate");
    c.Property<&TForm::GetOnDeactivate, &TForm::SetOnDeactivate>("OnDeactivate");
    c.Property<&TForm::GetOnDestroy, &TForm::SetOnDestroy>("OnDestroy");
    c.Property<&TForm::GetOnHelp, &TForm::SetOnHelp>("OnHelp");
    c.Property<&TForm::GetOnHide, &TForm::SetOnHide>("OnHide");
    c.Property<&TForm::GetOnPaint, &TForm::SetOnPaint>("OnPaint");
    c.Property<&TForm::GetOnShortCut, &TForm::SetOnShortCut>("OnShortCut");
    c.Property<&TForm::GetOnShow, &TForm::SetOnShow>("OnShow");
}

// ---------------------------------------------------------------------------------------------
// TCustomDockForm

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner) {
    // The fields are set directly because there is no window to change yet. poDesigned matters
    // most: PlaceByPosition leaves such a form where it was put, so it is not centred when it
    // shows.
    FAutoScroll = false;
    FBorderStyle = bsSizeToolWin;
    FFormStyle = fsStayOnTop;
    FPosition = poDesigned;
    FDockSite = true;
    FDragKind = dkDock;
    FDragMode = dmAutomatic;
    SetBounds(0, 0, 185, 41);
}

void TCustomDockForm::Publish(TClassBuilder<TCustomDockForm>& c) {
    c.Message<CM_CONTROLLISTCHANGE, &TCustomDockForm::CMControlListChange>();
}

bool TCustomDockForm::DoUnDock(TWinControl* NewTarget, TControl* Client) {
    // The base class may refuse, and then the form stays. Otherwise the leaving control is still
    // in the count, so a count of 1 means that none remains. The release is posted, so the
    // undocking can finish while the form exists.
    const bool Allowed = inherited::DoUnDock(NewTarget, Client);
    // The last control leaving takes the form's reason to show with it.
    if (Allowed && GetDockClientCount() <= 1 && !GetComponentState().Contains(csDestroying)) PostMessage(GetHandle(), CM_RELEASE);
    return Allowed;
}

// The first visible docked control in the list gives the caption. When none is visible, the
// caption stays as it was.
void TCustomDockForm::CMControlListChange(TMessage& Message) {
    TScrollingWinControl::CMControlListChange(Message);
    // The caption follows the docked control's.
    for (TControl* C : FDockClients)
        if (C->GetVisible()) return SetCaption(C->GetCaption());
}

void TCustomDockForm::DockDrop(TDragDockObject* Source, Integer X, Integer Y) {
    inherited::DockDrop(Source, X, Y);
    TControl* Client = Source ? Source->GetControl() : nullptr;
    // Without a source or a control there is nothing to name the form after, though the base class
    // has had its turn by then.
    if (!Client) return;
    SetCaption(Client->GetCaption());
    // A hidden form appears with its first visible control. A hidden control leaves it hidden.
    if (Client->GetVisible() && !GetVisible()) {
        SetVisible(true);
        HandleNeeded();
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomActiveForm

TCustomActiveForm::TCustomActiveForm(TComponent* AOwner) : TCustomForm(AOwner) { FBorderStyle = bsNone; }
void TCustomActiveForm::Publish(TClassBuilder<TCustomActiveForm>& c) {
    c.Property<&TCustomActiveForm::GetAxBorderStyle, &TCustomActiveForm::SetAxBorderStyle>("AxBorderStyle")
        .Default(afbNone);
}

void TCustomActiveForm::CreateParams(TCreateParams& Params) {
    inherited::CreateParams(Params);
    // The edge is added to what the base class worked out. The constructor chose bsNone, so by
    // default this is the one border the window has.
    switch (FAxBorderStyle) {
        case afbNone: break;
        case afbSingle: Params.Style |= WS_BORDER; break;
        case afbSunken: Params.ExStyle |= WS_EX_CLIENTEDGE; break;
        case afbRaised: Params.Style |= WS_DLGFRAME; break;
    }
}

void TCustomActiveForm::SetAxBorderStyle(TActiveFormBorderStyle Value) {
    if (Value == FAxBorderStyle) return;
    FAxBorderStyle = Value;
    if (HandleAllocated()) RecreateWnd();
}

TCustomForm* GetParentForm(TControl* Control) {
    // The topmost parent decides. A form without a parent is its own result, which PreviewKey
    // relies on when it compares the form with the target; a control whose topmost parent is no
    // form gives null.
    TWinControl* Root = GetRootParent(Control);
    return Root && Root->Is<TCustomForm>() ? static_cast<TCustomForm*>(Root) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TDataModule

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
    if (Screen) Screen->AddDataModule(this);
}

TDataModule::TDataModule(TComponent* AOwner, Integer) : TDataModule(AOwner) {}

TDataModule::~TDataModule() {
    // Covers a module destroyed without BeforeDestruction. Removing it a second time has no
    // effect.
    if (Screen) Screen->RemoveDataModule(this);
}

void TDataModule::GetChildren(TGetChildProc Proc, TComponent*) {
    // A module's components have no parent: it writes every one it owns.
    for (Integer I = 0; I < GetComponentCount(); ++I)
        if (TComponent* C = GetComponents(I); !C->HasParent()) Proc(C);
}

void TDataModule::Publish(TClassBuilder<TDataModule>& c) {
    c.Property<&TDataModule::GetOldCreateOrder, &TDataModule::SetOldCreateOrder>("OldCreateOrder").Default(false);
    c.Property<&TDataModule::GetOnCreate, &TDataModule::SetOnCreate>("OnCreate");
    c.Property<&TDataModule::GetOnDestroy, &TDataModule::SetOnDestroy>("OnDestroy");
}

void TDataModule::AfterConstruction() {
    inherited::AfterConstruction();
    if (FOnCreate.Assigned()) FOnCreate(this);
}

void TDataModule::BeforeDestruction() {
    // The handler runs while the module is still listed on the screen and still owns its
    // components.
    if (FOnDestroy.Assigned()) FOnDestroy(this);
    if (Screen) Screen->RemoveDataModule(this);
    inherited::BeforeDestruction();
}

// ---------------------------------------------------------------------------------------------
// TScreen

TScreen* Screen = new TScreen(nullptr);

// ---------------------------------------------------------------------------------------------
// The unit's start and end

namespace {
// One list serves registration and its undoing, so the two cannot drift apart. The size in the
// return type has to follow the number of classes.
std::array<TClass, 5> UnitClasses() {
    return {TScrollBox::StaticClass(), TFrame::StaticClass(), TForm::StaticClass(), TCustomDockForm::StaticClass(),
            TDataModule::StaticClass()};
}
}  // namespace

void FormsInitialization() {
    for (TClass C : UnitClasses()) RegisterClass(C);
    // Controls float into dock forms from now on (Controls cannot name the class itself).
    DefaultDockFormClass = TCustomDockForm::StaticClass();
    // The screen's cursor, when set, shows over every control (Controls asks on WM_SETCURSOR).
    ScreenCursorOverride = [] { return Screen ? Screen->GetCursor() : crDefault; };
}

void FormsFinalization() {
    // Another class may have been put there in the meantime, and that choice is left alone.
    if (DefaultDockFormClass == TCustomDockForm::StaticClass()) DefaultDockFormClass = nullptr;
    ScreenCursorOverride = nullptr;
    for (TClass C : UnitClasses()) UnRegisterClass(C);
}

// The standard cursors are the screen's from the start, as the window system's own handles; one
// removed later gives the default cursor like any unknown number.
TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
    // The loop counts upward, so crSizeAll must be the lowest number and crDefault the highest.
    // The skipped number is left without an entry, and GetCursors gives the default for it.
    for (TCursor Cursor = crSizeAll; Cursor <= crDefault; ++Cursor)
        if (Cursor != crIBeam - 1) FCursors[Cursor] = CursorHandle(Cursor);  // the one number between names none
}

TScreen::~TScreen() {
    // These objects are made on first use, so any of them may still be null, which delete accepts.
    delete FHintFont;
    delete FIconFont;
    delete FMenuFont;
    delete FFonts;
    delete FImes;
    delete FMonitor;
}

// Any other number than the installed ones gives the default cursor (the window system's when the
// default was removed).
HCURSOR TScreen::GetCursors(Integer Index) const {
    if (auto It = FCursors.find(Index); It != FCursors.end()) return It->second;
    if (auto It = FCursors.find(crDefault); It != FCursors.end()) return It->second;
    return CursorHandle(crDefault);
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
    // A handle of 0 removes the entry. The handle that was there is dropped from the table and not
    // destroyed.
    if (Handle == 0)
        FCursors.erase(Index);
    else
        FCursors[Index] = Handle;
}

TMonitor* TScreen::GetMonitors(Integer Index) const {
    if (Index != 0) throw EListError(Fmt(rtl::SMonitorIndex, {IntToStr(Index), IntToStr(GetMonitorCount())}));
    // Made on first use and kept as large as the screen, which tests may resize.
    const TSize Size = GetScreenSize();
    if (!FMonitor) FMonitor = new TMonitor(1, 0, {0, 0, Size.cx, Size.cy});
    // The bounds are renewed on each call, so the object stays the same while its size follows the
    // screen. A caller that keeps the pointer sees new bounds after the next call.
    FMonitor->FBounds = {0, 0, Size.cx, Size.cy};
    return FMonitor;
}

TMonitor* TScreen::MonitorFromPoint(const TPoint&) const { return GetMonitors(0); }

namespace {
// A screen font made from the theme's on first use.
TFont* ThemeFont(TFont*& Font) {
    // The parameter refers to the screen's own field, so the new font is stored there and the
    // destructor deletes it.
    if (!Font) Font = new TFont();
    return Font;
}
}  // namespace

TFont* TScreen::GetHintFont() { return ThemeFont(FHintFont); }
TFont* TScreen::GetIconFont() { return ThemeFont(FIconFont); }
TFont* TScreen::GetMenuFont() { return ThemeFont(FMenuFont); }
// The value is copied into the screen's font, so the caller keeps its own.
void TScreen::SetHintFont(TFont* Value) { GetHintFont()->Assign(Value); }
void TScreen::SetIconFont(TFont* Value) { GetIconFont()->Assign(Value); }
void TScreen::SetMenuFont(TFont* Value) { GetMenuFont()->Assign(Value); }

void TScreen::ResetFonts() {
    TFont Default;
    GetHintFont()->Assign(&Default);
    GetIconFont()->Assign(&Default);
    GetMenuFont()->Assign(&Default);
}

TStrings* TScreen::GetFonts() {
    // The list is read once and kept; a font installed later does not show up in it.
    if (!FFonts) {
        auto* List = new TStringList();
        for (const String& Face : InstalledFontFaces()) List->Add(Face);
        List->Sort();
        FFonts = List;
    }
    return FFonts;
}

TStrings* TScreen::GetImes() {
    if (!FImes) FImes = new TStringList();
    return FImes;
}

void TScreen::DisableAlign() { ++FAlignLevel; }

void TScreen::EnableAlign() {
    // Calls nest: after two of DisableAlign the second EnableAlign does the aligning. One without
    // a partner is ignored, since the level is tested before it is lowered and cannot fall below
    // zero.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TScreen::Realign() {
    // While aligning is off a request is dropped, and EnableAlign makes up for it. The loop below
    // runs over a copy of the list, so a form that comes or goes during the aligning does not
    // upset it.
    if (FAlignLevel > 0) return;
    for (TCustomForm* Form : std::vector<TCustomForm*>(FForms)) Form->Realign();
}

// ---------------------------------------------------------------------------------------------
// TMonitor

TMonitor::TMonitor(HMONITOR AHandle, Integer AMonitorNum, const TRect& ABounds)
    : FHandle(AHandle), FMonitorNum(AMonitorNum), FBounds(ABounds) {}

TCustomForm* TScreen::GetForms(Integer Index) const {
    if (Index < 0 || Index >= GetFormCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FForms[static_cast<std::size_t>(Index)];
}

void TScreen::SetCursor(TCursor Value) {
    // Setting the same cursor again does not trouble the window system.
    if (Value == FCursor) return;
    FCursor = Value;
    RefreshCursor();  // shows at once where the mouse is
}
Integer TScreen::GetWidth() const noexcept { return GetScreenSize().cx; }
Integer TScreen::GetHeight() const noexcept { return GetScreenSize().cy; }

TDataModule* TScreen::GetDataModules(Integer Index) const {
    if (Index < 0 || Index >= GetDataModuleCount())
        throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FDataModules[static_cast<std::size_t>(Index)];
}

void TScreen::AddDataModule(TDataModule* DataModule) { FDataModules.push_back(DataModule); }
void TScreen::RemoveDataModule(TDataModule* DataModule) { std::erase(FDataModules, DataModule); }

// The list holds plain pointers and owns none of the forms. Each form enters itself in its
// constructor and has to leave before it is gone.
void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
    std::erase(FForms, Form);
    // The control would vanish with the form, so it is forgotten first, while its parents can
    // still be followed. FOnActiveControlChange is not fired for this.
    if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
    if (FActiveForm == Form) {
        // Cleared before the event, so the handler does not find the leaving form as the active
        // one.
        FActiveForm = nullptr;
        if (FOnActiveFormChange.Assigned()) FOnActiveFormChange(this);
    }
}

void TScreen::UpdateFocus() {
    TWinControl* Focused = FindControl(GetFocus());
    TCustomForm* Form = Focused ? GetParentForm(Focused) : nullptr;
    // When no control has the focus, or it lies on no form, the active window may still be a form
    // and counts then.
    if (!Form) Form = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
    // The form takes over the focused control as its active control, which also scrolls it into
    // view and tells the controls.
    if (Form && Focused && Focused != Form) Form->SetFocusedControl(Focused);
    // When the form's own window has the focus, its active control is reported instead. With
    // neither a form nor a focused control both are null, and so is the result.
    if (Focused == Form) Focused = Form ? Form->GetActiveControl() : nullptr;
    // Compared before the fields change, and the events come after, so a handler reading the
    // screen sees the new form and the new control together.
    const bool FormChanged = Form != FActiveForm, ControlChanged = Focused != FActiveControl;
    FActiveForm = Form;
    FActiveControl = Focused;
    if (FormChanged && FOnActiveFormChange.Assigned()) FOnActiveFormChange(this);
    if (FormChanged && Application) Application->ActiveFormChanged();
    if (ControlChanged && FOnActiveControlChange.Assigned()) FOnActiveControlChange(this);
}
