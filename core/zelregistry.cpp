#include "core/zelregistry.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/namehash.h"
#include "platform/component.h"

namespace {

// Hears of the end of every object that has a registry-made adapter: of components through
// free-notification, of every other object through a destroy watcher.
class TzelNotifier : public TComponent {
    ZEL_CLASS(TzelNotifier, TComponent)
public:
    TzelNotifier() : TComponent(nullptr) {}

    void ObjectDestroyed(TObject* Object);
    TClosure<void(TObject*)> DestroyWatcher() {
        return TClosure<void(TObject*)>::Bind<&TzelNotifier::ObjectDestroyed>(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

// The live adapters by object, in one flat table (open addressing, linear probing, deletion by
// shifting back) kept at most a quarter full, so that finding the adapter of a known object is
// nearly always one probe, however many objects are adapted.
class TLiveAdapters {
public:
    TzelClassInfo* Find(const TObject* Object) const noexcept {
        if (FSlots.empty()) return nullptr;
        for (std::size_t I = Home(Object);; I = (I + 1) & FMask) {
            const TSlot& Slot = FSlots[I];
            if (Slot.Object == Object) return Slot.Adapter;
            if (!Slot.Object) return nullptr;
        }
    }
    // The object must not be listed yet.
    void Add(TObject* Object, TzelClassInfo* Adapter) {
        if ((FCount + 1) * 4 > FSlots.size()) Grow();
        std::size_t I = Home(Object);
        while (FSlots[I].Object) I = (I + 1) & FMask;
        FSlots[I] = {Object, Adapter};
        ++FCount;
    }
    // The adapter the object had, or nullptr.
    TzelClassInfo* Remove(const TObject* Object) noexcept {
        if (FSlots.empty()) return nullptr;
        std::size_t I = Home(Object);
        while (FSlots[I].Object != Object) {
            if (!FSlots[I].Object) return nullptr;
            I = (I + 1) & FMask;
        }
        TzelClassInfo* Adapter = FSlots[I].Adapter;
        // Shift later members of the probe run back into the hole.
        std::size_t Hole = I;
        for (std::size_t J = (I + 1) & FMask; FSlots[J].Object; J = (J + 1) & FMask) {
            const std::size_t H = Home(FSlots[J].Object);
            const bool Movable = Hole <= J ? (H <= Hole || H > J) : (H <= Hole && H > J);
            if (Movable) {
                FSlots[Hole] = FSlots[J];
                Hole = J;
            }
        }
        FSlots[Hole] = {};
        --FCount;
        return Adapter;
    }
    std::size_t Size() const noexcept { return FCount; }
    std::vector<TObject*> Objects() const {
        std::vector<TObject*> Result;
        Result.reserve(FCount);
        for (const TSlot& Slot : FSlots)
            if (Slot.Object) Result.push_back(Slot.Object);
        return Result;
    }
    void Clear() noexcept {
        FSlots.clear();
        FCount = 0;
    }

private:
    struct TSlot {
        TObject* Object = nullptr;
        TzelClassInfo* Adapter = nullptr;
    };
    std::size_t Home(const TObject* Object) const noexcept {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(Object) >> 3) * 0x9E3779B97F4A7C15ull >>
                                        FShift);
    }
    void Grow() {
        std::vector<TSlot> Old = std::move(FSlots);
        const std::size_t Capacity = Old.empty() ? 64 : Old.size() * 2;
        FSlots.assign(Capacity, TSlot{});
        FMask = Capacity - 1;
        FShift = 64 - static_cast<unsigned>(std::countr_zero(Capacity));
        FCount = 0;
        for (const TSlot& Slot : Old)
            if (Slot.Object) Add(Slot.Object, Slot.Adapter);
    }
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
    std::size_t FMask = 0;
    unsigned FShift = 64;
};

struct TRegistryState {
    std::deque<TzelClassInfoRec> Records;  // registration order; a deque keeps names in place
    TTextMap<TClass> ByName;
    std::unordered_map<TClass, TClass> Nearest;  // class -> adapter class found for it
    TLiveAdapters Live;
    TzelNotifier* Notifier = nullptr;
};

TRegistryState* GState = nullptr;

TRegistryState& State() {
    if (!GState) throw EInvalidOperation("The class registry is not initialised (zelcommon_Initialization)");
    return *GState;
}

bool IsComponent(TObject* Object) {
    return Object->ClassType()->IsComponentClass();
}

void Unwatch(TRegistryState& S, TObject* Object) {
    if (IsComponent(Object))
        S.Notifier->RemoveFreeNotification(static_cast<TComponent*>(Object));
    else
        Object->RemoveDestroyWatcher(S.Notifier->DestroyWatcher());
}

void Watch(TRegistryState& S, TObject* Object) {
    if (IsComponent(Object))
        S.Notifier->FreeNotification(static_cast<TComponent*>(Object));
    else
        Object->AddDestroyWatcher(S.Notifier->DestroyWatcher());
}

// The object is going away: its adapter goes without unhooking.
void DiscardAdapter(TObject* Object) {
    if (!GState) return;
    if (TzelClassInfo* Adapter = GState->Live.Remove(Object)) Adapter->Free();
}

void TzelNotifier::ObjectDestroyed(TObject* Object) {
    DiscardAdapter(Object);
}

void TzelNotifier::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove) DiscardAdapter(AComponent);
    inherited::Notification(AComponent, Operation);
}

