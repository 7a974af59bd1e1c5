// The class adapter base: member lists, lookups by name, binding to the wrapped object, and the
// broadcast of intercepted events to listeners.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/zelfeatures.h"
#include "platform/namehash.h"
#include "platform/lists.h"

using TNotifyZELEvent = TClosure<void(TObject* Sender, TzelEventInfo* Event)>;

// A subscription to one event name of one adapter. Whoever creates it sets EventName before
// adding it and keeps it while it is listed.
class TzelListener : public TObject {
    ZEL_CLASS(TzelListener, TObject)
public:
    TzelListener() = default;

    const String& GetEventName() const noexcept { return FEventName; }
    void SetEventName(const String& Value) {
        FEventName = Value;
        ++FNameChanges;
    }
    const TNotifyZELEvent& GetOnEvent() const noexcept { return FOnEvent; }
    void SetOnEvent(TNotifyZELEvent Value) noexcept { FOnEvent = Value; }
    // Counts the name changes of all listeners: while it stays the same, a listener found under
    // a name still has that name.
    static std::uint64_t GetNameChanges() noexcept { return FNameChanges; }

private:
    String FEventName;
    TNotifyZELEvent FOnEvent;
    static inline std::uint64_t FNameChanges = 0;
};

namespace zel_detail {

// The change numbers of this thread: every counted list's change, and every other change that
// draws one (Tick), takes the next. While Last() stays the same, nothing that draws a number has
// changed on this thread, so whatever was found meanwhile is still what a lookup would find.
class TzelChangeClock {
public:
    static std::uint64_t Last() noexcept { return FLast; }
    // A new number, for a change that no counted list sees (a member name of a connection).
    static std::uint64_t Tick() noexcept;

private:
    static constinit inline thread_local std::uint64_t FLast = 0;
};

// A TList that numbers its changes, so that an index over it can tell when it is stale, also when
// code changes the list directly (any change TList makes, reordering included). The numbers are drawn from one sequence for
// all lists, so a change count names one state of one list: a cache that remembers it needs no
// watch on the list's adapter.
class TzelCountedList : public TList {
    ZEL_CLASS(TzelCountedList, TList)
public:
    TzelCountedList() = default;
    std::uint64_t GetChangeCount() const noexcept { return FChanges; }
    // A new number for the same contents, so that whatever was remembered of the list is looked
    // up again: for changes of what is derived from it (a rebuilt index, a level's start).
    void Touch() const noexcept;

protected:
    void Changed() override;

private:
    mutable std::uint64_t FChanges = 0;
};

struct TzelNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return HashName(s); }
};

// Remembers which state of a list an index was built for: its change number, which every change
// of the list (its count too) replaces by a new one.
class TzelListStamp {
public:
    bool Matches(const TzelCountedList& List) const noexcept { return FChanges == List.GetChangeCount(); }
    void Take(const TzelCountedList& List) noexcept { FChanges = List.GetChangeCount(); }
    void Invalidate() noexcept { FChanges = Never; }

private:
    static constexpr std::uint64_t Never = ~std::uint64_t{0};  // no list's number
    std::uint64_t FChanges = Never;
};

// Name -> position of the first description of that name in a member list: one flat table per
// list (open addressing), whose slots hold a position and bits of the name's hash, so that an
// adapter's index is one allocation and copies no names.
class TzelFeatureIndex {
public:
    TzelFeature* Find(const TzelCountedList& List, std::string_view Name);
    // Appends and keeps the index current, so a parser's Override records need no rebuild.
    void Append(TzelCountedList& List, TzelFeature* Feature);

private:
    enum class TProbe { Found, Absent, Stale };
    // Looks Name up; on Absent, Slot is where it would go.
    TProbe Probe(const TzelCountedList& List, std::string_view Name, std::size_t Hash, std::size_t& Slot) const;
    void Insert(const TzelCountedList& List, TzelFeature* Feature, Integer Position);
    void Rebuild(const TzelCountedList& List);
    std::vector<std::uint64_t> FSlots;  // (hash bits << 32) | (position + 1); 0 is empty
    Integer FEntries = 0;
    TzelListStamp FStamp;
};

