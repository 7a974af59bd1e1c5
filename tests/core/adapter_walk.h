// What every test of an adapter unit shares: a listener that counts, the package loaded with the
// members of adapters reached by name, and the strict walk over an adapter unit: every adapter
// checked against a live object of its class (its descriptors and their totals, that every
// described member is handled, reads written back, events heard, methods dispatched, constructors
// building nothing). The strict walk serves the Classes and Graphics units; unit_walk.h holds the
// lighter one of the units after them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/zeladapter.h"
#include "package/zelpackage.h"
#include "core/zelregistry.h"

namespace adapter_walk {

// A subscription to one event of one adapter that counts what it hears, for as long as it lives.
struct TEar {
    TzelClassInfo& Adapter;
    TzelListener Subscription;
    std::function<void(TzelEventInfo*)> OnHeard;
    int Heard = 0;
    TEar(TzelClassInfo& A, const char* Event, std::function<void(TzelEventInfo*)> F = {})
        : Adapter(A), OnHeard(std::move(F)) {
        Subscription.SetEventName(Event);
        Subscription.SetOnEvent(TNotifyZELEvent::Bind<&TEar::Hear>(this));
        Adapter.AddListener(&Subscription);
    }
    TEar(const TEar&) = delete;
    TEar& operator=(const TEar&) = delete;
    ~TEar() { Adapter.RemoveListener(&Subscription); }
    void Hear(TObject*, TzelEventInfo* E) {
        ++Heard;
        if (OnHeard) OnHeard(E);
    }
};

inline std::array<Integer, 4> MemberCounts(const TzelClassInfo& a) {
    return {a.GetPropertyCount(), a.GetMethodCount(), a.GetConstructorCount(), a.GetEventCount()};
}

// The names of the registered adapters, in registration order.
inline std::vector<String> RegisteredNames() {
    std::vector<String> names;
    TzelClassRegistry::Iterate(TzelClassNameProc(
        [](void* Data, const String& Name) { static_cast<std::vector<String>*>(Data)->push_back(Name); }, &names));
    return names;
}

// The package loaded, and the members of adapters reached by name.
class AdapterUnit : public testing::Test {
public:
    void SetUp() override { LoadZELPackage(); }
    void TearDown() override { UnloadZELPackage(); }

    template <class A = zel::TzelAdapterBase>
    static A& AdapterOf(TObject* Object) {
        auto* a = dynamic_cast<A*>(TzelClassRegistry::GetClassInfo(Object));
        if (!a) throw std::logic_error("no adapter of the expected class for " + Object->ClassName());
        return *a;
    }
    static Variant Read(TzelClassInfo& a, const char* name, std::initializer_list<Variant> indexes = {}) {
        TzelPropertyInfo* p = a.FindProperty(name);
        Integer k = 0;
        for (const Variant& v : indexes) p->GetIndexes(k++)->SetValue(v);
        return a.GetProperty(p);
    }
    static void Write(TzelClassInfo& a, const char* name, std::initializer_list<Variant> indexes, const Variant& value) {
        TzelPropertyInfo* p = a.FindProperty(name);
        Integer k = 0;
        for (const Variant& v : indexes) p->GetIndexes(k++)->SetValue(v);
        a.SetProperty(p, value);
    }
    static TzelMethodInfo* Invoke(TzelClassInfo& a, const char* name, std::initializer_list<Variant> args) {
        TzelMethodInfo* m = a.FindMethod(name);
        Integer k = 0;
        for (const Variant& v : args) m->GetArgs(k++)->SetValue(v);
        a.InvokeMethod(m);
        return m;
    }
};

// Each event the adapter describes reaches a listener when the library fires it.
inline void ExpectEventsHeard(TzelClassInfo& a, std::map<String, std::function<void()>>& Fire) {
    for (Integer i = 0; i < a.GetEventCount(); ++i) {
        const String& name = a.GetEvents(i)->GetName();
        SCOPED_TRACE("event " + name);
        ASSERT_TRUE(Fire.count(name)) << "the test knows no way to make the library fire it";
        TEar ear(a, name.c_str());
        Fire[name]();
        EXPECT_GE(ear.Heard, 1);
    }
}

// Constructors are described, never invoked: no object comes of them.
inline void ExpectConstructorsBuildNothing(TzelClassInfo& a) {
    for (Integer i = 0; i < a.GetConstructorCount(); ++i) {
        SCOPED_TRACE("constructor " + a.GetConstructors(i)->GetName());
        const std::size_t live = LiveObjectCount();
        EXPECT_NO_THROW(a.InvokeConstructor(a.GetConstructors(i)));
        EXPECT_EQ(LiveObjectCount(), live);
    }
}

// One object of the wrapped class and what the walk needs to know about it.
struct TSubject {
    TObject* Object = nullptr;
    std::function<void()> Release;                   // ends the object (default: Free)
    std::vector<TObject*> Helpers;                   // freed after the object, last first, if still alive
    std::vector<std::function<void()>> After;        // run last (files to remove)
    std::map<String, std::vector<Variant>> Values;  // indexes or arguments other than zeros
    std::map<String, const char*> NotWritten;        // property -> why it is not written back
    std::map<String, std::function<void()>> Fire;     // event -> what makes the library fire it

