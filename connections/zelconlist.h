// The connection base, the connection list that holds, streams and starts connections, and the
// helpers every connection kind shares: adapter references that cannot dangle, subscriptions,
// cached member descriptions, and the rules of the index arrays that address indexed properties.
#pragma once

#include <string_view>

#include "core/zelcommon.h"
#include "platform/component.h"
#include "platform/typinfo.h"

class TFiler;
class TReader;
class TWriter;
class TzelConnectionList;

ZEL_ENUM(TzelValueOptions, Byte, voConstant, voComponentProperty, voEventProperty)

// Refused member names and index arrays of connections.
ZEL_DECLARE_EXCEPTION(EzelInvalidFeature, Exception);

// ---------------------------------------------------------------------------------------------
// Shared helpers

// A reference to an adapter that becomes null when the adapter is destroyed, whoever destroys it
// (the registry with its component, the package unloading, an object replacing its own adapter).
// So a connection never calls, or compares against, an adapter that is gone. Each adapter that is
// referenced gets one destroy watcher; attaching and detaching a reference are constant time.
class TzelAdapterRef {
public:
    TzelAdapterRef() = default;
    ~TzelAdapterRef() { Reset(); }
    TzelAdapterRef(const TzelAdapterRef&) = delete;
    TzelAdapterRef& operator=(const TzelAdapterRef&) = delete;

    TzelClassInfo* Get() const noexcept { return FAdapter; }
    void Reset(TzelClassInfo* Adapter = nullptr);

private:
    friend struct TzelAdapterWatch;
    TzelClassInfo* FAdapter = nullptr;
    TzelAdapterRef* FPrev = nullptr;  // the other references to the same adapter
    TzelAdapterRef* FNext = nullptr;
};

// A listener of a connection together with the adapter it was added to, so that ending the
// subscription goes to that adapter even after the connection's component changed, and goes
// nowhere once that adapter is destroyed.
class TzelSubscription {
public:
    explicit TzelSubscription(TNotifyZELEvent Callback);
    ~TzelSubscription() { Cancel(); }
    TzelSubscription(const TzelSubscription&) = delete;
    TzelSubscription& operator=(const TzelSubscription&) = delete;

    TzelListener* GetListener() noexcept { return &FListener; }
    // The adapter the listener is in, or null when it is in none.
    TzelClassInfo* GetAdapter() const noexcept { return FAdapter.Get(); }
    // Ends an earlier subscription first.
    void Subscribe(TzelClassInfo* Adapter, const String& EventName);
    // Removes the listener from its adapter if that adapter still exists.
    void Cancel();

private:
    TzelListener FListener;
    TzelAdapterRef FAdapter;
};

// A member name of a connection together with the description it was last found as on an
// adapter. The description is handed out again only while it belongs to the adapter asked for and
// that adapter still has the member list it was found in; otherwise the adapter is asked again. So
// a rebuilt or destroyed adapter never yields a freed description, and an unchanged one costs no
// lookup. The name changes only through SetName, which forgets what was found, so a firing needs
// no comparison of names.
class TzelMemberName {
public:
    const String& GetName() const noexcept { return FName; }
    void SetName(const String& Value);
    bool IsEmpty() const noexcept { return FName.empty(); }

    // The description of that name on Adapter, or null (also for no adapter).
    TzelPropertyInfo* Property(TzelClassInfo* Adapter) {
        if (Adapter && Holds(Adapter, Adapter->GetPropertyListState())) return static_cast<TzelPropertyInfo*>(FInfo);
        return FindProperty(Adapter);
    }
    TzelEventInfo* Event(TzelClassInfo* Adapter) {
        if (Adapter && Holds(Adapter, Counted(*Adapter->GetEventList()))) return static_cast<TzelEventInfo*>(FInfo);
        return FindEvent(Adapter);
    }
    TzelMethodInfo* Method(TzelClassInfo* Adapter) {
        if (Adapter && Holds(Adapter, Counted(*Adapter->GetMethodList()))) return static_cast<TzelMethodInfo*>(FInfo);
        return FindMethod(Adapter);
    }

private:
    // The adapter's member lists count their changes; a list that changed may have freed the
    // description, so it is only trusted while the list is as it was.
    bool Holds(TzelClassInfo* Adapter, const zel_detail::TzelCountedList& List) const {
        return FAdapter.Get() == Adapter && FStamp.Matches(List);
    }
    static const zel_detail::TzelCountedList& Counted(const TList& List) {
        return static_cast<const zel_detail::TzelCountedList&>(List);
    }
    TzelPropertyInfo* FindProperty(TzelClassInfo* Adapter);
    TzelEventInfo* FindEvent(TzelClassInfo* Adapter);
    TzelMethodInfo* FindMethod(TzelClassInfo* Adapter);
    // Remembers Info as found in List of Adapter.
    template <class T>
    T* Remember(TzelClassInfo* Adapter, const zel_detail::TzelCountedList& List, T* Info);

