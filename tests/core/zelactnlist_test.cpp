// The adapters of the ActnList unit: each walked against a live object of its class, then the
// cases where a value, a var parameter or a listener's answer crosses between action and adapter.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "adapters/zelactnlist.h"
#include "core/zelpackage.h"
#include "core/zelregistry.h"
#include "platform/imglist.h"
#include "test_support.h"

namespace {

struct TBasicActionAccess : TBasicAction {
    using TBasicAction::Change;
};

// A subscription to one event of one adapter that counts what it hears.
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
    ~TEar() { Adapter.RemoveListener(&Subscription); }
    void Hear(TObject*, TzelEventInfo* E) {
        ++Heard;
        if (OnHeard) OnHeard(E);
    }
};

// One object of a wrapped class, the objects it needs, and how to make it fire each event.
struct TSubject {
    TComponent Owner{nullptr};  // owns the components of the walk
    std::unique_ptr<TObject, void (*)(TObject*)> Plain{nullptr, [](TObject* o) { o->Free(); }};
    TObject* Object = nullptr;
    std::map<String, std::function<void()>> Fire;
};

void FireActionEvents(TSubject& s, TBasicAction* a) {
    s.Fire["OnChange"] = [a] { (a->*&TBasicActionAccess::Change)(); };
    s.Fire["OnExecute"] = [a] { a->Execute(); };
    s.Fire["OnUpdate"] = [a] { a->Update(); };
}
template <class L>
void MakeList(TSubject& s) {
    auto* list = new L(&s.Owner);
    auto* action = new TAction(&s.Owner);
    action->SetActionList(list);
    s.Object = list;
    s.Fire["OnChange"] = [list, &s] { (new TAction(&s.Owner))->SetActionList(list); };
    s.Fire["OnExecute"] = [action] { action->Execute(); };
    s.Fire["OnUpdate"] = [action] { action->Update(); };
}
template <class A>
void MakeAction(TSubject& s) {
    auto* action = new A(&s.Owner);
    action->SetActionList(new TActionList(&s.Owner));
    s.Object = action;
    FireActionEvents(s, action);
    s.Fire["OnHint"] = [action] {
        String hint = "hint";
        if constexpr (std::is_base_of_v<TCustomAction, A>) action->DoHint(hint);
    };
}
void MakeLink(TSubject& s) {
    auto* action = new TAction(&s.Owner);
    auto* link = new TActionLink(nullptr);
    link->SetAction(action);
    s.Plain.reset(link);
    s.Object = link;
    s.Fire["OnChange"] = [action] { action->SetCaption("changed"); };
}

struct TWalkCase {
    const char* ClassName;
    const char* BaseAdapter;
    std::array<Integer, 4> Own;  // properties, methods, constructors, events the adapter adds
    void (*Make)(TSubject&);
};
void PrintTo(const TWalkCase& c, std::ostream* os) {
    *os << c.ClassName;
}

// In the unit's registration order.
const TWalkCase WalkCases[] = {
    {"TContainedAction", "TBasicActionClassInfo", {3, 0, 0, 0}, MakeAction<TContainedAction>},
    {"TCustomActionList", "TComponentClassInfo", {3, 1, 0, 3}, MakeList<TCustomActionList>},
    {"TActionList", "TCustomActionListClassInfo", {0, 0, 0, 0}, MakeList<TActionList>},
    {"TCustomAction", "TContainedActionClassInfo", {9, 1, 0, 1}, MakeAction<TCustomAction>},
    {"TAction", "TCustomActionClassInfo", {0, 0, 0, 0}, MakeAction<TAction>},
    {"TActionLink", "TBasicActionLinkClassInfo", {0, 0, 0, 0}, MakeLink},
};

std::array<Integer, 4> MemberCounts(const TzelClassInfo& a) {
    return {a.GetPropertyCount(), a.GetMethodCount(), a.GetConstructorCount(), a.GetEventCount()};
}

