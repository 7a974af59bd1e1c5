// The variable component and its adapter: choosing the class, holding an object through Self,
// the held object's members and events, its end, and streaming with a form.
#include <gtest/gtest.h>

#include "test_support.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "adapters/zelclasses.h"
#include "connections/zelp2p.h"
#include "package/zelpackage.h"
#include "platform/classreg.h"
#include "platform/textform.h"
#include "variables/zelvar.h"

namespace {

// Fire raises OnChange as its very last act, so a handler may destroy the box.
class TTestBox : public TComponent {
    ZEL_CLASS(TTestBox, TComponent)
public:
    explicit TTestBox(TComponent* AOwner) : TComponent(AOwner) {}
    Integer GetValue() const noexcept { return FValue; }
    void SetValue(Integer Value) noexcept { FValue = Value; }
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    // A box without a handler fires silently. No member may be read after the call, because
    // TBoxEnder destroys the box from inside it.
    void Fire() {
        if (FOnChange) FOnChange(this);
    }

private:
    Integer FValue = 0;
    TNotifyEvent FOnChange;
};

// SetUp registers this adapter under the name "TTestBox", which is what lets a variable choose
// that class and hold a box.
class TTestBoxClassInfo : public TzelAdapter<TTestBoxClassInfo, TTestBox, TObjectClassInfo> {
    ZEL_CLASS(TTestBoxClassInfo, TObjectClassInfo)
public:
    // The names in this text have to match the names bound in Members: "Value" and "OnChange"
    // appear in both, here as descriptions and there tied to the accessors of the box.
    static constexpr TzelCompact Descriptors{.Properties = "Value rw", .Events = "OnChange(Sender)"};
    static void Members(TzelMembers<TTestBoxClassInfo, TTestBox>& m) {
        m.Property<&TTestBox::GetValue, &TTestBox::SetValue>("Value");
        m.Event<&TTestBox::GetOnChange, &TTestBox::SetOnChange>("OnChange");
    }
};

// A form: writes the components it owns.
class TVarTestForm : public TComponent {
    ZEL_CLASS(TVarTestForm, TComponent)
public:
    explicit TVarTestForm(TComponent* AOwner) : TComponent(AOwner) {}

protected:
    // Hands each owned component to the writer's callback. Without this override the text in the
    // streaming test would have no entry for Variable1.
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i) Proc(GetComponents(i));
    }
};

// What one listener heard: the Sender and the event, and the first parameter's value then.
class TEventLog {
public:
    struct TCall {
        TObject* Sender;
        TzelEventInfo* Event;
        Variant First;
    };

    // The listener is bound to this log's own address, so the log must stay where it is while it
    // is registered. The tests therefore call RemoveListener before the log goes out of scope.
    explicit TEventLog(const char* EventName) {
        FListener.SetEventName(EventName);
        FListener.SetOnEvent(TNotifyZELEvent::Bind<&TEventLog::Heard>(this));
    }
    TzelListener* Get() { return &FListener; }
    std::vector<TCall> Calls;

private:
    void Heard(TObject* Sender, TzelEventInfo* Event) {
        // The value is taken during the event because the log otherwise keeps only a pointer to
        // the event, whose arguments may hold something else when the test looks at them. An event
        // without parameters records an empty Variant.
        Calls.push_back({Sender, Event, Event->GetArgCount() ? Event->GetArgs(0)->GetValue() : Variant()});
    }
    TzelListener FListener;
};

struct TMemberNames {
    std::vector<String> Properties, Methods, Constructors, Events;
    // Vectors compare element by element, so two member lists are equal only if the names also
    // come in the same order.
    bool operator==(const TMemberNames&) const = default;
};

// GoogleTest finds this function through the namespace of its argument and uses it when an
// EXPECT_EQ on two member lists fails, so the failure shows the names instead of raw bytes.
void PrintTo(const TMemberNames& m, std::ostream* os) {
    auto list = [os](const char* kind, const std::vector<String>& names) {
        *os << kind << ":";
        for (const String& n : names) *os << " " << n;
        *os << "\n";
    };
    list("properties", m.Properties);
    list("methods", m.Methods);
    list("constructors", m.Constructors);
    list("events", m.Events);
}

