// The adapter toolkit: what every class adapter shares, so that an adapter reads like its member
// list. An adapter is
//
//   class TStringListClassInfo : public TzelAdapter<TStringListClassInfo, TStringList, TStringsClassInfo> {
//       ZEL_CLASS(TStringListClassInfo, TStringsClassInfo)
//   public:
//       static constexpr TzelCompact Descriptors{
//           .Properties = "Duplicates rw · Sorted rw",
//           .Methods = "Find(S,Index)→ · Sort()",
//           .Events = "OnChange(Sender) · OnChanging(Sender)"};
//       static void Members(TzelMembers<TStringListClassInfo, TStringList>& m) {
//           m.Property<&TStringList::GetDuplicates, &TStringList::SetDuplicates>("Duplicates");
//           m.Method<&TStringList::Find>("Find");
//           m.Event<&TStringList::GetOnChange, &TStringList::SetOnChange>("OnChange");
//           ...
//       }
//   };
//
// The descriptor strings of the four kinds are made once per class from the compact member lists,
// and the table is checked against those lists when the class is first used (TzelMemberTable::
// Check): a declaration that disagrees with itself raises then, naming the adapter and the member.
// Values convert by TzelValue (core/zelvalues.h), deduced from the C++ types of the getters,
// setters, method parameters and event parameters. Var parameters (non-const references) are
// written back. Members that depart from the contract are given as lambdas taking the wrapped object
// first (`m.Method<[](TStream& s, TzelUntypedVar& Buffer, Integer Count) {...}>("Read")`).
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/zelcommon.h"
#include "core/zelvalues.h"

struct TzelCompact {
    std::string_view Properties = {};
    std::string_view Methods = {};
    std::string_view Constructors = {};
    std::string_view Events = {};
};

enum class TzelMemberKind { Properties, Methods, Constructors, Events };

// One entry of a compact member list, as written and as read.
struct TzelCompactEntry {
    std::string_view Text;  // the entry as written
    std::string_view Name;
    bool Override = false;  // "~Name ... -> visibility" (properties and events)
    bool Readable = false;  // properties: the access given ("r", "w", "rw"; an override may give none)
    bool Writable = false;
    bool Function = false;                     // methods: ends in the arrow
    std::vector<std::string_view> Parameters;  // index names, arguments or event parameters
    std::string_view Visibility;               // the descriptor's token ("pvPublic", ...)
};

// The entries of the compact member list of one kind ("Items[Index] rw · Count r/publ"). Names
// are identifiers; an entry out of the notation (unbalanced parentheses or brackets, a stray
// "->" or arrow, an empty name, a name listed twice in the kind or a parameter twice in the
// entry) raises EInvalidOperation naming the adapter (when given) and the entry.
std::vector<TzelCompactEntry> ParseCompact(std::string_view Adapter, TzelMemberKind Kind, std::string_view Compact);
// The descriptor string of the entries of one kind, record by record in their order.
String CompactDescriptor(TzelMemberKind Kind, const std::vector<TzelCompactEntry>& Entries);
// Both in one: the descriptor string of a compact member list.
String CompactToDescriptor(TzelMemberKind Kind, std::string_view Compact);

namespace zel {

// ---------------------------------------------------------------------------------------------
// Untyped parameters: the 16 bytes of a Variant.

// An untyped var or out parameter: the argument's Variant is copied into a 16-byte holder, the
// call reads or writes those bytes, and the holder becomes the argument's Variant afterwards
// (bytes that do not form a valid Variant are delivered as a byte array, see Variant::FromRawBytes).
class TzelUntypedVar {
public:
    explicit TzelUntypedVar(const Variant& v) : FBytes(v.RawBytes()) {}
    // The memory for a call that moves Count bytes; a count past the 16 bytes fails cleanly.
    void* Bytes(Integer Count);
    Variant Result() const { return Variant::FromRawBytes(FBytes); }
    std::array<Byte, Variant::RawSize>& Raw() noexcept { return FBytes; }

private:
    std::array<Byte, Variant::RawSize> FBytes;
};

// An untyped constant parameter: the argument Variant's own 16 bytes.
class TzelUntypedConst {
public:
    explicit TzelUntypedConst(const Variant& v) : FBytes(v.RawBytes()) {}
    const void* Bytes(Integer Count) const;

private:
    std::array<Byte, Variant::RawSize> FBytes;
};

[[noreturn]] void ThrowNoOwner(const TObject* adapter);
[[noreturn]] void ThrowWrongOwner(const TObject* adapter, const TObject* owner, TClass wrapped);
[[noreturn]] void ThrowMissingIndex(const String& member, Integer needed, Integer given);
[[noreturn]] void ThrowMissingArgument(const String& member, Integer needed, Integer given);
[[noreturn]] void ThrowUntypedCount(Integer count);

// ---------------------------------------------------------------------------------------------
// Callables: member function pointers, field pointers and lambdas taking the object first.

template <class F>
struct Callable;
template <class C, class R, class... A>
struct Callable<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool IsMember = true;
};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class O, class... A>
struct Callable<R (*)(O&, A...)> {
    using Class = std::remove_cv_t<O>;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool IsMember = false;
};
template <class L>
    requires requires { &L::operator(); }
struct Callable<L> {
    using Op = Callable<decltype(&L::operator())>;
    // A lambda [](W& w, A... a): its operator() takes the object as first parameter.
    template <class T>
    struct Drop;
    template <class First, class... Rest>
    struct Drop<std::tuple<First, Rest...>> {
        using Class = std::remove_cvref_t<First>;
        using Args = std::tuple<Rest...>;
    };
    using Class = typename Drop<typename Op::Args>::Class;
    using Result = typename Op::Result;
    using Args = typename Drop<typename Op::Args>::Args;
    static constexpr bool IsMember = false;
};

template <auto F, class W, class... A>
decltype(auto) CallOn(W& w, A&&... args) {
    if constexpr (std::is_member_function_pointer_v<decltype(F)>)
        return (w.*F)(std::forward<A>(args)...);
    else
        return F(w, std::forward<A>(args)...);
}

// One argument converted from its Variant, held for the call.
template <class P>
struct ArgHolder {
    using Plain = std::remove_cvref_t<P>;
    static constexpr bool IsVar = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

    typename TzelValue<Plain>::Arg Value;
    explicit ArgHolder(const Variant& v) : Value(TzelValue<Plain>::FromVariant(v)) {}
    decltype(auto) Get() {
        if constexpr (IsVar)
            return (Value);  // a reference to the holder
        else if constexpr (std::is_same_v<typename TzelValue<Plain>::Arg, Plain>)
            return static_cast<const Plain&>(Value);  // the converted value itself, not a copy of it
        else
            return TzelValue<Plain>::Get(Value);
    }
    // After the call: var parameters go back into their Variant.
    void WriteBack(TzelParameterInfo* p, Byte* buffer) {
        if constexpr (IsVar) p->SetValue(TzelValue<Plain>::ToVariant(Value, buffer));
    }
};

