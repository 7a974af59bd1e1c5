/*
 * Ties two components together through their adapters without holding on to adapters that have
 * gone. A connection asks the registry for its adapters and caches them in references, which are
 * chained per adapter and nulled when that adapter is destroyed; subscriptions and remembered
 * member names rest on the same references. Changing a side or a name, or losing a referenced
 * adapter, ticks one change clock, and a remembered copy is repeated only while that clock stands
 * still. Connections join their list as they are read, and the list connects them in order once
 * loading ends, except in design mode.
 */
#include "connections/zelconlist.h"

#include <algorithm>
#include <unordered_map>

#include "connections/zelp2p.h"
#include "core/zeladapter.h"
#include "platform/classreg.h"
#include "platform/filer.h"

// ---------------------------------------------------------------------------------------------
// Adapter references: per referenced adapter, one destroy watcher and the chain of references.
// Adapters live on the main thread, so the chains are not locked.

struct TzelAdapterWatch {
    // Maps an adapter to the newest reference in its chain; an entry exists only while at least
    // one reference is attached. The map is allocated once and not deleted, so references
    // destroyed during program exit can still use it.
    static std::unordered_map<const TObject*, TzelAdapterRef*>& Heads() {
        static auto* heads = new std::unordered_map<const TObject*, TzelAdapterRef*>;
        return *heads;
    }

    // Called from the adapter's TObject destructor: only its address is used.
    static void Destroyed(void*, TObject* Adapter) {
        auto& heads = Heads();
        const auto it = heads.find(Adapter);
        if (it == heads.end()) return;
        TzelAdapterRef* ref = it->second;
        // The entry goes first, so a new adapter at the same address starts a chain of its own.
        heads.erase(it);
        zel_detail::TzelChangeClock::Tick();  // what a firing found through the adapter is found again
        while (ref) {
            // The next link must be read before this reference's links are cleared, or the walk
            // would stop after one.
            TzelAdapterRef* next = ref->FNext;
            ref->FAdapter = nullptr;
            ref->FPrev = ref->FNext = nullptr;
            ref = next;
        }
    }

    // It carries no data, so the same constant serves for adding and for removing the watcher.
    static constexpr TClosure<void(TObject*)> Watcher{&Destroyed, nullptr};

    // Puts Ref at the front of the adapter's chain. Ref must be detached with null links, which
    // Reset ensures. Attaching A and then B leaves the map at B, with B.FNext = A and A.FPrev = B;
    // only A's attach adds the watcher.
    static void Attach(TzelAdapterRef& Ref, TzelClassInfo* Adapter) {
        auto [it, first] = Heads().try_emplace(Adapter, &Ref);
        if (first) {
            Adapter->AddDestroyWatcher(Watcher);
        } else {
            Ref.FNext = it->second;
            it->second->FPrev = &Ref;
            it->second = &Ref;
        }
        Ref.FAdapter = Adapter;
    }

    // A reference without FPrev is the head, so the map entry has to change too: it moves to the
    // next reference, or goes together with the watcher when this was the last one. Needs an
    // attached Ref, since the entry is used without a test.
    static void Detach(TzelAdapterRef& Ref) {
        TzelClassInfo* adapter = Ref.FAdapter;
        if (Ref.FPrev) {
            Ref.FPrev->FNext = Ref.FNext;
        } else {
            auto& heads = Heads();
            const auto it = heads.find(adapter);
            if (Ref.FNext) {
                it->second = Ref.FNext;
            } else {
                heads.erase(it);
                adapter->RemoveDestroyWatcher(Watcher);
            }
        }
        // For a removed head this stores null, which marks the next reference as the new head.
        if (Ref.FNext) Ref.FNext->FPrev = Ref.FPrev;
        Ref.FAdapter = nullptr;
        Ref.FPrev = Ref.FNext = nullptr;
    }
};

// Setting the adapter already held changes nothing, which spares removing and adding the destroy
// watcher again.
void TzelAdapterRef::Reset(TzelClassInfo* Adapter) {
    if (Adapter == FAdapter) return;
    if (FAdapter) TzelAdapterWatch::Detach(*this);
    if (Adapter) TzelAdapterWatch::Attach(*this, Adapter);
}

// ---------------------------------------------------------------------------------------------

TzelSubscription::TzelSubscription(TNotifyZELEvent Callback) {
    FListener.SetOnEvent(Callback);
}

