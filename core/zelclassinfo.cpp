#include "core/zelclassinfo.h"

#include <atomic>
#include <memory>

namespace zel_detail {

namespace {
// The one sequence of change numbers, handed to each thread in blocks so that numbering a change
// costs no atomic operation.
std::atomic<std::uint64_t> GListChangeBlocks{0};
constexpr std::uint64_t ListChangeBlock = std::uint64_t{1} << 16;
constinit thread_local std::uint64_t GBlockEnd = 0;

std::uint64_t NextListChange() noexcept {
    return TzelChangeClock::Tick();
}
}  // namespace

std::uint64_t TzelChangeClock::Tick() noexcept {
    if (FLast == GBlockEnd) {
        FLast = GListChangeBlocks.fetch_add(ListChangeBlock, std::memory_order_relaxed);
        GBlockEnd = FLast + ListChangeBlock;
    }
    return ++FLast;  // never 0: a list that never changed keeps that number
}

void TzelCountedList::Changed() {
    FChanges = NextListChange();
}

void TzelCountedList::Touch() const noexcept {
    FChanges = NextListChange();
}

namespace {
std::size_t NameHash(std::string_view Name) noexcept {
    return HashName(Name);
}
constexpr std::uint64_t SlotTag(std::size_t Hash) noexcept {
    return static_cast<std::uint64_t>(Hash >> 32) << 32;
}
}  // namespace

TzelFeatureIndex::TProbe TzelFeatureIndex::Probe(const TzelCountedList& List, std::string_view Name, std::size_t Hash,
                                                 std::size_t& Slot) const {
    const std::size_t Mask = FSlots.size() - 1;
    const std::uint64_t Tag = SlotTag(Hash);
    void* const* Items = List.GetList();
    const Integer Count = List.GetCount();
    for (Slot = Hash & Mask;; Slot = (Slot + 1) & Mask) {
        const std::uint64_t Entry = FSlots[Slot];
        if (Entry == 0) return TProbe::Absent;
        if ((Entry & ~0xFFFFFFFFull) != Tag) continue;
        const auto Position = static_cast<Integer>(Entry & 0xFFFFFFFFull) - 1;
        auto* Feature = Position < Count ? static_cast<TzelFeature*>(Items[Position]) : nullptr;
        if (Feature && SameName(Feature->GetName(), Name)) return TProbe::Found;
        // Another name there: one whose hash shares these bits, or, when its own hash does not,
        // an array written behind the list's back (through the address GetList hands out).
        if (!Feature || SlotTag(NameHash(Feature->GetName())) != Tag) return TProbe::Stale;
    }
}

TzelFeature* TzelFeatureIndex::Find(const TzelCountedList& List, std::string_view Name) {
    if (!FStamp.Matches(List)) Rebuild(List);
    const std::size_t Hash = NameHash(Name);
    std::size_t Slot = 0;
    TProbe Result = Probe(List, Name, Hash, Slot);
    if (Result == TProbe::Stale) {
        Rebuild(List);
        Result = Probe(List, Name, Hash, Slot);
    }
    if (Result != TProbe::Found) return nullptr;
    return static_cast<TzelFeature*>(List.GetList()[static_cast<Integer>(FSlots[Slot] & 0xFFFFFFFFull) - 1]);
}

void TzelFeatureIndex::Insert(const TzelCountedList& List, TzelFeature* Feature, Integer Position) {
    const std::size_t Hash = NameHash(Feature->GetName());
    std::size_t Slot = 0;
    // An earlier description of the name stays first.
    if (Probe(List, Feature->GetName(), Hash, Slot) != TProbe::Absent) return;
    FSlots[Slot] = SlotTag(Hash) | static_cast<std::uint64_t>(Position + 1);
    ++FEntries;
}

void TzelFeatureIndex::Append(TzelCountedList& List, TzelFeature* Feature) {
    const bool Current = FStamp.Matches(List) && static_cast<std::size_t>(FEntries + 1) * 2 <= FSlots.size();
    const Integer Index = List.Add(Feature);
    if (!Current) return;
    Insert(List, Feature, Index);
    FStamp.Take(List);
}

void TzelFeatureIndex::Rebuild(const TzelCountedList& List) {
    // Whoever remembered an answer of the old index asks again.
    List.Touch();
    FStamp.Invalidate();
    const Integer Count = List.GetCount();
    std::size_t Size = 8;
    while (Size < static_cast<std::size_t>(Count) * 2 + 2) Size *= 2;
    FSlots.assign(Size, 0);
    FEntries = 0;
    void* const* Items = List.GetList();
    for (Integer Index = 0; Index < Count; ++Index)
        if (auto* Feature = static_cast<TzelFeature*>(Items[Index])) Insert(List, Feature, Index);
    FStamp.Take(List);
}

void TzelListenerIndex::Rebuild(const TzelCountedList& List) {
    FStamp.Invalidate();
    FBuild = NextListChange();
    FPositions.clear();
    const Integer Count = List.GetCount();
    void* const* Items = List.GetList();
    for (Integer Index = 0; Index < Count; ++Index)
        if (auto* Listener = static_cast<TzelListener*>(Items[Index]))
            FPositions[Listener->GetEventName()].push_back({Index, Listener});
    FStamp.Take(List);
    FNameChanges = TzelListener::GetNameChanges();
}

const std::vector<TzelListenerIndex::TPosition>* TzelListenerIndex::FindByName(const TzelEventInfo* Event) {
    const auto It = FPositions.find(Event->GetName());
    const std::vector<TPosition>* Found = It == FPositions.end() ? nullptr : &It->second;
    Event->ListenerCache() = {FBuild, Found};
    return Found;
}

}  // namespace zel_detail

