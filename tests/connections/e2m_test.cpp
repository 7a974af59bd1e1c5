// The event-to-method connection and its bindings: building the bindings from the method, the
// three binding sources filled before and written back after the call, the component and
// Target lifetimes, the messages, firings that cannot resolve a binding, and a form holding both
// event-driven connections stored as text and read back.
#include <functional>

#include "e2x_test_support.h"
#include "platform/classreg.h"
#include "platform/textform.h"

using namespace conn_test;

namespace {

// Checks the members of all three value sources, so anything carried over from an earlier binding
// shows up. The component property index of a fresh binding is an empty Variant, not an array
// without elements.
void ExpectFreshBinding(TzelParameterConnection* B, const char* Name) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(B->GetParameterName(), Name);
    EXPECT_EQ(B->GetDisplayName(), Name);
    EXPECT_EQ(B->GetOptions(), voConstant);
    EXPECT_EQ(B->GetConstant(), "");
    EXPECT_EQ(B->GetComponent(), nullptr);
    EXPECT_EQ(B->GetComponentProperty(), "");
    EXPECT_TRUE(B->GetComponentPropertyIndex().IsEmpty());
    EXPECT_EQ(B->GetEventParameter(), "");
}

// The one-element index array of an empty member name.
void ExpectEmptyIndexArray(const Variant& V) {
    // ASSERT leaves just this helper, and the calling test goes on. It keeps the bounds from being
    // read off a value that is not an array.
    ASSERT_TRUE(V.IsArray());
    EXPECT_EQ(V.ArrayLowBound(1), 0);
    EXPECT_EQ(V.ArrayHighBound(1), 0);
    EXPECT_TRUE(V.GetElement({0}).IsEmpty());
}

}  // namespace

TEST_F(E2XTest, BindingsAreRebuiltOnlyWhenTheMethodChanges) {
    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Store");
    TzelParameterConnections* bindings = c->GetTargetMethodParameters();
    EXPECT_EQ(bindings->GetOwner(), c);
    EXPECT_EQ(bindings->GetMethodName(), "Store");
    ASSERT_EQ(bindings->GetCount(), 2);
    ExpectFreshBinding(Binding(c, 0), "Index");
    ExpectFreshBinding(Binding(c, 1), "Value");
    EXPECT_EQ(Binding(c, 1)->GetNamePath(), "E2M1.TargetMethodParameters[1]");
    // Kept to compare object identity after the same method is assigned again; equal names and
    // values could not tell a kept binding from a rebuilt one.
    TzelParameterConnection* index = Binding(c, 0);
    BindConstant(index, "3");
    BindEvent(Binding(c, 1), "Answer");

    c->SetTargetMethod("Store");
    ASSERT_EQ(bindings->GetCount(), 2);
    EXPECT_EQ(Binding(c, 0), index);
    EXPECT_EQ(index->GetConstant(), "3");
    EXPECT_EQ(Binding(c, 1)->GetEventParameter(), "Answer");

    // BuiltFor differs from Method where the Target does not have the method: the connection keeps
    // the name as given, but the list ends up empty and built for no method.
    struct Case {
        const char* Method;
        std::vector<const char*> Arguments;
        const char* BuiltFor;
    } const cases[] = {
        {"Add", {"A", "B"}, "Add"},
        {"Reset", {}, "Reset"},
        {"Swap", {"A", "B"}, "Swap"},
        {"NoSuchMethod", {}, ""},
        {"", {}, ""},
        {"Twice", {"Text"}, "Twice"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Method);
        // Marks the first binding, so one that survived the change would fail the check for a
        // fresh one. Reset, NoSuchMethod and the empty name leave nothing to mark for the case
        // after them.
        if (bindings->GetCount() > 0) BindConstant(Binding(c, 0), "set before");
        c->SetTargetMethod(k.Method);
        EXPECT_EQ(c->GetTargetMethod(), k.Method);
        EXPECT_EQ(bindings->GetMethodName(), k.BuiltFor);
        ASSERT_EQ(bindings->GetCount(), static_cast<Integer>(k.Arguments.size()));
        for (std::size_t i = 0; i < k.Arguments.size(); ++i)
            ExpectFreshBinding(Binding(c, static_cast<Integer>(i)), k.Arguments[i]);
    }
    // A binding without a name shows the library's default.
    bindings->Add();
    // Twice, the last case, left one binding at index 0, so the added one is at 1. The default
    // shown is the class name.
    EXPECT_EQ(Binding(c, 1)->GetDisplayName(), "TzelParameterConnection");
}

