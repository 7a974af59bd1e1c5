// The System layer of the class library: TObject and its metaclasses, interfaces, method
// pointers, messages, and the live-object set that lets any address be checked.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sysutils.h"
#include "platform/variant.h"

class TObject;
class TMetaClass;
class TComponent;
class TCollection;
class TCollectionItem;
struct TPropInfo;  // published properties, see platform/typinfo.h
class TPropertyDecl;
using TClass = const TMetaClass*;

// ---------------------------------------------------------------------------------------------
// Interface identifiers

struct TGUID {
    Cardinal D1 = 0;
    Word D2 = 0;
    Word D3 = 0;
    Byte D4[8] = {};

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; a malformed text fails to compile when constant,
    // and raises EConvertError at run time.
    static constexpr TGUID Parse(std::string_view text);
    static TGUID FromString(std::string_view text);
    String ToString() const;
    constexpr bool operator==(const TGUID&) const = default;
};

// ---------------------------------------------------------------------------------------------
// TGUID parsing, usable in constant expressions.

namespace system_detail {
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr bool ParseGUID(std::string_view t, TGUID& g) {
    if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-')
        return false;
    auto hex = [&](std::size_t pos, std::size_t count, std::uint64_t& out) {
        out = 0;
        for (std::size_t i = 0; i < count; ++i) {
            int d = HexDigit(t[pos + i]);
            if (d < 0) return false;
            out = out * 16 + static_cast<std::uint64_t>(d);
        }
        return true;
    };
    std::uint64_t v = 0;
    if (!hex(1, 8, v)) return false;
    g.D1 = static_cast<Cardinal>(v);
    if (!hex(10, 4, v)) return false;
    g.D2 = static_cast<Word>(v);
    if (!hex(15, 4, v)) return false;
    g.D3 = static_cast<Word>(v);
    for (std::size_t i = 0; i < 2; ++i) {
        if (!hex(20 + 2 * i, 2, v)) return false;
        g.D4[i] = static_cast<Byte>(v);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (!hex(25 + 2 * i, 2, v)) return false;
        g.D4[2 + i] = static_cast<Byte>(v);
    }
    return true;
}
void ThrowBadGUID(std::string_view text);
}  // namespace system_detail

constexpr TGUID TGUID::Parse(std::string_view text) {
    TGUID g;
    if (!system_detail::ParseGUID(text, g)) system_detail::ThrowBadGUID(text);  // not constant: a compile error
    return g;
}

struct TGUIDHash {
    std::size_t operator()(const TGUID& g) const noexcept;
};

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

// Declares an interface's identifier inside the interface: ZEL_INTERFACE("{...}"). The identifier
// is known to GUIDFromAddress from the start (the set it joins is made on first use, so the order of
// static initialisation does not matter).
void RegisterGUID(const TGUID* iid);
#define ZEL_INTERFACE(GuidText)                                  \
    static constexpr TGUID IID = TGUID::Parse(GuidText);         \
    inline static const bool IIDKnown = (RegisterGUID(&IID), true)