class ActnListUnit : public testing::Test {
protected:
    void SetUp() override { LoadZELPackage(); }
    void TearDown() override { UnloadZELPackage(); }

    static zel::TzelAdapterBase& AdapterOf(TObject* Object) {
        auto* a = dynamic_cast<zel::TzelAdapterBase*>(TzelClassRegistry::GetClassInfo(Object));
        if (!a) throw std::logic_error("no toolkit adapter for " + Object->ClassName());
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
    static Variant AddressOf(TObject* Object) { return Variant::FromAddress(Object); }
};

class ActnListWalk : public ActnListUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ActnListUnit, RegistersItsAdaptersInOrderRightAfterTheClassesUnit) {
    std::vector<String> names;
    TzelClassRegistry::Iterate(TzelClassNameProc(
        [](void* Data, const String& Name) { static_cast<std::vector<String>*>(Data)->push_back(Name); }, &names));
    const auto basic = std::find(names.begin(), names.end(), "TBasicAction");
    ASSERT_NE(basic, names.end());
    std::vector<String> expected;
    for (const TWalkCase& c : WalkCases) expected.push_back(c.ClassName);
    EXPECT_EQ(std::vector<String>(basic + 1, basic + 1 + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST_P(ActnListWalk, EveryDescribedMemberIsHandled) {
    const TWalkCase& c = GetParam();
    const TClass adapterClass = TzelClassRegistry::FindClassInfo(c.ClassName);
    ASSERT_NE(adapterClass, nullptr);
    EXPECT_EQ(adapterClass->ClassName(), String(c.ClassName) + "ClassInfo");
    EXPECT_EQ(adapterClass->ClassParent()->ClassName(), c.BaseAdapter);

    TSubject s;
    c.Make(s);
    if (s.Object->Is<TComponent>()) new TComponent(static_cast<TComponent*>(s.Object));  // for Components[0]
    auto& a = AdapterOf(s.Object);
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
        EXPECT_EQ(table.FindGetter(p->GetName()) != nullptr, p->GetStyle().Contains(psReadable));
        EXPECT_EQ(table.FindSetter(p->GetName()) != nullptr, p->GetStyle().Contains(psWritable));
        for (Integer k = 0; k < p->GetIndexCount(); ++k) p->GetIndexes(k)->SetValue(Variant(Integer(0)));
        if (!p->GetStyle().Contains(psReadable)) continue;
        Variant value;
        ASSERT_NO_THROW(value = a.GetProperty(p));
        if (!p->GetStyle().Contains(psWritable)) continue;
        ASSERT_NO_THROW(a.SetProperty(p, value));
        EXPECT_EQ(a.GetProperty(p), value);
    }
    for (Integer i = 0; i < a.GetEventCount(); ++i) {
        const String& name = a.GetEvents(i)->GetName();
        SCOPED_TRACE("event " + name);
        ASSERT_TRUE(s.Fire.count(name)) << "the test knows no way to make the library fire it";
        TEar ear(a, name.c_str());
        s.Fire[name]();
        EXPECT_GE(ear.Heard, 1);
    }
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
}

INSTANTIATE_TEST_SUITE_P(Adapters, ActnListWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// What the custom classes keep protected or public, their designer classes publish.
TEST_F(ActnListUnit, TheDesignerClassesPublishWhatTheirBasesKeep) {
    TComponent owner(nullptr);
    TCustomActionList* custom = new TCustomActionList(&owner);
    TActionList* list = new TActionList(&owner);
    TCustomAction* customAction = new TCustomAction(&owner);
    TAction* action = new TAction(&owner);
    struct Case {
        TObject* Object;
        const char* Member;
        bool Event;
        TzelPropertyVisibility Visibility;
    } const cases[] = {
        {custom, "OnExecute", true, pvProtected},      {list, "OnExecute", true, pvPublished},
        {custom, "OnChange", true, pvProtected},       {list, "OnUpdate", true, pvPublished},
        {custom, "Images", false, pvPublic},           {list, "Images", false, pvPublished},
        {customAction, "Caption", false, pvPublic},    {action, "Caption", false, pvPublished},
        {customAction, "OnExecute", true, pvPublic},   {action, "OnHint", true, pvPublished},
        {action, "DisableIfNoHandler", false, pvPublic}, {action, "Category", false, pvPublished},
        {action, "OnChange", true, pvProtected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Object->ClassName() + "." + c.Member);
        auto& a = AdapterOf(c.Object);
        if (c.Event) {
            ASSERT_NE(a.FindEvent(c.Member), nullptr);
            EXPECT_EQ(a.FindEvent(c.Member)->GetVisibility(), c.Visibility);
        } else {
            ASSERT_NE(a.FindProperty(c.Member), nullptr);
            EXPECT_EQ(a.FindProperty(c.Member)->GetVisibility(), c.Visibility);
        }
    }
}

TEST_F(ActnListUnit, ActionsReadsAndReplacesTheActionAtAnIndex) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* other = new TActionList(&owner);
    auto* first = new TAction(&owner);
    auto* second = new TAction(&owner);
    auto* moved = new TAction(&owner);
    first->SetActionList(list);
    second->SetActionList(list);
    moved->SetActionList(other);
    auto& a = AdapterOf(list);
    EXPECT_EQ(Read(a, "Actions", {Variant(Integer(0))}), AddressOf(first));
    EXPECT_EQ(Read(a, "ActionCount"), Variant(Integer(2)));

    Write(a, "Actions", {Variant(Integer(0))}, AddressOf(moved));
    EXPECT_EQ(list->GetActions(0), moved);
    EXPECT_EQ(other->GetActionCount(), 0);
    EXPECT_EQ(first->GetActionList(), nullptr);

    // Bad input: an index out of range, an object that is no action, nil. Nothing changes.
    EXPECT_THROW(Read(a, "Actions", {Variant(Integer(2))}), EListError);
    EXPECT_THROW(Write(a, "Actions", {Variant(Integer(-1))}, AddressOf(first)), EListError);
    EXPECT_THROW(Write(a, "Actions", {Variant(Integer(1))}, AddressOf(other)), EInvalidCast);
    EXPECT_THROW(Write(a, "Actions", {Variant(Integer(1))}, Variant(Integer(0))), EActionError);
    EXPECT_THROW(Write(a, "Images", {}, AddressOf(first)), EInvalidCast);
    EXPECT_EQ(list->GetActions(0), moved);
    EXPECT_EQ(list->GetActions(1), second);
    EXPECT_EQ(list->GetActionCount(), 2);
    EXPECT_EQ(list->GetImages(), nullptr);
}

TEST_F(ActnListUnit, IsShortCutTakesTheAddressOfAWholeMessageRecord) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* save = new TAction(&owner);
    save->SetActionList(list);
    save->SetShortCut(0x71);  // F2
    int executed = 0;
    struct TCounter {
        int* Count;
        void Executed(TObject*) { ++*Count; }
    } counter{&executed};
    save->SetOnExecute(TNotifyEvent::Bind<&TCounter::Executed>(&counter));
    auto& a = AdapterOf(list);

    TMessage message{.Msg = 0x0100, .WParam = 0x71};
    const TRegisteredBlock registered(&message, sizeof message);
    const Variant address = Variant::FromAddress(&message);
    TzelMethodInfo* call = Invoke(a, "IsShortCut", {address});
    EXPECT_EQ(call->GetResult(), Variant(true));
    EXPECT_EQ(call->GetArgs(0)->GetValue(), address);  // the same integer written back
    EXPECT_EQ(executed, 1);

    // Memory that is not a whole registered record is refused before anything runs.
    Byte small[8] = {0x71};
    const TRegisteredBlock tooSmall(small, sizeof small);
    EXPECT_THROW(Invoke(a, "IsShortCut", {Variant::FromAddress(small)}), EInvalidPointer);
    EXPECT_THROW(Invoke(a, "IsShortCut", {Variant(Integer(12345))}), EInvalidPointer);
    EXPECT_EQ(executed, 1);
}

TEST_F(ActnListUnit, VarParametersAndListenersAnswersReachTheAction) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* action = new TAction(&owner);
    action->SetActionList(list);
    int ownHandler = 0;
    struct TCounter {
        int* Count;
        void Executed(TObject*) { ++*Count; }
    } counter{&ownHandler};
    action->SetOnExecute(TNotifyEvent::Bind<&TCounter::Executed>(&counter));

