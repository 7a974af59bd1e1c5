/*
 * Tracks live objects, interfaces, metaclasses, interface identifiers and memory blocks by
 * address, so that an integer can be looked up before anything at it is read. The TObject and
 * IUnknown constructors add to the live sets and their destructors take out; each set and the
 * block table does its work under its own lock. Metaclass queries start at the class itself and
 * follow FParent to the root, so the nearest definition wins. Message dispatch, interface lookup
 * and published fields all go through those queries, starting from the object's ClassType.
 */
#include "platform/system.h"

#include "platform/shortlock.h"
#include "platform/smallvector.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

// A set of addresses in one flat table (open addressing, linear probing, deletion by shifting
// back), so that making and freeing an object touches one cache line of it rather than a node of
// its own. A million live objects must cost no more per object than a hundred.
class TAddressSet {
public:
    // A zero slot means empty, so address 0 can't be a member. An address already present is left
    // alone and not counted twice.
    void Insert(std::uintptr_t a) {
        // Keeps at least half of the slots empty, which is what ends the probe loops here and in
        // Erase and Contains. With 1024 slots and 512 members, 513 * 2 = 1026 exceeds 1024 and the
        // table doubles first.
        if ((FCount + 1) * 2 > FSlots.size()) Grow();
        std::size_t i = Home(a);
        while (FSlots[i] != 0) {
            if (FSlots[i] == a) return;
            i = (i + 1) & FMask;
        }
        FSlots[i] = a;
        ++FCount;
    }
    void Erase(std::uintptr_t a) {
        if (FSlots.empty()) return;
        std::size_t i = Home(a);
        while (FSlots[i] != a) {
            if (FSlots[i] == 0) return;
            i = (i + 1) & FMask;
        }
        // Shift later members of the probe run back into the hole.
        std::size_t hole = i;
        // Emptying the slot alone would cut the run, and Contains would stop there before reaching
        // members stored further on. The walk ends at the first empty slot.
        for (std::size_t j = (i + 1) & FMask; FSlots[j] != 0; j = (j + 1) & FMask) {
            const std::size_t home = Home(FSlots[j]);
            // A member may move unless its home lies after the hole and up to j, where a search
            // starting at home would miss it. With the hole at 5 and j at 7, home 3 or 5 moves and
            // home 6 stays; home 1020 moves too, its run having wrapped round the end. The second
            // form is for a hole and j on opposite sides of the end.
            const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                FSlots[hole] = FSlots[j];
                hole = j;
            }
        }
        FSlots[hole] = 0;
        --FCount;
    }
    bool Contains(std::uintptr_t a) const {
        // Without the test for 0, the first empty slot would count as a match.
        if (FSlots.empty() || a == 0) return false;
        for (std::size_t i = Home(a);; i = (i + 1) & FMask) {
            if (FSlots[i] == a) return true;
            if (FSlots[i] == 0) return false;
        }
    }
    std::size_t Size() const noexcept { return FCount; }

private:
    // Objects of one 4 KiB page share a run of 256 slots, so making them touches one or two
    // cache lines of the table rather than one line each.
    std::size_t Home(std::uintptr_t a) const noexcept {
        // Leaves log2(capacity) - 8 bits of the product, which pick a run of 256 slots; the
        // address bits above the lowest four then pick the slot within it. With 1024 slots FShift
        // is 54, the shift is 62 and there are four runs. Addresses within the same 16 bytes share
        // a home and are told apart by probing.
        const std::uint64_t block = ((a >> 12) * 0x9E3779B97F4A7C15ull) >> (FShift + 8);
        return static_cast<std::size_t>((block << 8) | ((a >> 4) & 255));
    }
    void Grow() {
        std::vector<std::uintptr_t> old = std::move(FSlots);
        // The capacity must stay a power of two for FMask and FShift to work, and at least 256 for
        // the shift in Home to stay below 64.
        const std::size_t capacity = old.empty() ? 1024 : old.size() * 2;
        FSlots.assign(capacity, 0);
        FMask = capacity - 1;
        FShift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        // Insert counts every member again, so the count restarts. FMask and FShift must already
        // describe the new table, since all homes change with the capacity. These inserts can't
        // grow the table again, because the doubled table is at most about a quarter full.
        FCount = 0;
        for (std::uintptr_t a : old)
            if (a) Insert(a);
    }
    std::vector<std::uintptr_t> FSlots;
    std::size_t FCount = 0;
    std::size_t FMask = 0;
    // A placeholder while there are no slots: Home would shift by 72, which is undefined, so
    // Insert grows first and Erase and Contains return before calling it.
    unsigned FShift = 64;
};

