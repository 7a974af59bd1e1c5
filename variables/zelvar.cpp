#include "variables/zelvar.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/classreg.h"
#include "platform/typinfo.h"

namespace {

constexpr std::string_view VariableProperties = "Override::Self::psReadable..psWritable::pvPublished::0";
constexpr std::string_view VariableEvents = "Define::OnInstanceChange::pvPublished::1::Instance";

constexpr std::string_view SelfName = "Self";

// The component each variable's adapter belongs to, for the messages that name it. An adapter
// made on its own (as `zel describe` makes one) belongs to none.
std::unordered_map<const TzelVariableClassInfo*, const TzelVariable*>& VariableOfAdapter() {
    static std::unordered_map<const TzelVariableClassInfo*, const TzelVariable*> variables;
    return variables;
}

// "Words (TzelVariable)", or the adapter's class name when it belongs to no named component.
String DescribeVariable(const TzelVariableClassInfo* Adapter) {
    const auto& variables = VariableOfAdapter();
    const auto it = variables.find(Adapter);
    if (it == variables.end() || it->second->GetName().empty()) return Adapter->ClassName();
    return it->second->GetName() + " (" + it->second->ClassName() + ")";
}

struct TFreeObject {
    void operator()(TObject* Object) const { Object->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreeObject>;

String NameOf(const TzelFeature* Info) {
    return Info ? Info->GetName() : String();
}

}  // namespace

// Hears of the removal of the components a variable adapter holds, while they still exist (or,
// for one deleted directly, from its last destructor), so the inner adapter can unhook in time.
class TzelVariableWatch : public TComponent {
    ZEL_CLASS(TzelVariableWatch, TComponent)
public:
    explicit TzelVariableWatch(TzelVariableClassInfo* Info) : TComponent(nullptr), FInfo(Info) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        inherited::Notification(AComponent, Operation);
        if (Operation != opRemove || AComponent != FInfo->FInstance) return;
        // A component deleted directly reports from ~TComponent, when its class has already
        // shrunk to TComponent: then its own parts are gone and it must not be unhooked.
        FInfo->InstanceGone(AComponent, AComponent->ClassType() == FInfo->FInstanceClass);
    }

private:
    TzelVariableClassInfo* FInfo;
};

// ---------------------------------------------------------------------------------------------

TzelVariableClassInfo::TzelVariableClassInfo(const String& ClassName) {
    Update(ClassName);
}

TzelVariableClassInfo::~TzelVariableClassInfo() {
    Unwatch(FInstance, FInstanceClass);
    FInstance = nullptr;
    // The base releases what is left in the lists: only this adapter's own descriptions.
    DropInnerFeatures();
    ReleaseInner(FInnerInfo, FRelays, FInnerOrphaned);
    FInnerInfo = nullptr;
    if (FWatch) FWatch->Free();
}

TClass TzelVariableClassInfo::AdapterClassFor(const String& ClassName) {
    const TClass AdapterClass = TzelClassRegistry::FindClassInfo(ClassName);
    if (!AdapterClass) throw Exception("Unknown class!");
    // An inner variable adapter would have no class of its own to present.
    if (AdapterClass->InheritsFrom(TzelVariableClassInfo::StaticClass()))
        throw Exception("A variable cannot present the class " + ClassName +
                        ": choose the class of the object it holds");
    return AdapterClass;
}

void TzelVariableClassInfo::Update(const String& ClassName) {
    InstallInner(AdapterClassFor(ClassName));
    FClassName = ClassName;
}

void TzelVariableClassInfo::InstallInner(TClass AdapterClass) {
    TOwned<TzelClassInfo> Info(static_cast<TzelClassInfo*>(AdapterClass->Create()));
    Info->InitMetaData();
    // One relay per event name: the inner adapter broadcasts by name.
    std::vector<TOwned<TzelListener>> Relays;
    std::unordered_set<std::string_view> Names;
    for (Integer Index = 0; Index < Info->GetEventCount(); ++Index) {
        const String& Name = Info->GetEvents(Index)->GetName();
        if (!Names.insert(Name).second) continue;
        auto& Relay = Relays.emplace_back(new TzelListener());
        Relay->SetEventName(Name);
        Relay->SetOnEvent(TNotifyZELEvent::Bind<&TzelVariableClassInfo::RelayEvent>(this));
        Info->AddListener(Relay.get());
    }

    std::vector<TzelListener*> NewRelays;
    NewRelays.reserve(Relays.size());
    for (auto& Relay : Relays) NewRelays.push_back(Relay.release());
    TzelClassInfo* OldInfo = std::exchange(FInnerInfo, Info.release());
    std::vector<TzelListener*> OldRelays = std::exchange(FRelays, std::move(NewRelays));
    const bool OldOrphaned = std::exchange(FInnerOrphaned, false);
    // Rebuilt while the old inner adapter still lives: clearing the lists looks at each entry.
    InitMetaData();
    if (OldInfo) ReleaseInner(OldInfo, OldRelays, OldOrphaned);
}

void TzelVariableClassInfo::ReleaseInner(TzelClassInfo* Info, std::vector<TzelListener*>& Relays, bool Orphaned) {
    if (!Info) return;
    if (!Orphaned && Info->GetOwner()) {
        try {
            Info->SetOwner(nullptr);
        } catch (...) {
            // The adapter goes anyway; the object keeps whatever could not be given back.
        }
    }
    Info->Free();
    for (TzelListener* Relay : Relays) Relay->Free();
    Relays.clear();
}

void TzelVariableClassInfo::DropInnerFeatures() {
    for (TList* List : {GetPropertyList(), GetMethodList(), GetConstructorList(), GetEventList()})
        for (Integer Index = List->GetCount() - 1; Index >= 0; --Index) {
            const auto* Feature = static_cast<const TzelFeature*>(List->GetItems(Index));
            if (Feature && Feature->GetAdapter() != this) List->Delete(Index);
        }
}

// The lists hold the inner adapter's own descriptions (it keeps owning them), then this
// adapter's records.
void TzelVariableClassInfo::DefineZELProperties(TList* List) {
    FInstanceChange = nullptr;
    for (Integer Index = 0; Index < FInnerInfo->GetPropertyCount(); ++Index)
        List->Add(FInnerInfo->GetProperties(Index));
    ReadZELProperties(VariableProperties);
}

void TzelVariableClassInfo::DefineZELMethods(TList* List) {
    for (Integer Index = 0; Index < FInnerInfo->GetMethodCount(); ++Index) List->Add(FInnerInfo->GetMethods(Index));
}

void TzelVariableClassInfo::DefineZELEvents(TList* List) {
    for (Integer Index = 0; Index < FInnerInfo->GetEventCount(); ++Index) List->Add(FInnerInfo->GetEvents(Index));
    ReadZELEvents(VariableEvents);
    FInstanceChange = GetEvents(GetEventCount() - 1);
}

// ---------------------------------------------------------------------------------------------

Variant TzelVariableClassInfo::GetProperty(TzelPropertyInfo* Info) {
    if (!Info) return TzelClassInfo::GetProperty(Info);
    if (Info->GetName() == SelfName) return Variant::FromAddress(FInstance);
    RequireHeld("read property", Info);
    return FInnerInfo->GetProperty(Info);
}

void TzelVariableClassInfo::SetProperty(TzelPropertyInfo* Info, const Variant& Value) {
    if (!Info) return TzelClassInfo::SetProperty(Info, Value);
    if (Info->GetName() == SelfName) {
        // The address may come from a stored form: it must be a live object.
        SetInstance(ObjectFromAddress(Value.AsAddress()));
        return;
    }
    RequireHeld("write property", Info);
    FInnerInfo->SetProperty(Info, Value);
}

void TzelVariableClassInfo::InvokeMethod(TzelMethodInfo* Info) {
    if (!Info) return TzelClassInfo::InvokeMethod(Info);
    RequireHeld("invoke method", Info);
    FInnerInfo->InvokeMethod(Info);
}

void TzelVariableClassInfo::RequireHeld(const char* Action, const TzelFeature* Info) const {
    if (FInstance && !FInnerOrphaned && FInnerInfo->GetOwner() == FInstance) return;
    if (!FInstance) throw Exception(DescribeVariable(this) + " holds no object: cannot " + Action + " " + NameOf(Info));
    throw Exception(DescribeVariable(this) + " holds no object of class " + FClassName +
                    " (the class changed after Self was written; write Self again): cannot " + Action + " " +
                    NameOf(Info));
}

void TzelVariableClassInfo::CheckFits(TObject* Object) const {
    if (!Object) return;
    for (TClass Class = Object->ClassType(); Class; Class = Class->ClassParent())
        if (Class->ClassNameIs(FClassName)) return;
    throw EInvalidCast(ClassName() + " of class " + FClassName + " cannot hold a " + Object->ClassName());
}

void TzelVariableClassInfo::SetInstance(TObject* Object) {
    CheckFits(Object);
    // An inner adapter whose object died cannot be unhooked, so it is not rebound: a fresh one
    // of the same class takes its place.
    if (FInnerOrphaned) InstallInner(FInnerInfo->ClassType());
    TObject* const Old = FInstance;
    TObject* const Bound = FInnerInfo->GetOwner();
    try {
        FInnerInfo->SetOwner(Object);
    } catch (...) {
        // Binding left the inner adapter unbound: give it back the object it had.
        if (Bound) {
            try {
                FInnerInfo->SetOwner(Bound);
            } catch (...) {
            }
        }
        throw;
    }
    if (Old != Object) {
        Unwatch(Old, FInstanceClass);
        Watch(Object);
    }
    FInstance = Object;
    FInstanceClass = Object ? Object->ClassType() : nullptr;
    // Last: a listener may write Self again or free the variable.
    FInstanceChange->GetArgs(0)->SetValue(Variant::FromAddress(Object));
    FireEvent(FInstanceChange);
}

void TzelVariableClassInfo::Watch(TObject* Object) {
    if (!Object) return;
    if (Object->ClassType()->IsComponentClass()) {
        if (!FWatch) FWatch = new TzelVariableWatch(this);
        FWatch->FreeNotification(static_cast<TComponent*>(Object));
    } else {
        Object->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&TzelVariableClassInfo::InstanceDestroyed>(this));
    }
}