// A var parameter of a by-address type refers to the value at the argument's address itself.
template <class P>
    requires(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
             TzelValue<std::remove_cvref_t<P>>::ByAddress)
struct ArgHolder<P> {
    using Plain = std::remove_cvref_t<P>;
    static constexpr bool IsVar = false;
    Plain* Target;
    explicit ArgHolder(const Variant& v)
        : Target(static_cast<Plain*>(MemoryFromAddress(v.AsAddress(), sizeof(Plain)))) {}
    Plain& Get() { return *Target; }
    void WriteBack(TzelParameterInfo*, Byte*) {}
};

template <>
struct ArgHolder<TzelUntypedVar&> {
    static constexpr bool IsVar = true;
    TzelUntypedVar Value;
    explicit ArgHolder(const Variant& v) : Value(v) {}
    TzelUntypedVar& Get() { return Value; }
    void WriteBack(TzelParameterInfo* p, Byte*) { p->SetValue(Value.Result()); }
};

template <>
struct ArgHolder<TzelUntypedConst> {
    static constexpr bool IsVar = false;
    TzelUntypedConst Value;
    explicit ArgHolder(const Variant& v) : Value(v) {}
    TzelUntypedConst Get() { return Value; }
    void WriteBack(TzelParameterInfo*, Byte*) {}
};

// ---------------------------------------------------------------------------------------------
// The member table of one adapter class.

struct TzelPropertyEntry {
    String Name;
    // Read / write from value; slot is the member's own buffer in the adapter.
    Variant (*Get)(TObject* owner, TzelPropertyInfo* info, Byte* slot) = nullptr;
    void (*Set)(TObject* owner, TzelPropertyInfo* info, const Variant& value, Byte* slot) = nullptr;
    // The same read and write without the Variant, for value types that come back from a Variant
    // unchanged (ExactValueType; null otherwise): Pass reads and hands a copy of the value to the
    // Take of another entry whose WriteType is this entry's ReadType.
    const void* ReadType = nullptr;
    const void* WriteType = nullptr;
    void (*Pass)(TObject* owner, TzelPropertyInfo* info, const TzelPropertyEntry& to, TObject* toOwner,
                 TzelPropertyInfo* toInfo) = nullptr;
    void (*Take)(TObject* owner, TzelPropertyInfo* info, const void* value) = nullptr;
    bool Unconverted = false;  // matched by name, neither read nor written (Get, Set do nothing)
    std::size_t Slot = 0;
    Integer Indexes = 0;  // index parameters the accessors take, to check descriptions against
};

struct TzelMethodEntry {
    String Name;
    void (*Invoke)(TObject* owner, TzelMethodInfo* info, Byte* slot) = nullptr;
    std::size_t Slot = 0;
    Integer Arity = 0;      // parameters the handler takes, to check descriptions against
    bool Function = false;  // the handler returns a value
};

class TzelAdapterBase;

struct TzelEventEntry {
    String Name;
    void (*Connect)(TzelAdapterBase* adapter, TObject* owner, Byte* slot) = nullptr;
    void (*Unconnect)(TzelAdapterBase* adapter, TObject* owner, Byte* slot) = nullptr;
    std::size_t Slot = 0;
    const void* Code = nullptr;  // the interceptor's code part, as the owner carries it
    Integer Arity = 0;           // parameters of the handler type, to check descriptions against
};

class TzelMemberTable {
public:
    // Own members in table order; the finds see own members first, then the base adapter's.
    std::vector<TzelPropertyEntry> Properties;
    std::vector<TzelMethodEntry> Methods;
    std::vector<TzelEventEntry> Events;
    std::array<String, 4> Descriptors;  // properties, methods, constructors, events
    std::array<std::vector<TzelCompactEntry>, 4> Compact;  // the compact lists they were made from
    TClass Wrapped = nullptr;                              // the class an adapter of this class can wrap
    const TzelMemberTable* Base = nullptr;                 // the base adapter class's table
    // Described members that no accessor answers: those Members declares Unhandled, and those it
    // does not (each with why), which the check over the registry reports.
    std::vector<String> Unhandled;
    std::vector<String> Unanswered;
    std::size_t ArenaStart = 0;  // where this class's buffers begin in an adapter's storage
    std::size_t ArenaSize = 0;   // the storage an adapter of exactly this class needs

    const TzelPropertyEntry* FindGetter(std::string_view name) const;
    const TzelPropertyEntry* FindSetter(std::string_view name) const;
    const TzelMethodEntry* FindMethod(std::string_view name) const;
    // The event intercepted under that name by this class or the nearest base class.
    const TzelEventEntry* FindEvent(std::string_view name) const;

    std::size_t Reserve(std::size_t size, std::size_t align = alignof(std::max_align_t));
    // Reads the compact lists (refusing entries out of the notation) into Compact and Descriptors.
    void Describe(std::string_view adapter, const TzelCompact& compact);
    // Whether this class's own compact events define `name` (not merely override it).
    bool DefinesEvent(std::string_view name) const;
    void Index(const TzelMemberTable* base);
    // Checks the members against the compact lists, this class's and its bases': every member
    // described has its accessor (here or in a base class), every accessor here is described,
    // and access, index counts, argument counts, function or procedure and event parameter counts
    // agree. EInvalidOperation lists every disagreement, naming the adapter. A described member
    // that nothing answers is not refused here (the contract lets a name fall through to the
    // root's "not found!"): unless declared Unhandled it is listed in Unanswered.
    void Check(std::string_view adapter);

private:
    using Map = std::unordered_map<std::string_view, std::size_t>;
    template <class E>
    struct Flat {
        std::unordered_map<std::string_view, const E*> Entries;
    };
    Flat<TzelPropertyEntry> FGetters, FSetters;
    Flat<TzelMethodEntry> FMethods;
};

// ---------------------------------------------------------------------------------------------
// The non-template root of every toolkit adapter: the storage of buffers and saved handlers, and
// the dispatch through the member table.

class TzelAdapterBase : public TzelClassInfo {
public:
    TzelAdapterBase() {
        FDispatchesByTable = true;
        FDefersCalls = true;
    }
    ~TzelAdapterBase() override;