// ---------------------------------------------------------------------------------------------

namespace {
String NameOf(const TzelFeature* Info) {
    return Info ? Info->GetName() : String();
}
}  // namespace

// ---------------------------------------------------------------------------------------------

const TzelPropertyPrototype* TzelPropertyPrototype::Take(const TzelClassInfo* Adapter, const TList& List) {
    auto Made = std::make_unique<TzelPropertyPrototype>();
    const Integer Count = List.GetCount();
    Made->FRecords.reserve(static_cast<std::size_t>(Count));
    for (Integer Position = 0; Position < Count; ++Position) {
        const auto* Info = static_cast<const TzelPropertyInfo*>(List.GetItems(Position));
        if (!Info || Info->GetAdapter() != Adapter || !Info->Is<TzelPropertyInfo>()) return nullptr;
        TRecord R{Info->GetName(), Info->GetStyle(), Info->GetVisibility(), {}};
        for (Integer Index = 0; Index < Info->GetIndexCount(); ++Index) {
            const TzelParameterInfo* Parameter = Info->GetIndexes(Index);
            if (!Parameter || Parameter->GetAdapter() != Adapter) return nullptr;
            R.Indexes.push_back(Parameter->GetName());
        }
        Made->FRecords.push_back(std::move(R));
    }
    std::size_t Size = 8;
    while (Size < static_cast<std::size_t>(Count) * 2 + 2) Size *= 2;
    Made->FSlots.assign(Size, 0);
    for (Integer Position = 0; Position < Count; ++Position) {
        const String& Name = Made->FRecords[static_cast<std::size_t>(Position)].Name;
        if (Made->Find(Name) >= 0) continue;  // the first description of a name is the one found
        const std::size_t Hash = zel_detail::HashName(Name);
        std::size_t Slot = Hash & (Size - 1);
        while (Made->FSlots[Slot] != 0) Slot = (Slot + 1) & (Size - 1);
        Made->FSlots[Slot] = zel_detail::SlotTag(Hash) | static_cast<std::uint64_t>(Position + 1);
    }
    return Made.release();
}

const TzelEventPrototype* TzelEventPrototype::Take(const TzelClassInfo* Adapter, const TList& List) {
    auto Made = std::make_unique<TzelEventPrototype>();
    const Integer Count = List.GetCount();
    Made->FRecords.reserve(static_cast<std::size_t>(Count));
    for (Integer Position = 0; Position < Count; ++Position) {
        const auto* Info = static_cast<const TzelEventInfo*>(List.GetItems(Position));
        // Only what the parsers make: exactly event descriptions, with parameters of their own.
        if (!Info || Info->GetAdapter() != Adapter || Info->ClassType() != TzelEventInfo::StaticClass()) return nullptr;
        TRecord R{Info->GetName(), Info->GetVisibility(), {}};
        R.Parameters.reserve(static_cast<std::size_t>(Info->GetArgCount()));
        for (Integer Index = 0; Index < Info->GetArgCount(); ++Index) {
            const TzelParameterInfo* Parameter = Info->GetArgs(Index);
            if (!Parameter || Parameter->GetAdapter() != Adapter) return nullptr;
            R.Parameters.push_back(Parameter->GetName());
        }
        Made->FRecords.push_back(std::move(R));
    }
    return Made.release();
}

