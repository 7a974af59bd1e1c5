// The walk of the adapter units after Classes and Graphics: the subject of a walk over one adapter
// (a live object of its class and how to make it fire each event), and the walk itself, which
// reads and writes back every property, fires every event and invokes the adapter's own methods.
// What every adapter test shares (the listener that counts, the fixture) comes from adapter_walk.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "adapter_walk.h"
#include "platform/component.h"
#include "platform/rtlconsts.h"

namespace unit_walk {

using adapter_walk::ExpectConstructorsBuildNothing;
using adapter_walk::ExpectEventsHeard;
using adapter_walk::MemberCounts;
using adapter_walk::RegisteredNames;
using adapter_walk::TEar;

// One object of a wrapped class, the objects it needs, and how to make it fire each event.
struct TSubject {
    TComponent Owner{nullptr};  // owns the components of the walk
    std::unique_ptr<TObject, void (*)(TObject*)> Plain{nullptr, [](TObject* o) { o->Free(); }};
    TObject* Object = nullptr;
    std::map<String, std::function<void()>> Fire;
};

struct TWalkCase {
    const char* ClassName;
    const char* BaseAdapter;
    std::array<Integer, 4> Own;  // properties, methods, constructors, events the adapter adds
    void (*Make)(TSubject&);
};
inline void PrintTo(const TWalkCase& c, std::ostream* os) {
    *os << c.ClassName;
}

// The package loaded, and the members of adapters reached by name.
class AdapterUnit : public adapter_walk::AdapterUnit {
public:
    static Variant AddressOf(TObject* Object) { return Variant::FromAddress(Object); }
};

// The adapters registered, in order, right after After.
inline void ExpectRegisteredAfter(const char* After, std::span<const TWalkCase> Cases) {
    const std::vector<String> names = RegisteredNames();
    const auto after = std::find(names.begin(), names.end(), After);
    ASSERT_NE(after, names.end());
    std::vector<String> expected;
    for (const TWalkCase& c : Cases) expected.push_back(c.ClassName);
    ASSERT_GE(names.end() - after - 1, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<String>(after + 1, after + 1 + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

// The adapters registered, in order, as one run, whatever unit stands before them.
inline void ExpectRegisteredInOneRun(std::span<const TWalkCase> Cases) {
    ASSERT_FALSE(Cases.empty());
    const std::vector<String> names = RegisteredNames();
    const auto first = std::find(names.begin(), names.end(), Cases.front().ClassName);
    ASSERT_NE(first, names.end());
    ASSERT_NE(first, names.begin());
    ExpectRegisteredAfter((first - 1)->c_str(), Cases);
}

// Every described member handled: each readable property read and written back when writable,
// each event heard by a listener when the library fires it, the adapter's own methods invoked
// (the library may refuse the empty arguments; the adapter must know the names), and constructors
// described, never invoked.
inline void Walk(const TWalkCase& c) {
    const TClass adapterClass = TzelClassRegistry::FindClassInfo(c.ClassName);
    ASSERT_NE(adapterClass, nullptr);
    EXPECT_EQ(adapterClass->ClassName(), String(c.ClassName) + "ClassInfo");
    EXPECT_EQ(adapterClass->ClassParent()->ClassName(), c.BaseAdapter);

    TSubject s;
    c.Make(s);
    if (s.Object->Is<TComponent>()) new TComponent(static_cast<TComponent*>(s.Object));  // for Components[0]
    auto& a = AdapterUnit::AdapterOf(s.Object);
    ASSERT_EQ(a.ClassType(), adapterClass);
    std::unique_ptr<TzelClassInfo, void (*)(TzelClassInfo*)> base(
        static_cast<TzelClassInfo*>(adapterClass->ClassParent()->Create()), [](TzelClassInfo* b) { b->Free(); });
    base->InitMetaData();
    const std::array<Integer, 4> total = MemberCounts(a), inherited = MemberCounts(*base);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(total[k] - inherited[k], c.Own[k]) << "kind " << k;

    const zel::TzelMemberTable& table = a.Table();
    for (Integer i = 0; i < a.GetPropertyCount(); ++i) {
        TzelPropertyInfo* p = a.GetProperties(i);
        SCOPED_TRACE("property " + p->GetName());
        // An override may describe a member write-only while a base adapter still reads it.
        if (p->GetStyle().Contains(psReadable)) {
            EXPECT_NE(table.FindGetter(p->GetName()), nullptr);
        }
        if (p->GetStyle().Contains(psWritable)) {
            EXPECT_NE(table.FindSetter(p->GetName()), nullptr);
        }
        for (Integer k = 0; k < p->GetIndexCount(); ++k) p->GetIndexes(k)->SetValue(Variant(Integer(0)));
        if (!p->GetStyle().Contains(psReadable)) continue;
        Variant value;
        try {
            value = a.GetProperty(p);
        } catch (const EListError&) {
            // Index 0 of an empty list: the library's own refusal, so the adapter reached it.
            if (p->GetIndexCount() > 0) continue;
            ADD_FAILURE() << "a list error reading a property without indexes";
            continue;
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        if (!p->GetStyle().Contains(psWritable)) continue;
        ASSERT_NO_THROW(a.SetProperty(p, value));
        EXPECT_EQ(a.GetProperty(p), value);
    }
    ExpectEventsHeard(a, s.Fire);
    for (Integer i = inherited[1]; i < a.GetMethodCount(); ++i) {
        TzelMethodInfo* m = a.GetMethods(i);
        SCOPED_TRACE("method " + m->GetName());
        ASSERT_NE(table.FindMethod(m->GetName()), nullptr);
        for (Integer k = 0; k < m->GetArgCount(); ++k) m->GetArgs(k)->SetValue(Variant(""));
        try {
            a.InvokeMethod(m);
        } catch (const Exception& e) {  // the library may refuse zeros; the adapter must know the name
            EXPECT_EQ(e.Message().find("not found!"), String::npos) << e.Message();
        }
    }
    ExpectConstructorsBuildNothing(a);
}

}  // namespace unit_walk
