// The package's property editors on a small designed form: which editor each member-name property
// gets, the drop-down lists filled from the adapters, the index display, the messages, and a form
// designed through the inspector, saved, loaded and run.
#include "design_test_support.h"

#include <algorithm>
#include <vector>

#include "connections/zele2m.h"
#include "connections/zele2p.h"
#include "connections/zelp2p.h"
#include "design/zelreg.h"
#include "platform/formload.h"
#include "platform/textform.h"
#include "variables/zelvar.h"

using namespace design_test;

namespace {

using TNames = std::vector<String>;

// Probe1 and Probe2, a variable presenting TProbe, and a P2P, an E2P and an E2M connection from
// Probe1 to Probe2 in a list; the package's editors are registered.
class ZelRegTest : public DesignTest {
protected:
    // The base fixture runs first because Make needs its designer, and its adapter must be
    // registered before the variable can name TProbe. The connection list comes before the
    // connections, which are put into it as they are made. With the variable as its value
    // component, the E2P connection takes its value members from TProbe's adapter.
    void SetUp() override {
        DesignTest::SetUp();
        Register();
        Probe1 = Make<TProbe>("Probe1");
        Probe2 = Make<TProbe>("Probe2");
        Variable = Make<TzelVariable>("Variable1");
        Variable->SetClassTypeName("TProbe");
        List = Make<TzelConnectionList>("ConnectionList1");
        P2P = Connection<TzelP2PConnection>("P2PConnection1");
        E2P = Connection<TzelE2PConnection>("E2PConnection1");
        E2P->SetValueComponent(Variable);
        E2M = Connection<TzelE2MConnection>("E2MConnection1");
        Inspector = new TObjectInspector(Designer);
    }
    // The inspector works on the designer, so it is freed while the designer still exists. The
    // components belong to the form and are not freed here.
    void TearDown() override {
        FreeAndNil(Inspector);
        DesignTest::TearDown();
    }

    template <class T>
    T* Connection(const char* Name) {
        // Source and target are both probes, so any difference between a source list and a target
        // list comes from the access of the members, not from the class.
        T* c = Make<T>(Name);
        c->SetConnectionList(List);
        c->SetSource(Probe1);
        c->SetTarget(Probe2);
        return c;
    }
    // Types Text into the selected object's property; the message when it is refused.
    String Set(const char* Property, const String& Text) {
        // The success flag can be dropped because an empty message means the text was taken. The
        // text goes to whatever is selected, so select the object first.
        String error;
        Inspector->SetValue(Property, Text, error);
        return error;
    }
    // Leaves Object selected, which also changes what a later Set writes to. It takes a
    // TPersistent because a parameter binding can be selected as well.
    TNames Values(TPersistent* Object, const char* Property) {
        Designer->SelectComponent(Object);
        return Inspector->GetValueList(Property);
    }