    TSubject() = default;
    TSubject(const TSubject&) = delete;
    TSubject& operator=(const TSubject&) = delete;
    ~TSubject() {
        if (Release)
            Release();
        else if (Object && IsLiveObject(Object))
            Object->Free();
        for (auto it = Helpers.rbegin(); it != Helpers.rend(); ++it)
            if (IsLiveObject(*it)) (*it)->Free();
        for (auto& f : After) f();
    }
    template <class T>
    T* Helper(T* object) {
        Helpers.push_back(object);
        return object;
    }
};

struct TCount {
    Integer Own, Total;
};

struct TWalkCase {
    const char* ClassName;
    const char* BaseAdapter;
    TCount Properties, Methods, Constructors, Events;
    void (*Make)(TSubject&);
};
inline void PrintTo(const TWalkCase& c, std::ostream* os) { *os << c.ClassName; }

inline void Walk(const TWalkCase& c) {
    const TClass adapterClass = TzelClassRegistry::FindClassInfo(c.ClassName);
    ASSERT_NE(adapterClass, nullptr);
    EXPECT_EQ(adapterClass->ClassName(), String(c.ClassName) + "ClassInfo");
    EXPECT_EQ(adapterClass->ClassParent()->ClassName(), c.BaseAdapter);

    TSubject s;
    c.Make(s);
    auto* adapter = dynamic_cast<zel::TzelAdapterBase*>(TzelClassRegistry::GetClassInfo(s.Object));
    ASSERT_NE(adapter, nullptr);
    auto& a = *adapter;
    ASSERT_EQ(a.ClassType(), adapterClass);
    const zel::TzelMemberTable& table = a.Table();

    struct TFree {
        void operator()(TObject* o) const { o->Free(); }
    };
    std::unique_ptr<TzelClassInfo, TFree> base(static_cast<TzelClassInfo*>(adapterClass->ClassParent()->Create()));
    base->InitMetaData();
    const std::array<Integer, 4> total = MemberCounts(a), inherited = MemberCounts(*base);
    const TCount expected[] = {c.Properties, c.Methods, c.Constructors, c.Events};
    const char* const kinds[] = {"properties", "methods", "constructors", "events"};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(kinds[k]);
        EXPECT_EQ(total[k], expected[k].Total);
        EXPECT_EQ(total[k] - inherited[k], expected[k].Own);
    }
    // No own handler for a name the adapter does not describe.
    for (const auto& p : table.Properties) EXPECT_NE(a.FindProperty(p.Name), nullptr) << p.Name;
    for (const auto& m : table.Methods) EXPECT_NE(a.FindMethod(m.Name), nullptr) << m.Name;
    for (const auto& e : table.Events) EXPECT_NE(a.FindEvent(e.Name), nullptr) << e.Name;

    // Properties: read every readable one; write what was read back into every writable one.
    for (Integer i = 0; i < a.GetPropertyCount(); ++i) {
        TzelPropertyInfo* p = a.GetProperties(i);
        const String& name = p->GetName();
        SCOPED_TRACE("property " + name);
        const bool readable = p->GetStyle().Contains(psReadable), writable = p->GetStyle().Contains(psWritable);
        const zel::TzelPropertyEntry* getter = table.FindGetter(name);
        const zel::TzelPropertyEntry* setter = table.FindSetter(name);
        EXPECT_EQ(getter != nullptr, readable);
        EXPECT_EQ(setter != nullptr, writable);
        for (const auto* e : {getter, setter}) {
            if (e) {
                EXPECT_EQ(e->Indexes, p->GetIndexCount());
            }
        }
        const std::vector<Variant>& indexes = s.Values[name];
        for (Integer k = 0; k < p->GetIndexCount(); ++k)
            p->GetIndexes(k)->SetValue(static_cast<std::size_t>(k) < indexes.size() ? indexes[k] : Variant(Integer(0)));
        if (!readable) continue;
        Variant value;
        ASSERT_NO_THROW(value = a.GetProperty(p));
        if (!writable || s.NotWritten.count(name)) continue;
        ASSERT_NO_THROW(a.SetProperty(p, value));
        EXPECT_EQ(a.GetProperty(p), value);
    }

    ExpectEventsHeard(a, s.Fire);

    // Methods: every one is dispatched; the adapter's own are invoked with zeros (or the
    // subject's arguments). The library may refuse them; the adapter must not.
    for (Integer i = 0; i < a.GetMethodCount(); ++i) {
        TzelMethodInfo* m = a.GetMethods(i);
        const String& name = m->GetName();
        SCOPED_TRACE("method " + name);
        const zel::TzelMethodEntry* entry = table.FindMethod(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Arity, m->GetArgCount());
        if (i < inherited[1]) continue;
        const std::vector<Variant>& args = s.Values[name];
        for (Integer k = 0; k < m->GetArgCount(); ++k)
            m->GetArgs(k)->SetValue(static_cast<std::size_t>(k) < args.size() ? args[k] : Variant());
        const Variant unset("unset");
        m->SetResult(unset);
        try {
            a.InvokeMethod(m);
            EXPECT_EQ(m->GetResult() == unset, m->GetStyle() == msProcedure);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message().find("not found!"), String::npos) << e.Message();
            EXPECT_EQ(e.Message().find("argument(s)"), String::npos) << e.Message();
        }
    }

    ExpectConstructorsBuildNothing(a);
}

}  // namespace adapter_walk