Integer TzelPropertyPrototype::Find(std::string_view Name) const {
    const std::size_t Hash = zel_detail::HashName(Name);
    const std::size_t Mask = FSlots.size() - 1;
    for (std::size_t Slot = Hash & Mask;; Slot = (Slot + 1) & Mask) {
        const std::uint64_t Entry = FSlots[Slot];
        if (Entry == 0) return -1;
        if ((Entry & ~0xFFFFFFFFull) != zel_detail::SlotTag(Hash)) continue;
        const auto Position = static_cast<Integer>(Entry & 0xFFFFFFFFull) - 1;
        if (zel_detail::SameName(FRecords[static_cast<std::size_t>(Position)].Name, Name)) return Position;
    }
}

TzelPropertyInfo* TzelPropertyPrototype::Make(TzelClassInfo* Adapter, Integer Position) const {
    const TRecord& R = FRecords[static_cast<std::size_t>(Position)];
    std::vector<std::unique_ptr<TzelParameterInfo>> Indexes;
    Indexes.reserve(R.Indexes.size());
    for (const String& Name : R.Indexes) Indexes.push_back(std::make_unique<TzelParameterInfo>(Adapter, Name));
    TzelArguments Items;
    Items.reserve(Indexes.size());
    for (const auto& Index : Indexes) Items.push_back(Index.get());
    auto* Info = new TzelPropertyInfo(Adapter, R.Name, R.Style, R.Visibility, std::move(Items));
    for (auto& Index : Indexes) Index.release();  // the description holds them now
    return Info;
}

// ---------------------------------------------------------------------------------------------

TzelClassInfo::~TzelClassInfo() {
    for (TBroadcast* Running = FBroadcast; Running; Running = Running->Outer) Running->Destroyed = true;
    DropPropertyPrototype();
    ClearFeatures(FPropertyList);
    if (FMethodList) ClearFeatures(*FMethodList);
    if (FConstructorList) ClearFeatures(*FConstructorList);
    ClearFeatures(FEventList);
}

void TzelClassInfo::ConnectEventHandlers() {}
void TzelClassInfo::UnConnectEventHandlers() {}
void TzelClassInfo::DefineZELProperties(TList*) {}
void TzelClassInfo::DefineZELMethods(TList*) {}
void TzelClassInfo::DefineZELConstructors(TList*) {}
void TzelClassInfo::DefineZELEvents(TList*) {}

Variant TzelClassInfo::GetProperty(TzelPropertyInfo* Info) {
    throw Exception("Property " + NameOf(Info) + " not found!");
}

void TzelClassInfo::SetProperty(TzelPropertyInfo* Info, const Variant&) {
    throw Exception("Property " + NameOf(Info) + " not found!");
}

void TzelClassInfo::InvokeMethod(TzelMethodInfo* Info) {
    throw Exception("Method " + NameOf(Info) + " not found!");
}

void TzelClassInfo::InvokeConstructor(TzelConstructorInfo* Info) {
    throw Exception("Constructor " + NameOf(Info) + " not found!");
}

void TzelClassInfo::ClearFeatures(zel_detail::TzelCountedList& List) {
    // Each description leaves the list before it is released, so the list never holds a freed one.
    for (Integer Index = List.GetCount() - 1; Index >= 0; --Index) {
        auto* Feature = static_cast<TzelFeature*>(List.GetItems(Index));
        List.Delete(Index);
        if (Feature && Feature->GetAdapter() == this) Feature->Free();
    }
}

void TzelClassInfo::InitMetaData() {
    DropPropertyPrototype();
    ClearFeatures(FPropertyList);
    if (FMethodList) ClearFeatures(*FMethodList);
    if (FConstructorList) ClearFeatures(*FConstructorList);
    ClearFeatures(FEventList);
    FDefinePending = false;
    DefineZELProperties(&FPropertyList);
    if (FDefersCalls) {
        FCallsPending = FDefinePending = true;
    } else {
        MakeCalls();
        DefineZELMethods(&*FMethodList);
        DefineZELConstructors(&*FConstructorList);
    }
    DefineZELEvents(&FEventList);
}

void TzelClassInfo::DropPropertyPrototype() {
    if (!FPropertyPrototype) return;
    FPropertyPrototype = nullptr;
    for (TzelPropertyInfo* Info : FMadeProperties) delete Info;
    FMadeProperties.clear();
    // Whoever remembered one of them (by the list's change number) asks again.
    FPropertyList.Touch();
}

