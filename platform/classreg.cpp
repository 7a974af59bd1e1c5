/*
 * Maps names and aliases to classes in one process-wide table, guarded by one lock. RegisterClass
 * adds a class together with its ancestors, RegisterClassAlias adds a further name, and GetClass
 * and FindClass look names up. The list forms work class by class, so a clash halfway leaves the
 * earlier classes registered.
 */
#include "platform/rtlconsts.h"
#include "platform/classreg.h"

#include <mutex>
#include <unordered_map>

#include "platform/persistent.h"
#include "platform/shortlock.h"

namespace {


struct TClassTable {
    TShortLock Lock;
    TTextMap<TClass> ByName;  // names and aliases, without regard to case
};

// The table is made on the first call, so classes may register during static initialisation in
// whatever order that runs.
TClassTable& Table() {
    static auto* table = new TClassTable;  // lives as long as the process: classes do too
    return *table;
}

// Caller holds the lock.
void AddName(TClassTable& t, const String& name, TClass cls) {
    // An existing entry is left as it is: the same class again passes, a different one raises.
    auto [it, added] = t.ByName.emplace(name, cls);
    if (!added && it->second != cls) throw EFilerError(Fmt(rtl::SDuplicateClass, {name}));
}

}  // namespace

void RegisterClass(TClass AClass) {
    if (!AClass) return;
    if (!AClass->InheritsFrom(TPersistent::StaticClass()))
        throw EFilerError(Fmt(rtl::SNotPersistentClass, {AClass->ClassName()}));
    TClassTable& t = Table();
    // Held over both loops, so that no other thread can take a name between the check and the
    // insertion. TPersistent itself passes through both loops without an entry.
    std::lock_guard guard(t.Lock);
    // Check the whole chain first, so that a clash registers nothing.
    for (TClass c = AClass; c && c != TPersistent::StaticClass(); c = c->ClassParent()) {
        auto it = t.ByName.find(c->ClassName());
        if (it != t.ByName.end() && it->second != c) throw EFilerError(Fmt(rtl::SDuplicateClass, {c->ClassName()}));
    }
    for (TClass c = AClass; c && c != TPersistent::StaticClass(); c = c->ClassParent()) AddName(t, c->ClassName(), c);
}

void RegisterClasses(std::span<const TClass> AClasses) {
    for (TClass c : AClasses) RegisterClass(c);
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
    RegisterClasses(std::span<const TClass>(AClasses.begin(), AClasses.size()));
}

void RegisterClassAlias(TClass AClass, const String& Alias) {
    if (!AClass) return;
    // RegisterClass takes and releases the lock itself, so it runs before the lock is taken here.
    // If the alias then clashes, the class stays registered under its own name.
    RegisterClass(AClass);
    TClassTable& t = Table();
    std::lock_guard guard(t.Lock);
    AddName(t, Alias, AClass);
}

void UnRegisterClass(TClass AClass) {
    if (!AClass) return;
    TClassTable& t = Table();
    std::lock_guard guard(t.Lock);
    // Searches by class instead of by name, which is how the aliases are found too.
    std::erase_if(t.ByName, [&](const auto& entry) { return entry.second == AClass; });
}

void UnRegisterClasses(std::span<const TClass> AClasses) {
    for (TClass c : AClasses) UnRegisterClass(c);
}

void UnRegisterClasses(std::initializer_list<TClass> AClasses) {
    UnRegisterClasses(std::span<const TClass>(AClasses.begin(), AClasses.size()));
}

TClass GetClass(std::string_view AClassName) {
    if (AClassName.empty()) return nullptr;
    TClassTable& t = Table();
    std::lock_guard guard(t.Lock);
    auto it = t.ByName.find(AClassName);
    return it == t.ByName.end() ? nullptr : it->second;
}

TClass FindClass(std::string_view AClassName) {
    TClass cls = GetClass(AClassName);
    if (!cls) throw EClassNotFound(Fmt(rtl::SClassNotFound, {AClassName}));
    return cls;
}