struct TFreeObject {
    void operator()(TObject* Object) const { Object->Free(); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

void TzelClassRegistry::RegisterClass(const String& Name, TClass AdapterClass) {
    TRegistryState& S = State();
    if (Name.empty()) throw EInvalidOperation("An adapter class needs a class name to be registered under");
    if (!AdapterClass) throw EInvalidCast("No adapter class given for " + Name);
    if (!AdapterClass->InheritsFrom(TzelClassInfo::StaticClass()))
        throw EInvalidCast("Cannot register " + AdapterClass->ClassName() + " for " + Name +
                           ": an adapter class must inherit TzelClassInfo");
    if (!S.ByName.try_emplace(Name, AdapterClass).second) return;
    S.Records.push_back(TzelClassInfoRec{Name, AdapterClass});
    S.Nearest.clear();  // a class may now find a nearer registration
}

void TzelClassRegistry::Iterate(TzelClassNameProc Proc) {
    const TRegistryState& S = State();
    // Names registered by the callback itself are not reported in this pass.
    const std::size_t Count = S.Records.size();
    for (std::size_t Index = 0; Index < Count; ++Index) Proc(S.Records[Index].Name);
}

TClass TzelClassRegistry::FindClassInfo(std::string_view Name) {
    const TRegistryState& S = State();
    const auto It = S.ByName.find(Name);
    return It == S.ByName.end() ? nullptr : It->second;
}

TClass TzelClassRegistry::FindClassInfoClass(TObject* Object) {
    if (!Object) return nullptr;
    TRegistryState& S = State();
    const TClass Class = Object->ClassType();
    if (const auto It = S.Nearest.find(Class); It != S.Nearest.end()) return It->second;
    // By name, so that a registration matches any class of that name.
    TClass Found = nullptr;
    for (TClass Step = Class; Step && !Found; Step = Step->ClassParent()) Found = FindClassInfo(Step->ClassName());
    S.Nearest.emplace(Class, Found);
    return Found;
}

TzelClassInfo* TzelClassRegistry::GetClassInfo(TObject* Object) {
    if (!Object) throw EInvalidPointer("GetClassInfo needs an object");
    TRegistryState& S = State();
    // The live adapters are looked at first: an object that supplies its own adapter is never
    // among them, so the order makes no difference, and the common case costs one lookup.
    if (TzelClassInfo* Known = S.Live.Find(Object)) return Known;
    if (const TInterfaceEntry* Entry = Object->ClassType()->GetInterfaceEntry(IzelObject::IID))
        return static_cast<IzelObject*>(Entry->GetInterface(Object))->GetZELClassInfo();

    const TClass AdapterClass = FindClassInfoClass(Object);
    if (!AdapterClass) return nullptr;
    std::unique_ptr<TzelClassInfo, TFreeObject> Adapter(static_cast<TzelClassInfo*>(AdapterClass->Create()));
    Adapter->InitMetaData();  // a descriptor error leaves before anything is hooked
    Adapter->SetOwner(Object);
    try {
        S.Live.Add(Object, Adapter.get());
        Watch(S, Object);
    } catch (...) {
        S.Live.Remove(Object);
        Adapter->SetOwner(nullptr);
        throw;
    }
    return Adapter.release();
}

Integer TzelClassRegistry::LiveAdapterCount() {
    return static_cast<Integer>(State().Live.Size());
}

// ---------------------------------------------------------------------------------------------

void zelcommon_Initialization() {
    if (GState) return;
    auto S = std::make_unique<TRegistryState>();
    S->Notifier = new TzelNotifier();
    GState = S.release();
}

void zelcommon_Finalization() {
    if (!GState) return;
    TRegistryState& S = *GState;
    // One at a time: giving an object its handlers back may reach the registry again, and may
    // even adapt another object, which is released in the next round.
    for (std::vector<TObject*> Objects = S.Live.Objects(); !Objects.empty(); Objects = S.Live.Objects()) {
        for (TObject* Object : Objects) {
            TzelClassInfo* Adapter = S.Live.Remove(Object);
            if (!Adapter) continue;
            Unwatch(S, Object);
            try {
                Adapter->SetOwner(nullptr);
            } catch (...) {
                // Unloading goes on; the object keeps whatever the adapter could not give back.
            }
            Adapter->Free();
        }
    }
    S.Records.clear();
    S.ByName.clear();
    S.Nearest.clear();
    S.Notifier->Free();
    delete std::exchange(GState, nullptr);
}
