// The Forms unit: the application, its message loop, idle work and exception reporting.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/actnlist.h"
#include "platform/forms.h"
#include "platform/forms_internal.h"
#include "platform/rtlconsts.h"

// Drives a windowed program through one global object that pumps the message queue, offers each
// message to key preview before dispatching it, and runs idle work when the queue is empty.
// Initialize installs the hooks through which actions and hints call back into this object, and
// makes the hint manager. CreateForm supplies the main form that Run shows. FTerminated, set by
// Terminate or by a quit message, ends the loop. Exceptions from handlers and idle work go to
// HandleException, so one failing handler does not stop the program.
TApplication* Application = new TApplication(nullptr);

namespace {
using forms_detail::NameOf;
bool ExecuteHook(TBasicAction* Action);
bool UpdateHook(TBasicAction* Action);

// The help commands OnHelp hears.
constexpr Integer HELP_CONTEXT = 0x0001, HELP_COMMAND = 0x0102;

// Reads the Linux link to the running binary. The error_code form keeps a failed read from
// throwing, which matters because the global Application is built during static initialisation,
// where an escaping exception would end the program; failure gives an empty path.
String ProgramPath() {
    std::error_code Error;
    const auto Path = std::filesystem::read_symlink("/proc/self/exe", Error);
    return Error ? String() : Path.string();
}
}  // namespace

bool ApplicationActionHook(TBasicAction* Action, bool Execute) {
    TApplication* App = Application;
    if (!App) return false;
    const TActionEvent& Event = Execute ? App->FOnActionExecute : App->FOnActionUpdate;
    // Stays false without a handler, so the caller learns that nobody dealt with the action.
    bool Handled = false;
    if (Event.Assigned()) Event(Action, Handled);
    return Handled;
}