    // Checks that the owner is an object of the wrapped class before any interceptor goes in.
    void ConnectEventHandlers() override;
    // Final: a toolkit adapter reads and writes through its table only (zelCopyProperty relies
    // on it); members that depart from the contract are lambdas in the table.
    Variant GetProperty(TzelPropertyInfo* Info) final;
    void SetProperty(TzelPropertyInfo* Info, const Variant& Value) final;
    // The entries GetProperty and SetProperty would go to straight away (the description
    // resolved for this table, the owner checked), or null when they would take the full way.
    const TzelPropertyEntry* ReadyReader(const TzelPropertyInfo* Info) const noexcept {
        const TzelFeature::TDispatchCache& cache = Info->DispatchCache();
        return cache.Table == FReady ? static_cast<const TzelPropertyEntry*>(cache.Read) : nullptr;
    }
    const TzelPropertyEntry* ReadyWriter(const TzelPropertyInfo* Info) const noexcept {
        const TzelFeature::TDispatchCache& cache = Info->DispatchCache();
        return cache.Table == FReady ? static_cast<const TzelPropertyEntry*>(cache.Write) : nullptr;
    }
    void InvokeMethod(TzelMethodInfo* Info) override;
    // Constructors are described, never invoked.
    void InvokeConstructor(TzelConstructorInfo*) override {}

    // The table of the adapter's own class.
    virtual const TzelMemberTable& Table() const = 0;
    // The same, remembered from the first call: an adapter's class does not change.
    const TzelMemberTable& OwnTable() const { return FTable ? *FTable : RememberTable(); }

    // This adapter's storage at a table offset (buffers stay put while the adapter lives).
    Byte* Slot(std::size_t offset) { return (FArena ? FArena : AllocateArena()) + offset; }
    // The owner, checked to be an object of the class the adapter's own class wraps (the
    // strictest of its levels). Checked once per owner: binding an owner (SetOwner) always
    // passes through ConnectEventHandlers, which forgets the last one checked.
    TObject* CheckedOwner() {
        TObject* owner = GetOwner();
        if (owner && owner == FCheckedOwner) return owner;
        return CheckOwner();
    }

    // A running interception. The adapter's destructor marks every running one, so that an event
    // whose handler or listener destroys the object (and with it this adapter) ends without
    // touching the adapter again.
    // (GCC takes the adapter's pointer to a running one for a dangling one: the pointer is
    // reset when the interception ends, or the adapter is gone with it.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    class TInterception {
    public:
        explicit TInterception(TzelAdapterBase* adapter) : FAdapter(adapter), FOuter(adapter->FInterceptions) {
            adapter->FInterceptions = this;
        }
        ~TInterception() {
            if (!FGone) FAdapter->FInterceptions = FOuter;
        }
        TInterception(const TInterception&) = delete;
        TInterception& operator=(const TInterception&) = delete;
        bool AdapterGone() const noexcept { return FGone; }

    private:
        friend class TzelAdapterBase;
        TzelAdapterBase* FAdapter;
        TInterception* FOuter;
        bool FGone = false;
    };
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    // What an interceptor found for its event on this adapter, kept in the adapter's storage
    // beside the saved handler. It stays the answer while the event list has the same change
    // number (a rebuilt FindEvent index and a changed level start give it a new one, and so does
    // any change of its count), and the description is still at the position it was found at
    // (bytes written into the list's array pass no change number); anything else looks the
    // event up again. Zeroed storage, as an adapter starts, stands for an event list that never
    // held anything, in which nothing is found.
    struct TEventLookup {
        std::uint64_t Changes;
        TzelEventInfo* Event;
        Integer Position;
    };
    // One intercepted event of an adapter class: where its storage is, and how it is looked up.
    struct TInterceptedEvent {
        std::size_t Offset = 0;      // the storage's place in the adapter's arena
        std::size_t LevelStart = 0;  // where the intercepting class's buffers begin
        std::string_view Name = {};
        bool OwnDefined = false;  // the class's own descriptor defines the event
    };
    // The description of an intercepted event, as the interceptor's own class defined it.
    TzelEventInfo* InterceptedEvent(TEventLookup& found, const TInterceptedEvent& which) {
        if (found.Changes == GetEventListVersion() &&
            (!found.Event || GetEventList()->GetList()[found.Position] == found.Event))
            return found.Event;
        return LookUpInterceptedEvent(found, which);
    }
    // Where the event descriptions of the level whose table starts at `arenaStart` begin.
    void SetLevelEventStart(std::size_t arenaStart, Integer start);
    // Per class level (its arena start), where its event descriptions begin. An adapter whose
    // events are made from its class's prototype refers to the class's entries (which live as
    // long as the program) until a level start of its own is set.
    class TLevelEventStarts {
    public:
        using TEntry = std::pair<std::size_t, Integer>;
        const TEntry* begin() const noexcept { return Entries().data(); }
        const TEntry* end() const noexcept { return Entries().data() + Entries().size(); }
        const std::vector<TEntry>& Entries() const noexcept { return FShared ? *FShared : FOwn; }
        void Share(const std::vector<TEntry>& entries) noexcept {
            FShared = &entries;
            FOwn.clear();
        }
        std::vector<TEntry>& Own() {
            if (FShared) FOwn = *std::exchange(FShared, nullptr);
            return FOwn;
        }

    private:
        const std::vector<TEntry>* FShared = nullptr;
        std::vector<TEntry> FOwn;
    };
    const std::vector<TLevelEventStarts::TEntry>& GetLevelEventStarts() const noexcept {
        return FLevelEventStart.Entries();
    }
    // All levels at once, the class's entries shared.
    void ShareLevelEventStarts(const std::vector<TLevelEventStarts::TEntry>& starts);

    // The storage of the saved handler behind one of this adapter's interceptors (its code part),
    // or null when the adapter's class has no such interceptor.
    Byte* InterceptorSlot(const void* code);
    // The saved-handler storage of the live toolkit adapter whose interceptor `c` is, or null:
    // how the adapters hooked on one event are chained (each one's saved handler is the
    // interceptor of the one hooked before it).
    static Byte* ChainedSlot(const TMethod& c);

protected:
    // Forgets the owner's check.
    void OwnerChanging() noexcept override;

private:
    Byte* AllocateArena();
    TObject* CheckOwner();
    const TzelMemberTable& RememberTable() const;
    [[gnu::noinline]] Variant GetPropertySlow(TzelPropertyInfo* Info);
    [[gnu::noinline]] void SetPropertySlow(TzelPropertyInfo* Info, const Variant& Value);
    [[gnu::noinline]] void InvokeMethodSlow(TzelMethodInfo* Info);
    TzelEventInfo* LookUpInterceptedEvent(TEventLookup& found, const TInterceptedEvent& which);

    TInterception* FInterceptions = nullptr;  // the innermost running interception
    Byte* FArena = nullptr;
    std::size_t FArenaSize = 0;
    TRegisteredBlock FArenaBlock;
    mutable const TzelMemberTable* FTable = nullptr;
    TObject* FCheckedOwner = nullptr;  // the owner last found to be of the wrapped class
    // The table while the owner is checked, else null: the fast paths' one test (a description
    // resolved for this table, with the owner checked and the buffers made).
    const TzelMemberTable* FReady = nullptr;
    // Per class level (its arena start), where its event descriptions begin: one entry per level
    // of the adapter's class, looked up only when an intercepted event is found again.
    TLevelEventStarts FLevelEventStart;
};