void TzelVariableClassInfo::Unwatch(TObject* Object, TClass Class) {
    if (!Object) return;
    if (Class->IsComponentClass()) {
        if (FWatch) FWatch->RemoveFreeNotification(static_cast<TComponent*>(Object));
    } else {
        Object->RemoveDestroyWatcher(TClosure<void(TObject*)>::Bind<&TzelVariableClassInfo::InstanceDestroyed>(this));
    }
}

void TzelVariableClassInfo::InstanceDestroyed(TObject* Object) {
    // Called from ~TObject: nothing of the object is left to unhook.
    InstanceGone(Object, false);
}

void TzelVariableClassInfo::InstanceGone(TObject* Object, bool Intact) {
    if (Object != FInstance) return;
    FInstance = nullptr;
    FInstanceClass = nullptr;
    if (FInnerOrphaned || FInnerInfo->GetOwner() != Object) return;
    // The inner adapter stays: the object may be going away from inside its own event, whose
    // interceptor still runs on that adapter. Its relays ignore it from now on.
    if (Intact) {
        try {
            FInnerInfo->SetOwner(nullptr);
            return;
        } catch (...) {
        }
    }
    FInnerOrphaned = true;
}

void TzelVariableClassInfo::RelayEvent(TObject* Sender, TzelEventInfo* Event) {
    // Only events of the object held, through the current inner adapter.
    if (!FInstance || Sender != FInstance || FInnerOrphaned || !Event || Event->GetAdapter() != FInnerInfo) return;
    FireEvent(Event);
}