// Process-wide address sets. They are made on first use and never destroyed, so objects that
// outlive static destruction (or are made during it) still find them.
template <class T>
struct LockedSet {
    // Held for one operation at a time, so an answer from Contains or Size may be outdated as soon
    // as it is returned.
    TShortLock Lock;
    TAddressSet Items;

    void Insert(const T* p) {
        std::lock_guard guard(Lock);
        Items.Insert(reinterpret_cast<std::uintptr_t>(p));
    }
    void Erase(const T* p) {
        std::lock_guard guard(Lock);
        Items.Erase(reinterpret_cast<std::uintptr_t>(p));
    }
    bool Contains(const void* p) {
        std::lock_guard guard(Lock);
        return Items.Contains(reinterpret_cast<std::uintptr_t>(p));
    }
    std::size_t Size() {
        std::lock_guard guard(Lock);
        return Items.Size();
    }
};

LockedSet<TObject>& LiveObjects() {
    static auto* set = new LockedSet<TObject>;
    return *set;
}
LockedSet<IUnknown>& LiveInterfaces() {
    static auto* set = new LockedSet<IUnknown>;
    return *set;
}
LockedSet<TMetaClass>& KnownClasses() {
    static auto* set = new LockedSet<TMetaClass>;
    return *set;
}
LockedSet<TGUID>& KnownGUIDs() {
    static auto* set = new LockedSet<TGUID>;
    return *set;
}

using DestroyWatcher = TClosure<void(TObject*)>;
// One lock for the watcher lists of all objects, never destroyed because objects may still be
// destroyed during static destruction.
TShortLock& WatcherLock() {
    static auto* lock = new TShortLock;
    return *lock;
}

String HexAddress(std::uintptr_t address) {
    return "$" + IntToHex(address, 8);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ThrowUnassignedClosure() {
    throw EInvalidOperation("Call of an unassigned method pointer");
}

namespace system_detail {
void ThrowBadGUID(std::string_view text) {
    throw EConvertError("'" + String(text) + "' is not a valid GUID value");
}
}  // namespace system_detail

TGUID TGUID::FromString(std::string_view text) {
    return Parse(text);
}

String TGUID::ToString() const {
    // The text takes 38 characters and the terminator one more. Parse accepts the result and gives
    // back an equal TGUID.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0], D4[1],
                  D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
    return buf;
}

std::size_t TGUIDHash::operator()(const TGUID& g) const noexcept {
    // Packs D1, D2 and D3 into 64 bits without overlap; D4 fills the other 64. The multiplication
    // is done before the exclusive or, so only the first half is spread.
    std::uint64_t a = (std::uint64_t{g.D1} << 32) | (std::uint64_t{g.D2} << 16) | g.D3;
    std::uint64_t b = 0;
    std::memcpy(&b, g.D4, sizeof b);
    return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
}

IUnknown::IUnknown() {
    // The copy constructor delegates here, so a copy is registered under its own address. As a
    // virtual base, this part is built before the other bases and removed after they are
    // destroyed.
    LiveInterfaces().Insert(this);
}

IUnknown::~IUnknown() {
    LiveInterfaces().Erase(this);
}

// ---------------------------------------------------------------------------------------------
// Metaclasses

TMetaClass::TMetaClass(const char* name, TClass parent, std::size_t size)
    : FName(name), FParent(parent), FInstanceSize(size) {}

// Called last when a metaclass is built, so a class found in the set already has its methods,
// fields and interface table.
void TMetaClass::Register() {
    KnownClasses().Insert(this);
}

bool IsKnownClass(const void* p) noexcept {
    return p && KnownClasses().Contains(p);
}

bool TMetaClass::ClassNameIs(std::string_view name) const noexcept {
    return SameText(FName, name);
}

// A class inherits from itself. Metaclasses are compared by address, and a null ancestor gives
// false.
bool TMetaClass::InheritsFrom(TClass ancestor) const noexcept {
    for (TClass c = this; c; c = c->FParent)
        if (c == ancestor) return true;
    return false;
}

TObject* TMetaClass::Create() const {
    if (!FCreate) throw EAbstractError("Cannot create an instance of class " + FName + " without arguments");
    TObject* obj = FCreate();
    // If AfterConstruction throws, the object has no owner yet and is deleted here. It is deleted
    // directly rather than through Free, so BeforeDestruction does not run for it.
    try {
        obj->AfterConstruction();
    } catch (...) {
        delete obj;
        throw;
    }
    return obj;
}

// CreateComponent and CreateItem are defined with the classes they make (component.cpp,
// collections.cpp).

TObject* TMetaClass::NewInstance() const {
    return Create();
}

TObject* TMetaClass::InitInstance(void* instance) const {
    // Construction always initialises an instance; what is left to do is to make sure the
    // address is one, and of this class.
    auto* obj = ObjectFromAddress(AddressOf(instance), this);
    // ObjectFromAddress also accepts descendants, so the exact class is tested here: an instance
    // of TInterfacedObject passes the first check against TObject but is refused by this one. A
    // null instance gives nullptr.
    if (obj && obj->ClassType() != this)
        throw EInvalidCast(obj->ClassName() + " at " + HexAddress(AddressOf(instance)) + " is not an instance of " +
                           FName);
    return obj;
}

void* TMetaClass::MethodAddress(std::string_view name) const {
    const TPublishedMethod* m = FindPublishedMethod(name);
    return m ? m->Code : nullptr;
}

// The result points into FMethods, which the builder's Method appends to and may thereby move, so
// such pointers should be kept only once the class is fully published.
const TPublishedMethod* TMetaClass::FindPublishedMethod(std::string_view name) const {
    for (TClass c = this; c; c = c->FParent) {
        auto it = c->FMethodIndex.find(name);
        if (it != c->FMethodIndex.end()) return &c->FMethods[it->second];
    }
    return nullptr;
}

// Searches by code, which the name index can't do, so the cost grows with the number of published
// methods. If one member is published under two names in a class, the first one published is
// returned.
String TMetaClass::MethodName(const void* code) const {
    if (!code) return {};
    for (TClass c = this; c; c = c->FParent)
        for (const TPublishedMethod& m : c->FMethods)
            if (m.Code == code) return m.Name;
    return {};
}

// Unlike method names, field names must match in case, because FFieldIndex compares with
// std::equal_to: "edit1" does not find "Edit1".
const TPublishedField* TMetaClass::FindPublishedField(std::string_view name) const {
    for (TClass c = this; c; c = c->FParent) {
        if (c->FFieldIndex.empty()) continue;  // most levels publish no field: no hash to make
        auto it = c->FFieldIndex.find(name);
        if (it != c->FFieldIndex.end()) return &c->FFields[it->second];
    }
    return nullptr;
}

// Only identifiers listed for a class are found. The base of a listed interface is not answered
// unless it is listed as well.
const TInterfaceEntry* TMetaClass::GetInterfaceEntry(const TGUID& iid) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TInterfaceEntry& e : c->FInterfaces)
            if (e.IID == iid) return &e;
    return nullptr;
}