// Gives an empty member list room for as many descriptions as the class's lists ended with
// before, and remembers how many this one ends with: each list is allocated once, not grown.
class TzelListSizing {
public:
    TzelListSizing(TList* list, std::atomic<Integer>& known) : FList(list), FKnown(known) {
        const Integer size = known.load(std::memory_order_relaxed);
        if (list->GetCount() == 0 && list->GetCapacity() < size) list->SetCapacity(size);
    }
    ~TzelListSizing() {
        if (FList->GetCount() > FKnown.load(std::memory_order_relaxed))
            FKnown.store(FList->GetCount(), std::memory_order_relaxed);
    }
    TzelListSizing(const TzelListSizing&) = delete;
    TzelListSizing& operator=(const TzelListSizing&) = delete;

private:
    TList* FList;
    std::atomic<Integer>& FKnown;
};

// Per adapter class and event: where its saved handler lives, set when the class's table is built.
template <class Self, auto Getter>
struct EventSlot {
    inline static TzelAdapterBase::TInterceptedEvent Info;
};

template <class Self, class W>
class TzelMembers;

// ---------------------------------------------------------------------------------------------
// The adapter template: Self is the adapter class, W the wrapped class, Base the base adapter.

template <class Self, class W, class Base>
class TzelAdapter : public Base {
public:
    using Wrapped = W;
    using BaseAdapter = Base;

    static const TzelMemberTable& StaticTable();
    const TzelMemberTable& Table() const override { return StaticTable(); }

    // An adapter of exactly this class makes its property descriptions from the records of the
    // first one's (each when it is first asked for): they depend on the class alone.
    void DefineZELProperties(TList* List) override {
        const bool own = typeid(*this) == typeid(Self) && List == &this->GetPropertyListState() &&
                         List->GetCount() == 0;
        if (own) {
            if (const TzelPropertyPrototype* prototype = FPropertyPrototype.load(std::memory_order_acquire)) {
                this->UsePropertyPrototype(prototype);
                return;
            }
        }
        {
            const TzelListSizing sizing(List, FListSizes[0]);
            Base::DefineZELProperties(List);
            this->ReadZELProperties(StaticTable().Descriptors[0]);
        }
        if (own && !FNoPrototype.load(std::memory_order_relaxed) && !FPropertyPrototype.load(std::memory_order_acquire))
            RememberPrototype(*List);
    }
    void DefineZELMethods(TList* List) override {
        const TzelListSizing sizing(List, FListSizes[1]);
        Base::DefineZELMethods(List);
        this->ReadZELMethods(StaticTable().Descriptors[1]);
    }
    void DefineZELConstructors(TList* List) override {
        const TzelListSizing sizing(List, FListSizes[2]);
        Base::DefineZELConstructors(List);
        this->ReadZELConstructors(StaticTable().Descriptors[2]);
    }
    // Likewise its event descriptions, made at once from the first one's records (and level
    // starts): an adapter's interceptors need them from the start.
    void DefineZELEvents(TList* List) override {
        const bool own = typeid(*this) == typeid(Self) && List == this->GetEventList() && List->GetCount() == 0;
        if (own) {
            if (const TEventsOfClass* prototype = FEventPrototype.load(std::memory_order_acquire)) {
                this->ShareLevelEventStarts(prototype->LevelStarts);
                this->MakeEvents(*prototype->Events);
                return;
            }
        }
        {
            const TzelListSizing sizing(List, FListSizes[3]);
            Base::DefineZELEvents(List);
            this->SetLevelEventStart(StaticTable().ArenaStart, this->GetEventCount());
            this->ReadZELEvents(StaticTable().Descriptors[3]);
        }
        if (own && !FNoEventPrototype.load(std::memory_order_relaxed) && !FEventPrototype.load(std::memory_order_acquire))
            RememberEventPrototype(*List);
    }

private:
    // How many descriptions of each kind this class's lists ended with so far.
    inline static std::atomic<Integer> FListSizes[4] = {};
    // The records of this class's property descriptions, kept for the rest of the program; null
    // until the first adapter of exactly this class has made its list.
    inline static std::atomic<const TzelPropertyPrototype*> FPropertyPrototype{nullptr};
    inline static std::atomic<bool> FNoPrototype{false};  // the list held what records cannot give
    void RememberPrototype(const TList& List) {
        const TzelPropertyPrototype* made = TzelPropertyPrototype::Take(this, List);
        if (!made) FNoPrototype.store(true, std::memory_order_relaxed);
        const TzelPropertyPrototype* none = nullptr;
        if (made && !FPropertyPrototype.compare_exchange_strong(none, made, std::memory_order_acq_rel)) delete made;
    }
    // The same for the event descriptions, with where each level's begin.
    struct TEventsOfClass {
        std::unique_ptr<const TzelEventPrototype> Events;
        std::vector<TzelAdapterBase::TLevelEventStarts::TEntry> LevelStarts;
    };
    inline static std::atomic<const TEventsOfClass*> FEventPrototype{nullptr};
    inline static std::atomic<bool> FNoEventPrototype{false};
    void RememberEventPrototype(const TList& List) {
        std::unique_ptr<const TzelEventPrototype> events(TzelEventPrototype::Take(this, List));
        if (!events) {
            FNoEventPrototype.store(true, std::memory_order_relaxed);
            return;
        }
        auto* made = new TEventsOfClass{std::move(events), this->GetLevelEventStarts()};
        const TEventsOfClass* none = nullptr;
        if (!FEventPrototype.compare_exchange_strong(none, made, std::memory_order_acq_rel)) delete made;
    }

public:
    // The base adapter's interceptors first, then this class's, in table order.
    void ConnectEventHandlers() override {
        Base::ConnectEventHandlers();
        if (StaticTable().Events.empty()) return;
        TObject* owner = this->CheckedOwner();
        for (const auto& e : StaticTable().Events) e.Connect(this, owner, this->Slot(e.Slot));
    }
    // This class's saved handlers back first, then the base adapter's.
    void UnConnectEventHandlers() override {
        if (!StaticTable().Events.empty()) {
            TObject* owner = this->CheckedOwner();
            for (const auto& e : StaticTable().Events) e.Unconnect(this, owner, this->Slot(e.Slot));
        }
        Base::UnConnectEventHandlers();
    }
};