    TProbe* Probe1 = nullptr;
    TProbe* Probe2 = nullptr;
    TzelVariable* Variable = nullptr;
    TzelConnectionList* List = nullptr;
    TzelP2PConnection* P2P = nullptr;
    TzelE2PConnection* E2P = nullptr;
    TzelE2MConnection* E2M = nullptr;
    TObjectInspector* Inspector = nullptr;
};

TEST_F(ZelRegTest, EachMemberNamePropertyGetsThePackagesEditor) {
    // ValueConstant and the variable's Name are String properties like several others here, yet
    // keep the standard editor: the package's registrations go by property and not by type alone.
    const struct {
        TClass Class;
        const char* Property;
        TClass Editor;
    } cases[] = {
        {TzelP2PConnection::StaticClass(), "Source", TzelComponentProperty::StaticClass()},
        {TzelE2MConnection::StaticClass(), "Target", TzelComponentProperty::StaticClass()},
        {TzelE2PConnection::StaticClass(), "ValueComponent", TzelComponentProperty::StaticClass()},
        {TzelP2PConnection::StaticClass(), "SourceProperty", TzelPropertyInfoProperty::StaticClass()},
        {TzelP2PConnection::StaticClass(), "SourcePropertyIndex", TzelPropertyIndexesProperty::StaticClass()},
        {TzelP2PConnection::StaticClass(), "TargetEvent", TzelEventInfoProperty::StaticClass()},
        {TzelE2PConnection::StaticClass(), "ValueComponentPropertyIndex", TzelPropertyIndexesProperty::StaticClass()},
        {TzelE2PConnection::StaticClass(), "ValueEventParameter", TzelEventParamProperty::StaticClass()},
        {TzelE2PConnection::StaticClass(), "ValueConstant", TStringProperty::StaticClass()},
        {TzelE2MConnection::StaticClass(), "SourceEvent", TzelEventInfoProperty::StaticClass()},
        {TzelE2MConnection::StaticClass(), "TargetMethod", TzelMethodInfoProperty::StaticClass()},
        {TzelE2MConnection::StaticClass(), "TargetMethodParameters", TzelMethodParamsProperty::StaticClass()},
        {TzelParameterConnection::StaticClass(), "Component", TzelComponentProperty::StaticClass()},
        {TzelParameterConnection::StaticClass(), "ParameterName", TzelMethodParamProperty::StaticClass()},
        {TzelParameterConnection::StaticClass(), "ComponentPropertyIndex", TzelPropertyIndexesProperty::StaticClass()},
        {TzelParameterConnection::StaticClass(), "EventParameter", TzelEventParamProperty::StaticClass()},
        {TzelVariable::StaticClass(), "ClassTypeName", TzelClassTypeNameProperty::StaticClass()},
        {TzelVariable::StaticClass(), "Name", TStringProperty::StaticClass()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Class->ClassName() + "." + c.Property);
        // Works on class information alone, without an object of the class.
        EXPECT_EQ(GetEditorClass(GetPropInfo(c.Class, c.Property), c.Class), c.Editor);
    }
}

TEST_F(ZelRegTest, TheDropDownListsComeFromTheAdapters) {
    // Set in code, because the event parameter lists depend on the event chosen on the source
    // side.
    P2P->SetSourceEvent("OnPress");
    E2P->SetSourceEvent("OnPress");
    E2M->SetSourceEvent("OnPress");
    // Choosing the method creates one binding for each of its parameters. Apply(Value) has one, so
    // item 0 exists from here on.
    E2M->SetTargetMethod("Apply");
    TzelParameterConnection* binding = E2M->GetTargetMethodParameters()->GetItem(0);
    // The binding's property list is read from its own component, which is independent of the
    // connection's source and target.
    binding->SetComponent(Probe1);
    // Self is not among TProbeClassInfo's own descriptors, yet it is offered as readable.
    const TNames readable{"Alpha", "Beta", "Cells", "Self", "Zeta"};  // sorted; no Sink, no Hidden
    // These are not sorted: the position of a parameter in its event matters to the reader.
    const TNames parameters{"Sender", "Key", "Alt"};                 // in the event's order
    // The target list drops Alpha, which cannot be written, and gains Sink, which cannot be read.
    // OnInternal is protected and is missing from the event lists. ParameterName and
    // TargetMethodParameters offer no list at all.
    const struct {
        TPersistent* Object;
        const char* Property;
        TNames Expected;
    } cases[] = {
        {P2P, "SourceProperty", readable},
        {P2P, "TargetProperty", {"Beta", "Cells", "Sink", "Zeta"}},
        {P2P, "SourceEvent", {"OnChange", "OnPress"}},
        {P2P, "TargetEvent", {"OnChange", "OnPress"}},
        {P2P, "Source",
         {"ConnectionList1", "E2MConnection1", "E2PConnection1", "P2PConnection1", "Probe1", "Probe2", "Variable1"}},
        {E2P, "ValueComponentProperty", readable},  // the variable presents TProbe
        {E2P, "ValueEventParameter", parameters},
        {E2P, "ValueOptions", {"voComponentProperty", "voConstant", "voEventProperty"}},
        {binding, "ComponentProperty", readable},
        {binding, "EventParameter", parameters},
        {binding, "ParameterName", {}},
        {E2M, "TargetMethodParameters", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Property);
        EXPECT_EQ(Values(c.Object, c.Property), c.Expected);
    }

    // Every method, with those of the root adapter; every registered class name. Both sorted.
    const TNames methods = Values(E2M, "TargetMethod");
    // Sorted without regard to case, so the check uses the same comparison and not the plain one
    // of strings.
    EXPECT_TRUE(std::is_sorted(methods.begin(), methods.end(),
                               [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; }));
    for (const char* m : {"Apply", "Reset", "ClassName", "Free"}) EXPECT_NE(std::count(methods.begin(), methods.end(), m), 0) << m;
    const TNames classes = Values(Variable, "ClassTypeName");
    EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end(),
                               [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; }));
    // The registry calls back through a closure bound to an object's method, so the names are
    // gathered in a small local object.
    struct TRegistered {
        TNames Names;
        void Add(const String& Name) { Names.push_back(Name); }
    } registered;
    TzelClassRegistry::Iterate(TzelClassNameProc::Bind<&TRegistered::Add>(&registered));
    // Both sides are put into the same plain order before they are compared, so neither the
    // registry's order nor the list's own matters; a missing or doubled name still shows.
    std::sort(registered.Names.begin(), registered.Names.end());
    TNames sortedClasses = classes;
    std::sort(sortedClasses.begin(), sortedClasses.end());
    EXPECT_EQ(sortedClasses, registered.Names);
    EXPECT_NE(std::count(classes.begin(), classes.end(), "TProbe"), 0);

    // A side without a component, or an event not chosen, lists nothing.
    P2P->SetSource(nullptr);
    // Without an event there are no parameters to offer, although the source is still set.
    E2P->SetSourceEvent("");
    EXPECT_TRUE(Values(P2P, "SourceProperty").empty());
    EXPECT_TRUE(Values(E2P, "ValueEventParameter").empty());
}