// Gives one handler at most; a descendant's handler replaces the ancestor's for that number, and
// the ancestor's is not called after it.
TMessageHandler TMetaClass::FindMessageHandler(Cardinal msg) const {
    for (TClass c = this; c; c = c->FParent) {
        auto it = c->FMessages.find(msg);
        if (it != c->FMessages.end()) return it->second;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TObject

TClass TObject::StaticClass() {
    // Built by hand because Build needs a parent class. The null parent is what ends every walk up
    // the ancestors. The static initialiser runs once, even when several threads arrive together.
    static TClass const meta = [] {
        auto* m = new TMetaClass("TObject", nullptr, sizeof(TObject));
        m->FCreate = []() -> TObject* { return new TObject(); };
        m->FInterfaceTable = {0, nullptr};
        m->Register();
        return m;
    }();
    return meta;
}

TObject::TObject() {
    // The object counts as live from here on, while descendants' constructors are still to run. If
    // one of them throws, the destructor of TObject still runs and takes the address out again.
    LiveObjects().Insert(this);
}

// Defined ahead of the destructor, because deleting a list needs the complete type.
struct TObject::TWatcherList {
    TSmallVector<DestroyWatcher, 2> Items;
};

TObject::~TObject() {
    // Taken out before the watchers are called, so to them the object is no longer live and
    // ObjectFromAddress refuses its address. The descendants' parts are gone by then and ClassType
    // gives TObject, so a watcher should use the pointer only as an identity.
    LiveObjects().Erase(this);
    if (!FWatchers) return;
    std::unique_ptr<TWatcherList> watchers;
    {
        std::lock_guard guard(WatcherLock());
        // The list is detached under the lock but called without it, so watchers may add or remove
        // watchers themselves. A removal made during these calls does not reach the detached list.
        // An exception leaving a watcher ends the program, since destructors are noexcept.
        watchers.reset(std::exchange(FWatchers, nullptr));
    }
    for (const DestroyWatcher& w : watchers->Items) w(this);
    // A watcher that registered again on this dying object is dropped with it.
    std::lock_guard guard(WatcherLock());
    delete std::exchange(FWatchers, nullptr);
}

// Equal watchers are not merged: one registered twice is called twice, and each removal takes off
// one entry.
void TObject::AddDestroyWatcher(TClosure<void(TObject*)> watcher) {
    std::lock_guard guard(WatcherLock());
    if (!FWatchers) FWatchers = new TWatcherList;
    FWatchers->Items.push_back(watcher);
}

void TObject::RemoveDestroyWatcher(TClosure<void(TObject*)> watcher) {
    std::lock_guard guard(WatcherLock());
    if (!FWatchers) return;
    auto& list = FWatchers->Items;
    auto pos = std::find(list.begin(), list.end(), watcher);
    if (pos != list.end()) list.erase(pos);
    // Going back to null lets the destructor skip the lock for an object without watchers. The
    // reference `list` is dangling after this.
    if (list.empty()) delete std::exchange(FWatchers, nullptr);
}

// BeforeDestruction runs while the object is whole, so its virtual calls still reach the
// descendants; a plain delete would skip it. The object must come from new, and if
// BeforeDestruction throws it stays alive.
void TObject::Free() {
    BeforeDestruction();
    delete this;
}

void TObject::Dispatch(TMessage& message) {
    if (TMessageHandler handler = ClassType()->FindMessageHandler(message.Msg))
        handler(this, message);
    else
        DefaultHandler(message);
}

void TObject::DefaultHandler(TMessage&) {}

namespace {
// Works on a local copy, so the caller's record may be shorter, longer or unaligned. With size 8
// only Msg and Reserved go in and out, the handler sees zeros in the rest, and a Result it sets is
// lost. Bytes beyond a TMessage are left untouched, and if `f` throws nothing is copied back.
template <class F>
void WithMessageCopy(void* message, std::size_t size, F&& f) {
    if (!message && size) throw EInvalidPointer("Message record without an address");
    TMessage m;
    const std::size_t n = std::min(size, sizeof m);
    if (n) std::memcpy(&m, message, n);
    f(m);
    if (n) std::memcpy(message, &m, n);
}
}  // namespace

void TObject::DispatchBytes(void* message, std::size_t size) {
    WithMessageCopy(message, size, [this](TMessage& m) { Dispatch(m); });
}

void TObject::DefaultHandlerBytes(void* message, std::size_t size) {
    WithMessageCopy(message, size, [this](TMessage& m) { DefaultHandler(m); });
}

HRESULT TObject::SafeCallException(TObject*, void*) {
    return E_UNEXPECTED;
}

// `obj` is null on failure. On success it holds a pointer to the very interface `iid` names, so it
// must be cast to that type and no other; the reference is counted through the object's IUnknown,
// and the caller must release it.
bool TObject::GetInterface(const TGUID& iid, void*& obj) {
    obj = nullptr;
    const TInterfaceEntry* entry = ClassType()->GetInterfaceEntry(iid);
    if (!entry) return false;
    entry->GetUnknown(this)->_AddRef();
    obj = entry->GetInterface(this);
    return true;
}

// Gives the address of the pointer member itself, not of the object it refers to.
void* TObject::FieldAddress(std::string_view name) {
    const TPublishedField* field = ClassType()->FindPublishedField(name);
    return field ? field->Address(this) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Live objects and checked addresses

bool IsLiveObject(const void* p) noexcept {
    return p && LiveObjects().Contains(p);
}

// Expects the address of the IUnknown part, which need not equal the TObject address of the same
// object.
bool IsLiveInterface(const void* p) noexcept {
    return p && LiveInterfaces().Contains(p);
}

std::size_t LiveObjectCount() noexcept {
    return LiveObjects().Size();
}

TObject* ObjectFromAddress(std::uintptr_t address, TClass required) {
    if (address == 0) return nullptr;
    auto* p = reinterpret_cast<TObject*>(address);
    // Must come before InheritsFrom, which makes a virtual call and so reads the memory at the
    // address.
    if (!IsLiveObject(p)) throw EInvalidPointer(HexAddress(address) + " is not the address of a live object");
    if (required && !p->InheritsFrom(required))
        throw EInvalidCast(p->ClassName() + " at " + HexAddress(address) + " is not a " + required->ClassName());
    return p;
}

TClass ClassFromAddress(std::uintptr_t address, TClass required) {
    if (address == 0) return nullptr;
    auto* c = reinterpret_cast<const TMetaClass*>(address);
    if (!IsKnownClass(c)) throw EInvalidPointer(HexAddress(address) + " is not the address of a class");
    if (required && !c->InheritsFrom(required))
        throw EInvalidCast("Class " + c->ClassName() + " is not a " + required->ClassName());
    return c;
}

IUnknown* InterfaceFromAddress(std::uintptr_t address) {
    if (address == 0) return nullptr;
    auto* u = reinterpret_cast<IUnknown*>(address);
    if (!IsLiveInterface(u)) throw EInvalidPointer(HexAddress(address) + " is not the address of a live interface");
    return u;
}

void ThrowNoInterface(std::uintptr_t address, const TGUID& iid) {
    throw EIntfCastError("Interface at " + HexAddress(address) + " does not support " + iid.ToString());
}

// Unlike the other conversions, this one refuses 0. Identifiers are known by address, not by
// value, so an equal TGUID stored elsewhere is refused too.
const TGUID* GUIDFromAddress(std::uintptr_t address) {
    auto* g = reinterpret_cast<const TGUID*>(address);
    if (!g || !KnownGUIDs().Contains(g))
        throw EInvalidPointer(HexAddress(address) + " is not the address of an interface identifier");
    return g;
}

// Keeps the pointer and no copy, and nothing takes it out again, so the TGUID must last as long as
// the program. Registering it twice is harmless, as happens when an interface declares it and a
// class lists it.
void RegisterGUID(const TGUID* iid) {
    KnownGUIDs().Insert(iid);
}

// ---------------------------------------------------------------------------------------------
// Registered memory blocks

namespace {
// Blocks must not overlap, because a lookup examines only the block with the nearest start at or
// below the address.
struct BlockTable {
    TShortLock Lock;
    std::map<std::uintptr_t, std::size_t> Blocks;  // start -> size, ordered for range lookup
};
BlockTable& Blocks() {
    static auto* table = new BlockTable;
    return *table;
}
}  // namespace

void RegisterMemoryBlock(const void* start, std::size_t size) {
    auto& t = Blocks();
    std::lock_guard guard(t.Lock);
    // Registering the same start again replaces the size.
    t.Blocks[AddressOf(start)] = size;
}

// Needs the exact start that was registered; any other address is ignored.
void UnregisterMemoryBlock(const void* start) {
    auto& t = Blocks();
    std::lock_guard guard(t.Lock);
    t.Blocks.erase(AddressOf(start));
}

void* MemoryFromAddress(std::uintptr_t address, std::size_t size) {
    auto& t = Blocks();
    std::lock_guard guard(t.Lock);
    // Finds the first block starting above the address, so the one before it is the only
    // candidate. If there is none before it, the address lies below every block.
    auto it = t.Blocks.upper_bound(address);
    if (address != 0 && it != t.Blocks.begin()) {
        --it;
        const std::uintptr_t end = it->first + it->second;
        // Comparing with the room left avoids an overflow in address + size. For a block at 1000
        // of 100 bytes, address 1090 allows 10 bytes but not 11, and address 1100 allows only size
        // 0.
        if (address <= end && size <= end - address) return reinterpret_cast<void*>(address);
    }
    throw EInvalidPointer(HexAddress(address) + " is not the address of " + IntToStr(static_cast<Int64>(size)) +
                          " bytes of library memory");
}

const char* TextFromAddress(std::uintptr_t address) {
    auto& t = Blocks();
    std::lock_guard guard(t.Lock);
    auto it = t.Blocks.upper_bound(address);
    if (address != 0 && it != t.Blocks.begin()) {
        --it;
        const std::uintptr_t end = it->first + it->second;
        // Strictly below the end, since even an empty text needs one byte for its terminator.
        if (address < end) {
            const char* text = reinterpret_cast<const char*>(address);
            // The search stops at the end of the block. It runs under the lock, so the block can't
            // be unregistered meanwhile; afterwards the caller must see that it stays valid while
            // the text is used.
            if (std::memchr(text, 0, end - address)) return text;
        }
    }
    throw EInvalidPointer(HexAddress(address) + " is not the address of a zero-terminated text in library memory");
}

// ---------------------------------------------------------------------------------------------
// TInterfacedObject

HRESULT TInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
    if (!obj) return E_NOINTERFACE;
    return GetInterface(iid, *obj) ? S_OK : E_NOINTERFACE;
}

Integer TInterfacedObject::_AddRef() {
    // The count starts at 0, so a new object is not freed until a reference has been taken and
    // released.
    return ++FRefCount;
}

Integer TInterfacedObject::_Release() {
    // The count is kept in a local because Free destroys FRefCount. The decrement is atomic, so
    // when two threads release the last two references one gets 1, the other 0, and only the
    // latter frees.
    const Integer count = --FRefCount;
    if (count == 0) Free();
    return count;
}