void TzelSubscription::Subscribe(TzelClassInfo* Adapter, const String& EventName) {
    // Comes before the null test, so subscribing to no adapter still ends the earlier
    // subscription. It also means the event name changes only while the listener is in no adapter.
    Cancel();
    if (!Adapter) return;
    FListener.SetEventName(EventName);
    Adapter->AddListener(&FListener);
    // Recorded only after AddListener returned: if that throws, Cancel has no adapter to remove
    // the listener from.
    FAdapter.Reset(Adapter);
}

void TzelSubscription::Cancel() {
    if (TzelClassInfo* adapter = FAdapter.Get()) {
        // Cleared before the listener is removed, so a Cancel called again from within
        // RemoveListener finds nothing to do.
        FAdapter.Reset();
        adapter->RemoveListener(&FListener);
    }
}

// ---------------------------------------------------------------------------------------------

void TzelCopyPath::Copy(TzelClassInfo* From, TzelPropertyInfo* FromInfo, TzelClassInfo* To, TzelPropertyInfo* ToInfo) {
    using zel::TzelAdapterBase;
    // Forgets the old way first, so that whichever way this call ends, Run cannot repeat a copy
    // between earlier properties.
    FChanges = Never;
    if (From->DispatchesByTable() && To->DispatchesByTable() && FromInfo && ToInfo && FromInfo->GetIndexCount() == 0 &&
        ToInfo->GetIndexCount() == 0) {
        const zel::TzelPropertyEntry* read = static_cast<TzelAdapterBase*>(From)->ReadyReader(FromInfo);
        const zel::TzelPropertyEntry* write = static_cast<TzelAdapterBase*>(To)->ReadyWriter(ToInfo);
        // The typed way needs both entries and one common, non-null type; a mismatch goes to
        // zelCopyProperty below.
        if (read && write && read->ReadType && read->ReadType == write->WriteType) {
            FPass = read->Pass;
            FWrite = write;
            FFrom = From->GetOwner();
            FFromInfo = FromInfo;
            FTo = To->GetOwner();
            FToInfo = ToInfo;
            // The clock after the lookups and before the accessors, which may move it.
            FChanges = zel_detail::TzelChangeClock::Last();
            // The clock was read just above, so Run's test passes and the copy is made. If an
            // accessor moves the clock, the next Run returns false and the way must be looked up
            // again.
            Run();
            return;
        }
    }
    zelCopyProperty(From, FromInfo, To, ToInfo);
}

void TzelMemberName::SetName(const String& Value) {
    FName = Value;
    FInfo = nullptr;
    FAdapter.Reset();
    FStamp.Invalidate();
    // What a firing found under the old name is found again.
    zel_detail::TzelChangeClock::Tick();
}

// The list's state is taken after the lookup, which may make the description (or the list).
template <class T>
T* TzelMemberName::Remember(TzelClassInfo* Adapter, const zel_detail::TzelCountedList& List, T* Info) {
    // A null Info is remembered as well, so a name the adapter lacks is not searched for again
    // until its list changes.
    FInfo = Info;
    FAdapter.Reset(Adapter);
    FStamp.Take(List);
    return Info;
}

TzelPropertyInfo* TzelMemberName::FindProperty(TzelClassInfo* Adapter) {
    if (!Adapter) return nullptr;
    // The lookup has its own statement because C++ does not fix the order in which arguments are
    // evaluated; inside the call below, the list might be fetched before the lookup made it.
    TzelPropertyInfo* Info = Adapter->FindProperty(FName);
    return Remember(Adapter, Adapter->GetPropertyListState(), Info);
}

TzelEventInfo* TzelMemberName::FindEvent(TzelClassInfo* Adapter) {
    if (!Adapter) return nullptr;
    TzelEventInfo* Info = Adapter->FindEvent(FName);
    return Remember(Adapter, Counted(*Adapter->GetEventList()), Info);
}

TzelMethodInfo* TzelMemberName::FindMethod(TzelClassInfo* Adapter) {
    if (!Adapter) return nullptr;
    TzelMethodInfo* Info = Adapter->FindMethod(FName);
    return Remember(Adapter, Counted(*Adapter->GetMethodList()), Info);
}

// ---------------------------------------------------------------------------------------------
// Index arrays