// Event name -> positions of the listeners subscribed to it, in list order, each with the
// listener found there.
class TzelListenerIndex {
public:
    struct TPosition {
        Integer Index;
        const TzelListener* Listener;
    };
    // The list is as indexed and no listener has been renamed since.
    bool IsCurrent(const TzelCountedList& List) const noexcept {
        return FStamp.Matches(List) && FNameChanges == TzelListener::GetNameChanges();
    }
    // Whether the listener at a position this index gave still has the name it was indexed
    // under, known without comparing names.
    bool StillNamed(const TzelCountedList& List, const TPosition& At) const noexcept {
        return IsCurrent(List) && List.GetList()[At.Index] == At.Listener;
    }
    void Rebuild(const TzelCountedList& List);
    // nullptr when no listener has the event's name.
    const std::vector<TPosition>* Find(const TzelEventInfo* Event) {
        const TzelEventInfo::TListenerCache& cache = Event->ListenerCache();
        if (cache.Build == FBuild) return static_cast<const std::vector<TPosition>*>(cache.Positions);
        return FindByName(Event);
    }

private:
    const std::vector<TPosition>* FindByName(const TzelEventInfo* Event);

    using TPositions = std::unordered_map<String, std::vector<TPosition>, TzelNameHash, std::equal_to<>>;
    TPositions FPositions;
    TzelListStamp FStamp;
    // Names this state of the index among all indexes' states, so that what a description
    // remembers of it (its ListenerCache) is never taken for another state or another index.
    // Descriptions start with Build 0, which no index state has (a description freed and
    // replaced at the same address remembers nothing), and ~0 stands for never built.
    std::uint64_t FBuild = ~std::uint64_t{0};
    std::uint64_t FNameChanges = 0;  // the listeners' name changes when it was built
};

}  // namespace zel_detail

// The property descriptions of one adapter class as records, taken from the list of an adapter
// of that class: the class's later adapters make each description from them when it is first
// asked for (TzelClassInfo::UsePropertyPrototype).
class TzelPropertyPrototype {
public:
    // The records of List's descriptions, or null when the list holds anything but descriptions
    // Adapter made.
    static const TzelPropertyPrototype* Take(const TzelClassInfo* Adapter, const TList& List);

    Integer GetCount() const noexcept { return static_cast<Integer>(FRecords.size()); }
    // The first position of that name (case-sensitive), or -1.
    Integer Find(std::string_view Name) const;
    // A new description, as Adapter's list would hold it at Position.
    TzelPropertyInfo* Make(TzelClassInfo* Adapter, Integer Position) const;

private:
    struct TRecord {
        String Name;
        TzelPropertyStyle Style;
        TzelPropertyVisibility Visibility;
        std::vector<String> Indexes;
    };
    std::vector<TRecord> FRecords;
    // Name -> first position: open addressing, (hash bits << 32) | (position + 1), 0 empty.
    std::vector<std::uint64_t> FSlots;
};

// The event descriptions of one adapter class as records, taken from the list of an adapter of
// that class once its descriptors were read: the class's later adapters make their list from them
// at once (TzelClassInfo::MakeEvents), without reading the descriptors again.
class TzelEventPrototype {
public:
    // The records of List's descriptions, or null when the list holds anything but descriptions
    // Adapter made.
    static const TzelEventPrototype* Take(const TzelClassInfo* Adapter, const TList& List);

    Integer GetCount() const noexcept { return static_cast<Integer>(FRecords.size()); }

private:
    friend class TzelClassInfo;
    struct TRecord {
        String Name;
        TzelPropertyVisibility Visibility;
        std::vector<String> Parameters;
    };
    std::vector<TRecord> FRecords;
};