TEST_F(ZelRegTest, IndexPropertiesShowTheNamesOfTheIndexParameters) {
    Designer->SelectComponent(P2P);
    // No property is chosen yet, so there are no index parameters to name and no dialog to open.
    EXPECT_EQ(Inspector->GetValueText("SourcePropertyIndex"), "(None)");
    EXPECT_EQ(Inspector->GetAttributes("SourcePropertyIndex"), TPropertyAttributes{paReadOnly});
    // Cells is described with two index parameters, which is what adds the dialog attribute below.
    // Zeta has none, so the target side keeps "(None)".
    EXPECT_EQ(Set("SourceProperty", "Cells"), "");
    EXPECT_EQ(Set("TargetProperty", "Zeta"), "");
    P2P->SetSourcePropertyIndex(Variant::ArrayOf({Variant("3"), Variant("7")}));
    EXPECT_EQ(Inspector->GetValueText("SourcePropertyIndex"), "[X, Y]");  // the names, not the values
    EXPECT_EQ(Inspector->GetAttributes("SourcePropertyIndex"), (TPropertyAttributes{paReadOnly, paDialog}));
    EXPECT_EQ(Inspector->GetValueText("TargetPropertyIndex"), "(None)");
    // Typing is refused even for a well-formed text; the values change through the dialog.
    EXPECT_EQ(Set("SourcePropertyIndex", "[1, 2]"), "Property SourcePropertyIndex is read-only");

    // With no window installed the ellipsis says so and changes nothing.
    String error;
    EXPECT_FALSE(Inspector->Edit("SourcePropertyIndex", error));
    EXPECT_EQ(error, "The property index editor is not installed");
    // Elements count from 0, so this is the second index, still as it was set above.
    EXPECT_EQ(P2P->GetSourcePropertyIndex().GetElement({1}).AsString(), "7");
}