// Each case starts from a complete connection and applies one change. The setters accept an event
// or method name that the Source or Target does not have; Connect finds that out and answers false
// instead of raising.
TEST_F(E2XTest, E2MConnectAnswersFalseForEachMissingPiece) {
    struct Case {
        const char* Missing;
        std::function<void(TzelE2MConnection*)> Break;
        bool Connects;
    };
    const Case cases[] = {
        {"nothing", [](TzelE2MConnection*) {}, true},
        {"Source", [](TzelE2MConnection* c) { c->SetSource(nullptr); }, false},
        {"Target", [](TzelE2MConnection* c) { c->SetTarget(nullptr); }, false},
        {"a known SourceEvent", [](TzelE2MConnection* c) { c->SetSourceEvent("OnClick"); }, false},
        {"a known TargetMethod", [](TzelE2MConnection* c) { c->SetTargetMethod("Clear"); }, false},
        // Bindings are not examined.
        {"nothing, with a binding that matches no argument",
         [](TzelE2MConnection* c) { Binding(c, 0)->SetParameterName("Nope"); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Missing);
        TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Twice");
        k.Break(c);
        EXPECT_EQ(c->Connect(), k.Connects);
        // Asked again to show that the answer is stable and that a second Connect adds no second
        // listener: the count is 1, not 2.
        EXPECT_EQ(c->Connect(), k.Connects);
        EXPECT_EQ(ListenerCount(Asker1), k.Connects ? 1 : 0);
        c->Free();
        EXPECT_EQ(ListenerCount(Asker1), 0);
    }
    TzelE2MConnection* designed = E2M("E2M2", Asker1, "OnQuery", Calc1, "Twice");
    // In design mode Connect still answers true for a complete connection but subscribes nothing.
    // The connections of the cases are freed by now, so the 0 below speaks for this one.
    Form->Design();
    EXPECT_TRUE(designed->Connect());
    EXPECT_EQ(ListenerCount(Asker1), 0);
}

// Twice doubles its var argument Text: where it comes from is where the doubled text goes back.
TEST_F(E2XTest, EachBindingSourceFillsTheArgumentAndTakesItBack) {
    // The sources start with different texts: Constant co, Edit2 ed, the event's Answer ev.
    // Received therefore tells which one was read, and the members after it tell which one was
    // written. A constant is read but not written back: the method turns co into coco, and
    // Constant is still co.
    struct Case {
        const char* Name;
        std::function<void(TzelParameterConnection*)> Bind;
        const char* Received;  // what the method doubled
        const char* Answer;    // what the event's caller sees
        const char* Edit;      // Edit2's text afterwards
        int EditWrites;        // a bound property is written back on every firing
        const char* Constant;  // the binding's Constant afterwards
    } const cases[] = {
        {"constant", [](TzelParameterConnection* b) { BindConstant(b, "co"); }, "coco", "ev", "ed", 0, "co"},
        {"component property", [&](TzelParameterConnection* b) { BindProperty(b, Edit2, "Text"); }, "eded", "ev",
         "eded", 1, ""},
        {"event parameter", [](TzelParameterConnection* b) { BindEvent(b, "Answer"); }, "evev", "evev", "ed", 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // The component property case leaves eded behind, so the text is put back before each
        // case.
        Edit2->SetText("ed");
        TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Twice");
        k.Bind(Binding(c, 0));
        ASSERT_TRUE(c->Connect());
        const int writes = Edit2->GetWrites();
        // The caller passes ev. In the event parameter case Twice makes it evev and the write-back
        // puts that into Answer; in the other two cases Ask returns ev as it went in.
        EXPECT_EQ(Asker1->Ask(5, "ev"), k.Answer);
        EXPECT_EQ(Calc1->GetNote(), k.Received);
        EXPECT_EQ(Edit2->GetText(), k.Edit);
        EXPECT_EQ(Edit2->GetWrites() - writes, k.EditWrites);
        EXPECT_EQ(Binding(c, 0)->GetConstant(), k.Constant);
        // A connection left alive would still listen at the next case's Ask and call Twice once
        // more.
        c->Free();
    }
}

// Two connections listen to one event, so a single Ask runs both: Store gets Index 2 from Edit1
// and Value seven from the event, Add gets 7 and 100.
TEST_F(E2XTest, ArgumentsAreFoundByNameAndResultsAreIgnored) {
    TzelE2MConnection* store = E2M("Store", Asker1, "OnQuery", Calc1, "Store");
    BindEvent(Binding(store, 1), "Answer");
    Edit1->SetText("2");
    BindProperty(Binding(store, 0), Edit1, "Text");
    // Done after both bindings are set up, because it swaps their positions: binding 0 is now
    // Value and binding 1 is Index. Each value still reaches the right argument, since arguments
    // are looked up by ParameterName and not by position.
    Binding(store, 1)->SetIndex(0);  // Value before Index
    TzelE2MConnection* add = E2M("Add", Asker1, "OnQuery", Calc1, "Add");
    BindEvent(Binding(add, 0), "Code");
    BindConstant(Binding(add, 1), "100");
    ASSERT_TRUE(store->Connect());
    ASSERT_TRUE(add->Connect());
    const int writes = Edit1->GetWrites();
    EXPECT_EQ(Asker1->Ask(7, "seven"), "seven");
    EXPECT_EQ(Calc1->GetItem(2), "seven");
    // Written back although the method did not change it.
    EXPECT_EQ(Edit1->GetWrites(), writes + 1);
    EXPECT_EQ(Edit1->GetText(), "2");
    EXPECT_EQ(Calc1->GetTotal(), 107);
    EXPECT_EQ(Calc1->GetCalls(), 2);
    // The result stays on the method's description in the class registry; it shows up neither in
    // the event's answer nor in Edit1.
    EXPECT_EQ(TzelClassRegistry::GetClassInfo(Calc1)->FindMethod("Add")->GetResult().AsInteger(), 107);
}

// Each binding loads its own indexes before the call; writing back uses what the description
// holds then, which for a description shared by two bindings are the indexes loaded last.
TEST_F(E2XTest, IndexedBindings) {
    Grid1->SetItems(0, "zero");
    Grid1->SetItems(1, "one");
    TzelE2MConnection* twice = E2M("Twice", Asker1, "OnNotify", Calc1, "Twice");
    BindProperty(Binding(twice, 0), Grid1, "Items");
    // The index has to come after the property: naming a property replaces the array, and an array
    // is refused while no property is named.
    Binding(twice, 0)->SetComponentPropertyIndex(Variant::ArrayOf({Variant(Integer(1))}));
    ASSERT_TRUE(twice->Connect());
    Asker1->Notify(0);
    EXPECT_EQ(Grid1->GetItems(1), "oneone");
    // Otherwise the next Notify would also run Twice on Items[1].
    twice->Free();

    // A loads index 0 and reads zero, B loads index 1 and reads oneone, and Swap exchanges them.
    // Both share the description of Items, which holds index 1 by then, so A's write-back does not
    // reach Items[0] and B's value is the last one written to Items[1].
    TzelE2MConnection* swap = E2M("Swap", Asker1, "OnNotify", Calc1, "Swap");
    BindProperty(Binding(swap, 0), Grid1, "Items");
    Binding(swap, 0)->SetComponentPropertyIndex(Variant::ArrayOf({Variant(Integer(0))}));
    BindProperty(Binding(swap, 1), Grid1, "Items");
    Binding(swap, 1)->SetComponentPropertyIndex(Variant::ArrayOf({Variant(Integer(1))}));
    ASSERT_TRUE(swap->Connect());
    Asker1->Notify(0);
    EXPECT_EQ(Grid1->GetItems(0), "zero");
    EXPECT_EQ(Grid1->GetItems(1), "zero");  // A's "oneone", then B's "zero", both into Items[1]
}

// Assigning the same event name empties the parameters here, while an event-to-property connection
// keeps its parameter in that case. Event parameters therefore have to be bound after SourceEvent
// is set.
TEST_F(E2XTest, ChangingSourceEventEmptiesEveryEventParameter) {
    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Store");
    for (const char* event : {"OnQuery", "OnNotify", "OnNothing"}) {
        SCOPED_TRACE(event);
        c->SetSourceEvent("OnQuery");
        BindEvent(Binding(c, 0), "Code");
        BindEvent(Binding(c, 1), "Sender");
        c->SetSourceEvent(event);  // not validated; also the same name empties them
        EXPECT_EQ(c->GetSourceEvent(), event);
        EXPECT_EQ(Binding(c, 0)->GetEventParameter(), "");
        EXPECT_EQ(Binding(c, 1)->GetEventParameter(), "");
        // The choice of source survives. The binding now asks for an event parameter without
        // naming one, so a firing would raise until it is bound again.
        EXPECT_EQ(Binding(c, 0)->GetOptions(), voEventProperty);
    }
}

TEST_F(E2XTest, DestroyingABindingsComponentClearsOnlyThatBinding) {
    Edit1->SetText("a");
    Edit2->SetText("b");
    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Swap");
    BindProperty(Binding(c, 0), Edit1, "Text");
    BindProperty(Binding(c, 1), Edit2, "Text");
    ASSERT_TRUE(c->Connect());
    // Both arguments come from the edits, so the event's own values do not matter. Swap receives a
    // and b, and the write-back leaves b in Edit1 and a in Edit2.
    Asker1->Ask(0, "");
    EXPECT_EQ(Edit1->GetText(), "b");
    EXPECT_EQ(Edit2->GetText(), "a");

    FreeAndNil(Edit2);
    EXPECT_EQ(Binding(c, 1)->GetComponent(), nullptr);
    EXPECT_EQ(Binding(c, 1)->GetComponentProperty(), "");
    ExpectEmptyIndexArray(Binding(c, 1)->GetComponentPropertyIndex());
    // Options is left alone, so the binding does not fall back to its constant; this is why the
    // firing below raises instead of passing an empty text.
    EXPECT_EQ(Binding(c, 1)->GetOptions(), voComponentProperty);
    EXPECT_EQ(Binding(c, 0)->GetComponent(), Edit1);
    EXPECT_EQ(Binding(c, 0)->GetComponentProperty(), "Text");
    // An event-to-property connection unsubscribes when its value component is destroyed. This one
    // keeps listening and reports the gap at the next firing.
    EXPECT_EQ(ListenerCount(Asker1), 1);  // still subscribed
    const int calls = Calc1->GetCalls();
    EXPECT_EQ(MessageOf<Exception>([&] { Asker1->Ask(0, ""); }),
              "Cannot fire connection E2M1, binding B: the Component is not set");
    EXPECT_EQ(Calc1->GetCalls(), calls);
    EXPECT_EQ(Edit1->GetText(), "b");
}

TEST_F(E2XTest, ReplacingABindingsComponentUnconnects) {
    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Twice");
    BindProperty(Binding(c, 0), Grid1, "Items");
    ASSERT_TRUE(c->Connect());
    // Replacing one component by another drops the subscription at once and empties the property
    // name, so a new property and another Connect are needed before the connection fires again.
    Binding(c, 0)->SetComponent(Edit1);
    EXPECT_EQ(ListenerCount(Asker1), 0);
    EXPECT_EQ(Binding(c, 0)->GetComponent(), Edit1);
    EXPECT_EQ(Binding(c, 0)->GetComponentProperty(), "");
    // Emptied directly: the array still fits Items.
    EXPECT_EQ(Binding(c, 0)->GetComponentPropertyIndex().ArrayHighBound(1), 0);
    Binding(c, 0)->SetComponentProperty("Text");
    // Naming a property sizes the array for it. Text takes no index, so the array has no elements
    // and its high bound is -1; for Items, with one index, it was 0.
    EXPECT_EQ(Binding(c, 0)->GetComponentPropertyIndex().ArrayHighBound(1), -1);
    // The connection, not the binding, hears of the new component's destruction.
    FreeAndNil(Edit1);
    // No Connect has followed the replacement, so the clearing does not depend on being
    // subscribed.
    EXPECT_EQ(Binding(c, 0)->GetComponent(), nullptr);
    EXPECT_EQ(Binding(c, 0)->GetComponentProperty(), "");
}

// Both ways of losing the Target end alike: the method name, its bindings and the listener go,
// even though a binding was already set up, while the Source side keeps its event.
TEST_F(E2XTest, LosingTheTargetRemovesTheBindingsBuiltForIt) {
    struct Case {
        const char* How;
        std::function<void(TzelE2MConnection*)> Lose;
    } const cases[] = {
        {"destroyed", [&](TzelE2MConnection*) { FreeAndNil(Calc1); }},
        {"cleared", [](TzelE2MConnection* c) { c->SetTarget(nullptr); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.How);
        // The first case destroys Calc1 and nulls the pointer, so the next case needs a new one of
        // the same name.
        if (!Calc1) Calc1 = Make<TTestCalc>("Calc1");
        TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Store");
        BindConstant(Binding(c, 0), "1");
        ASSERT_TRUE(c->Connect());
        k.Lose(c);
        EXPECT_EQ(c->GetTargetMethod(), "");
        EXPECT_EQ(c->GetTargetMethodParameters()->GetCount(), 0);
        EXPECT_EQ(c->GetSourceEvent(), "OnQuery");
        EXPECT_EQ(ListenerCount(Asker1), 0);
        c->Free();
    }
    // Losing the Source empties the event parameters.
    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Store");
    BindEvent(Binding(c, 1), "Answer");
    FreeAndNil(Asker1);
    EXPECT_EQ(c->GetSourceEvent(), "");
    EXPECT_EQ(Binding(c, 1)->GetEventParameter(), "");
    // The bindings come from the Target's method, so losing the Source removes none of them and
    // takes just their event parameters.
    EXPECT_EQ(c->GetTargetMethodParameters()->GetCount(), 2);
}

// The setters check from the outside in: first the component, then the event or property, then the
// value itself. The test fills in one level at a time, so each step gets as far as the next
// message.
TEST_F(E2XTest, BindingMessages) {
    TzelE2MConnection* c = E2M("E2M1", nullptr, "", Calc1, "Twice");
    TzelParameterConnection* b = Binding(c, 0);
    const std::string event = "Invalid EventParameter value. ";
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetEventParameter("Code"); }), event + "Unknown source component");
    c->SetSource(Asker1);
    c->SetSourceEvent("OnNothing");
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetEventParameter("Code"); }), event + "Unknown SourceEvent");
    c->SetSourceEvent("OnQuery");
    b->SetEventParameter("Code");
    // Names are compared with case: code is refused although Code was just accepted. A refused
    // assignment leaves the old value in place.
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetEventParameter("code"); }),
              event + "Unknown event parameter name");
    EXPECT_EQ(b->GetEventParameter(), "Code");

    const std::string name = "Invalid ComponentProperty value. ";
    const std::string index = "Invalid ComponentPropertyIndex value. ";
    const Variant one = Variant::ArrayOf({Variant(Integer(1))});
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetComponentProperty("Items"); }),
              name + "Unknown Component component");
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetComponentPropertyIndex(one); }),
              index + "Unknown Component component");
    b->SetComponent(Grid1);
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetComponentPropertyIndex(one); }),
              index + "Unknown ComponentProperty");
    b->SetComponentProperty("Items");
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetComponentProperty("Nope"); }),
              name + "Unknown source property");
    EXPECT_EQ(b->GetComponentProperty(), "Items");
    // With component and property known, the value is checked in this order: whether it is an
    // array, whether it has one dimension, and whether its size fits the property. Bounds 0 to 1,
    // for example, are two elements, while Items takes one index.
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetComponentPropertyIndex(Variant("1")); }),
              index + "Value is not array");
    const Variant square = Variant::CreateArray({{0, 0}, {0, 0}});
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetComponentPropertyIndex(square); }),
              index + "Invalid dimension count");
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { b->SetComponentPropertyIndex(Variant::CreateArray({{0, 1}})); }),
              index + "Invalid dimension size");
    b->SetComponentPropertyIndex(Variant::CreateArray({{-3, 0}}));  // the low bound is not looked at
    EXPECT_EQ(b->GetComponentPropertyIndex().ArrayLowBound(1), -3);

    // Loading, or outside a connection, names and arrays are taken as they are.
    SetLoading(c, true);
    // The checks are off while the connection loads, so even a plain text passes as the index
    // array. Ending the load does not run them afterwards, and the values stay as they were read.
    b->SetComponentProperty("Stored");
    b->SetEventParameter("Stored");
    b->SetComponentPropertyIndex(Variant("raw"));
    SetLoading(c, false);
    EXPECT_EQ(b->GetComponentProperty(), "Stored");
    EXPECT_EQ(b->GetEventParameter(), "Stored");
    EXPECT_EQ(b->GetComponentPropertyIndex().AsString(), "raw");
    // A plain collection gives the item no connection. There is then no event or method to look
    // names up in, so the names are kept as given, an integer passes where an array is expected,
    // and both info getters answer null.
    TCollection loose(TzelParameterConnection::StaticClass());
    auto* alone = static_cast<TzelParameterConnection*>(loose.Add());
    EXPECT_EQ(alone->GetConnection(), nullptr);
    alone->SetComponent(Grid1);
    alone->SetComponentProperty("Anything");
    alone->SetComponentPropertyIndex(Variant(Integer(5)));
    alone->SetEventParameter("Anything");
    EXPECT_EQ(alone->GetComponentProperty(), "Anything");
    EXPECT_EQ(alone->GetParameterInfo(), nullptr);
    EXPECT_EQ(alone->GetEventParameterInfo(), nullptr);
}