namespace {

// Builds the one message form of all refusals, such as "Invalid SourceProperty value. Unknown
// source property". It does not return, so callers may use the checked pointer right after it.
[[noreturn]] void Invalid(std::string_view Property, std::string_view Reason) {
    throw EzelInvalidFeature("Invalid " + String(Property) + " value. " + String(Reason));
}

// Count becomes the bounds 0 … Count-1: 3 gives 0 … 2, and 0 gives 0 … -1, an array without
// elements.
Variant IndexArrayOfSize(Integer Count) {
    // Arrays are copied on their first write, so the members without indexes and the empty names
    // (nearly all of them) share one array of each size; kept to the end of the program.
    static const Variant* const Shared = new Variant[2]{Variant::CreateArray({{0, -1}}), Variant::CreateArray({{0, 0}})};
    if (Count == 0 || Count == 1) return Shared[Count];
    return Variant::CreateArray({{0, Count - 1}});
}

}  // namespace

Variant zelEmptyIndexArray() {
    return IndexArrayOfSize(1);
}

Variant zelIndexArrayFor(const TzelIndexedMember& Member, TzelClassInfo* Adapter, const String& Name) {
    // Tested before the adapter, so a name can be cleared while the side has no component.
    if (Name.empty()) return zelEmptyIndexArray();
    if (!Adapter) Invalid(Member.NameProperty, "Unknown " + String(Member.Side) + " component");
    TzelPropertyInfo* info = Adapter->FindProperty(Name);
    if (!info) Invalid(Member.NameProperty, "Unknown " + String(Member.UnknownWord) + " property");
    // A property without indexes gets an empty array here, whereas an empty name gets one element.
    return IndexArrayOfSize(info->GetIndexCount());
}

void zelCheckIndexArray(const TzelIndexedMember& Member, TzelClassInfo* Adapter, TzelPropertyInfo* Info,
                        const Variant& Indexes) {
    if (!Adapter) Invalid(Member.IndexProperty, "Unknown " + String(Member.Side) + " component");
    if (!Info) Invalid(Member.IndexProperty, "Unknown " + String(Member.NameProperty));
    if (!Indexes.IsArray()) Invalid(Member.IndexProperty, "Value is not array");
    if (Indexes.ArrayDimCount() != 1) Invalid(Member.IndexProperty, "Invalid dimension count");
    // Two index parameters need a high bound of 1, and none needs -1. The array of an empty name,
    // 0 … 0, is therefore refused for a property without indexes.
    if (Indexes.ArrayHighBound(1) + 1 != Info->GetIndexCount()) Invalid(Member.IndexProperty, "Invalid dimension size");
}

String zelDescribeComponent(const TComponent* Component) {
    const String& name = Component->GetName();
    return (name.empty() ? String("an unnamed component") : name) + " (" + Component->ClassName() + ")";
}

// An empty name gets no exemption, unlike in zelIndexArrayFor: it is looked up like any other.
void zelCheckEventName(const TzelEventMember& Member, TzelClassInfo* Adapter, const String& Name) {
    if (!Adapter) Invalid(Member.NameProperty, "Unknown " + String(Member.Side) + " component");
    if (!Adapter->FindEvent(Name)) Invalid(Member.NameProperty, "Unknown " + String(Member.UnknownWord) + " event");
}

void zelLoadIndexValues(const Variant& Indexes, TzelPropertyInfo* Info) {
    const Integer count = Info->GetIndexCount();
    if (count == 0 || Indexes.ArrayDimCount() != 1) return;
    const Integer low = Indexes.ArrayLowBound(1);
    const Integer high = Indexes.ArrayHighBound(1);
    // Array position i goes to parameter i, counted from 0 whatever the low bound. Bounds 0 … 1
    // with three parameters set the first two and leave the third as it was; with a low bound
    // above 0 the loop ends at once and copies nothing.
    for (Integer i = 0; i >= low && i <= high && i < count; ++i) Info->GetIndexes(i)->SetValue(Indexes.GetElement({i}));
}

void zelWriteIndexArray(TWriter* Writer, const Variant& Indexes) {
    // Only code that sets an index array while loading can get past the validation.
    if (Indexes.ArrayDimCount() != 1)
        throw EWriteError("An index array has one dimension, not " + IntToStr(Indexes.ArrayDimCount()));
    Writer->WriteListBegin();
    // Values are stored as text, so an Integer 5 is read back as the string "5". An empty array, 0
    // … -1, writes just the list's begin and end.
    for (Integer i = Indexes.ArrayLowBound(1), high = Indexes.ArrayHighBound(1); i <= high; ++i)
        Writer->WriteString(VarToStr(Indexes.GetElement({i})));
    Writer->WriteListEnd();
}