// The index editor window as the tests see it: it types 5 into the first index.
void TypeFiveIntoTheFirstIndex(IFormDesigner*, TPersistent*, const Variant& Indexes, TzelPropertyInfo* Info) {
    // Info has one entry for each index parameter, and Indexes must hold a value for each of them.
    // The present values are copied in first, then the first is replaced: "3" and "7" become "5"
    // and "7". The editor takes its result from Info after the call, so an entry the function did
    // not fill would not carry the old value over.
    for (Integer i = 0; i < Info->GetIndexCount(); ++i) Info->GetIndexes(i)->SetValue(Indexes.GetElement({i}));
    Info->GetIndexes(0)->SetValue(Variant("5"));
}

TEST_F(ZelRegTest, EditingIndexesTakesTheValuesTheWindowLeaves) {
    // The hook is not tied to a fixture object, so it stays installed until it is set again.
    zelSetPropertyIndexEditor(&TypeFiveIntoTheFirstIndex);
    P2P->SetSourceProperty("Cells");
    P2P->SetSourcePropertyIndex(Variant::ArrayOf({Variant("3"), Variant("7")}));
    Designer->SelectComponent(P2P);
    String error;
    const bool edited = Inspector->Edit("SourcePropertyIndex", error);
    // Taken out before the assertion: ASSERT_TRUE returns from the test when it fails, and the
    // hook would otherwise stay for the tests that follow.
    zelSetPropertyIndexEditor(nullptr);
    ASSERT_TRUE(edited) << error;
    EXPECT_EQ(P2P->GetSourcePropertyIndex().GetElement({0}).AsString(), "5");
    EXPECT_EQ(P2P->GetSourcePropertyIndex().GetElement({1}).AsString(), "7");
    EXPECT_TRUE(Designer->IsModified());
}

// Holds the connection the window was last opened for. It lives outside the fixture because the
// hook is a plain function that cannot carry an object.
TzelE2MConnection* ShownParametersOf = nullptr;
void ShowParameters(IFormDesigner*, TzelE2MConnection* Connection) {
    ShownParametersOf = Connection;
}

TEST_F(ZelRegTest, TheMethodParametersOpenTheirWindowAndTheirNamesStay) {
    E2M->SetTargetMethod("Apply");
    Designer->SelectComponent(E2M);
    // Shows the class name of the collection in brackets, not its contents.
    EXPECT_EQ(Inspector->GetValueText("TargetMethodParameters"), "(TzelParameterConnections)");
    EXPECT_EQ(Inspector->GetAttributes("TargetMethodParameters"), (TPropertyAttributes{paDialog, paReadOnly}));
    String error;
    // Tried first without a window: the edit fails with a message, like that of the index editor.
    EXPECT_FALSE(Inspector->Edit("TargetMethodParameters", error));
    EXPECT_EQ(error, "The method parameter editor is not installed");
    zelSetMethodParameterEditor(&ShowParameters);
    const bool edited = Inspector->Edit("TargetMethodParameters", error);
    // Reset before the checks, so that a failed one leaves no hook behind.
    zelSetMethodParameterEditor(nullptr);
    EXPECT_TRUE(edited) << error;
    // The window receives the connection that owns the parameters, not the collection being
    // edited.
    EXPECT_EQ(ShownParametersOf, E2M);

    // The binding made for Apply's single parameter. Its name comes from the method's description,
    // which is why it cannot be typed over.
    Designer->SelectComponent(E2M->GetTargetMethodParameters()->GetItem(0));
    EXPECT_EQ(Inspector->GetAttributes("ParameterName"), TPropertyAttributes{paReadOnly});
    EXPECT_EQ(Set("ParameterName", "Other"), "Property ParameterName is read-only");
    EXPECT_EQ(Inspector->GetValueText("ParameterName"), "Value");
}

