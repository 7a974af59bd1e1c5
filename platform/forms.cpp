// The Forms unit: forms (TCustomForm, TForm) and the scrolling controls beneath them.
#include "platform/forms.h"

#include "platform/menus.h"
#include "platform/rtlconsts.h"
#include "platform/theme.h"

namespace {
// A control as messages name it: its name, else its class.
String NameOf(const TComponent* Component) {
    return Component->GetName().empty() ? Component->ClassName() : Component->GetName();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {}
TScrollingWinControl::~TScrollingWinControl() = default;

// ---------------------------------------------------------------------------------------------
// TCustomForm

void TCustomForm::Publish(TClassBuilder<TCustomForm>& c) {
    c.Message<WM_ACTIVATE, &TCustomForm::WMActivate>();
    c.Message<WM_CLOSE, &TCustomForm::WMClose>();
    c.Message<CM_VISIBLECHANGED, &TCustomForm::CMVisibleChanged>();
    c.Message<CM_RELEASE, &TCustomForm::CMRelease>();
    c.Message<WM_PAINT, &TCustomForm::WMPaint>();
}

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    FVisible = false;
    SetBounds(0, 0, 320, 240);
    if (Screen) Screen->AddForm(this);
}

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

TCustomForm::~TCustomForm() = default;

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
    DefaultHandler(Message);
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
                if (FMenu->MenuBarKey(GetHandle(), Message)) return;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (FMenu->IsShortCut(Message)) return;
                break;
        }
    }
    inherited::WndProc(Message);
}

void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

void TCustomForm::SetWindowState(TWindowState Value) {
    if (Value == FWindowState) return;
    FWindowState = Value;
    if (HandleAllocated() && FVisible)
        ShowWindow(GetHandle(), Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

TModalResult TCustomForm::ShowModal() {
    if (FVisible || !FEnabled) throw EInvalidOperation(Fmt(rtl::SCannotShowModal, {NameOf(this)}));
    const HWND Previous = GetActiveWindow();
    FModalResult = mrNone;
    FModal = true;
    // The loop ends when ModalResult is set and OnCloseQuery agrees; the form hides and the window
    // that was active before becomes active again, whatever ended the loop.
    auto EndModal = [&] {
        FModal = false;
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
                TranslateMessage(Msg);
                DispatchMessage(Msg);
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

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

TCustomForm* GetParentForm(TControl* Control) {
    TWinControl* Root = GetRootParent(Control);
    return Root && Root->Is<TCustomForm>() ? static_cast<TCustomForm*>(Root) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TScreen

TScreen* Screen = new TScreen(nullptr);

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TCustomForm* TScreen::GetForms(Integer Index) const {
    if (Index < 0 || Index >= GetFormCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FForms[static_cast<std::size_t>(Index)];
}

void TScreen::SetCursor(TCursor Value) { FCursor = Value; }
Integer TScreen::GetWidth() const noexcept { return GetScreenSize().cx; }
Integer TScreen::GetHeight() const noexcept { return GetScreenSize().cy; }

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
    if (ControlChanged && FOnActiveControlChange.Assigned()) FOnActiveControlChange(this);
}