// Only the registry's own classes are registered, so that a component can lack an adapter class.
TEST(E2XSides, RefuseAComponentWithoutAdapterClass) {
    class TPlain : public TComponent {
    public:
        using TComponent::TComponent;
    };
    // The test has no fixture and sets up the registry itself: the package is unloaded first, then
    // the registry's own classes and the test classes are registered. TPlain is not among them.
    UnloadZELPackage();
    zelcommon_Initialization();
    RegisterE2XTestClasses();
    {
        // The inner block makes owner destroy the components created here before
        // zelcommon_Finalization runs.
        TComponent owner(nullptr);
        auto* calc = new TTestCalc(&owner);
        auto* plain = new TPlain(&owner);
        auto* e2p = new TzelE2PConnection(&owner);
        e2p->SetValueComponent(calc);
        EXPECT_EQ(MessageOf<Exception>([&] { e2p->SetValueComponent(plain); }), "This is a not Halvane component!");
        EXPECT_EQ(e2p->GetValueComponent(), calc);
        auto* e2m = new TzelE2MConnection(&owner);
        TzelParameterConnection* b = e2m->GetTargetMethodParameters()->Add();
        b->SetComponent(calc);
        EXPECT_EQ(MessageOf<Exception>([&] { b->SetComponent(plain); }), "This is a not Halvane component!");
        EXPECT_EQ(b->GetComponent(), calc);
        // Null is no component that would need an adapter class, so it is accepted and clears the
        // binding.
        b->SetComponent(nullptr);
        EXPECT_EQ(b->GetComponent(), nullptr);
    }
    zelcommon_Finalization();
}