// The root of the toolkit chain (the base of the root adapter).
class TzelAdapterRoot : public TzelAdapterBase {
public:
    static const TzelMemberTable& StaticTable();
    const TzelMemberTable& Table() const override { return StaticTable(); }
};

// ---------------------------------------------------------------------------------------------
// Building a table.

template <class Self, class W>
class TzelMembers {
public:
    explicit TzelMembers(TzelMemberTable& table) : FTable(table) {}

    // A property read by Getter and, when given, written by Setter. Index parameters of the
    // getter (and the setter's parameters before the value) are filled from the description's
    // indexes.
    template <auto Getter, auto Setter = nullptr>
    TzelMembers& Property(const char* name);
    // A property written only.
    template <auto Setter>
    TzelMembers& WriteOnly(const char* name);
    // Matched by name, neither read nor written: its value has no Variant form.
    TzelMembers& Unconverted(const char* name) {
        TzelPropertyEntry e;
        e.Name = name;
        e.Unconverted = true;
        // Reads give Unassigned, writes are ignored (also on the fast path, which has no test).
        e.Get = [](TObject*, TzelPropertyInfo*, Byte*) { return Variant(); };
        e.Set = [](TObject*, TzelPropertyInfo*, const Variant&, Byte*) {};
        FTable.Properties.push_back(std::move(e));
        return *this;
    }
    template <auto F>
    TzelMembers& Method(const char* name);
    // A member the descriptors list on purpose without an accessor anywhere: reads, writes and
    // calls of it pass to the base adapters and fail at the root ("Property <name> not found!").
    TzelMembers& Unhandled(const char* name) {
        FTable.Unhandled.emplace_back(name);
        return *this;
    }
    // An intercepted event, read and replaced through its getter and setter (or one field).
    template <auto Getter, auto Setter = nullptr>
    TzelMembers& Event(const char* name);

private:
    TzelMemberTable& FTable;
};

// Calls the getter, with the index parameters taken from the description, and gives its result
// to `use`.
template <class W, auto Getter, class... Idx, std::size_t... I, class Use>
decltype(auto) ReadIndexed(W& w, TzelPropertyInfo* info, Use&& use, std::index_sequence<I...>) {
    constexpr Integer needed = sizeof...(Idx);
    if constexpr (needed > 0)
        if (info->GetIndexCount() < needed) ThrowMissingIndex(info->GetName(), needed, info->GetIndexCount());
    std::tuple<ArgHolder<Idx>...> idx{info->GetIndexes(static_cast<Integer>(I))->GetValue()...};  // made in place
    return use(CallOn<Getter>(w, std::get<I>(idx).Get()...));
}

// The value a typed write receives: another entry's value of exactly the setter's type.
template <class T>
struct TypedValue {
    const T* Value;
    explicit TypedValue(const void* value) : Value(static_cast<const T*>(value)) {}
    const T& Get() const { return *Value; }
};

// Calls the setter with the index parameters taken from the description (converted first) and
// the value, held by Holder (an ArgHolder of a Variant, or a TypedValue).
template <class W, auto Setter, class Holder, class... Idx, std::size_t... I, class Source>
void WriteIndexed(W& w, TzelPropertyInfo* info, const Source& value, std::index_sequence<I...>) {
    constexpr Integer needed = sizeof...(Idx);
    if constexpr (needed > 0)
        if (info->GetIndexCount() < needed) ThrowMissingIndex(info->GetName(), needed, info->GetIndexCount());
    std::tuple<ArgHolder<Idx>...> idx{info->GetIndexes(static_cast<Integer>(I))->GetValue()...};  // made in place
    Holder v(value);
    CallOn<Setter>(w, std::get<I>(idx).Get()..., v.Get());
}

// A typed read hands over a copy, not a reference into the object: the setter may change what
// the getter referred to (a property copied onto itself) before it is done with the value.
template <class R>
void PassCopy(R&& read, const TzelPropertyEntry& to, TObject* toOwner, TzelPropertyInfo* toInfo) {
    const std::remove_cvref_t<R> value(std::forward<R>(read));
    to.Take(toOwner, toInfo, &value);
}

template <class Tuple>
struct SplitLast;
template <class... A>
struct SplitLast<std::tuple<A...>> {
    static constexpr std::size_t N = sizeof...(A);
    using Last = std::tuple_element_t<N - 1, std::tuple<A...>>;
    template <std::size_t... I>
    static auto Init(std::index_sequence<I...>) -> std::tuple<std::tuple_element_t<I, std::tuple<A...>>...>;
    using Front = decltype(Init(std::make_index_sequence<N - 1>()));
};

// A property entry's write: the setter's parameters before the value are the indexes.
template <class W, auto Setter>
void WriteThrough(TObject* o, TzelPropertyInfo* info, const Variant& v, Byte*) {
    using Split = SplitLast<typename Callable<decltype(Setter)>::Args>;
    [&]<class... Idx>(std::tuple<Idx...>*) {
        WriteIndexed<W, Setter, ArgHolder<typename Split::Last>, Idx...>(*static_cast<W*>(o), info, v,
                                                                          std::index_sequence_for<Idx...>());
    }(static_cast<typename Split::Front*>(nullptr));
}

template <class W, auto Setter>
void TakeThrough(TObject* o, TzelPropertyInfo* info, const void* value) {
    using Split = SplitLast<typename Callable<decltype(Setter)>::Args>;
    using T = std::remove_cvref_t<typename Split::Last>;
    [&]<class... Idx>(std::tuple<Idx...>*) {
        WriteIndexed<W, Setter, TypedValue<T>, Idx...>(*static_cast<W*>(o), info, value,
                                                        std::index_sequence_for<Idx...>());
    }(static_cast<typename Split::Front*>(nullptr));
}

// Fills in the write side of an entry from a setter: its value parameter is the last one.
template <class W, auto Setter>
void SetWriter(TzelPropertyEntry& e) {
    using Last = typename SplitLast<typename Callable<decltype(Setter)>::Args>::Last;
    e.Set = &WriteThrough<W, Setter>;
    // A setter that takes its value as a var parameter gets it through the Variant's holder.
    if constexpr (!ArgHolder<Last>::IsVar && ExactRoundTrip<std::remove_cvref_t<Last>>) {
        e.WriteType = ExactValueType<std::remove_cvref_t<Last>>();
        e.Take = &TakeThrough<W, Setter>;
    }
}

