// The Forms unit: top-level windows that hold controls (forms), and the ways they open, become
// active and close. A form is a TWinControl whose window is a top-level window with a caption
// bar drawn by the window system; its life is told through OnCreate, OnShow, OnActivate,
// OnDeactivate, OnHide, OnCloseQuery, OnClose and OnDestroy.
#pragma once

#include "platform/controls.h"

class TCustomForm;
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

using TCloseEvent = TClosure<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TClosure<void(TObject* Sender, bool& CanClose)>;

// ---------------------------------------------------------------------------------------------
// TScrollingWinControl: a windowed control whose contents may be larger than it.

class TScrollingWinControl : public TWinControl {
    ZEL_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent* AOwner);
    ~TScrollingWinControl() override;
};

// ---------------------------------------------------------------------------------------------
// TCustomForm

class TCustomForm : public TScrollingWinControl {
    ZEL_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    static void Publish(TClassBuilder<TCustomForm>& c);
    // OnCreate once the whole form is made; OnDestroy while it still is whole.
    void AfterConstruction() override;
    void BeforeDestruction() override;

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
    TMainMenu* GetMenu() const noexcept { return FMenu; }
    void SetMenu(TMainMenu* Value);
    TModalResult GetModalResult() const noexcept { return FModalResult; }
    void SetModalResult(TModalResult Value) noexcept { FModalResult = Value; }
    TPosition GetPosition() const noexcept { return FPosition; }
    void SetPosition(TPosition Value);
    TWindowState GetWindowState() const noexcept { return FWindowState; }
    void SetWindowState(TWindowState Value);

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

    using TControl::GetCaption;
    using TControl::SetCaption;
    using TControl::GetColor;
    using TControl::SetColor;

protected:
    void CreateParams(TCreateParams& Params) override;
    // The menu bar lies at the top of the client area: the controls are aligned below it.
    void AdjustClientRect(TRect& Rect) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The menu bar's share of the messages (presses on it, commands, Alt+letter) and KeyPreview.
    void WndProc(TMessage& Message) override;
    void WMPaint(TMessage& Message);
    void WMActivate(TMessage& Message);
    void WMClose(TMessage& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMRelease(TMessage& Message);

    TWinControl* FActiveControl = nullptr;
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
};

// ---------------------------------------------------------------------------------------------
// TApplication: the forms of a program and its message loop.

using TExceptionEvent = TClosure<void(TObject* Sender, Exception* E)>;
using TIdleEvent = TClosure<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
    ZEL_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Installs what the lower units ask of the application: the action hooks and the hint manager.
    void Initialize();
    // A new form of FormClass (a form class, else EInvalidCast), owned by the application; the
    // first one becomes the main form.
    TCustomForm* CreateForm(TClass FormClass);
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
    // The exception being handled goes to OnException, else to ShowException; EAbort is silent.
    void HandleException(TObject* Sender);
    void ShowException(Exception* E);
    void Terminate();
    bool GetTerminated() const noexcept { return FTerminated; }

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

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend bool ApplicationActionHook(TBasicAction* Action, bool Execute);
    // Reads and dispatches one message if one waits (Wait: asks the input source first); false
    // when none was there.
    bool ProcessMessage(bool Wait);
    void Idle();
    void UpdateActions();

    TCustomForm* FMainForm = nullptr;
    THintManager* FHintManager = nullptr;
    String FTitle;
    String FLastShownException;
    bool FTerminated = false;
    TActionEvent FOnActionExecute, FOnActionUpdate;
    TExceptionEvent FOnException;
    TIdleEvent FOnIdle;
};

// The program's application; made at start-up, replaceable (tests make their own).
extern TApplication* Application;

// ---------------------------------------------------------------------------------------------
// TScreen: the forms that exist, which one is active and which control has the focus.

class TScreen : public TComponent {
    ZEL_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);

    Integer GetFormCount() const noexcept { return static_cast<Integer>(FForms.size()); }
    // Forms in the order they were made; Index out of range: EListError.
    TCustomForm* GetForms(Integer Index) const;
    TCustomForm* GetActiveForm() const noexcept { return FActiveForm; }
    TWinControl* GetActiveControl() const noexcept { return FActiveControl; }
    // The cursor shown everywhere while it is not crDefault (an hourglass over a long task).
    TCursor GetCursor() const noexcept { return FCursor; }
    void SetCursor(TCursor Value);
    Integer GetWidth() const noexcept;
    Integer GetHeight() const noexcept;
    Integer GetPixelsPerInch() const noexcept { return ScreenPixelsPerInch; }

    TNotifyEvent GetOnActiveControlChange() const { return FOnActiveControlChange; }
    void SetOnActiveControlChange(TNotifyEvent Value) { FOnActiveControlChange = Value; }
    TNotifyEvent GetOnActiveFormChange() const { return FOnActiveFormChange; }
    void SetOnActiveFormChange(TNotifyEvent Value) { FOnActiveFormChange = Value; }

    // The forms' part: they enter on creation and leave on destruction.
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    // Follows the activation and the focus of the window system: the active form, the control
    // with the focus, and the active form's ActiveControl. Tells the events of what changed.
    void UpdateFocus();

private:
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
    TNotifyEvent FOnActiveControlChange, FOnActiveFormChange;
};

// The program's screen.
extern TScreen* Screen;

// The form a control lies on (its topmost parent, when that is a form); nil for none.
TCustomForm* GetParentForm(TControl* Control);