    // A listener of the list's OnExecute that sets Handled makes the list answer for the action.
    auto& listAdapter = AdapterOf(list);
    {
        TEar ear(listAdapter, "OnExecute", [&](TzelEventInfo* e) {
            EXPECT_EQ(e->GetArgs(0)->GetValue(), AddressOf(action));
            EXPECT_EQ(e->GetArgs(1)->GetValue(), Variant(false));
            e->GetArgs(1)->SetValue(Variant(true));
        });
        EXPECT_TRUE(action->Execute());
        EXPECT_EQ(ear.Heard, 1);
        EXPECT_EQ(ownHandler, 0);
    }
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(ownHandler, 1);

    // DoHint works on the argument's string and writes it back; OnHint's listener changes both.
    auto& actionAdapter = AdapterOf(action);
    TzelMethodInfo* hint = Invoke(actionAdapter, "DoHint", {Variant("Saves")});
    EXPECT_EQ(hint->GetResult(), Variant(true));
    EXPECT_EQ(hint->GetArgs(0)->GetValue(), Variant("Saves"));
    TEar ear(actionAdapter, "OnHint", [](TzelEventInfo* e) {
        e->GetArgs(0)->SetValue(Variant(e->GetArgs(0)->GetValue().AsString() + " the file"));
        e->GetArgs(1)->SetValue(Variant(false));
    });
    hint = Invoke(actionAdapter, "DoHint", {Variant("Saves")});
    EXPECT_EQ(hint->GetResult(), Variant(false));
    EXPECT_EQ(hint->GetArgs(0)->GetValue(), Variant("Saves the file"));
    String direct = "Opens";
    EXPECT_FALSE(action->DoHint(direct));
    EXPECT_EQ(direct, "Opens the file");
}