template <class Self, class W>
template <auto Getter, auto Setter>
TzelMembers<Self, W>& TzelMembers<Self, W>::Property(const char* name) {
    TzelPropertyEntry e;
    e.Name = name;
    if constexpr (std::is_member_object_pointer_v<decltype(Getter)>) {
        using T = std::remove_cvref_t<decltype(std::declval<W&>().*Getter)>;
        e.Slot = FTable.Reserve(BufferSizeOf<T>());
        e.Get = [](TObject* o, TzelPropertyInfo*, Byte* slot) -> Variant {
            return TzelValue<T>::ToVariant(static_cast<W*>(o)->*Getter, slot);
        };
        if constexpr (ExactRoundTrip<T>) {
            e.ReadType = ExactValueType<T>();
            e.Pass = [](TObject* o, TzelPropertyInfo*, const TzelPropertyEntry& to, TObject* toOwner,
                        TzelPropertyInfo* toInfo) { PassCopy(static_cast<W*>(o)->*Getter, to, toOwner, toInfo); };
        }
        if constexpr (std::is_same_v<decltype(Setter), bool>) {
            static_assert(Setter, "pass true to write the field directly");
            e.Set = [](TObject* o, TzelPropertyInfo*, const Variant& v, Byte*) {
                ArgHolder<T> h(v);
                static_cast<W*>(o)->*Getter = h.Get();
            };
            if constexpr (ExactRoundTrip<T>) {
                e.WriteType = ExactValueType<T>();
                e.Take = [](TObject* o, TzelPropertyInfo*, const void* value) {
                    static_cast<W*>(o)->*Getter = *static_cast<const T*>(value);
                };
            }
        }
    } else {
        using G = Callable<decltype(Getter)>;
        using T = std::remove_cvref_t<typename G::Result>;
        e.Slot = FTable.Reserve(BufferSizeOf<T>());
        e.Indexes = static_cast<Integer>(std::tuple_size_v<typename G::Args>);
        e.Get = [](TObject* o, TzelPropertyInfo* info, Byte* slot) -> Variant {
            return [&]<class... Idx>(std::tuple<Idx...>*) {
                return ReadIndexed<W, Getter, Idx...>(
                    *static_cast<W*>(o), info, [slot](const auto& v) { return TzelValue<T>::ToVariant(v, slot); },
                    std::index_sequence_for<Idx...>());
            }(static_cast<typename G::Args*>(nullptr));
        };
        if constexpr (ExactRoundTrip<T>) {
            e.ReadType = ExactValueType<T>();
            e.Pass = [](TObject* o, TzelPropertyInfo* info, const TzelPropertyEntry& to, TObject* toOwner,
                        TzelPropertyInfo* toInfo) {
                [&]<class... Idx>(std::tuple<Idx...>*) {
                    ReadIndexed<W, Getter, Idx...>(
                        *static_cast<W*>(o), info,
                        [&](auto&& v) { PassCopy(std::forward<decltype(v)>(v), to, toOwner, toInfo); },
                        std::index_sequence_for<Idx...>());
                }(static_cast<typename G::Args*>(nullptr));
            };
        }
        if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) SetWriter<W, Setter>(e);
    }
    FTable.Properties.push_back(std::move(e));
    return *this;
}

template <class Self, class W>
template <auto Setter>
TzelMembers<Self, W>& TzelMembers<Self, W>::WriteOnly(const char* name) {
    TzelPropertyEntry e;
    e.Name = name;
    using S = Callable<decltype(Setter)>;
    using Split = SplitLast<typename S::Args>;
    e.Indexes = static_cast<Integer>(Split::N - 1);
    SetWriter<W, Setter>(e);
    FTable.Properties.push_back(std::move(e));
    return *this;
}

// After a call: the var arguments go back into their Variants (the others are left alone).
template <std::size_t K, class H>
void WriteBackArgument(H& holder, TzelMethodInfo* info) {
    if constexpr (H::IsVar) holder.WriteBack(info->GetArgs(static_cast<Integer>(K)), nullptr);
}

template <class W, auto F, class R, class... A, std::size_t... I>
void InvokeWith(W& w, TzelMethodInfo* info, Byte* slot, std::index_sequence<I...>) {
    constexpr Integer needed = sizeof...(A);
    if (info->GetArgCount() < needed) ThrowMissingArgument(info->GetName(), needed, info->GetArgCount());
    // Each holder is made in place: a converted string is not moved once more.
    std::tuple<ArgHolder<A>...> args{info->GetArgs(static_cast<Integer>(I))->GetValue()...};
    if constexpr (std::is_void_v<R>) {
        CallOn<F>(w, std::get<I>(args).Get()...);
        (WriteBackArgument<I>(std::get<I>(args), info), ...);
    } else {
        using Plain = std::remove_cvref_t<R>;
        Variant result = TzelValue<Plain>::ToVariant(CallOn<F>(w, std::get<I>(args).Get()...), slot);
        (WriteBackArgument<I>(std::get<I>(args), info), ...);
        // A procedure leaves Result untouched; a function stores what it delivered.
        if (info->GetStyle() == msFunction) info->SetResult(result);
    }
}