// The root of all interfaces. Interfaces derive from it virtually (`class IFoo : public virtual
// IUnknown`), so that an object has one IUnknown whose three operations its class implements once.
// That IUnknown subobject is the object's interface identity: interfaces travel in Variants as its
// address, and every one is known from construction to destruction so that an integer can be
// checked to be a live interface.
class IUnknown {
public:
    ZEL_INTERFACE("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(const TGUID& IID, void** Obj) = 0;
    virtual Integer _AddRef() = 0;
    virtual Integer _Release() = 0;

protected:
    IUnknown();
    IUnknown(const IUnknown&) : IUnknown() {}
    IUnknown& operator=(const IUnknown&) { return *this; }
    virtual ~IUnknown();  // virtual so that no interface needs a destructor of its own
};
using IInterface = IUnknown;



template <class I>
concept Interface = std::is_base_of_v<IUnknown, I> && requires { I::IID; };

// A counted reference to an interface (the library's interface variable).
template <class I>
class TInterfacePtr {
public:
    TInterfacePtr() noexcept = default;
    TInterfacePtr(std::nullptr_t) noexcept {}
    explicit TInterfacePtr(I* p) noexcept : FPtr(p) {
        if (FPtr) FPtr->_AddRef();
    }
    TInterfacePtr(const TInterfacePtr& o) noexcept : TInterfacePtr(o.FPtr) {}
    TInterfacePtr(TInterfacePtr&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    TInterfacePtr& operator=(TInterfacePtr o) noexcept {
        std::swap(FPtr, o.FPtr);
        return *this;
    }
    ~TInterfacePtr() {
        if (FPtr) FPtr->_Release();
    }
    I* Get() const noexcept { return FPtr; }
    I* operator->() const noexcept { return FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }
    bool operator==(const TInterfacePtr& o) const noexcept { return FPtr == o.FPtr; }
    // Takes over a reference that the caller already holds (QueryInterface's result).
    static TInterfacePtr Adopt(I* p) noexcept {
        TInterfacePtr r;
        r.FPtr = p;
        return r;
    }

private:
    I* FPtr = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Method pointers: a code part (a thunk that knows the receiver's class) and a data part (the
// receiver; for library objects always its TObject address).

struct TMethod {
    void* Code = nullptr;
    void* Data = nullptr;
    bool operator==(const TMethod&) const = default;
};

template <class Signature>
class TClosure;

template <class R, class... A>
class TClosure<R(A...)> {
public:
    using Thunk = R (*)(void*, A...);
    using Signature = R(A...);

    constexpr TClosure() noexcept = default;
    constexpr TClosure(std::nullptr_t) noexcept {}
    constexpr TClosure(Thunk code, void* data) noexcept : FCode(code), FData(data) {}

    // A closure calling `Member` on `receiver`: TClosure<void(TObject*)>::Bind<&TForm1::Click>(form).
    template <auto Member, class C>
    static TClosure Bind(C* receiver) noexcept {
        return TClosure(&MemberThunk<Member, C>, DataOf(receiver));
    }

    R operator()(A... args) const {
        if (!FCode) ThrowUnassigned();
        return FCode(FData, std::forward<A>(args)...);
    }
    constexpr bool Assigned() const noexcept { return FCode != nullptr; }
    constexpr explicit operator bool() const noexcept { return Assigned(); }
    constexpr Thunk Code() const noexcept { return FCode; }
    constexpr void* Data() const noexcept { return FData; }
    bool operator==(const TClosure& o) const noexcept { return FCode == o.FCode && FData == o.FData; }

    TMethod AsMethod() const noexcept { return TMethod{reinterpret_cast<void*>(FCode), FData}; }
    // Only for a TMethod made from a closure of this very signature (published methods record
    // their signature so that the reader can check it first).
    static TClosure FromMethod(const TMethod& m) noexcept {
        return TClosure(reinterpret_cast<Thunk>(m.Code), m.Data);
    }

    template <auto Member, class C>
    static R MemberThunk(void* data, A... args) {
        return (ReceiverOf<C>(data)->*Member)(std::forward<A>(args)...);
    }

private:
    template <class C>
    static void* DataOf(C* receiver) noexcept {
        if constexpr (std::is_base_of_v<TObject, C>)
            return static_cast<void*>(static_cast<TObject*>(receiver));
        else
            return static_cast<void*>(receiver);
    }
    template <class C>
    static C* ReceiverOf(void* data) noexcept {
        if constexpr (std::is_base_of_v<TObject, C>)
            return static_cast<C*>(static_cast<TObject*>(data));
        else
            return static_cast<C*>(data);
    }
    [[noreturn]] static void ThrowUnassigned();

    Thunk FCode = nullptr;
    void* FData = nullptr;
};

[[noreturn]] void ThrowUnassignedClosure();
template <class R, class... A>
void TClosure<R(A...)>::ThrowUnassigned() {
    ThrowUnassignedClosure();
}

using TNotifyEvent = TClosure<void(TObject* Sender)>;

// ---------------------------------------------------------------------------------------------
// Messages: numbered records dispatched to the handler a class registers for that number.

struct TMessage {
    Cardinal Msg = 0;
    Cardinal Reserved = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

using TMessageHandler = void (*)(TObject* self, TMessage& message);

// ---------------------------------------------------------------------------------------------
// Published members and the interface table of a class.

struct TPublishedMethod {
    String Name;
    void* Code = nullptr;                       // the thunk of a TClosure of `Signature`
    const std::type_info* Signature = nullptr;  // typeid of that TClosure type
};

struct TPublishedField {
    String Name;
    TClass (*FieldClass)() = nullptr;                  // the class the field refers to
    TObject* (*Get)(TObject* self) = nullptr;
    void (*Set)(TObject* self, TObject* value) = nullptr;  // value already checked to fit FieldClass
    void* (*Address)(TObject* self) = nullptr;
};

struct TInterfaceEntry {
    TGUID IID;
    void* (*GetInterface)(TObject* self) = nullptr;     // the interface pointer; no reference added
    IUnknown* (*GetUnknown)(TObject* self) = nullptr;   // the object's IUnknown
};

struct TInterfaceTable {
    Integer EntryCount = 0;
    const TInterfaceEntry* Entries = nullptr;
};

template <class Self>
class TClassBuilder;

// The metaclass: what the library knows of a class. `TClass` points to one.
class TMetaClass {
public:
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;

    const String& ClassName() const noexcept { return FName; }
    bool ClassNameIs(std::string_view name) const noexcept;  // case-insensitive, like the library
    TClass ClassParent() const noexcept { return FParent; }
    std::size_t InstanceSize() const noexcept { return FInstanceSize; }
    bool InheritsFrom(TClass ancestor) const noexcept;
    const void* ClassInfo() const noexcept { return this; }  // the type information is the metaclass
    bool IsComponentClass() const noexcept { return FIsComponent; }

    // Creation by class. Create needs a public default constructor, CreateComponent a public
    // constructor taking the owner; otherwise EAbstractError naming the class. AfterConstruction
    // runs on the new object.
    bool CanCreate() const noexcept { return FCreate != nullptr; }
    bool CanCreateComponent() const noexcept { return FCreateComponent != nullptr; }
    bool CanCreateItem() const noexcept { return FCreateItem != nullptr; }
    TObject* Create() const;
    TComponent* CreateComponent(TComponent* owner) const;
    TCollectionItem* CreateItem(TCollection* collection) const;  // a constructor taking the collection

    // Class-level operations of the root class, safe with any argument.
    TObject* NewInstance() const;                 // a new instance made by Create
    TObject* InitInstance(void* instance) const;  // confirms a live instance of this class

    // Published methods and fields, own class first, then the ancestors; method names compare
    // without regard to case, as the library's do.
    void* MethodAddress(std::string_view name) const;  // nullptr when not published
    String MethodName(const void* code) const;          // "" when not published
    const TPublishedMethod* FindPublishedMethod(std::string_view name) const;
    const TPublishedField* FindPublishedField(std::string_view name) const;
    std::span<const TPublishedMethod> OwnPublishedMethods() const noexcept { return FMethods; }
    std::span<const TPublishedField> OwnPublishedFields() const noexcept { return FFields; }
    std::span<const TPropInfo* const> OwnPublishedProperties() const noexcept { return FProperties; }

    const TInterfaceEntry* GetInterfaceEntry(const TGUID& iid) const;  // own class, then ancestors
    const TInterfaceTable* GetInterfaceTable() const noexcept { return &FInterfaceTable; }  // own only

    TMessageHandler FindMessageHandler(Cardinal msg) const;  // own class, then ancestors

    // Builds a metaclass; used by ZEL_CLASS through TObject::MakeClass.
    template <class Self, class Parent, class... Interfaces>
    static TMetaClass* Build(const char* name);

private:
    template <class Self>
    friend class TClassBuilder;
    friend class TObject;
    TMetaClass(const char* name, TClass parent, std::size_t size);
    void Register();  // joins the set of known classes

    String FName;
    TClass FParent = nullptr;
    std::size_t FInstanceSize = 0;
    bool FIsComponent = false;
    TObject* (*FCreate)() = nullptr;
    TComponent* (*FCreateComponent)(TComponent* owner) = nullptr;
    TCollectionItem* (*FCreateItem)(TCollection* collection) = nullptr;
    std::vector<TInterfaceEntry> FInterfaces;
    TInterfaceTable FInterfaceTable;
    std::vector<TPublishedMethod> FMethods;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<String, std::size_t, NameHash, std::equal_to<>>;
    TTextMap<std::size_t> FMethodIndex;  // method names, without regard to case
    std::vector<TPublishedField> FFields;
    NameIndex FFieldIndex;
    std::vector<const TPropInfo*> FProperties;
    std::unordered_map<Cardinal, TMessageHandler> FMessages;
};

// Whether `p` is the address of a metaclass the library made.
bool IsKnownClass(const void* p) noexcept;

// ---------------------------------------------------------------------------------------------
// The root class.

// ZEL_CLASS(TStringList, TStrings) or ZEL_CLASS(TzelVariable, TComponent, IzelObject) declares a
// class to the library, with its parent and the interfaces it answers. A class publishes methods,
// fields, properties and message handlers with `static void Publish(TClassBuilder<Self>&)`.
#define ZEL_CLASS(Self, Parent, ...)                                                          \
public:                                                                                       \
    using inherited = Parent;                                                                 \
    static TClass StaticClass() {                                                             \
        static TClass const meta = TMetaClass::Build<Self, Parent __VA_OPT__(, ) __VA_ARGS__>(#Self); \
        return meta;                                                                          \
    }                                                                                         \
    TClass ClassType() const override { return StaticClass(); }                               \
                                                                                              \
private:

class TObject {
public:
    TObject();
    virtual ~TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    const String& ClassName() const { return ClassType()->ClassName(); }
    bool ClassNameIs(std::string_view name) const { return ClassType()->ClassNameIs(name); }
    TClass ClassParent() const { return ClassType()->ClassParent(); }
    bool InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }
    std::size_t InstanceSize() const { return ClassType()->InstanceSize(); }
    template <class T>
    bool Is() const {
        return InheritsFrom(T::StaticClass());
    }

    // Destroys the object: BeforeDestruction, then the destructors.
    void Free();
    // Releases the object. C++ has no release of memory without the destructors, and skipping
    // BeforeDestruction would leave classes that finish their work there (threads, components)
    // half torn down, so this is Free.
    void FreeInstance() { Free(); }
    // Fields are finalised by the destructors; there is nothing to clean up ahead of them.
    void CleanupInstance() {}
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // Messages go to the handler registered for their number, else to DefaultHandler.
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);
    // Dispatch of an untyped record of `size` bytes: the bytes are copied into a zeroed TMessage
    // and the handled record is copied back, never past `size`.
    void DispatchBytes(void* message, std::size_t size);
    void DefaultHandlerBytes(void* message, std::size_t size);

    virtual HRESULT SafeCallException(TObject* exceptObject, void* exceptAddr);

    // Interfaces from the class's interface table; on success `obj` holds a counted reference.
    bool GetInterface(const TGUID& iid, void*& obj);
    template <Interface I>
    TInterfacePtr<I> GetInterface() {
        void* p = nullptr;
        return GetInterface(I::IID, p) ? TInterfacePtr<I>::Adopt(static_cast<I*>(p)) : TInterfacePtr<I>();
    }
    static const TInterfaceEntry* GetInterfaceEntry(TClass cls, const TGUID& iid) {
        return cls->GetInterfaceEntry(iid);
    }

    void* FieldAddress(std::string_view name);
    void* MethodAddress(std::string_view name) const { return ClassType()->MethodAddress(name); }
    String MethodName(const void* code) const { return ClassType()->MethodName(code); }

    // Whoever must hear of this object's end registers here; watchers are called from the
    // destructor of TObject, after the descendants' destructors, at most once each.
    void AddDestroyWatcher(TClosure<void(TObject*)> watcher);
    void RemoveDestroyWatcher(TClosure<void(TObject*)> watcher);

private:
    // The watchers live beside the object rather than in a table keyed by its address, so that
    // finding them costs no lookup; a lock shared by all objects guards them.
    struct TWatcherList;
    TWatcherList* FWatchers = nullptr;
};

template <class T>
void FreeAndNil(T*& object) {
    T* p = std::exchange(object, nullptr);
    if (p) p->Free();
}

// ---------------------------------------------------------------------------------------------
// The live-object set and the checked conversions from addresses. Every integer that is to be
// taken as an object, a class, an interface or an interface identifier goes through these.

bool IsLiveObject(const void* p) noexcept;
bool IsLiveInterface(const void* p) noexcept;
std::size_t LiveObjectCount() noexcept;

// 0 gives nullptr; anything else must be a live object inheriting from `required` (none: any
// class). EInvalidPointer "$<hex> is not the address of a live object", EInvalidCast
// "<Class> at $<hex> is not a <Required>".
TObject* ObjectFromAddress(std::uintptr_t address, TClass required = nullptr);
template <class T>
T* ObjectFromAddress(std::uintptr_t address) {
    return static_cast<T*>(ObjectFromAddress(address, T::StaticClass()));
}
// 0 gives nullptr; else a known metaclass inheriting from `required`.
TClass ClassFromAddress(std::uintptr_t address, TClass required = nullptr);
// 0 gives nullptr; else the IUnknown of a live object (see IUnknown); no reference is added.
IUnknown* InterfaceFromAddress(std::uintptr_t address);
// The same, asked for interface I: a counted reference, EIntfCastError when the object does not
// answer I.
void ThrowNoInterface(std::uintptr_t address, const TGUID& iid);
template <Interface I>
TInterfacePtr<I> QueryInterfaceFromAddress(std::uintptr_t address) {
    IUnknown* u = InterfaceFromAddress(address);
    if (!u) return {};
    void* p = nullptr;
    if (u->QueryInterface(I::IID, &p) != S_OK || !p) ThrowNoInterface(address, I::IID);
    return TInterfacePtr<I>::Adopt(static_cast<I*>(p));
}
// The address under which an interface travels: that of its object's IUnknown.
inline std::uintptr_t InterfaceAddress(IUnknown* unknown) noexcept { return reinterpret_cast<std::uintptr_t>(unknown); }
// A known interface identifier (one a class declares, or that was passed to RegisterGUID).
const TGUID* GUIDFromAddress(std::uintptr_t address);
void RegisterGUID(const TGUID* iid);

inline std::uintptr_t AddressOf(const void* p) noexcept { return reinterpret_cast<std::uintptr_t>(p); }

// Memory the library hands out by address (an adapter's value buffer, a list's pointer array, a
// text buffer, a memory stream's memory) is registered while it is valid, so that an address
// coming back in a Variant can be checked to lie inside such a block before it is read or written.
void RegisterMemoryBlock(const void* start, std::size_t size);
void UnregisterMemoryBlock(const void* start);
// The address, if [address, address + size) lies inside one registered block; EInvalidPointer
// "$<hex> is not the address of <size> bytes of library memory" otherwise.
void* MemoryFromAddress(std::uintptr_t address, std::size_t size);
// A zero-terminated text whose terminator lies inside the same registered block.
const char* TextFromAddress(std::uintptr_t address);

// Keeps a block registered for its own lifetime.
class TRegisteredBlock {
public:
    TRegisteredBlock() = default;
    TRegisteredBlock(const void* start, std::size_t size) { Reset(start, size); }
    TRegisteredBlock(const TRegisteredBlock&) = delete;
    TRegisteredBlock& operator=(const TRegisteredBlock&) = delete;
    ~TRegisteredBlock() { Reset(nullptr, 0); }
    void Reset(const void* start, std::size_t size) {
        if (FStart) UnregisterMemoryBlock(FStart);
        FStart = size ? start : nullptr;
        if (FStart) RegisterMemoryBlock(FStart, size);
    }

private:
    const void* FStart = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Reference-counted objects: freed when the last interface reference goes.

class TInterfacedObject : public TObject, public virtual IUnknown {
    ZEL_CLASS(TInterfacedObject, TObject, IUnknown)
public:
    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    Integer _AddRef() override;
    Integer _Release() override;
    Integer GetRefCount() const noexcept { return FRefCount.load(); }

private:
    std::atomic<Integer> FRefCount{0};
};

// ---------------------------------------------------------------------------------------------
// Building metaclasses.

template <class Self>
class TClassBuilder {
public:
    explicit TClassBuilder(TMetaClass& meta) : FMeta(meta) {}
    TMetaClass& Meta() noexcept { return FMeta; }

    // A published method: its name on the class, bound through TClosure of its own signature.
    template <auto Member>
    TClassBuilder& Method(const char* name) {
        using Closure = typename ClosureOf<decltype(Member)>::Type;
        FMeta.FMethodIndex.emplace(name, FMeta.FMethods.size());
        FMeta.FMethods.push_back(TPublishedMethod{
            name, reinterpret_cast<void*>(&Closure::template MemberThunk<Member, Self>), &typeid(Closure)});
        return *this;
    }

    // A published field: a pointer to a library object, set by the reader after a check.
    template <auto Member>
    TClassBuilder& Field(const char* name) {
        using Pointer = std::remove_cvref_t<decltype(std::declval<Self&>().*Member)>;
        using Target = std::remove_pointer_t<Pointer>;
        FMeta.FFieldIndex.emplace(name, FMeta.FFields.size());
        FMeta.FFields.push_back(TPublishedField{
            name, [] { return Target::StaticClass(); },
            [](TObject* self) -> TObject* { return static_cast<Self*>(self)->*Member; },
            [](TObject* self, TObject* value) { static_cast<Self*>(self)->*Member = static_cast<Target*>(value); },
            [](TObject* self) -> void* { return &(static_cast<Self*>(self)->*Member); }});
        return *this;
    }

    template <Cardinal Msg, auto Member>
    TClassBuilder& Message() {
        FMeta.FMessages[Msg] = [](TObject* self, TMessage& m) { (static_cast<Self*>(self)->*Member)(m); };
        return *this;
    }

    // A published property (platform/typinfo.h): a getter or field, and a setter if writable.
    template <auto Getter, auto Setter = nullptr>
    TPropertyDecl Property(const char* name);

private:
    template <class M>
    struct ClosureOf;
    template <class R, class C, class... A>
    struct ClosureOf<R (C::*)(A...)> {
        using Type = TClosure<R(A...)>;
    };
    TMetaClass& FMeta;
};

template <class Self, class Parent, class... Interfaces>
TMetaClass* TMetaClass::Build(const char* name) {
    auto* meta = new TMetaClass(name, Parent::StaticClass(), sizeof(Self));
    if constexpr (std::is_default_constructible_v<Self> && !std::is_abstract_v<Self>)
        meta->FCreate = []() -> TObject* { return new Self(); };
    if constexpr (std::is_base_of_v<TComponent, Self> && std::is_constructible_v<Self, TComponent*> &&
                  !std::is_abstract_v<Self>)
        meta->FCreateComponent = [](TComponent* owner) -> TComponent* { return new Self(owner); };
    if constexpr (std::is_base_of_v<TCollectionItem, Self> && std::is_constructible_v<Self, TCollection*> &&
                  !std::is_abstract_v<Self>)
        meta->FCreateItem = [](TCollection* collection) -> TCollectionItem* { return new Self(collection); };
    (meta->FInterfaces.push_back(TInterfaceEntry{
         Interfaces::IID,
         [](TObject* self) -> void* { return static_cast<Interfaces*>(static_cast<Self*>(self)); },
         [](TObject* self) -> IUnknown* { return static_cast<Self*>(self); }}),
     ...);
    meta->FIsComponent = std::is_base_of_v<TComponent, Self>;
    (RegisterGUID(&Interfaces::IID), ...);
    if constexpr (requires(TClassBuilder<Self>& b) { Self::Publish(b); }) {
        TClassBuilder<Self> builder(*meta);
        Self::Publish(builder);
    }
    meta->FInterfaceTable = {static_cast<Integer>(meta->FInterfaces.size()), meta->FInterfaces.data()};
    meta->Register();
    return meta;
}