// Bindings, names and options changed by code after Connect: the firing reports the binding it
// cannot resolve before the method is called; errors of the adapters pass through unchanged.
TEST_F(E2XTest, AnE2MFiringThatCannotResolveABindingRaises) {
    struct Case {
        const char* What;
        std::function<void(TzelE2MConnection*)> Change;
        const char* Message;
    };
    // A message names the binding by ParameterName, or by its position in brackets when that is
    // empty, and names no binding when the method itself is missing. In the source event case the
    // binding's parameter has been emptied as well, but the event is looked up first, so the event
    // is what gets reported.
    const Case cases[] = {
        {"argument", [](TzelE2MConnection* c) { Binding(c, 1)->SetParameterName("Text"); },
         "Cannot fire connection E2M1, binding Text: the method 'Store' has no argument 'Text'"},
        {"unnamed argument", [](TzelE2MConnection* c) { Binding(c, 1)->SetParameterName(""); },
         "Cannot fire connection E2M1, binding [1]: the method 'Store' has no argument ''"},
        {"component", [](TzelE2MConnection* c) { Binding(c, 1)->SetOptions(voComponentProperty); },
         "Cannot fire connection E2M1, binding Value: the Component is not set"},
        {"component property",
         [&](TzelE2MConnection* c) {
             Binding(c, 1)->SetOptions(voComponentProperty);
             Binding(c, 1)->SetComponent(Edit1);
             // Connect does not look at the bindings, so it succeeds with the property name still
             // empty. It makes sure the connection listens after the component was set, as the
             // test asserts before firing.
             c->Connect();
         },
         "Cannot fire connection E2M1, binding Value: the Component Edit1 (TTestEdit) has no property ''"},
        {"event parameter", [](TzelE2MConnection* c) { Binding(c, 1)->SetEventParameter(""); },
         "Cannot fire connection E2M1, binding Value: the event 'OnQuery' has no parameter ''"},
        {"source event", [](TzelE2MConnection* c) { c->SetSourceEvent("OnNothing"); },
         "Cannot fire connection E2M1, binding Value: the Source Asker1 (TTestAsker) has no event 'OnNothing'"},
        {"target method", [](TzelE2MConnection* c) { c->SetTargetMethod("Clear"); },
         "Cannot fire connection E2M1: the Target Calc1 (TTestCalc) has no method 'Clear'"},
        {"options", [](TzelE2MConnection* c) { Binding(c, 0)->SetOptions(static_cast<TzelValueOptions>(3)); },
         "Internal error in TzelE2MConnection.OnSourceEvent"},
        {"an adapter's error",
         [&](TzelE2MConnection* c) {
             // The setter accepts the name Secret, but using the property raises in the adapter,
             // and that message arrives without the connection's own prefix.
             BindProperty(Binding(c, 1), Edit1, "Secret");
             c->Connect();
         },
         "Property Secret not found!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Store");
        BindConstant(Binding(c, 0), "1");
        BindEvent(Binding(c, 1), "Answer");
        ASSERT_TRUE(c->Connect());
        k.Change(c);
        // Without a listener Ask would raise nothing, and the check of the message would fail for
        // the wrong reason.
        ASSERT_EQ(ListenerCount(Asker1), 1);
        EXPECT_EQ(MessageOf<Exception>([&] { Asker1->Ask(0, "answer"); }), k.Message);
        EXPECT_EQ(Calc1->GetCalls(), 0);
        c->Free();
    }
}