template <class Self, class W>
template <auto F>
TzelMembers<Self, W>& TzelMembers<Self, W>::Method(const char* name) {
    using C = Callable<decltype(F)>;
    using R = typename C::Result;
    TzelMethodEntry e;
    e.Name = name;
    e.Arity = static_cast<Integer>(std::tuple_size_v<typename C::Args>);
    e.Function = !std::is_void_v<R>;
    if constexpr (!std::is_void_v<R>) e.Slot = FTable.Reserve(BufferSizeOf<R>());
    e.Invoke = [](TObject* o, TzelMethodInfo* info, Byte* slot) {
        [&]<class... A>(std::tuple<A...>*) {
            InvokeWith<W, F, R, A...>(*static_cast<W*>(o), info, slot, std::index_sequence_for<A...>());
        }(static_cast<typename C::Args*>(nullptr));
    };
    FTable.Methods.push_back(std::move(e));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Event interception: the interceptor has the handler's signature and runs the contract's steps.

template <class Closure>
struct ClosureParts;
template <class R, class... A>
struct ClosureParts<TClosure<R(A...)>> {
    using Result = R;
    using Args = std::tuple<A...>;
};

// The value form in which listeners receive parameter K of an event, when it is not the one its
// C++ type gives: an adapter specializes it (a TDateTime is a double, so a date parameter names
// TzelDate). What a listener leaves there is converted back by the parameter's own type.
template <class Self, auto Getter, std::size_t K>
struct EventParamView {
    using Type = void;
};

template <class T>
struct EventParam {
    using Plain = std::remove_cvref_t<T>;
    static constexpr bool IsVar = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
    static constexpr bool ByAddress = TzelValue<Plain>::ByAddress;
};

template <class Self, class W, auto Getter, auto Setter, class R, class... A>
struct Interceptor {
    using Closure = TClosure<R(A...)>;
    using Slot = EventSlot<Self, Getter>;

    // The event's storage in the adapter: the saved handler, then what the interceptor found.
    struct Storage {
        Closure Saved;
        TzelAdapterBase::TEventLookup Found;
    };
    static Closure& Saved(Byte* slot) { return reinterpret_cast<Storage*>(slot)->Saved; }
    static TzelAdapterBase::TEventLookup& Found(Byte* slot) { return reinterpret_cast<Storage*>(slot)->Found; }

    static Closure Current(TObject* owner) {
        if constexpr (std::is_member_object_pointer_v<decltype(Getter)>)
            return static_cast<W*>(owner)->*Getter;
        else
            return (static_cast<W*>(owner)->*Getter)();
    }
    static void Install(TObject* owner, const Closure& c) {
        if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>)
            static_cast<W*>(owner)->*Getter = c;
        else
            (static_cast<W*>(owner)->*Setter)(c);
    }

    static void Connect(TzelAdapterBase* adapter, TObject* owner, Byte* slot) {
        Saved(slot) = Current(owner);
        Install(owner, Closure(&Intercept, static_cast<TObject*>(adapter)));
    }
    // Adapters hooked on one event form a chain: the owner carries the last one's interceptor,
    // and each one's saved handler is the interceptor of the one before it. An adapter that
    // unhooks gives its saved handler back to the owner only where the owner still carries its
    // interceptor; elsewhere in the chain it hands it to the adapter that saved its interceptor,
    // so that the chain still ends in the application's own handler and never holds the
    // interceptor of an adapter that is gone. An adapter no longer in the chain (the application
    // assigned a handler of its own meanwhile) gives its handler back over the application's,
    // unless another adapter has hooked the event since.
    static void Unconnect(TzelAdapterBase* adapter, TObject* owner, Byte* slot) {
        const Closure mine(&Intercept, static_cast<TObject*>(adapter));
        const Closure top = Current(owner);
        Closure* link = nullptr;
        if (top != mine) {
            // A bound on the walk: a chain is as long as the adapters hooked on one object.
            Closure at = top;
            for (int hop = 0; hop < 64; ++hop) {
                Byte* next = TzelAdapterBase::ChainedSlot(at.AsMethod());
                if (!next) break;
                if (Saved(next) == mine) {
                    link = &Saved(next);
                    break;
                }
                at = Saved(next);
            }
        }
        if (link)
            *link = Saved(slot);
        else if (top == mine || !TzelAdapterBase::ChainedSlot(top.AsMethod()))
            Install(owner, Saved(slot));
        Saved(slot) = nullptr;
    }

    // Step 2: each parameter's Value from the incoming argument.
    template <std::size_t... I>
    static void Fill(TzelEventInfo* event, std::tuple<std::conditional_t<EventParam<A>::ByAddress, TRegisteredBlock, Byte>...>& blocks,
                     std::index_sequence<I...>, A&... args) {
        const Integer count = event ? event->GetArgCount() : 0;
        auto fill = [&]<std::size_t K, class U>(U& arg) {
            using T = std::tuple_element_t<K, std::tuple<A...>>;
            if constexpr (EventParam<T>::ByAddress) {
                // By-address parameters are announced as library memory while the event runs.
                std::get<K>(blocks).Reset(&arg, sizeof(std::remove_cvref_t<T>));
                if (static_cast<Integer>(K) < count)
                    event->GetArgs(static_cast<Integer>(K))->SetValue(Variant::FromAddress(&arg));
            } else if (static_cast<Integer>(K) < count) {
                using View = typename EventParamView<Self, Getter, K>::Type;
                if constexpr (std::is_void_v<View>)
                    event->GetArgs(static_cast<Integer>(K))
                        ->SetValue(TzelValue<typename EventParam<T>::Plain>::ToVariant(arg, nullptr));
                else
                    event->GetArgs(static_cast<Integer>(K))->SetValue(TzelValue<View>::ToVariant(View{arg}, nullptr));
            }
        };
        (fill.template operator()<I>(args), ...);
    }

    // Step 5: var parameters from their Variants.
    template <std::size_t... I>
    static void WriteBack(TzelEventInfo* event, std::index_sequence<I...>, A&... args) {
        const Integer count = event->GetArgCount();
        auto back = [&]<std::size_t K, class U>(U& arg) {
            using T = std::tuple_element_t<K, std::tuple<A...>>;  // the declared type, reference kept
            if constexpr (EventParam<T>::IsVar) {
                if (static_cast<Integer>(K) >= count) return;
                const Variant& v = event->GetArgs(static_cast<Integer>(K))->GetValue();
                using P = typename EventParam<T>::Plain;
                if constexpr (EventParam<T>::ByAddress) {
                    const void* from = MemoryFromAddress(v.AsAddress(), sizeof(P));
                    if (from == &arg) return;  // the listener wrote into the record itself
                    if constexpr (requires(P& to) { TzelValue<P>::CopyRecord(to, from); }) {
                        // A record holding more than plain bytes copies itself member by member.
                        TzelValue<P>::CopyRecord(arg, from);
                    } else {
                        static_assert(std::is_trivially_copyable_v<P>,
                                      "a by-address record that is not plain bytes needs TzelValue<P>::CopyRecord");
                        std::memcpy(&arg, from, sizeof(P));
                    }
                } else {
                    typename TzelValue<P>::Arg converted = TzelValue<P>::FromVariant(v);
                    arg = TzelValue<P>::Get(converted);
                }
            }
        };
        (back.template operator()<I>(args), ...);
    }

    using Blocks = std::tuple<std::conditional_t<EventParam<A>::ByAddress, TRegisteredBlock, Byte>...>;

    // Steps 1 and 2; the rest when the owner has a handler or the adapter a listener.
    template <std::size_t... I>
    static R Start(TzelAdapterBase* adapter, std::index_sequence<I...> seq, A... args) {
        Byte* slot = adapter->Slot(Slot::Info.Offset);
        // Step 1: the description; step 2: the parameters as the owner passed them.
        TzelEventInfo* event = adapter->InterceptedEvent(Found(slot), Slot::Info);
        [[maybe_unused]] Blocks blocks;
        Fill(event, blocks, seq, args...);
        const Closure saved = Saved(slot);
        if (!saved.Assigned()) {
            // Without a handler nothing runs before the broadcast (steps 4 and 5), which tells
            // whether the adapter outlived the listeners; without a listener there is none either.
            if (event && (adapter->GetListenerList()->GetCount() == 0 || Broadcasts(adapter, event)))
                WriteBack(event, seq, args...);
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        return Run(adapter, saved, event, blocks, seq, args...);
    }

    // Step 4: false when the broadcast destroyed the adapter or changed its events.
    static bool Broadcasts(TzelAdapterBase* adapter, TzelEventInfo* event) {
        const std::uint64_t version = adapter->GetEventListVersion();
        return adapter->Broadcast(event) && adapter->GetEventListVersion() == version;
    }

    // Steps 3 to 5, out of line, so that an event nobody handles stays a short call.
    template <std::size_t... I>
    [[gnu::noinline]] static R Run(TzelAdapterBase* adapter, Closure saved, TzelEventInfo* event, Blocks& blocks,
                                   std::index_sequence<I...> seq, A&... args) {
        std::uint64_t version = adapter->GetEventListVersion();
        // Step 3: the author's own handler, with the arguments the owner passed.
        if constexpr (std::is_void_v<R>) {
            const auto call = [&] { saved(static_cast<A>(args)...); };
            if (saved.Assigned() && !Handle(adapter, call, event, version, blocks, seq, args...)) return;
            Finish(adapter, event, version, seq, args...);
        } else {
            R result{};
            const auto call = [&] { result = saved(static_cast<A>(args)...); };
            if (saved.Assigned() && !Handle(adapter, call, event, version, blocks, seq, args...)) return result;
            Finish(adapter, event, version, seq, args...);
            return result;
        }
    }

    // The handler's call, guarded: false when it destroyed the adapter. A description the
    // handler's work replaced (the member lists rebuilt) is looked up again and filled anew.
    template <class Call, std::size_t... I>
    static bool Handle(TzelAdapterBase* adapter, const Call& call, TzelEventInfo*& event, std::uint64_t& version,
                       Blocks& blocks, std::index_sequence<I...> seq, A&... args) {
        TzelAdapterBase::TInterception running(adapter);
        call();
        if (running.AdapterGone()) return false;
        if (adapter->GetEventListVersion() != version) {
            event = adapter->InterceptedEvent(Found(adapter->Slot(Slot::Info.Offset)), Slot::Info);
            version = adapter->GetEventListVersion();
            Fill(event, blocks, seq, args...);
        }
        return true;
    }

    // Steps 4 and 5, unless the broadcast destroyed the adapter or changed its events.
    template <std::size_t... I>
    static void Finish(TzelAdapterBase* adapter, TzelEventInfo* event, std::uint64_t version,
                       std::index_sequence<I...> seq, A&... args) {
        if (!event) return;
        if (adapter->GetListenerList()->GetCount() != 0 &&
            (!adapter->Broadcast(event) || adapter->GetEventListVersion() != version))
            return;
        WriteBack(event, seq, args...);
    }

    static R Intercept(void* data, A... args) {
        auto* adapter = static_cast<TzelAdapterBase*>(static_cast<TObject*>(data));
        return Start(adapter, std::index_sequence_for<A...>(), static_cast<A>(args)...);
    }
};

// The closure type of an event: the field's type, or what its getter returns.
template <class W, auto Getter>
struct EventClosure {
    using Type = std::remove_cvref_t<typename Callable<decltype(Getter)>::Result>;
};
template <class W, auto Getter>
    requires std::is_member_object_pointer_v<decltype(Getter)>
struct EventClosure<W, Getter> {
    using Type = std::remove_cvref_t<decltype(std::declval<W&>().*Getter)>;
};

template <class Self, class W, auto Getter, auto Setter, class Closure>
struct InterceptorFor;
template <class Self, class W, auto Getter, auto Setter, class R, class... A>
struct InterceptorFor<Self, W, Getter, Setter, TClosure<R(A...)>> {
    using Type = Interceptor<Self, W, Getter, Setter, R, A...>;
};

template <class Self, class W>
template <auto Getter, auto Setter>
TzelMembers<Self, W>& TzelMembers<Self, W>::Event(const char* name) {
    using C = typename EventClosure<W, Getter>::Type;
    using I = typename InterceptorFor<Self, W, Getter, Setter, C>::Type;
    TzelEventEntry e;
    e.Name = name;
    e.Slot = FTable.Reserve(sizeof(typename I::Storage), alignof(typename I::Storage));
    EventSlot<Self, Getter>::Info = {e.Slot, FTable.ArenaStart, name, FTable.DefinesEvent(name)};
    e.Connect = &I::Connect;
    e.Unconnect = &I::Unconnect;
    e.Code = reinterpret_cast<const void*>(&I::Intercept);
    e.Arity = static_cast<Integer>(std::tuple_size_v<typename ClosureParts<C>::Args>);
    FTable.Events.push_back(std::move(e));
    return *this;
}

template <class Self, class W, class Base>
const TzelMemberTable& TzelAdapter<Self, W, Base>::StaticTable() {
    // Built on the first use of the class; a declaration that disagrees with itself raises then,
    // every time, and the class is never used.
    static const TzelMemberTable* table = [] {
        auto t = std::make_unique<TzelMemberTable>();
        const TzelMemberTable& base = Base::StaticTable();
        t->ArenaStart = t->ArenaSize = base.ArenaSize;
        t->Wrapped = W::StaticClass();
        t->Base = &base;
        const String& adapter = Self::StaticClass()->ClassName();
        t->Describe(adapter, Self::Descriptors);
        TzelMembers<Self, W> members(*t);
        Self::Members(members);
        t->Index(&base);
        t->Check(adapter);
        return t.release();
    }();
    return *table;
}

}  // namespace zel

