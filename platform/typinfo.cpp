/*
 * Creates the records that describe types and published properties, and finds properties by class
 * and by name. The functions that make a record allocate it, fill it in and hand out a pointer or
 * reference that stays good for the life of the process. A lookup goes through GetPropInfo or
 * GetPropInfos to a small per-thread cache, and on a miss to a locked map, where the table of a
 * class is built once from its chain of ancestors. A finished table is not rebuilt, so a property
 * has to be registered by the time its class is first looked up.
 */
#include "platform/typinfo.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Type and property records live as long as the process: metaclasses point to them.
template <class T>
T& Keep(std::unique_ptr<T> p) {
    // Statics of a function template exist once per T, so each record type has its own store and
    // lock. The store is never deleted, which keeps the records usable while other statics are
    // destroyed at exit.
    static auto* store = new std::vector<std::unique_ptr<void, void (*)(void*)>>;
    static std::mutex lock;
    T& ref = *p;
    std::lock_guard guard(lock);
    store->emplace_back(p.release(), [](void* q) { delete static_cast<T*>(q); });
    return ref;
}

TTypeInfo* NewType(TTypeKind kind, String name) {
    auto info = std::make_unique<TTypeInfo>();
    info->Kind = kind;
    info->Name = std::move(name);
    return &Keep(std::move(info));
}

struct PropTable {
    std::vector<const TPropInfo*> All;                      // inherited first
    TTextMap<const TPropInfo*> ByName;      // without regard to case; first wins
};

const PropTable& BuildTableOf(TClass cls) {
    static std::mutex lock;
    static auto* tables = new std::unordered_map<TClass, std::unique_ptr<PropTable>>;
    // The lock is held while ClassParent and OwnPublishedProperties run, and std::mutex is not
    // recursive, so neither may ask for a property table.
    std::lock_guard guard(lock);
    auto it = tables->find(cls);
    if (it != tables->end()) return *it->second;
    auto table = std::make_unique<PropTable>();
    std::vector<TClass> chain;
    for (TClass c = cls; c; c = c->ClassParent()) chain.push_back(c);
    // Going from the root down puts inherited properties first. emplace leaves an existing entry
    // alone: when a descendant publishes a name again, All holds both records and ByName finds the
    // ancestor's.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        for (const TPropInfo* p : (*c)->OwnPublishedProperties()) {
            table->All.push_back(p);
            table->ByName.emplace(p->Name, p);
        }
    return *tables->emplace(cls, std::move(table)).first->second;
}

// Tables live as long as the process, so each thread remembers the ones it used last without
// taking the lock: the reader asks for the same few classes over and over.
const PropTable& TableOf(TClass cls) {
    struct TSlot {
        TClass Class = nullptr;
        const PropTable* Table = nullptr;
    };
    thread_local TSlot recent[32];
    // The shift drops low address bits that alignment tends to make equal. Classes that fall into
    // the same slot just replace each other there.
    TSlot& slot = recent[(reinterpret_cast<std::uintptr_t>(cls) >> 4) % 32];
    // cls must not be null: an unused slot has a null Class, would match, and has no Table. Both
    // public lookups test for null first.
    if (slot.Class != cls) slot = {cls, &BuildTableOf(cls)};
    return *slot.Table;
}

}  // namespace

Integer TTypeInfo::EnumValue(std::string_view name) const {
    for (std::size_t i = 0; i < EnumNames.size(); ++i)
        if (SameText(EnumNames[i], name)) return static_cast<Integer>(i);
    return -1;
}

String TTypeInfo::EnumName(Int64 value) const {
    if (value < 0 || value >= static_cast<Int64>(EnumNames.size())) return {};
    return EnumNames[static_cast<std::size_t>(value)];
}

String TTypeInfo::EnumNamesText() const {
    String text;
    for (const String& n : EnumNames) text += (text.empty() ? "" : ", ") + n;
    return text;
}

std::vector<const TPropInfo*> GetPropInfos(TClass cls) {
    return cls ? TableOf(cls).All : std::vector<const TPropInfo*>{};
}