Variant zelReadIndexArray(TReader* Reader) {
    // The stream gives no count in advance, so the values are gathered before the array is sized.
    std::vector<Variant> values;
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) values.emplace_back(Reader->ReadString());
    Reader->ReadListEnd();
    return Variant::ArrayOf(values);
}

// ---------------------------------------------------------------------------------------------
// TzelConnection

TzelConnection::TzelConnection(TComponent* AOwner) : TComponent(AOwner) {}

TzelConnection::~TzelConnection() {
    // Takes this pointer out of the list. When the list itself is destroying the connection, it
    // has removed it already and this does nothing.
    SetConnectionList(nullptr);
}

void TzelConnection::Publish(TClassBuilder<TzelConnection>& C) {
    C.Property<&TzelConnection::GetSource, &TzelConnection::SetSource>("Source").Stored<&TzelConnection::IsSourceStored>();
    C.Property<&TzelConnection::GetTarget, &TzelConnection::SetTarget>("Target").Stored<&TzelConnection::IsTargetStored>();
}

void TzelConnection::CheckAdapterClass(TComponent* Value) {
    if (Value && !TzelClassRegistry::FindClassInfoClass(Value)) throw Exception("This is a not Halvane component!");
}

// A component for which the registry returns null empties the cache, while a null component leaves
// it alone; AdapterOf checks the cached adapter's owner before using it.
TzelClassInfo* TzelConnection::AskAdapter(TComponent* Component, TzelAdapterRef& Cache) {
    if (!Component) return nullptr;
    TzelClassInfo* adapter = TzelClassRegistry::GetClassInfo(Component);
    Cache.Reset(adapter);
    return adapter;
}

void TzelConnection::SetSource(TComponent* Value) {
    // Runs before anything changes, so a refused component leaves the old Source connected.
    CheckAdapterClass(Value);
    zel_detail::TzelChangeClock::Tick();  // what a firing found on the old side is found again
    if (FSource) {
        // Must be null before Unconnect, which clears the member names of sides without a
        // component: the source names go and those of a Target still set stay.
        FSource = nullptr;
        FSourceInfo.Reset();
        Unconnect();
    }
    FSource = Value;
    // Asks Value to report its destruction, which reaches Notification and clears FSource there.
    if (Value) Value->FreeNotification(this);
}

void TzelConnection::SetTarget(TComponent* Value) {
    CheckAdapterClass(Value);
    zel_detail::TzelChangeClock::Tick();  // what a firing found on the old side is found again
    if (FTarget) {
        // As in SetSource, null before Unconnect, so here the target names are the ones cleared.
        FTarget = nullptr;
        FTargetInfo.Reset();
        Unconnect();
    }
    FTarget = Value;
    if (Value) Value->FreeNotification(this);
}

void TzelConnection::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent) return;
    bool lost = false;
    if (AComponent == FSource) {
        FSource = nullptr;
        FSourceInfo.Reset();
        lost = true;
    }
    // Not an else: one component may be both Source and Target. Both sides are nulled before the
    // single Unconnect below, so the names of both are cleared.
    if (AComponent == FTarget) {
        FTarget = nullptr;
        FTargetInfo.Reset();
        lost = true;
    }
    // The subscriptions know whether their adapters still exist: one discarded with the
    // component is forgotten, one still alive is left properly.
    if (!lost) return;
    zel_detail::TzelChangeClock::Tick();
    Unconnect();
}

// Searches the list, so the cost grows with its length; -1 means the connection is in no list.
Integer TzelConnection::GetIndex() const {
    return FConnectionList ? FConnectionList->FConnections.IndexOf(const_cast<TzelConnection*>(this)) : -1;
}

void TzelConnection::SetIndex(Integer Value) {
    if (!FConnectionList) return;
    TList& list = FConnectionList->FConnections;
    const Integer current = GetIndex();
    // The list holds at least this connection, so the upper limit is never below 0. In a list of
    // three, 7 becomes 2 and -4 becomes 0.
    Value = std::clamp<Integer>(Value, 0, list.GetCount() - 1);
    if (Value != current) list.Move(current, Value);
}

// FConnectionList is not written here; AddConnection and RemoveConnection change it together with
// the list's entries, which keeps the two in agreement.
void TzelConnection::SetConnectionList(TzelConnectionList* Value) {
    if (Value == FConnectionList) return;
    if (FConnectionList) FConnectionList->RemoveConnection(this);
    if (Value) Value->AddConnection(this);
}

