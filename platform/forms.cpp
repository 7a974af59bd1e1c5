// The Forms unit: forms (TCustomForm, TForm) and the scrolling controls beneath them.
#include "platform/forms.h"

#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/stringlist.h"
#include "platform/rtlconsts.h"
#include "platform/theme.h"

namespace {
// A control as messages name it: its name, else its class.
String NameOf(const TComponent* Component) {
    return Component->GetName().empty() ? Component->ClassName() : Component->GetName();
}

// The caption's help box and the system commands of the caption's boxes.
constexpr Cardinal ContextHelpExStyle = 0x00000400;
constexpr Integer HitHelp = 21;
constexpr WPARAM CommandMinimize = 0xF020, CommandMaximize = 0xF030, CommandRestore = 0xF120,
                 CommandContextHelp = 0xF180;
}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomForm

void TCustomForm::Publish(TClassBuilder<TCustomForm>& c) {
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

TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FIcon(new TIcon()), FCanvas(new TControlCanvas()) {
    FVisible = false;
    FPixelsPerInch = ScreenPixelsPerInch;
    static_cast<TControlCanvas*>(FCanvas)->SetControl(this);
    SetBounds(0, 0, 320, 240);
    if (Screen) Screen->AddForm(this);
}

TCustomForm::TCustomForm(TComponent* AOwner, Integer) : TCustomForm(AOwner) {}

void TCustomForm::AfterConstruction() {
    inherited::AfterConstruction();
    Fire(FOnCreate, this);
}

void TCustomForm::BeforeDestruction() {
    // OnDestroy while the whole form still answers, before its window and children go.
    if (FOnDestroy.Assigned()) FOnDestroy(this);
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
    Params.Style &= ~(WS_CHILD | WS_POPUP);
    switch (FBorderStyle) {
        case bsNone: Params.Style |= WS_POPUP; break;
        case bsSingle:
        case bsToolWindow: Params.Style |= WS_CAPTION | WS_SYSMENU; break;
        case bsDialog: Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU; break;
        case bsSizeable:
        case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
    // The caption's boxes: a dialog or tool window has no minimise and maximise boxes.
    if (Params.Style & WS_SYSMENU) {
        if (!FBorderIcons.Contains(biSystemMenu)) Params.Style &= ~WS_SYSMENU;
        const bool Boxes = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
        if (Boxes && FBorderIcons.Contains(biSystemMenu) && FBorderIcons.Contains(biMinimize))
            Params.Style |= WS_MINIMIZEBOX;
        if (Boxes && FBorderIcons.Contains(biSystemMenu) && FBorderIcons.Contains(biMaximize))
            Params.Style |= WS_MAXIMIZEBOX;
        if (FBorderIcons.Contains(biSystemMenu) && FBorderIcons.Contains(biHelp) &&
            (FBorderStyle == bsDialog || !(Params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))))
            Params.ExStyle |= ContextHelpExStyle;
    }
    if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::Show() {
    SetVisible(true);
    HandleNeeded();  // a parentless control shows once it has its window
    SetActiveWindow(GetHandle());
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::CMVisibleChanged(TMessage& Message) {
    if (Message.WParam) {
        if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
            const TSize screen = GetScreenSize();
            SetBounds((screen.cx - FWidth) / 2, (screen.cy - FHeight) / 2, FWidth, FHeight);
        }
        Fire(FOnShow, this);
    } else {
        Fire(FOnHide, this);
    }
    const TWindowState State = FWindowState;
    DefaultHandler(Message);
    // A form shown maximised or minimised takes that state as it appears.
    if (Message.WParam && State != wsNormal && HandleAllocated()) {
        FWindowState = State;
        ShowWindow(GetHandle(), State == wsMaximized ? SW_MAXIMIZE : SW_MINIMIZE);
    }
    if (Message.WParam)
        FFormState.Include(fsVisible);
    else
        FFormState.Exclude(fsVisible);
}

bool TCustomForm::CloseQuery() {
    bool CanClose = true;
    Fire(FOnCloseQuery, this, CanClose);
    return CanClose;
}

void TCustomForm::Close() {
    if (!CloseQuery()) return;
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

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::Release() {
    // Posted, so the handler that asked for it returns before the form goes.
    PostMessage(GetHandle(), CM_RELEASE);
}

void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::WMActivate(TMessage& Message) {
    DefaultHandler(Message);
    const bool NowActive = LoWord(Message.WParam) != WA_INACTIVE;
    if (NowActive == FActive) return;
    FActive = NowActive;
    if (FActive) {
        if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
        Fire(FOnActivate, this);
    } else {
        Fire(FOnDeactivate, this);
    }
    if (Screen) Screen->UpdateFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
    if (Value == FActiveControl) return;
    if (Value && GetParentForm(Value) != this)
        throw EInvalidOperation(Fmt(rtl::SActiveControlElsewhere, {NameOf(Value), NameOf(this)}));
    FActiveControl = Value;
    if (Value && FActive && Value->CanFocus()) Value->SetFocus();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetMenu(TMainMenu* Value) {
    if (Value == FMenu) return;
    if (FMenu) FMenu->RemoveFreeNotification(this);
    FMenu = Value;
    if (FMenu) FMenu->FreeNotification(this);
    Realign();
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, true);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FMenu) {
        FMenu = nullptr;
        if (!Destroying()) Realign();
    }
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FActiveOleControl) FActiveOleControl = nullptr;
    if (AComponent == FWindowMenu) FWindowMenu = nullptr;
    if (AComponent == FObjectMenuItem) FObjectMenuItem = nullptr;
}

void TCustomForm::AdjustClientRect(TRect& Rect) {
    inherited::AdjustClientRect(Rect);
    if (FMenu) Rect.Top += TMainMenu::MenuBarHeight();
}

void TCustomForm::WMPaint(TMessage& Message) {
    TWinControl::WMPaint(Message);
    if (FMenu) FMenu->PaintMenuBar(GetHandle());
}

void TCustomForm::WndProc(TMessage& Message) {
    if (FMenu && !Destroying()) {
        switch (Message.Msg) {
            case WM_LBUTTONDOWN: {
                const TPoint Pos = PointFromLParam(Message.LParam);
                if (PtInRect(TMainMenu::MenuBarRect(GetHandle()), Pos)) {
                    FMenu->MenuBarClick(GetHandle(), Pos);
                    return;
                }
                break;
            }
            case WM_COMMAND:
                if (FMenu->DispatchCommand(LoWord(Message.WParam))) return;
                break;
            case WM_SYSCHAR:
                if (FMenu->MenuBarKey(GetHandle(), Message)) {
                    Message.Result = 1;
                    return;
                }
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (FMenu->IsShortCut(Message)) return;
                break;
        }
    }
    if (Message.Msg == WM_SYSCHAR && !Destroying()) {
        // Alt+letter the menu did not take: the controls' accelerators (a label's focus control).
        TMessage Char{.Msg = CM_DIALOGCHAR, .WParam = Message.WParam, .LParam = Message.LParam};
        Broadcast(Char);
        if (Char.Result != 0) {
            Message.Result = 1;
            return;
        }
    }
    if (Message.Msg == WM_SIZE && HandleAllocated() && IsWindowVisible(GetHandle()))
        FWindowState = Message.WParam == SIZE_MAXIMIZED   ? wsMaximized
                       : Message.WParam == SIZE_MINIMIZED ? wsMinimized
                                                          : wsNormal;
    inherited::WndProc(Message);
}

void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

void TCustomForm::SetWindowState(TWindowState Value) {
    if (Value == FWindowState) return;
    FWindowState = Value;
    if (HandleAllocated() && FVisible)
        ShowWindow(GetHandle(), Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

bool TCustomForm::PreviewKey(TMsg& Msg) {
    const bool Down = Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN;
    const bool Up = Msg.message == WM_KEYUP || Msg.message == WM_SYSKEYUP;
    if (!Down && !Up && Msg.message != WM_CHAR && Msg.message != WM_SYSCHAR) return false;
    TWinControl* Target = FindControl(Msg.hwnd);
    TCustomForm* Form = Target ? GetParentForm(Target) : nullptr;
    if (!Form || Form == Target) return false;
    // Alt+letter on a control goes to its form: the menu bar, then the accelerators of the
    // controls (CM_DIALOGCHAR); what neither takes goes on to the control.
    if (Msg.message == WM_SYSCHAR) return Form->Perform(WM_SYSCHAR, Msg.wParam, static_cast<LPARAM>(Msg.lParam)) != 0;
    if (!Form->FKeyPreview) return false;
    if (Msg.message == WM_CHAR) {
        char Key = static_cast<char>(Msg.wParam);
        Form->KeyPress(Key);
        Msg.wParam = static_cast<Byte>(Key);
        return Key == 0;
    }
    Word Key = static_cast<Word>(Msg.wParam);
    const TShiftState Shift = KeyDataToShiftState(static_cast<LPARAM>(Msg.lParam));
    if (Down)
        Form->KeyDown(Key, Shift);
    else
        Form->KeyUp(Key, Shift);
    Msg.wParam = Key;
    return Key == 0;
}

TModalResult TCustomForm::ShowModal() {
    if (FVisible || !FEnabled) throw EInvalidOperation(Fmt(rtl::SCannotShowModal, {NameOf(this)}));
    const HWND Previous = GetActiveWindow();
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
                    PostQuitMessage(static_cast<Integer>(Msg.wParam));  // the outer loop ends too
                    break;
                }
            } catch (const EWindowError&) {
                throw EInvalidOperation(Fmt(rtl::SModalNoInput, {NameOf(this)}));
            }
            // As in the application's loop, a handler's exception is reported and the loop goes on.
            try {
                if (!PreviewKey(Msg)) {
                    TranslateMessage(Msg);
                    DispatchMessage(Msg);
                }
                if (Screen) Screen->UpdateFocus();
            } catch (const Exception&) {
                if (!Application) throw;
                Application->HandleException(this);
            }
            if (FModalResult != mrNone) {
                if (CloseQuery()) break;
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
    if (Value == fsMDIChild || Value == fsMDIForm) throw EInvalidOperation(Fmt(rtl::SNoMDIForm, {NameOf(this)}));
    if (Value == FFormStyle) return;
    FFormStyle = Value;
    if (HandleAllocated())
        SetWindowPos(GetHandle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TMonitor* TCustomForm::GetMonitor() {
    if (!Screen) return nullptr;
    return Screen->MonitorFromPoint({FLeft + FWidth / 2, FTop + FHeight / 2});
}

void TCustomForm::SetIcon(TIcon* Value) { FIcon->Assign(Value); }

void TCustomForm::SetActiveOleControl(TWinControl* Value) {
    if (Value == FActiveOleControl) return;
    if (FActiveOleControl) FActiveOleControl->RemoveFreeNotification(this);
    FActiveOleControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomForm::SetWindowMenu(TMenuItem* Value) {
    if (Value == FWindowMenu) return;
    if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
    FWindowMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomForm::SetObjectMenuItem(TMenuItem* Value) {
    if (Value == FObjectMenuItem) return;
    if (FObjectMenuItem) FObjectMenuItem->RemoveFreeNotification(this);
    FObjectMenuItem = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomForm::SetPixelsPerInch(Integer Value) {
    if (Value <= 0) throw EInvalidOperation(Fmt(rtl::SPixelsPerInch, {IntToStr(Value)}));
    FPixelsPerInch = Value;
}

TForm* TCustomForm::GetMDIChildren(Integer I) const {
    throw EListError(Fmt(rtl::SNoMDIChildren, {NameOf(this), IntToStr(I)}));
}

void TCustomForm::FocusControl(TWinControl* Control) {
    const bool WasActive = FActive;
    SetActiveControl(Control);
    if (!WasActive && FVisible && HandleAllocated()) SetActiveWindow(GetHandle());
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    if (!Control || !FActiveControl) return;
    if (Control->ContainsControl(FActiveControl)) {
        TWinControl* Parent = Removing ? Control->GetParent() : nullptr;
        FActiveControl = Parent == this ? nullptr : Parent;
    }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    if (Control && GetParentForm(Control) != this) return false;
    FActiveControl = Control;
    if (Control && FAutoScroll) AutoScrollInView(Control);
    return true;
}

TBitmap* TCustomForm::GetFormImage() {
    auto* Image = new TBitmap();
    try {
        Image->SetSize(GetClientWidth(), GetClientHeight());
        if (HandleAllocated()) PaintTo(Image->GetCanvas()->GetHandle(), 0, 0);
    } catch (...) {
        delete Image;
        throw;
    }
    return Image;
}

bool TCustomForm::IsShortCut(TWMKey& Message) {
    bool Handled = false;
    Fire(FOnShortCut, Message, Handled);
    if (Handled) return true;
    TMessage M = ToMessage(Message);
    if (FMenu && FMenu->IsShortCut(M)) return true;
    return false;
}

void TCustomForm::Print() {}

void TCustomForm::SendCancelMode(TControl* Sender) {
    if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
    ReleaseCapture();
}

bool TCustomForm::WantChildKey(TControl*, TMessage&) { return false; }

void TCustomForm::PaintWindow(HDC DC) {
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        TScrollingWinControl::PaintWindow(DC);
        Paint();
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

void TCustomForm::Paint() { Fire(FOnPaint, this); }

void TCustomForm::CMDialogKey(TMessage& Message) {
    const Word Key = static_cast<Word>(Message.WParam);
    const TShiftState Shift = KeyDataToShiftState(static_cast<Integer>(Message.LParam));
    TWinControl* Current = FActiveControl ? FActiveControl : nullptr;
    switch (Key) {
        case VK_TAB:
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
    const Integer Box = FromRight / Size;           // 1: the square left of the close box
    std::vector<Integer> Boxes;
    if (Style & WS_MAXIMIZEBOX) Boxes.push_back(HTMAXBUTTON);
    if (Style & WS_MINIMIZEBOX) Boxes.push_back(HTMINBUTTON);
    if ((ExStyle & ContextHelpExStyle) && Boxes.empty()) Boxes.push_back(HitHelp);
    if (Box >= 1 && Box <= static_cast<Integer>(Boxes.size())) Message.Result = Boxes[static_cast<std::size_t>(Box - 1)];
}

void TCustomForm::WMNCLButtonUp(TMessage& Message) {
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
    c.Property<&TForm::GetColor, &TForm::SetColor>("Color").Stored<&TForm::IsColorStored>();
    c.Property<&TForm::GetFormStyle, &TForm::SetFormStyle>("FormStyle").Default(fsNormal);
    c.Property<&TForm::GetHelpFile, &TForm::SetHelpFile>("HelpFile");
    c.Property<&TForm::GetKeyPreview, &TForm::SetKeyPreview>("KeyPreview").Default(false);
    c.Property<&TForm::GetMenu, &TForm::SetMenu>("Menu");
    c.Property<&TForm::GetOldCreateOrder, &TForm::SetOldCreateOrder>("OldCreateOrder").Default(false);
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
    c.Message<CM_DOCKCLIENT, &TCustomDockForm::CMDockClient>();
    c.Message<WM_CLOSE, &TCustomDockForm::WMClose>();
}

bool TCustomDockForm::DoUnDock(TWinControl* NewTarget, TControl* Client) {
    const bool Allowed = inherited::DoUnDock(NewTarget, Client);
    // The last control leaving takes the form's reason to show with it.
    if (Allowed && GetDockClientCount() <= 1 && !GetComponentState().Contains(csDestroying)) PostMessage(GetHandle(), CM_RELEASE);
    return Allowed;
}

void TCustomDockForm::CMControlListChange(TMessage& Message) {
    TScrollingWinControl::CMControlListChange(Message);
    // The caption follows the docked control's.
    for (TControl* C : FDockClients)
        if (C->GetVisible()) return SetCaption(C->GetCaption());
}

void TCustomDockForm::CMDockClient(TMessage& Message) {
    DefaultHandler(Message);
    if (!FDockClients.empty()) SetCaption(FDockClients.front()->GetCaption());
}

void TCustomDockForm::WMClose(TMessage& Message) {
    // Closing hides the docked controls with the form; they come back when the form is shown.
    TCustomForm::WMClose(Message);
}

// ---------------------------------------------------------------------------------------------
// TCustomActiveForm

TCustomActiveForm::TCustomActiveForm(TComponent* AOwner) : TCustomForm(AOwner) { FBorderStyle = bsNone; }
void TCustomActiveForm::Publish(TClassBuilder<TCustomActiveForm>& c) {
    c.Property<&TCustomActiveForm::GetAxBorderStyle, &TCustomActiveForm::SetAxBorderStyle>("AxBorderStyle")
        .Default(afbNone);
}

void TCustomActiveForm::SetAxBorderStyle(TActiveFormBorderStyle Value) {
    if (Value == FAxBorderStyle) return;
    FAxBorderStyle = Value;
    if (HandleAllocated()) RecreateWnd();
}

TCustomForm* GetParentForm(TControl* Control) {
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
    if (FOnDestroy.Assigned()) FOnDestroy(this);
    if (Screen) Screen->RemoveDataModule(this);
    inherited::BeforeDestruction();
}

// ---------------------------------------------------------------------------------------------
// TScreen

TScreen* Screen = new TScreen(nullptr);

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() {
    delete FHintFont;
    delete FIconFont;
    delete FMenuFont;
    delete FFonts;
    delete FImes;
    delete FMonitor;
}

HCURSOR TScreen::GetCursors(Integer Index) const {
    if (auto It = FCursors.find(Index); It != FCursors.end()) return It->second;
    if (auto It = FCursors.find(crDefault); It != FCursors.end()) return It->second;
    return 0;
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
    if (Handle == 0)
        FCursors.erase(Index);
    else
        FCursors[Index] = Handle;
}

TMonitor* TScreen::GetMonitors(Integer Index) const {
    if (Index != 0) throw EListError(Fmt(rtl::SMonitorIndex, {IntToStr(Index), IntToStr(GetMonitorCount())}));
    auto* Self = const_cast<TScreen*>(this);
    const TSize Size = GetScreenSize();
    if (!Self->FMonitor) Self->FMonitor = new TMonitor(1, 0, {0, 0, Size.cx, Size.cy});
    Self->FMonitor->FBounds = {0, 0, Size.cx, Size.cy};
    return FMonitor;
}

TMonitor* TScreen::MonitorFromPoint(const TPoint&) const { return GetMonitors(0); }

namespace {
// A screen font made from the theme's on first use.
TFont* ThemeFont(TFont*& Font) {
    if (!Font) Font = new TFont();
    return Font;
}
}  // namespace

TFont* TScreen::GetHintFont() { return ThemeFont(FHintFont); }
TFont* TScreen::GetIconFont() { return ThemeFont(FIconFont); }
TFont* TScreen::GetMenuFont() { return ThemeFont(FMenuFont); }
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
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TScreen::Realign() {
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

void TScreen::SetCursor(TCursor Value) { FCursor = Value; }
Integer TScreen::GetWidth() const noexcept { return GetScreenSize().cx; }
Integer TScreen::GetHeight() const noexcept { return GetScreenSize().cy; }

TDataModule* TScreen::GetDataModules(Integer Index) const {
    if (Index < 0 || Index >= GetDataModuleCount())
        throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FDataModules[static_cast<std::size_t>(Index)];
}

void TScreen::AddDataModule(TDataModule* DataModule) { FDataModules.push_back(DataModule); }
void TScreen::RemoveDataModule(TDataModule* DataModule) { std::erase(FDataModules, DataModule); }

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
    std::erase(FForms, Form);
    if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
    if (FActiveForm == Form) {
        FActiveForm = nullptr;
        if (FOnActiveFormChange.Assigned()) FOnActiveFormChange(this);
    }
}

void TScreen::UpdateFocus() {
    TWinControl* Focused = FindControl(GetFocus());
    TCustomForm* Form = Focused ? GetParentForm(Focused) : nullptr;
    if (!Form) Form = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
    if (Form && Focused && Focused != Form) Form->FocusChanged(Focused);
    if (Focused == Form) Focused = Form ? Form->GetActiveControl() : nullptr;
    const bool FormChanged = Form != FActiveForm, ControlChanged = Focused != FActiveControl;
    FActiveForm = Form;
    FActiveControl = Focused;
    if (FormChanged && FOnActiveFormChange.Assigned()) FOnActiveFormChange(this);
    if (FormChanged && Application) Application->ActiveFormChanged();
    if (ControlChanged && FOnActiveControlChange.Assigned()) FOnActiveControlChange(this);
}