namespace {
bool ExecuteHook(TBasicAction* Action) { return ApplicationActionHook(Action, true); }
bool UpdateHook(TBasicAction* Action) { return ApplicationActionHook(Action, false); }

// Before a hint shows: none while the application's hints are off; else in the application's
// hint colour, and OnShowHint may change the text and the record or refuse the hint.
bool ShowHintHook(String& HintStr, THintInfo& Info) {
    TApplication* App = Application;
    if (!App) return true;
    if (!App->GetShowHint()) return false;
    Info.HintColor = App->GetHintColor();
    bool CanShow = true;
    if (const TShowHintEvent Event = App->GetOnShowHint(); Event.Assigned()) Event(HintStr, CanShow, Info);
    return CanShow;
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FExeName(ProgramPath()), FIcon(new TIcon()) {}

TApplication::~TApplication() {
    // Cleared only if the global still points at this object's manager, and before the delete, so
    // it is never left dangling and another manager is not disturbed.
    if (ControlHintManager == FHintManager) ControlHintManager = nullptr;
    delete FHintManager;
    delete FIcon;
}

// Can be called again: the hooks are simply set anew and the manager is made once. Pauses chosen
// before this call wait in the fields and are handed to the new manager here.
void TApplication::Initialize() {
    ApplicationExecuteAction = &ExecuteHook;
    ApplicationUpdateAction = &UpdateHook;
    ControlShowHintHook = &ShowHintHook;
    if (!FHintManager) {
        FHintManager = new THintManager();
        FHintManager->SetHintPause(FHintPause);
        FHintManager->SetHintHidePause(FHintHidePause);
    }
    ControlHintManager = FHintManager;
}

TComponent* TApplication::CreateForm(TClass FormClass) {
    const bool IsForm = FormClass && FormClass->InheritsFrom(TCustomForm::StaticClass());
    if (!IsForm && !(FormClass && FormClass->InheritsFrom(TDataModule::StaticClass())))
        throw EInvalidCast(Fmt(rtl::SNotFormClass, {FormClass ? FormClass->ClassName() : String("nil")}));
    TComponent* Made = FormClass->CreateComponent(this);
    // Data modules never become the main form. The field is set only after construction returns,
    // so if form A's constructor calls CreateForm for B while there is no main form, B takes the
    // place and A does not.
    if (IsForm && !FMainForm) FMainForm = static_cast<TCustomForm*>(Made);
    return Made;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    // The main form may be freed while the loop runs; forgetting it here also lets the next form
    // created become the main one.
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
    if (FMainForm && !FMainForm->GetVisible()) FMainForm->Show();
    // The name is taken before the loop because the main form may be gone by the time the error
    // text needs it.
    const String Waiting = FMainForm ? NameOf(FMainForm) : String("nil");
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (const EWindowError&) {
            // Fetching a message lies outside the try block in ProcessMessage, so a window error
            // raised there arrives here and ends Run.
            throw EInvalidOperation(Fmt(rtl::SRunNoInput, {Waiting}));
        }
    }
}

// Returns false only when Wait is false and the queue is empty; a quit message counts as
// processed. With Wait true it blocks until a message comes.
bool TApplication::ProcessMessage(bool Wait) {
    TMsg Msg;
    if (Wait) {
        if (!GetMessage(Msg)) {
            FTerminated = true;
            return true;
        }
    } else if (!PeekMessage(Msg, 0, 0, 0, PM_REMOVE)) {
        return false;
    } else if (Msg.message == WM_QUIT) {
        // GetMessage reports a quit by returning false, but PeekMessage hands it over like any
        // other message, so it has to be recognised here.
        FTerminated = true;
        return true;
    }
    // An exception out of a handler is reported and the loop goes on.
    try {
        if (Msg.message == WM_MOUSEMOVE) HintFollowsMouse(Msg);
        // A key that the preview consumes is neither translated nor dispatched.
        if (!TCustomForm::PreviewKey(Msg)) {
            TranslateMessage(Msg);
            DispatchMessage(Msg);
        }
        if (Screen) Screen->UpdateFocus();
    } catch (const Exception&) {
        HandleException(this);
    }
    return true;
}

void TApplication::HandleMessage() {
    if (ProcessMessage(false)) return;
    Idle();
    // The idle work may itself call ProcessMessages and take the quit message off the queue.
    // Without this test the loop would then block on a queue with no quit left to wake it.
    if (!FTerminated) ProcessMessage(true);
}

// Drains the queue without idle work or waiting. A quit met on the way sets FTerminated, so the
// outer Run still ends once control returns to it.
void TApplication::ProcessMessages() {
    while (ProcessMessage(false)) {
    }
}

void TApplication::DoIdle() { Idle(); }

void TApplication::Idle() {
    bool Done = true;
    try {
        if (FOnIdle.Assigned()) FOnIdle(this, Done);
        // Skipped for this round if the OnIdle handler throws, since both share one try block.
        UpdateActions();
    } catch (const Exception&) {
        HandleException(this);
    }
}

void TApplication::UpdateActions() {
    // The actions of every showing form's action lists learn whether they may run now: every form
    // on the screen, the application's own and those loaded without an owner (a served form).
    if (!Screen) return;
    for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
        TCustomForm* Form = Screen->GetForms(I);
        if (!Form->GetVisible()) continue;
        // Only the form's own component list is searched; an action list held by one of its
        // components is not found.
        for (Integer J = 0; J < Form->GetComponentCount(); ++J)
            if (auto* List = dynamic_cast<TCustomActionList*>(Form->GetComponents(J)))
                for (Integer K = 0; K < List->GetActionCount(); ++K) List->GetActions(K)->Update();
    }
}

void TApplication::HandleException(TObject* Sender) {
    try {
        // Rethrows the exception being handled so that it can be sorted by type. Call this only
        // from inside a catch block: with no exception active, throw ends the program. EAbort is
        // caught first and dropped silently, and anything not derived from Exception passes on to
        // the caller.
        throw;
    } catch (EAbort&) {
    } catch (Exception& E) {
        if (FOnException.Assigned())
            FOnException(Sender, &E);
        else
            ShowException(&E);
    }
}

void TApplication::ShowException(Exception* E) {
    FLastShownException = E->Message();
    // The error box while a form shows; stderr when the program has no face.
    bool FormShowing = false;
    if (Screen)
        for (Integer I = 0; I < Screen->GetFormCount() && !FormShowing; ++I) {
            TCustomForm* Form = Screen->GetForms(I);
            FormShowing = Form->GetVisible() && Form->HandleAllocated() && IsWindowVisible(Form->GetHandle());
        }
    if (FormShowing && MessageBoxHook) {
        // Works on a copy, so the closing point appears only in the box: "Disk full" is shown as
        // "Disk full." while FLastShownException keeps the original. An empty message stays empty.
        String Text = FLastShownException;
        if (!Text.empty() && Text.back() != '.') Text += '.';
        MessageBox(Text.c_str(), FTitle.c_str(), MB_OK | MB_ICONHAND);
        return;
    }
    std::cerr << FLastShownException << '\n';
}

void TApplication::Terminate() {
    // The flag stops Run at its next test; the posted quit message ends a wait in GetMessage.
    FTerminated = true;
    PostQuitMessage(0);
}