TEST_F(ZelRegTest, RefusedNamesKeepTheOldValueAndSayWhy) {
    // Starting values for the rows below, so that a refusal has something to keep.
    P2P->SetSourceProperty("Zeta");
    E2P->SetSourceEvent("OnPress");
    E2M->SetTargetMethod("Apply");
    // The rows run in order: Beta stays once it is taken. Shift is refused because OnPress has
    // Sender, Key and Alt. An empty method name is accepted and clears the choice.
    const struct {
        TPersistent* Object;
        const char* Property;
        const char* Text;
        const char* Error;
        const char* Shown;
    } cases[] = {
        {P2P, "SourceProperty", "Zeta2", "Unknown property name!", "Zeta"},
        {P2P, "SourceProperty", "zeta", "Unknown property name!", "Zeta"},  // member names are exact
        {P2P, "SourceProperty", "Beta", "", "Beta"},
        {P2P, "SourceEvent", "OnNothing", "Unknown property name!", ""},
        {P2P, "SourceEvent", "OnInternal", "", "OnInternal"},  // described, though not offered
        {E2P, "ValueEventParameter", "Shift", "Unknown property name!", ""},
        {E2P, "ValueEventParameter", "Key", "", "Key"},
        {E2M, "TargetMethod", "Nothing", "Unknown property name!", "Apply"},
        {E2M, "TargetMethod", "", "", ""},
        {Variable, "ClassTypeName", "TNothing", "Unknown class!", "TProbe"},  // the variable's own check
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.Property) + " = " + c.Text);
        // Rows switch between connections and the variable, and Set writes to the current
        // selection.
        Designer->SelectComponent(c.Object);
        EXPECT_EQ(Set(c.Property, c.Text), c.Error);
        EXPECT_EQ(Inspector->GetValueText(c.Property), c.Shown);
    }

    // Without a Source whatever is typed becomes the empty name.
    P2P->SetSource(nullptr);
    Designer->SelectComponent(P2P);
    // There is no adapter to check the name against, so no error is reported, but the typed name
    // is not kept either.
    EXPECT_EQ(Set("SourceProperty", "Zeta"), "");
    EXPECT_EQ(P2P->GetSourceProperty(), "");
}

TEST_F(ZelRegTest, AnEditorOnAPropertyItDoesNotServeSaysSo) {
    // Each of these reads its names from a particular kind of property. Name is a String that
    // belongs to none of them, so the editor can be attached but has nothing to serve.
    const TClass editors[] = {TzelPropertyInfoProperty::StaticClass(), TzelEventInfoProperty::StaticClass(),
                              TzelEventParamProperty::StaticClass(), TzelMethodInfoProperty::StaticClass(),
                              TzelPropertyIndexesProperty::StaticClass()};
    Designer->SelectComponent(P2P);
    for (TClass editor : editors) {
        SCOPED_TRACE(editor->ClassName());
        // Every round registers for the same type, class and name, so the latest registration
        // takes over from the round before.
        RegisterPropertyEditor(TypeInfo<String>(), TzelP2PConnection::StaticClass(), "Name", editor);
        // The selection does not change between rounds, so the inspector has to be told to build
        // its editors again.
        Inspector->Refresh();
        TPropertyEditor* e = Inspector->FindEditor("Name");
        ASSERT_EQ(e->ClassType(), editor);
        // The first of the three calls that throws ends the function, and its message is the one
        // compared.
        EXPECT_EQ(MessageOf<EPropertyError>([&] {
                      e->GetAttributes();
                      e->GetValue();
                      e->GetValues(TGetStrProc());
                  }),
                  "Unknown property!");
        if (editor != TzelPropertyIndexesProperty::StaticClass()) {
            EXPECT_EQ(MessageOf<EPropertyError>([&] { e->SetValue("x"); }), "Unknown property!");
        }
    }
    // None of the attempted writes reached the component.
    EXPECT_EQ(P2P->GetName(), "P2PConnection1");
}