void TzelClassInfo::MakeProperties() const {
    auto& self = const_cast<TzelClassInfo&>(*this);
    const TzelPropertyPrototype* Prototype = FPropertyPrototype;
    const Integer Count = Prototype->GetCount();
    FMadeProperties.resize(static_cast<std::size_t>(Count));
    if (self.FPropertyList.GetCapacity() < Count) self.FPropertyList.SetCapacity(Count);
    // Made first, listed after: a failure leaves the list to be made again on the next use.
    for (Integer Position = 0; Position < Count; ++Position) {
        TzelPropertyInfo*& Made = FMadeProperties[static_cast<std::size_t>(Position)];
        if (!Made) Made = Prototype->Make(&self, Position);
    }
    FPropertyPrototype = nullptr;
    for (TzelPropertyInfo* Info : FMadeProperties) self.FPropertyList.Add(Info);
    FMadeProperties.clear();
}

void TzelClassInfo::MakeCalls() const {
    auto& self = const_cast<TzelClassInfo&>(*this);
    if (!FMethodList) {
        self.FMethodList.emplace();
        self.FConstructorList.emplace();
    }
    FCallsPending = false;
    if (!FDefinePending) return;
    FDefinePending = false;
    self.DefineZELMethods(&*self.FMethodList);
    self.DefineZELConstructors(&*self.FConstructorList);
}

void TzelClassInfo::SetOwner(TObject* AOwner) {
    // Whoever found this adapter for an object asks again.
    zel_detail::TzelChangeClock::Tick();
    if (FOwner) UnConnectEventHandlers();
    OwnerChanging();
    FOwner = AOwner;
    if (!FOwner) return;
    try {
        ConnectEventHandlers();
    } catch (...) {
        // Give back what was hooked before the failure; the failure itself is what the caller
        // needs to hear, not a second one from unhooking.
        try {
            UnConnectEventHandlers();
        } catch (...) {
        }
        OwnerChanging();
        FOwner = nullptr;
        throw;
    }
}

TzelPropertyInfo* TzelClassInfo::FindProperty(std::string_view Name) const {
    if (FPropertyPrototype) {
        // Only the description asked for is made; the list is made when it is asked for.
        const Integer Position = FPropertyPrototype->Find(Name);
        if (Position < 0) return nullptr;
        if (FMadeProperties.empty()) FMadeProperties.resize(static_cast<std::size_t>(FPropertyPrototype->GetCount()));
        TzelPropertyInfo*& Made = FMadeProperties[static_cast<std::size_t>(Position)];
        if (!Made) Made = FPropertyPrototype->Make(const_cast<TzelClassInfo*>(this), Position);
        return Made;
    }
    return static_cast<TzelPropertyInfo*>(FPropertyIndex.Find(FPropertyList, Name));
}

TzelMethodInfo* TzelClassInfo::FindMethod(std::string_view Name) const {
    return static_cast<TzelMethodInfo*>(FMethodIndex.Find(*Calls().FMethodList, Name));
}

TzelConstructorInfo* TzelClassInfo::FindConstructor(std::string_view Name) const {
    return static_cast<TzelConstructorInfo*>(FConstructorIndex.Find(*Calls().FConstructorList, Name));
}

TzelEventInfo* TzelClassInfo::FindEvent(std::string_view Name) const {
    return static_cast<TzelEventInfo*>(FEventIndex.Find(FEventList, Name));
}

TzelPropertyInfo* TzelClassInfo::GetProperties(Integer Index) const {
    return static_cast<TzelPropertyInfo*>(Properties().FPropertyList.GetItems(Index));
}

TzelMethodInfo* TzelClassInfo::GetMethods(Integer Index) const {
    return static_cast<TzelMethodInfo*>(Calls().FMethodList->GetItems(Index));
}

TzelConstructorInfo* TzelClassInfo::GetConstructors(Integer Index) const {
    return static_cast<TzelConstructorInfo*>(Calls().FConstructorList->GetItems(Index));
}

TzelEventInfo* TzelClassInfo::GetEvents(Integer Index) const {
    return static_cast<TzelEventInfo*>(FEventList.GetItems(Index));
}

// ---------------------------------------------------------------------------------------------
// Listeners and the broadcast.
//
// A broadcast takes the listener count once and walks the positions below it, so listeners added
// by a callback are not called in that broadcast. Removing a listener during a broadcast empties
// its slot instead of shifting the list: the removed listener is not called later in the same
// broadcast, every other one still is, and the list is packed when the outermost broadcast ends.
// Broadcasts nest (a callback may fire another event of the same adapter); only the outermost one
// rebuilds the name index, so an outer broadcast can keep walking it.