    String FName;
    TzelFeature* FInfo = nullptr;
    TzelAdapterRef FAdapter;
    zel_detail::TzelListStamp FStamp;
};

namespace zel {
struct TzelPropertyEntry;
}

// The copy a connection makes on every firing, remembered with the change clock when it takes
// zelCopyProperty's typed way between two properties without indexes. While the clock stands,
// nothing that could change that way has happened on this thread (a member list, a member name,
// a side of the connection, an adapter's owner, an adapter destroyed), so the next copy goes
// straight from the getter to the setter, still as a copy, without looking anything up again.
class TzelCopyPath {
public:
    // Copies the way remembered; false, copying nothing, when the clock has moved since.
    bool Run() const {
        if (FChanges != zel_detail::TzelChangeClock::Last()) return false;
        FPass(FFrom, FFromInfo, *FWrite, FTo, FToInfo);
        return true;
    }
    // zelCopyProperty(From, FromInfo, To, ToInfo), remembering the way when it is the typed one.
    void Copy(TzelClassInfo* From, TzelPropertyInfo* FromInfo, TzelClassInfo* To, TzelPropertyInfo* ToInfo);

private:
    static constexpr std::uint64_t Never = ~std::uint64_t{0};  // no reading of the clock
    std::uint64_t FChanges = Never;
    void (*FPass)(TObject*, TzelPropertyInfo*, const zel::TzelPropertyEntry&, TObject*, TzelPropertyInfo*) = nullptr;
    const zel::TzelPropertyEntry* FWrite = nullptr;
    TObject* FFrom = nullptr;
    TzelPropertyInfo* FFromInfo = nullptr;
    TObject* FTo = nullptr;
    TzelPropertyInfo* FToInfo = nullptr;
};

// The names that the messages of one member-name property and its index property use.
struct TzelIndexedMember {
    std::string_view Side;           // "Source": the component property whose adapter is used
    std::string_view NameProperty;   // "SourceProperty"
    std::string_view IndexProperty;  // "SourcePropertyIndex"
    std::string_view UnknownWord;    // "source", as in "Unknown source property"
};

inline constexpr TzelIndexedMember zelSourcePropertyMember{"Source", "SourceProperty", "SourcePropertyIndex", "source"};
inline constexpr TzelIndexedMember zelTargetPropertyMember{"Target", "TargetProperty", "TargetPropertyIndex", "target"};
inline constexpr TzelIndexedMember zelValueComponentPropertyMember{"ValueComponent", "ValueComponentProperty",
                                                                   "ValueComponentPropertyIndex", "source"};
inline constexpr TzelIndexedMember zelComponentPropertyMember{"Component", "ComponentProperty",
                                                              "ComponentPropertyIndex", "source"};

// The index array a member name gets when it is set outside loading: for an empty name one
// Unassigned element; else the name must be a property of Adapter (EzelInvalidFeature with the
// member's messages otherwise) and the array has one Unassigned element per index parameter.
Variant zelIndexArrayFor(const TzelIndexedMember& Member, TzelClassInfo* Adapter, const String& Name);
// Refuses (EzelInvalidFeature) an index array that does not fit the member: no adapter, no
// description, not an array, not one dimension, or a high bound that does not match the index
// count (the low bound is not looked at).
void zelCheckIndexArray(const TzelIndexedMember& Member, TzelClassInfo* Adapter, TzelPropertyInfo* Info,
                        const Variant& Indexes);
// Copies the index values into the description's index parameters, as far as both reach.
void zelLoadIndexValues(const Variant& Indexes, TzelPropertyInfo* Info);
// The same for a description that may be null; most properties have no indexes.
inline void zelLoadIndexes(const Variant& Indexes, TzelPropertyInfo* Info) {
    if (Info && Info->GetIndexCount() != 0) zelLoadIndexValues(Indexes, Info);
}
// The stream form: a list of strings, one per element; read back as an array of string Variants
// with bounds 0 … n-1.
void zelWriteIndexArray(TWriter* Writer, const Variant& Indexes);
Variant zelReadIndexArray(TReader* Reader);
// An array 0 … 0 holding one Unassigned element: the index array of an empty member name.
Variant zelEmptyIndexArray();

// The names that the messages of an event-name property use.
struct TzelEventMember {
    std::string_view Side;          // "Source"
    std::string_view NameProperty;  // "SourceEvent"
    std::string_view UnknownWord;   // "source", as in "Unknown source event"
};