TEST_F(ZelRegTest, AFormDesignedInTheInspectorIsSavedAndRuns) {
    auto* p2p = static_cast<TzelP2PConnection*>(Designer->CreateComponent(TzelP2PConnection::StaticClass(), nullptr, 0, 0, 0, 0));
    // The fixture already holds P2PConnection1, so this one becomes number 2.
    p2p->SetName(Designer->UniqueName("P2PConnection"));
    p2p->SetConnectionList(List);
    EXPECT_EQ(p2p->GetName(), "P2PConnection2");
    auto* e2m = static_cast<TzelE2MConnection*>(Designer->CreateComponent(TzelE2MConnection::StaticClass(), nullptr, 0, 0, 0, 0));
    e2m->SetConnectionList(List);
    // Keeps the name the designer gave it: the class name without its T, so the base starts with
    // "zel" and does not collide with the fixture's E2MConnection1.
    EXPECT_EQ(e2m->GetName(), "zelE2MConnection1");
    Probe1->SetZeta(3);

    // Selects, types and requires an empty message, so the first name refused is reported with its
    // property and text.
    const auto type = [&](TPersistent* Object, const char* Property, const char* Text) {
        SCOPED_TRACE(String(Property) + " = " + Text);
        Designer->SelectComponent(Object);
        EXPECT_EQ(Set(Property, Text), "");
    };
    // The order matters: member names are checked against the adapter of the component on their
    // side, so Source and Target come before the properties, events and methods. Typed without a
    // Source, a name would end up empty.
    type(p2p, "Source", "Probe1");
    type(p2p, "Target", "Probe2");
    type(p2p, "SourceProperty", "Zeta");
    type(p2p, "SourceEvent", "OnChange");
    type(p2p, "TargetProperty", "Zeta");
    type(e2m, "Source", "Probe1");
    type(e2m, "Target", "Probe2");
    type(e2m, "SourceEvent", "OnPress");
    type(e2m, "TargetMethod", "Apply");
    // The binding exists only after TargetMethod has been typed.
    TzelParameterConnection* binding = e2m->GetTargetMethodParameters()->GetItem(0);
    // Key is checked against the parameters of OnPress, so the source event must be chosen by now.
    type(binding, "EventParameter", "Key");
    // Makes the binding pass the event parameter; the parameter's name alone does not select where
    // the value comes from.
    type(binding, "Options", "voEventProperty");
    EXPECT_TRUE(Designer->IsModified());
    EXPECT_EQ(Probe2->GetZeta(), 0);  // designed connections neither copy nor listen
    // A real change from 3 to 4, which would reach Probe2 if the connection were listening at
    // design time. It is also the value that gets saved.
    Probe1->SetZeta(4);
    EXPECT_EQ(Probe2->GetZeta(), 0);

    const String text = WriteComponentToText(Form());
    // Built without a designer, so the connections in the text become active. It has no owner,
    // which is why the test frees it at the end.
    TComponent* form = CreateFormFromText(text, TDesignForm::StaticClass(), nullptr);
    auto* probe1 = static_cast<TProbe*>(form->FindComponent("Probe1"));
    auto* probe2 = static_cast<TProbe*>(form->FindComponent("Probe2"));
    ASSERT_TRUE(probe1 && probe2) << text;
    EXPECT_EQ(probe2->GetZeta(), 4);  // the start copies once
    // The change fires OnChange, the source event of the connection, and the new value is copied
    // across.
    probe1->SetZeta(9);
    EXPECT_EQ(probe2->GetZeta(), 9);
    // Calls the handler that the loaded connection put on OnPress. Key is 65, the binding passes
    // it as Value, and Apply stores it on the second probe; Alt plays no part.
    probe1->GetOnPress()(probe1, 65, 0);
    EXPECT_EQ(probe2->GetApplied(), 65);
    form->Free();
}

}  // namespace
