/*
 * Keeps an action and its links pointing at each other: a link holds its action in FAction, the
 * action holds its links in FClients, and RegisterChanges and UnRegisterChanges write both ends.
 * Execution runs from link to action to handler, while change notices run back from the action to
 * its links. Either side may be destroyed first, since both destructors undo the registration.
 */
#include "platform/basicaction.h"

#include <algorithm>

TBasicActionLink::TBasicActionLink(TObject* AClient) {
    // During construction this call reaches the empty AssignClient of this class, so a derived
    // link must take its client in its own constructor.
    AssignClient(AClient);
}

TBasicActionLink::~TBasicActionLink() {
    if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::AssignClient(TObject*) {}

void TBasicActionLink::Change() {
    if (FOnChange) FOnChange(this);
}

bool TBasicActionLink::Execute() {
    return FAction && FAction->Execute();
}

bool TBasicActionLink::Update() {
    return FAction && FAction->Update();
}

bool TBasicActionLink::IsOnExecuteLinked() {
    return true;
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
    if (Value == FAction) return;
    // Has to come before the assignment, because UnRegisterChanges sets FAction to null.
    if (FAction) FAction->UnRegisterChanges(this);
    FAction = Value;
    if (Value) Value->RegisterChanges(this);
}

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Each pass drops the last link and nulls its FAction, so a link that outlives the action returns
// false from Execute.
TBasicAction::~TBasicAction() {
    while (!FClients.empty()) UnRegisterChanges(FClients.back());
}

bool TBasicAction::HandlesTarget(TObject*) {
    return false;
}

void TBasicAction::UpdateTarget(TObject*) {}

void TBasicAction::ExecuteTarget(TObject*) {}

bool TBasicAction::Execute() {
    if (!FOnExecute) return false;
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!FOnUpdate) return false;
    FOnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
    if (!Value) return;
    Value->FAction = this;
    if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
    auto it = std::find(FClients.begin(), FClients.end(), Value);
    if (it == FClients.end()) return;
    FClients.erase(it);
    Value->FAction = nullptr;
}

void TBasicAction::SetOnExecute(TNotifyEvent Value) {
    if (Value == FOnExecute) return;
    FOnExecute = Value;
    Change();
}

void TBasicAction::Change() {
    if (FOnChange) FOnChange(this);
    // A client may unregister itself while it hears of the change.
    const std::vector<TBasicActionLink*> clients = FClients;
    // A link registered during the walk is missing from the copy and hears only of later changes.
    for (TBasicActionLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
}