// To->SetProperty(ToInfo, From->GetProperty(FromInfo)), with exactly its effects. Between two
// adapters that dispatch by table, whose accessors have the same value type (one that a Variant
// gives back unchanged), the value goes from the getter to the setter without the Variant.
inline void zelCopyProperty(TzelClassInfo* From, TzelPropertyInfo* FromInfo, TzelClassInfo* To,
                            TzelPropertyInfo* ToInfo) {
    using zel::TzelAdapterBase;
    if (From->DispatchesByTable() && To->DispatchesByTable() && FromInfo && ToInfo) {
        const zel::TzelPropertyEntry* read = static_cast<TzelAdapterBase*>(From)->ReadyReader(FromInfo);
        const zel::TzelPropertyEntry* write = static_cast<TzelAdapterBase*>(To)->ReadyWriter(ToInfo);
        // Unconverted entries have no type.
        if (read && write && read->ReadType && read->ReadType == write->WriteType) {
            read->Pass(From->GetOwner(), FromInfo, *write, To->GetOwner(), ToInfo);
            return;
        }
    }
    To->SetProperty(ToInfo, From->GetProperty(FromInfo));
}

using zel::TzelAdapter;
using zel::TzelAdapterRoot;
using zel::TzelMembers;
using zel::TzelUntypedConst;
using zel::TzelUntypedVar;