// The base of every class adapter. An adapter is made unbound, filled by InitMetaData and then
// bound to the object it wraps with SetOwner.
class TzelClassInfo : public TObject {
    ZEL_CLASS(TzelClassInfo, TObject)
public:
    TzelClassInfo() = default;
    // Releases the descriptions this adapter made; does not give the owner its handlers back.
    ~TzelClassInfo() override;

    // The operations adapters override, in this order.
    virtual void ConnectEventHandlers();
    virtual void UnConnectEventHandlers();
    virtual void DefineZELProperties(TList* List);
    virtual void DefineZELMethods(TList* List);
    virtual void DefineZELConstructors(TList* List);
    virtual void DefineZELEvents(TList* List);
    virtual Variant GetProperty(TzelPropertyInfo* Info);                     // "Property <name> not found!"
    virtual void SetProperty(TzelPropertyInfo* Info, const Variant& Value);  // "Property <name> not found!"
    virtual void InvokeMethod(TzelMethodInfo* Info);                         // "Method <name> not found!"
    virtual void InvokeConstructor(TzelConstructorInfo* Info);               // "Constructor <name> not found!"

    // Empties the four member lists (the listeners stay) and fills them again. An adapter that
    // defers its calls (DefersCalls) fills its method and constructor lists when they are first
    // asked for instead: most adapters are only read, written and listened to.
    void InitMetaData();

    TObject* GetOwner() const noexcept { return FOwner; }
    // Unhooks the old owner, if any, then hooks the new one, if any. When hooking fails the
    // adapter unhooks what it can and is left unbound.
    void SetOwner(TObject* AOwner);

    // The first description of exactly that name (case-sensitive), or nullptr.
    TzelPropertyInfo* FindProperty(std::string_view Name) const;
    TzelMethodInfo* FindMethod(std::string_view Name) const;
    TzelConstructorInfo* FindConstructor(std::string_view Name) const;
    TzelEventInfo* FindEvent(std::string_view Name) const;

    Integer GetPropertyCount() const { return Properties().FPropertyList.GetCount(); }
    Integer GetMethodCount() const { return Calls().FMethodList->GetCount(); }
    Integer GetConstructorCount() const { return Calls().FConstructorList->GetCount(); }
    Integer GetEventCount() const noexcept { return FEventList.GetCount(); }
    // EListError outside 0 … count-1.
    TzelPropertyInfo* GetProperties(Integer Index) const;
    TzelMethodInfo* GetMethods(Integer Index) const;
    TzelConstructorInfo* GetConstructors(Integer Index) const;
    TzelEventInfo* GetEvents(Integer Index) const;

    // The member lists, as the Define operations receive them.
    TList* GetPropertyList() { return &Properties().FPropertyList; }
    // The property list as it stands, without making the descriptions still to be made: whose
    // change number stays the same while a description found here stays valid.
    const zel_detail::TzelCountedList& GetPropertyListState() const noexcept { return FPropertyList; }
    TList* GetMethodList() { return &*Calls().FMethodList; }
    TList* GetConstructorList() { return &*Calls().FConstructorList; }
    TList* GetEventList() noexcept { return &FEventList; }
    // Changes whenever the event list does: a description taken from it is still listed while
    // this stays the same.
    std::uint64_t GetEventListVersion() const noexcept { return FEventList.GetChangeCount(); }
    // During a broadcast a removed listener leaves an empty slot until the broadcast ends.
    const TList* GetListenerList() const noexcept { return &FListenerList; }

    void AddListener(TzelListener* Listener);
    void RemoveListener(TzelListener* Listener);
    // Calls every listener of Event's name with an assigned OnEvent, in list order, with the
    // owner as Sender.
    void FireEvent(TzelEventInfo* Event) { Broadcast(Event); }
    // The same, telling whether this adapter still exists afterwards (a callback may destroy it).
    bool Broadcast(TzelEventInfo* Event);