// Walks each list of the adapter by index and keeps that order, which makes a comparison of two
// results a check of the order as well as of the names.
TMemberNames MembersOf(const TzelClassInfo& a) {
    TMemberNames m;
    for (Integer i = 0; i < a.GetPropertyCount(); ++i) m.Properties.push_back(a.GetProperties(i)->GetName());
    for (Integer i = 0; i < a.GetMethodCount(); ++i) m.Methods.push_back(a.GetMethods(i)->GetName());
    for (Integer i = 0; i < a.GetConstructorCount(); ++i) m.Constructors.push_back(a.GetConstructors(i)->GetName());
    for (Integer i = 0; i < a.GetEventCount(); ++i) m.Events.push_back(a.GetEvents(i)->GetName());
    return m;
}

// What a variable of the adapter class A lists: A's members without constructors, then its own event.
template <class A>
TMemberNames VariableMembersFor() {
    A reference;
    reference.InitMetaData();
    TMemberNames m = MembersOf(reference);
    m.Constructors.clear();
    // Added last on purpose: as the comparison is ordered, a variable that listed its own event
    // ahead of those of the inner adapter would fail.
    m.Events.push_back("OnInstanceChange");
    return m;
}

// The common start of the expected messages, to which a test adds the refused action, such as
// "read property Count". It depends on the name Variable1 given in SetUp.
const std::string NoObject = "Variable1 (TzelVariable) holds no object: cannot ";

class Variable : public testing::Test {
protected:
    void SetUp() override {
        LoadZELPackage();
        TzelClassRegistry::RegisterClass("TTestBox", TTestBoxClassInfo::StaticClass());
        RegisterClass(TVarTestForm::StaticClass());
        Form = new TVarTestForm(nullptr);
        Form->SetName("Form1");
        // The form owns the variable, so TearDown frees only the form. The string list below has
        // no owner and is freed separately.
        Var = new TzelVariable(Form);
        Var->SetName("Variable1");
        List = new TStringList();
        // Three strings out of order: Count starts at 3, and setting Sorted has a visible effect.
        for (const char* s : {"c", "a", "b"}) List->Add(s);
    }
    // The form goes first and takes the variable with it while the list it may hold still exists.
    // The package is unloaded last, after the objects that use its adapters are gone.
    void TearDown() override {
        FreeAndNil(Form);
        FreeAndNil(List);
        UnRegisterClass(TVarTestForm::StaticClass());
        UnloadZELPackage();
    }

    TzelVariableClassInfo& Info() { return *Var->GetVariableInfo(); }
    // Throws instead of returning null, so a missing property ends the test with its name in the
    // message and not with a null dereference in Read or Write.
    TzelPropertyInfo* Property(const char* Name) {
        TzelPropertyInfo* p = Info().FindProperty(Name);
        if (!p) throw std::logic_error(std::string("the variable lists no property ") + Name);
        return p;
    }
    Variant Read(const char* Name) { return Info().GetProperty(Property(Name)); }
    void Write(const char* Name, const Variant& Value) { Info().SetProperty(Property(Name), Value); }
    // Goes through the ordinary property write, as an application would. The parameter type
    // converts the pointer to TObject* before its address is taken, which is the type Held casts
    // the address back to. Passing nullptr writes 0, which lets go of the object.
    void Hold(TObject* Object) { Write("Self", Variant::FromAddress(Object)); }
    TObject* Held() { return reinterpret_cast<TObject*>(Read("Self").AsAddress()); }

    TVarTestForm* Form = nullptr;
    TzelVariable* Var = nullptr;
    TStringList* List = nullptr;
};