TEST_F(ActnListUnit, PropertiesWrittenThroughTheAdapterReachTheActionsClients) {
    TComponent owner(nullptr);
    auto* list = new TActionList(&owner);
    auto* bold = new TAction(&owner);
    auto* italic = new TAction(&owner);
    for (TAction* a : {bold, italic}) {
        a->SetActionList(list);
        a->SetGroupIndex(1);
    }
    italic->SetChecked(true);
    auto& a = AdapterOf(bold);
    Write(a, "Caption", {}, Variant("&Bold"));
    Write(a, "ShortCut", {}, Variant(Integer(scCtrl | 'B')));
    Write(a, "Checked", {}, Variant(true));
    Write(a, "Category", {}, Variant("Format"));
    Write(a, "Index", {}, Variant(Integer(1)));
    EXPECT_EQ(bold->GetCaption(), "&Bold");
    EXPECT_EQ(bold->GetShortCut(), scCtrl | 'B');
    EXPECT_FALSE(italic->GetChecked());
    EXPECT_EQ(bold->GetCategory(), "Format");
    EXPECT_EQ(list->GetActions(1), bold);
    Write(a, "ActionList", {}, Variant(Integer(0)));
    EXPECT_EQ(list->GetActionCount(), 1);
    EXPECT_EQ(Read(a, "Index"), Variant(Integer(-1)));

    auto* images = new TCustomImageList(&owner);
    Write(AdapterOf(list), "Images", {}, AddressOf(images));
    EXPECT_EQ(list->GetImages(), images);
    images->Free();
    EXPECT_EQ(Read(AdapterOf(list), "Images"), Variant::FromAddress(nullptr));
}

}  // namespace
