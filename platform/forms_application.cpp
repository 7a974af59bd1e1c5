// The Forms unit: the application, its message loop, idle work and exception reporting.
#include <iostream>

#include "platform/actnlist.h"
#include "platform/forms.h"
#include "platform/rtlconsts.h"

TApplication* Application = new TApplication(nullptr);

namespace {
String NameOf(const TComponent* Component) {
    return Component->GetName().empty() ? Component->ClassName() : Component->GetName();
}
bool ExecuteHook(TBasicAction* Action);
bool UpdateHook(TBasicAction* Action);
}  // namespace

bool ApplicationActionHook(TBasicAction* Action, bool Execute) {
    TApplication* App = Application;
    if (!App) return false;
    const TActionEvent& Event = Execute ? App->FOnActionExecute : App->FOnActionUpdate;
    bool Handled = false;
    if (Event.Assigned()) Event(Action, Handled);
    return Handled;
}

namespace {
bool ExecuteHook(TBasicAction* Action) { return ApplicationActionHook(Action, true); }
bool UpdateHook(TBasicAction* Action) { return ApplicationActionHook(Action, false); }
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
    if (ControlHintManager == FHintManager) ControlHintManager = nullptr;
    delete FHintManager;
}

void TApplication::Initialize() {
    ApplicationExecuteAction = &ExecuteHook;
    ApplicationUpdateAction = &UpdateHook;
    if (!FHintManager) FHintManager = new THintManager();
    ControlHintManager = FHintManager;
}

TCustomForm* TApplication::CreateForm(TClass FormClass) {
    if (!FormClass || !FormClass->InheritsFrom(TCustomForm::StaticClass()))
        throw EInvalidCast(Fmt(rtl::SNotFormClass, {FormClass ? FormClass->ClassName() : String("nil")}));
    auto* Form = static_cast<TCustomForm*>(FormClass->CreateComponent(this));
    if (!FMainForm) FMainForm = Form;
    return Form;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
    if (FMainForm && !FMainForm->GetVisible()) FMainForm->Show();
    const String Waiting = FMainForm ? NameOf(FMainForm) : String("nil");
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (const EWindowError&) {
            throw EInvalidOperation(Fmt(rtl::SRunNoInput, {Waiting}));
        }
    }
}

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
        FTerminated = true;
        return true;
    }
    // An exception out of a handler is reported and the loop goes on.
    try {
        TranslateMessage(Msg);
        DispatchMessage(Msg);
        if (Screen) Screen->UpdateFocus();
    } catch (const Exception&) {
        HandleException(this);
    }
    return true;
}

void TApplication::HandleMessage() {
    if (ProcessMessage(false)) return;
    Idle();
    if (!FTerminated) ProcessMessage(true);
}

void TApplication::ProcessMessages() {
    while (ProcessMessage(false)) {
    }
}

void TApplication::Idle() {
    bool Done = true;
    try {
        if (FOnIdle.Assigned()) FOnIdle(this, Done);
        UpdateActions();
    } catch (const Exception&) {
        HandleException(this);
    }
}

void TApplication::UpdateActions() {
    // The actions of every showing form's action lists learn whether they may run now.
    for (Integer I = 0; I < GetComponentCount(); ++I) {
        auto* Form = dynamic_cast<TCustomForm*>(GetComponents(I));
        if (!Form || !Form->GetVisible()) continue;
        for (Integer J = 0; J < Form->GetComponentCount(); ++J)
            if (auto* List = dynamic_cast<TCustomActionList*>(Form->GetComponents(J)))
                for (Integer K = 0; K < List->GetActionCount(); ++K) List->GetActions(K)->Update();
    }
}

void TApplication::HandleException(TObject* Sender) {
    try {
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
    std::cerr << FLastShownException << '\n';
}

void TApplication::Terminate() {
    FTerminated = true;
    PostQuitMessage(0);
}