// Reference is assigned only after construction succeeds, so it keeps its old value inside the
// form's constructor and after an exception.
void TApplication::CreateForm(TClass InstanceClass, TComponent*& Reference) { Reference = CreateForm(InstanceClass); }

Integer TApplication::MessageBox(const char* Text, const char* Caption, Integer Flags) {
    // Checked before NormalizeTopMosts so that this throw cannot leave the topmost count raised.
    // Past that point both the normal and the failing path restore exactly once.
    if (!MessageBoxHook) throw EInvalidOperation(String(rtl::SNoMessageBox));
    const String Title = Caption ? String(Caption) : FTitle;
    NormalizeTopMosts();
    try {
        const Integer Answer = MessageBoxHook(Text ? String(Text) : String(), Title, Flags);
        RestoreTopMosts();
        return Answer;
    } catch (...) {
        RestoreTopMosts();
        throw;
    }
}

void TApplication::ActivateHint(TPoint CursorPos) {
    if (!FHintManager) return;
    const HWND Wnd = WindowFromPoint(CursorPos);
    TWinControl* Control = FindControl(Wnd);
    if (!Control) return;
    TControl* Target = Control;
    // CursorPos is in screen coordinates, while ControlAtPos wants them relative to the control.
    // The search narrows the window's control down to a child that lies at the point, if there is
    // one.
    if (TControl* Child = Control->ControlAtPos(Control->ScreenToClient(CursorPos), false)) Target = Child;
    FHintManager->MouseMoved(Target, CursorPos);
}

void TApplication::CancelHint() {
    if (FHintManager) FHintManager->CancelHint();
}

void TApplication::HideHint() { CancelHint(); }

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
    if (!FHintManager || !Control) return;
    // The manager takes screen coordinates, so the client position in the message is converted.
    // The range tested next covers down, up and double-click of the left, right and middle
    // buttons, each of which cancels the hint.
    if (Message.Msg == WM_MOUSEMOVE)
        FHintManager->MouseMoved(Control, Control->ClientToScreen(PointFromLParam(Message.LParam)));
    else if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK)
        FHintManager->CancelHint();
}

// Drops the references held here to a control that is going away: the main form, and the control
// the hint manager is busy with.
void TApplication::ControlDestroyed(TControl* Control) {
    if (Control == FMainForm) FMainForm = nullptr;
    if (FHintManager && FHintManager->GetHintControl() == Control) FHintManager->CancelHint();
}

void TApplication::BringToFront() {
    TCustomForm* Form = Screen && Screen->GetActiveForm() ? Screen->GetActiveForm() : FMainForm;
    if (Form && Form->GetVisible() && Form->HandleAllocated()) SetActiveWindow(Form->GetHandle());
}

void TApplication::CreateHandle() {}

void TApplication::Minimize() {
    if (FMinimized) return;
    // Set before any window changes or the event fires, so a nested call returns at once and
    // OnMinimize comes once per minimising.
    FMinimized = true;
    if (Screen)
        for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
            TCustomForm* Form = Screen->GetForms(I);
            if (Form->GetVisible() && Form->HandleAllocated()) ShowWindow(Form->GetHandle(), SW_MINIMIZE);
        }
    if (FOnMinimize.Assigned()) FOnMinimize(this);
}

void TApplication::Restore() {
    if (!FMinimized) return;
    FMinimized = false;
    if (Screen)
        for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
            TCustomForm* Form = Screen->GetForms(I);
            // Only windows still minimised are touched, so one already brought back by other means
            // keeps its state.
            if (Form->GetVisible() && Form->HandleAllocated() && IsIconic(Form->GetHandle()))
                ShowWindow(Form->GetHandle(), Form->GetWindowState() == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
        }
    if (FOnRestore.Assigned()) FOnRestore(this);
}