TEST_F(Variable, NewVariableListsTheRootMembersWithAWritableSelfAndItsOwnEvent) {
    EXPECT_EQ(Var->GetClassTypeName(), "TObject");
    EXPECT_EQ(MembersOf(Info()), VariableMembersFor<TObjectClassInfo>());
    EXPECT_EQ(Info().GetInnerInfo()->ClassType(), TObjectClassInfo::StaticClass());
    EXPECT_EQ(Info().GetInnerInfo()->GetOwner(), nullptr);
    EXPECT_EQ(Info().GetOwner(), nullptr);
    EXPECT_EQ(Held(), nullptr);

    // Self is the inner adapter's own description, made writable and published in place.
    TzelPropertyInfo* self = Property("Self");
    EXPECT_EQ(self->GetAdapter(), Info().GetInnerInfo());
    EXPECT_EQ(Info().GetInnerInfo()->FindProperty("Self"), self);
    EXPECT_TRUE(self->GetStyle().Contains(psReadable));
    EXPECT_TRUE(self->GetStyle().Contains(psWritable));
    EXPECT_EQ(self->GetVisibility(), pvPublished);
    // Inherited methods are also the inner adapter's own descriptions. OnInstanceChange below is
    // different: its adapter is the variable's.
    EXPECT_EQ(Info().FindMethod("ClassName")->GetAdapter(), Info().GetInnerInfo());

    TzelEventInfo* change = Info().FindEvent("OnInstanceChange");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetAdapter(), &Info());
    EXPECT_EQ(change->GetVisibility(), pvPublished);
    ASSERT_EQ(change->GetArgCount(), 1);
    EXPECT_EQ(change->GetArgs(0)->GetName(), "Instance");
}

TEST_F(Variable, ChoosingStringListPresentsItsMembers) {
    Var->SetClassTypeName("TStringList");
    EXPECT_EQ(Var->GetClassTypeName(), "TStringList");
    EXPECT_EQ(Info().GetInnerInfo()->ClassType(), TStringListClassInfo::StaticClass());
    EXPECT_EQ(MembersOf(Info()), VariableMembersFor<TStringListClassInfo>());
    // Self belongs to the inner adapter, and choosing a class brings a new inner adapter, so Self
    // has to be made writable again after each such change.
    EXPECT_TRUE(Property("Self")->GetStyle().Contains(psWritable));
}

TEST_F(Variable, RefusedClassNamesLeaveTheVariableAsItWas) {
    Var->SetClassTypeName("TStringList");
    Hold(List);
    // Kept to show that a refusal does not rebuild anything: the same inner adapter must still be
    // there afterwards, and reading Count as 3 shows that it is still bound to the list.
    TzelClassInfo* inner = Info().GetInnerInfo();
    struct TCase {
        const char* Name;
        std::string Message;
    } cases[] = {
        {"TNoSuchClass", "Unknown class!"},
        {"", "Unknown class!"},
        {"TzelVariable", "A variable cannot present the class TzelVariable: choose the class of the object it holds"},
        {"tzelVARIABLE", "A variable cannot present the class tzelVARIABLE: choose the class of the object it holds"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MessageOf<Exception>([&] { Var->SetClassTypeName(c.Name); }), c.Message);
        EXPECT_EQ(Var->GetClassTypeName(), "TStringList");
        EXPECT_EQ(Info().GetInnerInfo(), inner);
        EXPECT_EQ(Read("Count").AsInteger(), 3);
    }
    // Building the adapter directly gives the same refusal, so the rule does not depend on going
    // through SetClassTypeName.
    EXPECT_EQ(MessageOf<Exception>([] { TzelVariableClassInfo("TzelVariable"); }),
              "A variable cannot present the class TzelVariable: choose the class of the object it holds");
}