const TPropInfo* GetPropInfo(TClass cls, std::string_view name) {
    if (!cls) return nullptr;
    const auto& byName = TableOf(cls).ByName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

namespace typinfo_detail {

const TTypeInfo* MakeEnumInfo(const char* typeName, const char* names, Int64 count) {
    TTypeInfo* info = NewType(tkEnumeration, typeName);
    std::string_view rest(names);
    // "alNone, alTop" is cut at the comma, and Trim removes the blank before "alTop". The position
    // in the list becomes the ordinal, so the enumerators must not be given values of their own.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        info->EnumNames.push_back(Trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    info->MinValue = 0;
    info->MaxValue = count - 1;
    return info;
}

const TTypeInfo* MakeSetInfo(const TTypeInfo* element, Byte size) {
    TTypeInfo* info = NewType(tkSet, "set of " + element->Name);
    info->CompType = element;
    info->SetSize = size;
    return info;
}

const TTypeInfo* IntegerInfo(const char* name, Int64 min, Int64 max) {
    static std::mutex lock;
    static auto* known = new std::unordered_map<String, const TTypeInfo*>;
    std::lock_guard guard(lock);
    // The range belongs to the key because a signed and an unsigned 4-byte type are both named
    // "Integer" but need separate records.
    const String key = String(name) + ":" + IntToStr(min) + ":" + IntToStr(max);
    auto it = known->find(key);
    if (it != known->end()) return it->second;
    TTypeInfo* info = NewType(String(name) == "Int64" ? tkInt64 : tkInteger, name);
    info->MinValue = min;
    info->MaxValue = max;
    known->emplace(key, info);
    return info;
}

const TTypeInfo* BooleanInfo() {
    static const TTypeInfo* info = [] {
        TTypeInfo* t = NewType(tkEnumeration, "Boolean");
        t->EnumNames = {"False", "True"};
        t->MaxValue = 1;
        return t;
    }();
    return info;
}

const TTypeInfo* CharInfo() {
    static const TTypeInfo* info = [] {
        TTypeInfo* t = NewType(tkChar, "Char");
        t->MaxValue = 255;
        return t;
    }();
    return info;
}

const TTypeInfo* FloatInfo(TFloatType type) {
    // Indexed by TFloatType, so the entries must stay in the order of that enumeration.
    static const TTypeInfo* infos[3] = {
        [] { TTypeInfo* t = NewType(tkFloat, "Single"); t->FloatType = ftSingle; return t; }(),
        [] { TTypeInfo* t = NewType(tkFloat, "Double"); t->FloatType = ftDouble; return t; }(),
        [] { TTypeInfo* t = NewType(tkFloat, "Currency"); t->FloatType = ftCurr; return t; }(),
    };
    return infos[type];
}

const TTypeInfo* StringInfo() {
    static const TTypeInfo* info = NewType(tkString, "String");
    return info;
}

const TTypeInfo* WideStringInfo() {
    static const TTypeInfo* info = NewType(tkWString, "WideString");
    return info;
}

const TTypeInfo* VariantInfo() {
    static const TTypeInfo* info = NewType(tkVariant, "Variant");
    return info;
}

// The function is stored and not called here; Name stays empty.
const TTypeInfo* ClassInfoFor(TClass (*cls)(), const char*) {
    TTypeInfo* info = NewType(tkClass, String());
    info->ClassType = cls;
    return info;
}

const TTypeInfo* MethodInfoFor(const std::type_info& signature) {
    TTypeInfo* info = NewType(tkMethod, "TMethod");
    info->MethodSignature = &signature;
    return info;
}

// The accessors are still null in the new record; Bind sets those that suit the property's type.
TPropInfo& NewPropInfo(TClass cls, const char* name, const TTypeInfo* type) {
    auto info = std::make_unique<TPropInfo>();
    info->Name = name;
    info->PropType = type;
    info->Class = cls;
    return Keep(std::move(info));
}

}  // namespace typinfo_detail