class TzelClassInfo::TBroadcastScope {
public:
    explicit TBroadcastScope(TzelClassInfo& Adapter) : FAdapter(Adapter) {
        FFrame.Outer = Adapter.FBroadcast;
        Adapter.FBroadcast = &FFrame;
    }
    ~TBroadcastScope() {
        if (FFrame.Destroyed) return;  // the adapter is gone
        FAdapter.FBroadcast = FFrame.Outer;
        if (!FFrame.Outer && FAdapter.FListenerHoles) {
            FAdapter.FListenerHoles = false;
            FAdapter.FListenerList.Pack();
        }
    }
    TBroadcastScope(const TBroadcastScope&) = delete;
    TBroadcastScope& operator=(const TBroadcastScope&) = delete;

    bool IsOutermost() const noexcept { return !FFrame.Outer; }
    TBroadcast& Frame() noexcept { return FFrame; }

private:
    TzelClassInfo& FAdapter;
    TBroadcast FFrame;
};

void TzelClassInfo::AddListener(TzelListener* Listener) {
    if (Listener) FListenerList.Add(Listener);
}

void TzelClassInfo::RemoveListener(TzelListener* Listener) {
    if (!Listener) return;
    const Integer Index = FListenerList.IndexOf(Listener);
    if (Index < 0) return;
    if (FBroadcast) {
        FListenerList.SetItems(Index, nullptr);
        FListenerHoles = true;
    } else {
        FListenerList.Delete(Index);
    }
}

bool TzelClassInfo::Broadcast(TzelEventInfo* Event) {
    if (!Event) return true;
    const Integer Count = FListenerList.GetCount();
    if (Count == 0) return true;
    // The common case, an outermost broadcast over a current index to one listener of the name,
    // is the general walk below with nothing left to decide.
    if (!FBroadcast && FListenerIndex.IsCurrent(FListenerList)) {
        const auto* Positions = FListenerIndex.Find(Event);
        if (!Positions) return true;
        if (Positions->size() == 1 && Positions->front().Index < Count) {
            const TNotifyZELEvent Handler = Positions->front().Listener->GetOnEvent();
            if (!Handler.Assigned()) return true;
            TBroadcastScope Scope(*this);
            Handler(FOwner, Event);
            return !Scope.Frame().Destroyed;
        }
    }
    TBroadcastScope Scope(*this);
    bool Indexed = FListenerIndex.IsCurrent(FListenerList);
    if (!Indexed && Scope.IsOutermost()) {
        FListenerIndex.Rebuild(FListenerList);
        Indexed = true;
    }
    // Without a current index (the list changed during an outer broadcast) every slot is looked at.
    if (!Indexed) return BroadcastToAll(Event, Count, Scope.Frame());
    const auto* Positions = FListenerIndex.Find(Event);
    if (!Positions) return true;
    bool Called = false;
    for (const auto& At : *Positions) {
        if (At.Index >= Count) return true;
        // While the index is current, the listener at a position is the one indexed there, under
        // the event's name (so before the first callback); once a callback changed the list or a
        // name, the slot is looked at.
        const TzelListener* Listener = At.Listener;
        if (Called && !FListenerIndex.StillNamed(FListenerList, At)) {
            if (At.Index >= FListenerList.GetCount()) return true;  // the list was cut by direct access
            Listener = ListenerOf(At.Index, Event);
            if (!Listener) continue;
        }
        const TNotifyZELEvent Handler = Listener->GetOnEvent();  // the callback may free the listener
        if (!Handler.Assigned()) continue;
        Called = true;
        Handler(FOwner, Event);
        if (Scope.Frame().Destroyed) return false;
    }
    return true;
}

const TzelListener* TzelClassInfo::ListenerOf(Integer Index, const TzelEventInfo* Event) const {
    const auto* Listener = static_cast<const TzelListener*>(FListenerList.GetList()[Index]);
    return Listener && Listener->GetEventName() == Event->GetName() ? Listener : nullptr;
}

bool TzelClassInfo::BroadcastToAll(TzelEventInfo* Event, Integer Count, TBroadcast& Frame) {
    for (Integer Index = 0; Index < Count; ++Index) {
        if (Index >= FListenerList.GetCount()) return true;  // the list was cut by direct access
        const TzelListener* Listener = ListenerOf(Index, Event);
        if (!Listener) continue;
        const TNotifyZELEvent Handler = Listener->GetOnEvent();
        if (!Handler.Assigned()) continue;
        Handler(FOwner, Event);
        if (Frame.Destroyed) return false;
    }
    return true;
}