// Calls nest through FTopMostLevel. With two calls the level goes to 2 and only the first moves
// windows; the first RestoreTopMosts lowers it to 1 and does nothing, the second reaches 0 and
// puts them back. The level rises even without a Screen, which keeps the pairs balanced.
void TApplication::NormalizeTopMosts() {
    // The stay-on-top forms go below for as long as a box of the application's own is up.
    if (FTopMostLevel++ > 0 || !Screen) return;
    for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
        TCustomForm* Form = Screen->GetForms(I);
        if (Form->GetFormStyle() == fsStayOnTop && Form->HandleAllocated() && IsWindowVisible(Form->GetHandle())) {
            // Handles are kept rather than forms, so RestoreTopMosts can ask IsWindow about each
            // and skip those destroyed meanwhile.
            FTopMostList.push_back(Form->GetHandle());
            SetWindowPos(Form->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

void TApplication::NormalizeAllTopMosts() { NormalizeTopMosts(); }

void TApplication::RestoreTopMosts() {
    // A surplus call at level 0 returns before the decrement, so the count cannot go below zero.
    if (FTopMostLevel == 0 || --FTopMostLevel > 0) return;
    for (HWND Wnd : FTopMostList)
        if (IsWindow(Wnd)) SetWindowPos(Wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FTopMostList.clear();
}

bool TApplication::HelpCommand(Integer Command, Integer Data) {
    bool CallHelp = true;
    // The handler's result is the answer. The cast passes on only the low 16 bits of Command.
    if (FOnHelp.Assigned()) return FOnHelp(static_cast<Word>(Command), Data, CallHelp);
    return false;  // no help system answers
}

bool TApplication::HelpContext(THelpContext Context) { return HelpCommand(HELP_CONTEXT, Context); }

bool TApplication::HelpJump(const String& JumpID) {
    // The help topic's name cannot travel as a number: only the handler hears of the jump.
    (void)JumpID;
    return HelpCommand(HELP_COMMAND, 0);
}

bool TApplication::GetActive() const {
    const HWND Wnd = GetActiveWindow();
    // An active window that belongs to no form counts as inactive: the cast yields null both for a
    // missing control and for one of another kind.
    return Wnd && dynamic_cast<TCustomForm*>(FindControl(Wnd)) != nullptr;
}

const String& TApplication::GetCurrentHelpFile() const noexcept {
    TCustomForm* Form = Screen ? Screen->GetActiveForm() : nullptr;
    // The active form's help file goes before the application's, but only if it is not empty.
    if (Form && !Form->GetHelpFile().empty()) return Form->GetHelpFile();
    return FHelpFile;
}

void TApplication::SetHandle(HWND Value) {
    // Zero is accepted and clears the handle; any other value must name a live window.
    if (Value && !IsWindow(Value)) throw EWindowError(Fmt(rtl::SNotLiveWindow, {IntToHex(Value, 8)}));
    FHandle = Value;
}

void TApplication::SetHint(const String& Value) {
    // HintFollowsMouse calls this on each mouse move, so without this test OnHint would fire
    // continually over one control. An assigned OnHint replaces the hook rather than adding to it.
    if (Value == FHint) return;
    FHint = Value;
    if (FOnHint.Assigned()) FOnHint(this);
    else if (ApplicationHintHook) ApplicationHintHook(FHint);
}

// The application's hint is the long part of the hint of the control under the mouse, or of the
// nearest parent that has one; nothing under the mouse, or no hint, makes it empty.
void TApplication::HintFollowsMouse(const TMsg& Msg) {
    // Mouse move positions are relative to the window in the message, so they need no conversion
    // here, unlike in ActivateHint.
    TWinControl* Windowed = FindControl(Msg.hwnd);
    TControl* Target = Windowed;
    if (Windowed)
        if (TControl* Child = Windowed->ControlAtPos(PointFromLParam(Msg.lParam), false)) Target = Child;
    while (Target && Target->GetHint().empty()) Target = Target->GetParent();
    SetHint(Target ? GetLongHint(Target->GetHint()) : String());
}

Integer TApplication::GetHintHidePause() const noexcept {
    // Once the manager exists its value counts; the field serves until then.
    return FHintManager ? FHintManager->GetHintHidePause() : FHintHidePause;
}
Integer TApplication::GetHintPause() const noexcept { return FHintManager ? FHintManager->GetHintPause() : FHintPause; }

void TApplication::SetHintHidePause(Integer Value) {
    FHintHidePause = Value;
    if (FHintManager) FHintManager->SetHintHidePause(Value);
}

void TApplication::SetHintPause(Integer Value) {
    FHintPause = Value;
    if (FHintManager) FHintManager->SetHintPause(Value);
}

// The contents are assigned into the icon made by the constructor. The pointer stays the same, so
// the destructor deletes only that object and the caller keeps Value.
void TApplication::SetIcon(TIcon* Value) { FIcon->Assign(Value); }

void TApplication::ActiveFormChanged() {
    const bool Now = GetActive();
    // Moving between two of the program's forms leaves Now true, so no event fires; only gaining
    // or losing activity as a whole does. FActive is updated before the handler runs, so a nested
    // call sees the new state.
    if (Now == FActive) return;
    FActive = Now;
    if (const TNotifyEvent& Event = Now ? FOnActivate : FOnDeactivate; Event.Assigned()) Event(this);
}