inline constexpr TzelEventMember zelSourceEventMember{"Source", "SourceEvent", "source"};
inline constexpr TzelEventMember zelTargetEventMember{"Target", "TargetEvent", "target"};

// Refuses (EzelInvalidFeature) an event name that Adapter does not describe, or any name when
// there is no adapter. Any visibility is accepted.
void zelCheckEventName(const TzelEventMember& Member, TzelClassInfo* Adapter, const String& Name);

// A component as messages name it: "Edit1 (TEdit)", "an unnamed component (TEdit)".
String zelDescribeComponent(const TComponent* Component);

// ---------------------------------------------------------------------------------------------

// What every connection shares: its Source and Target, their adapters, its place in a list.
// A connection kind implements Connect and Unconnect, and ends its subscriptions in its own
// destructor (this one cannot call Unconnect).
class TzelConnection : public TComponent {
    ZEL_CLASS(TzelConnection, TComponent)
public:
    explicit TzelConnection(TComponent* AOwner);
    ~TzelConnection() override;

    TComponent* GetSource() const noexcept { return FSource; }
    // Refuses a component without an adapter class; unconnects from the old Source (even when it
    // is the same component) and does not connect again.
    void SetSource(TComponent* Value);
    TComponent* GetTarget() const noexcept { return FTarget; }
    void SetTarget(TComponent* Value);
    // The adapters of Source and Target, or null when there is none.
    TzelClassInfo* GetSourceInfo() { return AdapterOf(FSource, FSourceInfo); }
    TzelClassInfo* GetTargetInfo() { return AdapterOf(FTarget, FTargetInfo); }

    Integer GetIndex() const;
    // Moves the connection within its list, clamped to the list's positions.
    void SetIndex(Integer Value);
    TzelConnectionList* GetConnectionList() const noexcept { return FConnectionList; }
    void SetConnectionList(TzelConnectionList* Value);

    // Resolves the members and subscribes; false when a member cannot be resolved.
    virtual bool Connect() = 0;
    // Ends the subscriptions and clears the member names of the sides without a component.
    virtual void Unconnect() = 0;

    bool HasParent() override;
    TComponent* GetParentComponent() override;
    void ReadState(TReader* Reader) override;

    static void Publish(TClassBuilder<TzelConnection>& C);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void SetParentComponent(TComponent* Value) override;

    bool IsLoading() const { return GetComponentState().Contains(csLoading); }
    bool IsDesigning() const { return GetComponentState().Contains(csDesigning); }
    // The adapter of a component, through a cache that follows the component.
    static TzelClassInfo* AdapterOf(TComponent* Component, TzelAdapterRef& Cache) {
        TzelClassInfo* adapter = Cache.Get();
        if (adapter && Component && adapter->GetOwner() == static_cast<TObject*>(Component)) return adapter;
        return AskAdapter(Component, Cache);
    }
    // The general Exception for a component without an adapter class; null is accepted.
    static void CheckAdapterClass(TComponent* Value);

private:
    friend class TzelConnectionList;
    // The registry's adapter for a component, remembered in the cache (null for none).
    static TzelClassInfo* AskAdapter(TComponent* Component, TzelAdapterRef& Cache);
    bool IsSourceStored() { return FSource != nullptr; }
    bool IsTargetStored() { return FTarget != nullptr; }

    TzelConnectionList* FConnectionList = nullptr;
    TComponent* FSource = nullptr;
    TzelAdapterRef FSourceInfo;
    TComponent* FTarget = nullptr;
    TzelAdapterRef FTargetInfo;
};

// Holds connections in order, writes them as its children and starts them after loading. It
// destroys the connections still in it, although the form owns them.
class TzelConnectionList : public TComponent {
    ZEL_CLASS(TzelConnectionList, TComponent)
public:
    explicit TzelConnectionList(TComponent* AOwner);
    ~TzelConnectionList() override;

    // Appends (leaving any other list first); nothing when the connection is already here.
    void AddConnection(TzelConnection* Connection);
    void RemoveConnection(TzelConnection* Connection);
    TzelConnection* GetConnection(Integer Index) const;  // EListError for a bad index
    // Assigns Value to the connection at Index; connections define no assignment, so this raises
    // the library's EConvertError.
    void SetConnection(Integer Index, TzelConnection* Value);
    Integer GetConnectionCount() const noexcept { return FConnections.GetCount(); }

protected:
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TzelConnection;
    TList FConnections;
};

// Unit start-up: makes the connection classes known to the reader by class name.
void zelconnections_Initialization();
void zelconnections_Finalization();