bool TzelConnection::HasParent() {
    return FConnectionList ? true : inherited::HasParent();
}

TComponent* TzelConnection::GetParentComponent() {
    return FConnectionList ? FConnectionList : inherited::GetParentComponent();
}

void TzelConnection::SetParentComponent(TComponent* Value) {
    // Ignored while loading, when ReadState puts the connection into its list instead.
    if (!IsLoading() && Value && Value->Is<TzelConnectionList>())
        SetConnectionList(static_cast<TzelConnectionList*>(Value));
}

void TzelConnection::ReadState(TReader* Reader) {
    inherited::ReadState(Reader);
    TComponent* parent = Reader->GetParent();
    // Each connection is appended as it is read, so the list takes on the order of the stream.
    if (parent && parent->Is<TzelConnectionList>()) SetConnectionList(static_cast<TzelConnectionList*>(parent));
}

// ---------------------------------------------------------------------------------------------
// TzelConnectionList

TzelConnectionList::TzelConnectionList(TComponent* AOwner) : TComponent(AOwner) {}

TzelConnectionList::~TzelConnectionList() {
    while (FConnections.GetCount() > 0) {
        auto* connection = static_cast<TzelConnection*>(FConnections.Last());
        // Removed before it is freed, so the connection's destructor finds no list to leave and
        // the count falls on each pass, which ends the loop.
        RemoveConnection(connection);
        connection->Free();
    }
}

// Keeps the rule that a connection is in at most one list, and that its FConnectionList names the
// list holding it.
void TzelConnectionList::AddConnection(TzelConnection* Connection) {
    if (!Connection || Connection->FConnectionList == this) return;
    if (Connection->FConnectionList) Connection->FConnectionList->RemoveConnection(Connection);
    FConnections.Add(Connection);
    Connection->FConnectionList = this;
    Connection->FreeNotification(this);
}

void TzelConnectionList::RemoveConnection(TzelConnection* Connection) {
    // Makes a repeated call, or one for another list's connection, harmless.
    if (!Connection || Connection->FConnectionList != this) return;
    // Connections go mostly from the end (a form frees its components last first).
    const Integer last = FConnections.GetCount() - 1;
    if (last >= 0 && FConnections.GetList()[last] == Connection)
        FConnections.Delete(last);
    else
        FConnections.Remove(Connection);
    Connection->FConnectionList = nullptr;
}

TzelConnection* TzelConnectionList::GetConnection(Integer Index) const {
    return static_cast<TzelConnection*>(FConnections.GetItems(Index));
}

void TzelConnectionList::SetConnection(Integer Index, TzelConnection* Value) {
    GetConnection(Index)->Assign(Value);
}

void TzelConnectionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
    for (Integer i = 0; i < FConnections.GetCount(); ++i) {
        TzelConnection* connection = GetConnection(i);
        // Connections with another owner are left out, even though they are in this list.
        if (connection->GetOwner() == Root) Proc(connection);
    }
}

void TzelConnectionList::SetChildOrder(TComponent* Child, Integer Order) {
    // SetIndex clamps Order; children that are not in this list are ignored.
    if (Child && Child->Is<TzelConnection>() && static_cast<TzelConnection*>(Child)->FConnectionList == this)
        static_cast<TzelConnection*>(Child)->SetIndex(Order);
}

void TzelConnectionList::Loaded() {
    inherited::Loaded();
    if (GetComponentState().Contains(csDesigning)) return;
    // The result is not looked at, so a connection that returns false does not keep the later ones
    // from connecting.
    for (Integer i = 0; i < FConnections.GetCount(); ++i) GetConnection(i)->Connect();
}

void TzelConnectionList::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent->Is<TzelConnection>())
        RemoveConnection(static_cast<TzelConnection*>(AComponent));
}

// ---------------------------------------------------------------------------------------------

namespace {
// The classes the reader must find by name; each connection kind adds itself here.
std::span<const TClass> ConnectionClasses() {
    // Static because the returned span only points at the array, which must outlive the call.
    static const TClass classes[] = {
        TzelConnectionList::StaticClass(),
        TzelConnection::StaticClass(),
        TzelP2PConnection::StaticClass(),
    };
    return classes;
}
}  // namespace

void zelconnections_Initialization() {
    RegisterClasses(ConnectionClasses());
}

void zelconnections_Finalization() {
    // Uses the same array as start-up, so a class added there is both registered and unregistered.
    UnRegisterClasses(ConnectionClasses());
}