// The class is looked up without regard to case, but the new name is compared with the current one
// exactly. "tstringLIST" therefore finds the same class and still gets a fresh inner adapter,
// while repeating "TStringList" changes nothing and keeps the binding.
TEST_F(Variable, SameNameKeepsTheInnerAdapterAnotherSpellingReplacesIt) {
    Var->SetClassTypeName("TStringList");
    Hold(List);
    TzelClassInfo* inner = Info().GetInnerInfo();
    Var->SetClassTypeName("TStringList");
    EXPECT_EQ(Info().GetInnerInfo(), inner);
    EXPECT_EQ(Read("Count").AsInteger(), 3);

    // Both adapters live at once while one replaces the other, so they differ in address.
    Var->SetClassTypeName("tstringLIST");
    EXPECT_EQ(Var->GetClassTypeName(), "tstringLIST");
    EXPECT_NE(Info().GetInnerInfo(), inner);
    EXPECT_EQ(MembersOf(Info()), VariableMembersFor<TStringListClassInfo>());
    // The new inner adapter is unbound: Self still names the list, but its members wait for Self.
    EXPECT_EQ(Held(), List);
    EXPECT_EQ(MessageOf<Exception>([&] { Read("Count"); }),
              "Variable1 (TzelVariable) holds no object of class tstringLIST (the class changed after Self was "
              "written; write Self again): cannot read property Count");
    // Self already reports this address, yet writing it again is not skipped: the write is what
    // binds the new inner adapter to the list.
    Hold(List);
    EXPECT_EQ(Read("Count").AsInteger(), 3);
}

TEST_F(Variable, WritingSelfBindsTheObjectAndAnnouncesIt) {
    Var->SetClassTypeName("TStringList");
    TEventLog changes("OnInstanceChange");
    Info().AddListener(changes.Get());

    Hold(List);
    ASSERT_EQ(changes.Calls.size(), 1u);
    EXPECT_EQ(changes.Calls[0].Sender, nullptr);
    EXPECT_EQ(changes.Calls[0].Event, Info().FindEvent("OnInstanceChange"));
    EXPECT_EQ(changes.Calls[0].First.AsAddress(), reinterpret_cast<std::uintptr_t>(List));
    EXPECT_EQ(Held(), List);
    EXPECT_EQ(Info().GetInnerInfo()->GetOwner(), List);

    // Read, write and invoke reach the list.
    EXPECT_EQ(Read("Count").AsInteger(), 3);
    Write("Sorted", Variant(true));
    // Sorting turns c, a, b into a, b, c, which shows that the write reached the list itself and
    // not a copy kept by the adapter.
    EXPECT_EQ(List->GetTextStr(), "a\nb\nc\n");
    TzelMethodInfo* add = Info().FindMethod("Add");
    add->GetArgs(0)->SetValue(Variant("d"));
    Info().InvokeMethod(add);
    // Add returns the index of the new string, not the count: d lands at index 3 behind a, b and
    // c, and the count becomes 4.
    EXPECT_EQ(add->GetResult().AsInteger(), 3);
    EXPECT_EQ(List->GetCount(), 4);

    // Writing 0 lets go of the list: members other than Self fail before touching anything.
    Hold(nullptr);
    ASSERT_EQ(changes.Calls.size(), 2u);
    EXPECT_EQ(changes.Calls[1].First.AsAddress(), 0u);
    EXPECT_EQ(Info().GetInnerInfo()->GetOwner(), nullptr);
    EXPECT_EQ(MessageOf<Exception>([&] { Read("Count"); }), NoObject + "read property Count");
    EXPECT_EQ(MessageOf<Exception>([&] { Write("Sorted", Variant(false)); }), NoObject + "write property Sorted");
    EXPECT_EQ(MessageOf<Exception>([&] { Info().InvokeMethod(add); }), NoObject + "invoke method Add");
    EXPECT_EQ(List->GetCount(), 4);
    Info().RemoveListener(changes.Get());
}