// A binding renamed between firings is matched by its new name at the next firing.
TEST_F(E2XTest, ARenamedBindingIsMatchedAgain) {
    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Store");
    BindConstant(Binding(c, 0), "1");
    BindEvent(Binding(c, 1), "Answer");
    ASSERT_TRUE(c->Connect());
    // The firing before the rename matters: it is the one that could leave an outdated match
    // between binding and argument behind.
    Asker1->Ask(0, "answer");
    EXPECT_EQ(Calc1->GetCalls(), 1);
    Binding(c, 1)->SetParameterName("Text");
    EXPECT_EQ(MessageOf<Exception>([&] { Asker1->Ask(0, "answer"); }),
              "Cannot fire connection E2M1, binding Text: the method 'Store' has no argument 'Text'");
    Binding(c, 1)->SetParameterName("Value");
    Asker1->Ask(0, "answer");
    EXPECT_EQ(Calc1->GetCalls(), 2);
}

// A firing remembers the Target's method; a method renamed, or the Target's adapter rebuilt, after
// a firing is found again by the next one.
TEST_F(E2XTest, TheTargetMethodIsFoundAgainAfterAFiring) {
    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Store");
    BindConstant(Binding(c, 0), "1");
    BindEvent(Binding(c, 1), "Answer");
    ASSERT_TRUE(c->Connect());
    Asker1->Ask(0, "answer");
    EXPECT_EQ(Calc1->GetCalls(), 1);
    // The method name stays valid but its description is a new object, so the next firing must not
    // use a pointer kept from the one before.
    TzelClassRegistry::GetClassInfo(Calc1)->InitMetaData();  // frees the method description found
    Asker1->Ask(0, "answer");
    EXPECT_EQ(Calc1->GetCalls(), 2);
    c->SetTargetMethod("Clear");
    EXPECT_EQ(MessageOf<Exception>([&] { Asker1->Ask(0, "answer"); }),
              "Cannot fire connection E2M1: the Target Calc1 (TTestCalc) has no method 'Clear'");
    EXPECT_EQ(Calc1->GetCalls(), 2);
}