    // Whether GetProperty and SetProperty go through the member table of the adapter's class
    // (the adapter toolkit), so that zelCopyProperty may call the accessors directly.
    bool DispatchesByTable() const noexcept { return FDispatchesByTable; }

    // The descriptor parsers: each appends what its descriptor string describes.
    void ReadZELProperties(std::string_view Descriptor);
    void ReadZELMethods(std::string_view Descriptor);
    void ReadZELConstructors(std::string_view Descriptor);
    void ReadZELEvents(std::string_view Descriptor);

protected:
    // Called right before the owner changes (also to none), after the old one is unhooked.
    virtual void OwnerChanging() noexcept {}

    bool FDispatchesByTable = false;
    // Set by adapters whose method and constructor descriptions depend on their class alone (the
    // toolkit's): InitMetaData leaves those two lists to their first use.
    bool FDefersCalls = false;
    // For DefineZELProperties of such an adapter: the list is to be made from Prototype (which
    // outlives the adapter), each description when it is first found, all of them when the list
    // itself is first asked for.
    void UsePropertyPrototype(const TzelPropertyPrototype* Prototype) noexcept { FPropertyPrototype = Prototype; }
    // For DefineZELEvents of such an adapter, on its own empty event list: appends the
    // descriptions the prototype records, as reading the class's descriptors would.
    void MakeEvents(const TzelEventPrototype& Prototype);

private:
    // One running FireEvent; the destructor marks every running one, so that a callback that
    // destroys the adapter ends the broadcast instead of touching freed memory.
    struct TBroadcast {
        TBroadcast* Outer = nullptr;
        bool Destroyed = false;
    };
    class TBroadcastScope;

    void ClearFeatures(zel_detail::TzelCountedList& List);
    // This adapter with its method and constructor lists made (and the lists themselves: an
    // adapter that defers them makes them on first use, which most adapters never reach).
    TzelClassInfo& Calls() const {
        if (FCallsPending) MakeCalls();
        return const_cast<TzelClassInfo&>(*this);
    }
    void MakeCalls() const;
    // This adapter with its property list made.
    TzelClassInfo& Properties() const {
        if (FPropertyPrototype) MakeProperties();
        return const_cast<TzelClassInfo&>(*this);
    }
    void MakeProperties() const;
    // Frees the descriptions made from the prototype before the list was, and forgets it.
    void DropPropertyPrototype();
    bool BroadcastToAll(TzelEventInfo* Event, Integer Count, TBroadcast& Frame);
    // The listener in a slot within the list's count when it carries the event's name, else null.
    const TzelListener* ListenerOf(Integer Index, const TzelEventInfo* Event) const;

    TObject* FOwner = nullptr;
    zel_detail::TzelCountedList FPropertyList;
    std::optional<zel_detail::TzelCountedList> FMethodList;
    std::optional<zel_detail::TzelCountedList> FConstructorList;
    zel_detail::TzelCountedList FEventList;
    zel_detail::TzelCountedList FListenerList;
    mutable zel_detail::TzelFeatureIndex FPropertyIndex;
    mutable zel_detail::TzelFeatureIndex FMethodIndex;
    mutable zel_detail::TzelFeatureIndex FConstructorIndex;
    mutable zel_detail::TzelFeatureIndex FEventIndex;
    zel_detail::TzelListenerIndex FListenerIndex;
    TBroadcast* FBroadcast = nullptr;  // the innermost running broadcast
    bool FListenerHoles = false;       // slots emptied during a broadcast, packed when it ends
    // The method and constructor lists are still to be made (at first, the lists themselves),
    // and their descriptions still to be defined.
    mutable bool FCallsPending = true;
    mutable bool FDefinePending = false;
    // While the property list is still to be made: its records, and the descriptions made so far
    // (by position; null for those not asked for).
    mutable const TzelPropertyPrototype* FPropertyPrototype = nullptr;
    mutable std::vector<TzelPropertyInfo*> FMadeProperties;
};