// Each value is refused with its own exception type. After each refusal the earlier object must
// still be held and bound, and no OnInstanceChange may have been raised.
TEST_F(Variable, SelfRefusesWhatIsNotALiveObjectOfTheClass) {
    Var->SetClassTypeName("TStringList");
    Hold(List);
    TEventLog changes("OnInstanceChange");
    Info().AddListener(changes.Get());
    auto* box = new TTestBox(Form);
    struct TCase {
        const char* What;
        Variant Value;
        const std::type_info& Raised;
    } cases[] = {
        {"a stored form's constant", Variant(Int64{123456}), typeid(EInvalidPointer)},
        {"an object of another class", Variant::FromAddress(box), typeid(EInvalidCast)},
        {"text", Variant("Form1"), typeid(EVariantTypeCastError)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            Write("Self", c.Value);
            ADD_FAILURE() << "nothing raised";
        } catch (const std::exception& E) {
            // E is caught by reference to a polymorphic base, so typeid gives the type actually
            // thrown. The match is exact: a base or derived exception would fail the test.
            EXPECT_EQ(typeid(E), c.Raised) << E.what();
        }
        EXPECT_EQ(Held(), List);
        EXPECT_EQ(Info().GetInnerInfo()->GetOwner(), List);
        EXPECT_EQ(Read("Count").AsInteger(), 3);
    }
    EXPECT_TRUE(changes.Calls.empty());
    Info().RemoveListener(changes.Get());

    // The class is checked by the variable itself, also for a class whose adapter hooks no event.
    Var->SetClassTypeName("TList");
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { Hold(List); }),
              "TzelVariableClassInfo of class TList cannot hold a TStringList");
    // Changing the class had already unbound the inner adapter, and the refused write must not
    // bind it.
    EXPECT_EQ(Info().GetInnerInfo()->GetOwner(), nullptr);
}

TEST_F(Variable, TheRegistryHandsOutTheVariablesOwnAdapter) {
    EXPECT_EQ(TzelClassRegistry::FindClassInfo("TzelVariable"), TzelVariableClassInfo::StaticClass());
    EXPECT_EQ(TzelClassRegistry::FindClassInfoClass(Var), TzelVariableClassInfo::StaticClass());
    // The count of live adapters must not move, which shows that the registry returns the
    // variable's existing adapter and creates none, on the second request as on the first.
    const Integer live = TzelClassRegistry::LiveAdapterCount();
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(Var), &Info());
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(Var), &Info());
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), live);
}

TEST_F(Variable, TheHeldObjectsEventsReachTheVariablesListeners) {
    Var->SetClassTypeName("TStringList");
    TEventLog changed("OnChange");
    // Added once, before anything is held, and kept through the class change below. Listeners sit
    // on the variable's adapter, which stays while its inner adapters are replaced.
    Info().AddListener(changed.Get());
    Hold(List);
    List->Add("d");
    ASSERT_EQ(changed.Calls.size(), 1u);
    EXPECT_EQ(changed.Calls[0].Sender, nullptr);  // the variable adapter's Owner
    EXPECT_EQ(changed.Calls[0].Event, Info().FindEvent("OnChange"));
    EXPECT_EQ(changed.Calls[0].First.AsAddress(), reinterpret_cast<std::uintptr_t>(List));

    // Unbound by a class change, the list is heard no more; bound again, it is.
    Var->SetClassTypeName("TSTRINGLIST");
    List->Add("e");
    EXPECT_EQ(changed.Calls.size(), 1u);
    Hold(List);
    List->Add("f");
    EXPECT_EQ(changed.Calls.size(), 2u);
    Info().RemoveListener(changed.Get());
}

// The list's own OnChange handler, counting its calls.
struct TChangeCounter {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
};