// ---------------------------------------------------------------------------------------------

TzelVariable::TzelVariable(TComponent* AOwner)
    : TComponent(AOwner), FClassTypeName("TObject"), FVariableInfo(new TzelVariableClassInfo("TObject")) {
    VariableOfAdapter().emplace(FVariableInfo, this);
}

TzelVariable::~TzelVariable() {
    VariableOfAdapter().erase(FVariableInfo);
    FreeAndNil(FVariableInfo);
}

void TzelVariable::SetClassTypeName(const String& Value) {
    if (!TzelClassRegistry::FindClassInfo(Value)) throw Exception("Unknown class!");
    if (Value == FClassTypeName) return;
    // Update rebuilds the adapter's lists itself; the name is kept only once it succeeded.
    FVariableInfo->Update(Value);
    FClassTypeName = Value;
}

void TzelVariable::Publish(TClassBuilder<TzelVariable>& C) {
    C.Property<&TzelVariable::GetClassTypeName, &TzelVariable::SetClassTypeName>("ClassTypeName");
}

// ---------------------------------------------------------------------------------------------

void zelvar_Initialization() {
    TzelClassRegistry::RegisterClass("TzelVariable", TzelVariableClassInfo::StaticClass());
    RegisterClass(TzelVariable::StaticClass());
}

void zelvar_Finalization() {
    UnRegisterClass(TzelVariable::StaticClass());
}