// The method itself changes the connection: an options value it cannot handle is found in the
// write-back, and a connection it destroys ends the firing without touching its bindings.
TEST_F(E2XTest, TheCalledMethodChangesTheConnection) {
    // TNotifyEvent binds an object and a member function. The member forwards to Run, so each step
    // can change what happens during the call without binding again.
    struct Hook {
        std::function<void()> Run;
        void Called(TObject*) { Run(); }
    } hook;
    Calc1->FOnCalled = TNotifyEvent::Bind<&Hook::Called>(&hook);

    TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Twice");
    BindEvent(Binding(c, 0), "Answer");
    ASSERT_TRUE(c->Connect());
    // The argument has been read by now, while Options was still valid, so the method runs and the
    // unknown value is met when the argument is to be written back.
    hook.Run = [&] { Binding(c, 0)->SetOptions(static_cast<TzelValueOptions>(9)); };
    EXPECT_EQ(MessageOf<Exception>([&] { Asker1->Ask(0, "x"); }), "Internal error in TzelE2MConnection.OnSourceEvent");

    // Gives the binding a valid source again. The error did not end the subscription, so no new
    // Connect is needed.
    BindEvent(Binding(c, 0), "Answer");
    // The lambda captures c by reference, so FreeAndNil clears the test's own pointer while the
    // firing is still running.
    hook.Run = [&] { FreeAndNil(c); };
    EXPECT_EQ(Asker1->Ask(0, "x"), "x");  // nothing written back
    EXPECT_EQ(c, nullptr);
    // Twice did its work on the argument, hence xx in the note, while Ask returned x because the
    // connection was gone before the write-back.
    EXPECT_EQ(Calc1->GetNote(), "xx");
    EXPECT_EQ(ListenerCount(Asker1), 0);
    EXPECT_EQ(List->GetConnectionCount(), 0);
}

