#include "platform/imglist.h"

#include <algorithm>

TChangeLink::~TChangeLink() {
    if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
    if (FOnChange) FOnChange(FSender);
}

void TChangeLink::SetSender(TCustomImageList* Value) {
    if (Value == FSender) return;
    if (FSender) FSender->UnRegisterChanges(this);
    if (Value) Value->RegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
    while (!FClients.empty()) UnRegisterChanges(FClients.back());
}

void TCustomImageList::Publish(TClassBuilder<TCustomImageList>& c) {
    c.Property<&TCustomImageList::GetHeight, &TCustomImageList::SetHeight>("Height").Default(16);
    c.Property<&TCustomImageList::GetWidth, &TCustomImageList::SetWidth>("Width").Default(16);
}

void TCustomImageList::SetWidth(Integer Value) {
    if (Value == FWidth) return;
    FWidth = Value;
    Change();
}

void TCustomImageList::SetHeight(Integer Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
    if (!Value || Value->FSender == this) return;
    if (Value->FSender) Value->FSender->UnRegisterChanges(Value);
    Value->FSender = this;
    FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
    const auto it = std::find(FClients.begin(), FClients.end(), Value);
    if (it == FClients.end()) return;
    FClients.erase(it);
    Value->FSender = nullptr;
}

void TCustomImageList::Change() {
    if (FOnChange) FOnChange(this);
    // A link may unregister itself while it hears of the change.
    const std::vector<TChangeLink*> clients = FClients;
    for (TChangeLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
}