TEST_F(Variable, LettingGoOfTheObjectGivesItsHandlersBack) {
    TChangeCounter counter;
    const TNotifyEvent own = TNotifyEvent::Bind<&TChangeCounter::Changed>(&counter);
    List->SetOnChange(own);
    // The case that frees the variable has to stay last, because every round begins by calling
    // Var, which FreeAndNil has then set to null.
    struct TCase {
        const char* What;
        std::function<void()> LetGo;
    } cases[] = {
        {"Self written 0", [&] { Hold(nullptr); }},
        {"class changed", [&] { Var->SetClassTypeName("TStrings"); }},
        {"variable freed", [&] { FreeAndNil(Var); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Brings the class back after the case that changed it to TStrings. After the case that
        // wrote 0 the name is still the same, so this call does nothing.
        Var->SetClassTypeName("TStringList");
        Hold(List);
        // The different handler proves that holding the list put an interceptor in place. Without
        // this check the later comparison with own would also pass if nothing had ever been
        // hooked.
        EXPECT_NE(List->GetOnChange().AsMethod(), own.AsMethod());
        const int before = counter.Calls;
        List->Add("x");  // through the interceptor, which calls the list's own handler
        EXPECT_EQ(counter.Calls, before + 1);
        c.LetGo();
        EXPECT_EQ(List->GetOnChange().AsMethod(), own.AsMethod());
        List->Add("y");
        EXPECT_EQ(counter.Calls, before + 2);
    }
}

TEST_F(Variable, APropertyConnectionReadsAndFollowsTheHeldObject) {
    Var->SetClassTypeName("TStringList");
    auto* box = new TTestBox(Form);
    box->SetName("Box1");
    auto* link = new TzelP2PConnection(Form);
    link->SetName("P2P1");
    link->SetSource(Var);
    link->SetSourceProperty("Count");
    link->SetSourceEvent("OnChange");
    link->SetTarget(box);
    link->SetTargetProperty("Value");

    // Nothing held yet: the copy fails cleanly.
    EXPECT_EQ(MessageOf<Exception>([&] { link->Connect(); }),
              "Exception \"" + NoObject + "read property Count\" occured in connection P2P1");

    Hold(List);
    ASSERT_TRUE(link->Connect());
    EXPECT_EQ(box->GetValue(), 3);
    List->Add("d");
    EXPECT_EQ(box->GetValue(), 4);

    // Another list held: the first one's changes no longer arrive, the second one's do.
    auto* other = new TStringList();
    Hold(other);
    List->Add("e");
    // The first list now has 5 strings and the new one none, so the old 4 shows that neither the
    // write to Self nor the change of the first list caused a copy. The link copies on OnChange of
    // the object held now.
    EXPECT_EQ(box->GetValue(), 4);
    other->Add("x");
    EXPECT_EQ(box->GetValue(), 1);
    // The link is undone and the list let go before the list is freed. The list has no owner, so
    // the test has to free it itself.
    link->Unconnect();
    Hold(nullptr);
    other->Free();
}

// Each way an object can end while it is held.
struct TEndCase {
    const char* What;
    const char* ClassName;
    const char* Member;
    // Only the box cases use Owner. A string list has no owner, so its End is the one thing that
    // frees it.
    std::function<TObject*(TComponent* Owner)> Make;
    std::function<void(TObject*)> End;
};

const TEndCase EndCases[] = {
    {"string list freed", "TStringList", "Count", [](TComponent*) -> TObject* { return new TStringList(); },
     [](TObject* o) { o->Free(); }},
    {"component freed", "TTestBox", "Value", [](TComponent* f) -> TObject* { return new TTestBox(f); },
     [](TObject* o) { o->Free(); }},
    {"component deleted", "TTestBox", "Value", [](TComponent* f) -> TObject* { return new TTestBox(f); },
     [](TObject* o) { delete o; }},
};

TEST_F(Variable, AHeldObjectThatEndsIsForgotten) {
    for (const TEndCase& c : EndCases) {
        SCOPED_TRACE(c.What);
        // The last two cases use the same class name, so the third runs on the inner adapter that
        // has already lost two objects in the second.
        Var->SetClassTypeName(c.ClassName);
        TEventLog changed("OnChange");
        Info().AddListener(changed.Get());
        Hold(c.Make(Form));
        c.End(Held());
        EXPECT_EQ(Held(), nullptr);
        EXPECT_EQ(MessageOf<Exception>([&] { Read(c.Member); }), NoObject + "read property " + c.Member);

        // A new object of the class is held and heard as usual.
        TObject* again = c.Make(Form);
        Hold(again);
        // Count of a new list and Value of a new box are both 0, so one expectation serves every
        // case.
        EXPECT_EQ(Read(c.Member).AsInteger(), 0);
        EXPECT_EQ(Info().GetInnerInfo()->GetOwner(), again);
        // Just one of the two casts succeeds. A box needs an explicit Fire because its SetValue
        // raises no event, while a list raises OnChange from Add.
        if (auto* box = dynamic_cast<TTestBox*>(again)) box->Fire();
        if (auto* list = dynamic_cast<TStringList*>(again)) list->Add("x");
        // The log has listened since before the first object was held, so a count of 1 also shows
        // that the end of that object was not reported as a change.
        EXPECT_EQ(changed.Calls.size(), 1u);
        Info().RemoveListener(changed.Get());
        c.End(again);
        EXPECT_EQ(Held(), nullptr);
    }
}

// The author's own handler ends the box from inside its event: the variable forgets it, and the
// event, whose object is gone, is not passed on.
struct TBoxEnder {
    bool Delete = false;
    void Handle(TObject* Sender) {
        if (Delete)
            delete Sender;
        else
            Sender->Free();
    }
};

TEST_F(Variable, AHeldComponentEndedInsideItsOwnEvent) {
    Var->SetClassTypeName("TTestBox");
    for (bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt ? "deleted" : "freed");
        TBoxEnder ender{deleteIt};
        auto* box = new TTestBox(Form);
        // Set before Hold, so the handler is already in place when the variable hooks the event,
        // and it becomes the one the interceptor calls.
        box->SetOnChange(TNotifyEvent::Bind<&TBoxEnder::Handle>(&ender));
        TEventLog changed("OnChange");
        Info().AddListener(changed.Get());
        Hold(box);
        box->Fire();
        EXPECT_EQ(Held(), nullptr);
        // An empty log also shows the order: the box's own handler runs before the listeners,
        // which would otherwise have heard the event before the box was gone.
        EXPECT_TRUE(changed.Calls.empty());
        EXPECT_EQ(MessageOf<Exception>([&] { Read("Value"); }), NoObject + "read property Value");
        Info().RemoveListener(changed.Get());
    }
}

TEST_F(Variable, AFormWithAVariableReadsBackWithItsClass) {
    Var->SetClassTypeName("TStringList");
    const String text = WriteComponentToText(Form);
    EXPECT_EQ(text, "object Form1: TVarTestForm\n  object Variable1: TzelVariable\n    ClassTypeName = 'TStringList'\n"
                    "  end\nend\n");

    // Read without an owner, so the test frees the result itself. The cast relies on the text
    // naming TVarTestForm as its root, a class that SetUp registered for reading.
    auto* read = static_cast<TVarTestForm*>(ReadComponentFromText(text, nullptr));
    auto* var = dynamic_cast<TzelVariable*>(read->FindComponent("Variable1"));
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->GetClassTypeName(), "TStringList");
    EXPECT_EQ(var->GetVariableInfo()->GetInnerInfo()->ClassType(), TStringListClassInfo::StaticClass());
    EXPECT_EQ(MembersOf(*var->GetVariableInfo()), VariableMembersFor<TStringListClassInfo>());
    EXPECT_EQ(WriteComponentToText(read), text);
    read->Free();

    // An unknown class in the text fails the read, which leaves nothing behind.
    String bad = text;
    // Both names have 11 characters, and the first match is the value of ClassTypeName, so the
    // text stays well formed and only the class is unknown.
    bad.replace(bad.find("TStringList"), 11, "TNoSuchList");
    // Taken after the first form was freed, so the comparison at the end covers the failed read
    // alone. The form and the variable created before the error must both be gone again.
    const std::size_t objects = LiveObjectCount();
    try {
        ReadComponentFromText(bad, nullptr);
        ADD_FAILURE() << "nothing raised";
    } catch (const Exception& E) {
        EXPECT_NE(E.Message().find("Unknown class!"), String::npos) << E.Message();
    }
    EXPECT_EQ(LiveObjectCount(), objects);
}

}  // namespace