// What the method changes is seen by the write-back: the binding's component, its property and
// its name, the component's descriptions rebuilt (a freed description is never written through),
// and the Target replaced, which removes the bindings (none is touched afterwards).
TEST_F(E2XTest, TheWriteBackFindsWhatTheMethodChanged) {
    struct Hook {
        std::function<void()> Run;
        void Called(TObject*) { Run(); }
    } hook;
    Calc1->FOnCalled = TNotifyEvent::Bind<&Hook::Called>(&hook);
    TTestCalc* calc2 = Make<TTestCalc>("Calc2");
    // Each change happens inside the call, after ed was read from Edit2. The first two leave the
    // binding usable, so eded is written. A newly set component starts with an empty property
    // name, which its message reports. Replacing the Target raises nothing, because no binding is
    // left to write back.
    struct Case {
        const char* What;
        std::function<void(TzelE2MConnection*)> Change;
        const char* Message;  // empty: written back
        const char* Edit;     // Edit2's text afterwards
    } const cases[] = {
        {"nothing", [](TzelE2MConnection*) {}, "", "eded"},
        {"descriptions rebuilt", [&](TzelE2MConnection*) { TzelClassRegistry::GetClassInfo(Edit2)->InitMetaData(); },
         "", "eded"},
        {"component property", [](TzelE2MConnection* c) { Binding(c, 0)->SetComponentProperty("Secret"); },
         "Property Secret not found!", "ed"},
        {"component", [&](TzelE2MConnection* c) { Binding(c, 0)->SetComponent(Edit1); },
         "Cannot fire connection E2M1, binding Text: the Component Edit1 (TTestEdit) has no property ''", "ed"},
        {"parameter name", [](TzelE2MConnection* c) { Binding(c, 0)->SetParameterName("Other"); },
         "Cannot fire connection E2M1, binding Other: the method 'Twice' has no argument 'Other'", "ed"},
        {"target replaced, its bindings gone", [&](TzelE2MConnection* c) { c->SetTarget(calc2); }, "", "ed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        Edit2->SetText("ed");
        TzelE2MConnection* c = E2M("E2M1", Asker1, "OnQuery", Calc1, "Twice");
        BindProperty(Binding(c, 0), Edit2, "Text");
        ASSERT_TRUE(c->Connect());
        // Run has to hold something before the first firing, since calling an empty std::function
        // throws.
        hook.Run = [] {};
        Asker1->Ask(0, "x");  // a firing before, whose findings the next one may reuse
        Edit2->SetText("ed");
        hook.Run = [&] { k.Change(c); };
        if (*k.Message)
            EXPECT_EQ(MessageOf<Exception>([&] { Asker1->Ask(0, "x"); }), k.Message);
        else
            Asker1->Ask(0, "x");
        EXPECT_EQ(Edit2->GetText(), k.Edit);
        // The lambda set above refers to this turn's k and c, so it is replaced before they go out
        // of scope.
        hook.Run = [] {};
        c->Free();
    }
}

// ---------------------------------------------------------------------------------------------
// Stored with the form

namespace {

// Adds a form read back from text to the fixture. That form is read without an owner, so TearDown
// frees it. One pointer is kept, so a test may call Read once; a second call would lose the first
// form.
class E2XStreaming : public E2XTest {
protected:
    void SetUp() override {
        E2XTest::SetUp();
        // The reader creates components from the class names in the text, so the classes must be
        // registered before Read.
        RegisterClasses({TTestForm::StaticClass(), TTestEdit::StaticClass(), TTestLabel::StaticClass(),
                         TTestGrid::StaticClass(), TTestCalc::StaticClass(), TTestAsker::StaticClass()});
        FreeAndNil(Edit2);
        FreeAndNil(Label1);
    }
    void TearDown() override {
        if (FLoaded) FLoaded->Free();
        E2XTest::TearDown();
    }
    TTestForm* Read(const String& Text) {
        FLoaded = static_cast<TTestForm*>(ReadComponentFromText(Text, nullptr));
        return FLoaded;
    }
    // A missing name fails the test, but the null is still returned. The cast does not check the
    // class, so T has to match the class written in the text.
    template <class T>
    T* Loaded(const char* Name) {
        auto* c = FLoaded->FindComponent(Name);
        EXPECT_NE(c, nullptr) << Name;
        return static_cast<T*>(c);
    }

private:
    TTestForm* FLoaded = nullptr;
};

// Searched for as one string, so order and indentation count. Indexes are written as text: the
// integer 2 becomes '2'. E2PConnection1 writes an empty list for Total, which takes no index,
// while E2PConnection2 names no property and writes no list. Each binding shows just the source
// that was set for it.
const char* const StoredList =
    "  object ConnectionList1: TzelConnectionList\n"
    "    object E2PConnection1: TzelE2PConnection\n"
    "      Source = Edit1\n"
    "      Target = Calc1\n"
    "      SourceEvent = 'OnChange'\n"
    "      TargetProperty = 'Total'\n"
    "      ValueComponent = Grid1\n"
    "      ValueComponentProperty = 'Items'\n"
    "      ValueOptions = voComponentProperty\n"
    "      TargetPropertyIndexes = ()\n"
    "      ValueComponentPropertyIndexes = (\n"
    "        '2')\n"
    "    end\n"
    "    object E2PConnection2: TzelE2PConnection\n"
    "      ValueOptions = voConstant\n"
    "    end\n"
    "    object E2MConnection1: TzelE2MConnection\n"
    "      Source = Asker1\n"
    "      Target = Calc1\n"
    "      SourceEvent = 'OnQuery'\n"
    "      TargetMethod = 'Store'\n"
    "      TargetMethodParameters = <\n"
    "        item\n"
    "          ParameterName = 'Index'\n"
    "          Constant = '2'\n"
    "          Options = voConstant\n"
    "        end\n"
    "        item\n"
    "          ParameterName = 'Value'\n"
    "          EventParameter = 'Answer'\n"
    "          Options = voEventProperty\n"
    "        end>\n"
    "    end\n"
    "    object E2MConnection2: TzelE2MConnection\n"
    "      Source = Asker1\n"
    "      Target = Calc1\n"
    "      SourceEvent = 'OnNotify'\n"
    "      TargetMethod = 'Twice'\n"
    "      TargetMethodParameters = <\n"
    "        item\n"
    "          ParameterName = 'Text'\n"
    "          Component = Grid1\n"
    "          ComponentProperty = 'Items'\n"
    "          Options = voComponentProperty\n"
    "          ComponentPropertyIndexes = (\n"
    "            '1')\n"
    "        end>\n"
    "    end\n"
    "  end\n";

}  // namespace

TEST_F(E2XStreaming, BothKindsAreStoredReadBackAndFireAfterLoading) {
    // The connections are created in the order in which StoredList shows them.
    TzelE2PConnection* e2p = E2P("E2PConnection1", Edit1, "OnChange", Calc1, "Total");
    e2p->SetValueOptions(voComponentProperty);
    e2p->SetValueComponent(Grid1);
    e2p->SetValueComponentProperty("Items");
    e2p->SetValueComponentPropertyIndex(Variant::ArrayOf({Variant(Integer(2))}));
    Make<TzelE2PConnection>("E2PConnection2")->SetConnectionList(List);  // writes no index list
    TzelE2MConnection* store = E2M("E2MConnection1", Asker1, "OnQuery", Calc1, "Store");
    BindConstant(Binding(store, 0), "2");
    BindEvent(Binding(store, 1), "Answer");
    TzelE2MConnection* twice = E2M("E2MConnection2", Asker1, "OnNotify", Calc1, "Twice");
    BindProperty(Binding(twice, 0), Grid1, "Items");
    Binding(twice, 0)->SetComponentPropertyIndex(Variant::ArrayOf({Variant(Integer(1))}));

    const String text = WriteComponentToText(Form);
    EXPECT_NE(text.find(StoredList), std::string::npos) << text;
    TTestForm* loaded = Read(text);
    // Writing the loaded form again gives the same text, so reading kept everything that is
    // stored. This has to come before the firings below change the loaded components.
    EXPECT_EQ(WriteComponentToText(loaded), text);

    auto* edit = Loaded<TTestEdit>("Edit1");
    auto* grid = Loaded<TTestGrid>("Grid1");
    auto* calc = Loaded<TTestCalc>("Calc1");
    auto* asker = Loaded<TTestAsker>("Asker1");
    auto* loadedStore = Loaded<TzelE2MConnection>("E2MConnection1");
    auto* loadedTwice = Loaded<TzelE2MConnection>("E2MConnection2");
    // The stored bindings, not rebuilt ones: the Target was not resolved when TargetMethod was read.
    TzelParameterConnections* bindings = loadedStore->GetTargetMethodParameters();
    // The loaded bindings are tied to no method. Further down, this decides both the rebuild and
    // what survives the loss of the Target.
    EXPECT_EQ(bindings->GetMethodName(), "");
    ASSERT_EQ(bindings->GetCount(), 2);
    EXPECT_EQ(Binding(loadedStore, 0)->GetConstant(), "2");
    EXPECT_EQ(Binding(loadedStore, 1)->GetEventParameter(), "Answer");
    EXPECT_EQ(Binding(loadedTwice, 0)->GetComponent(), grid);
    // The index was set as an integer and comes back as the text it was stored as; the Notify
    // below shows that it still selects Items[1].
    EXPECT_EQ(Binding(loadedTwice, 0)->GetComponentPropertyIndex().GetElement({0}).VType(), varString);

    // Connected on load.
    grid->SetItems(2, "42");
    edit->SetText("go");
    EXPECT_EQ(calc->GetTotal(), 42);
    EXPECT_EQ(asker->Ask(0, "stored"), "stored");
    EXPECT_EQ(calc->GetItem(2), "stored");
    grid->SetItems(1, "ab");
    asker->Notify(0);
    EXPECT_EQ(grid->GetItems(1), "abab");

    // Assigning the stored method again rebuilds the bindings, which are then built for it.
    loadedTwice->SetTargetMethod("Twice");
    // TargetMethod was already Twice, yet assigning it rebuilt the list. What counts is the method
    // the list was built for, and after loading there was none.
    ExpectFreshBinding(Binding(loadedTwice, 0), "Text");
    // Losing the Target removes those, while the loaded ones, built for no method, stay.
    calc->Free();
    EXPECT_EQ(loadedTwice->GetTargetMethodParameters()->GetCount(), 0);
    // The connection still loses its method name, while its list of loaded bindings is kept.
    EXPECT_EQ(loadedStore->GetTargetMethod(), "");
    ASSERT_EQ(bindings->GetCount(), 2);
    EXPECT_EQ(Binding(loadedStore, 0)->GetConstant(), "2");
    EXPECT_EQ(Binding(loadedStore, 1)->GetEventParameter(), "Answer");
}
