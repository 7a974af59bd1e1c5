// The form designer's interfaces: which editor a property gets, unique names, the selection and
// its listeners, and the object inspector with the standard editors.
#include "design_test_support.h"

#include <tuple>
#include <vector>

using namespace design_test;

namespace {

// Checks the designer by registering, selecting and typing as a design-time user would, then
// comparing the outcome with the live probes. The empty editor classes made here serve as markers:
// a lookup returns a class, and its letter tells which registration won. In the inspector test,
// the selection decides which editors exist, an editor turns typed text into a value, and the
// value reaches the probe through its published setter. Registrations outlive the call that makes
// them, so each test makes its own and the fixture clears them.
#define EDITOR(Name)                            \
    class Name : public TStringProperty {       \
        ZEL_CLASS(Name, TStringProperty)        \
    };
EDITOR(TEditorA)
EDITOR(TEditorB)
EDITOR(TEditorC)
EDITOR(TEditorD)
EDITOR(TEditorE)
EDITOR(TEditorF)
EDITOR(TEditorG)
EDITOR(TEditorH)
#undef EDITOR

TEST_F(DesignTest, TheMostSpecificRegistrationWinsAndTheLaterOneOnATie) {
    const TClass probe = TProbe::StaticClass();
    const TClass child = TProbeChild::StaticClass();
    // A null class and an empty name restrict nothing, so this one covers String properties
    // wherever no closer registration exists.
    RegisterPropertyEditor(TypeInfo<String>(), nullptr, "", TEditorA::StaticClass());
    RegisterPropertyEditor(TypeInfo<String>(), probe, "", TEditorB::StaticClass());
    // Written in capitals on purpose: it has to match the property Caption.
    RegisterPropertyEditor(TypeInfo<String>(), probe, "CAPTION", TEditorC::StaticClass());
    RegisterPropertyEditor(TypeInfo<String>(), child, "", TEditorD::StaticClass());
    RegisterPropertyEditor(TypeInfo<Integer>(), probe, "", TEditorE::StaticClass());
    // Link has exactly this type. Buddy is a TProbe*, which this registration also covers as a
    // base type, until the next one comes nearer.
    RegisterPropertyEditor(TypeInfo<TComponent*>(), probe, "", TEditorF::StaticClass());
    RegisterPropertyEditor(TypeInfo<TProbe*>(), probe, "", TEditorG::StaticClass());
    // Same type, class and name as TEditorB's registration, so it takes over from it; TEditorB is
    // expected in no row below.
    RegisterPropertyEditor(TypeInfo<String>(), probe, "", TEditorH::StaticClass());

    // The property type must fit first; then a name outranks a class, a nearer class outranks a
    // farther one, and the later registration settles a tie. For Caption on the child, TEditorA,
    // B, C, D and H all fit, and C wins by its name although D is registered for the nearer class.
    const struct {
        TClass Class;
        const char* Property;
        TClass Expected;
    } cases[] = {
        {TComponent::StaticClass(), "Name", TEditorA::StaticClass()},  // any class
        {probe, "Name", TEditorH::StaticClass()},                      // the later of two equal ones
        {probe, "Caption", TEditorC::StaticClass()},                   // named, without regard to case
        {child, "Caption", TEditorC::StaticClass()},                   // named beats a nearer class
        {child, "Note", TEditorD::StaticClass()},                      // the nearer class
        {child, "Zeta", TEditorE::StaticClass()},                      // descendants are covered
        {child, "Link", TEditorF::StaticClass()},                      // an object type
        {child, "Buddy", TEditorG::StaticClass()},                     // the nearer object type
        {probe, "Mode", TEnumProperty::StaticClass()},                 // no registration: the kind's
        {probe, "OnChange", TMethodProperty::StaticClass()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Class->ClassName() + "." + c.Property);
        // The class is passed beside the property info because an inherited property such as Zeta
        // is declared by TProbe while the component edited is a TProbeChild.
        EXPECT_EQ(GetEditorClass(GetPropInfo(c.Class, c.Property), c.Class), c.Expected);
    }
}

TEST_F(DesignTest, RegistrationsThatCannotWorkAreRefused) {
    // A probe is a component and no property editor, so the class check refuses it at registration
    // and not later, when an editor would be made.
    EXPECT_EQ(MessageOf<EInvalidCast>([] {
                  RegisterPropertyEditor(TypeInfo<String>(), nullptr, "", TProbe::StaticClass());
              }),
              "TProbe is not a TPropertyEditor class that can be made");
    EXPECT_EQ(MessageOf<EInvalidOperation>([] {
                  RegisterPropertyEditor(nullptr, nullptr, "", TEditorA::StaticClass());
              }),
              "A property editor registration needs a property type");
    EXPECT_EQ(MessageOf<EInvalidCast>([] { RegisterComponents("Page", {TEditorA::StaticClass()}); }),
              "TEditorA is not a component class that can be made");
    // The refused call must not leave an empty "Page" behind.
    EXPECT_TRUE(GetPalettePages().empty());
}

TEST_F(DesignTest, NewComponentsGetTheFirstFreeNameOfTheirBase) {
    Make<TProbe>("Probe1");
    // In lower case to show that names are compared without regard to case: this one occupies
    // Probe3.
    Make<TProbe>("probe3");
    // Probe1 is taken and Probe2 is free; Form1 is the root's own name, so Form yields Form2; the
    // digit inside P2PConnection belongs to the base and is not counted on.
    const struct {
        const char* Base;
        const char* Expected;
    } cases[] = {{"Probe", "Probe2"}, {"Form", "Form2"}, {"P2PConnection", "P2PConnection1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        EXPECT_EQ(Designer->UniqueName(c.Base), c.Expected);
    }
    // The base is the class name without its leading T. The first call fills the gap at 2; the
    // second finds 1, 2 and 3 taken and gets 4.
    TComponent* second = Designer->CreateComponent(TProbe::StaticClass(), nullptr, 8, 16, 0, 0);
    TComponent* fourth = Designer->CreateComponent(TProbe::StaticClass(), nullptr, 0, 0, 0, 0);
    EXPECT_EQ(second->GetName(), "Probe2");
    EXPECT_EQ(fourth->GetName(), "Probe4");
    EXPECT_EQ(second->GetOwner(), Form());
    EXPECT_TRUE(second->GetComponentState().Contains(csDesigning));
    // The position is packed into one integer, top in the high 16 bits and left in the low ones:
    // left 8 and top 16 give 16 * 65536 + 8 = 1048584.
    EXPECT_EQ(second->GetDesignInfo(), (16 << 16) | 8);
    EXPECT_EQ(Designer->GetComponent("PROBE2"), second);
    EXPECT_EQ(Designer->GetComponent("Form1"), Form());
    // An unknown name is answered with null, not with an exception.
    EXPECT_EQ(Designer->GetComponent("Nobody"), nullptr);
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { Designer->CreateComponent(TEditorA::StaticClass(), nullptr, 0, 0, 0, 0); }),
              "TEditorA is not a component class that can be made");
}

// Keeps the notifications in the order heard, so a test can compare the whole sequence at once.
struct TChangeLog {
    std::vector<TDesignerChange> Changes;
    void Heard(TFormDesigner*, TDesignerChange Change) { Changes.push_back(Change); }
    // Binds to this object's address. Two calls give closures that compare as the same listener,
    // which is how RemoveListener finds the one added before. The log must be removed before it
    // goes out of scope, since the designer lives longer.
    TDesignerListener Listener() { return TDesignerListener::Bind<&TChangeLog::Heard>(this); }
};

TEST_F(DesignTest, SelectionAndModificationsReachTheListeners) {
    TProbe* a = Make<TProbe>("A");
    TProbe* b = Make<TProbe>("B");
    TChangeLog log;
    Designer->AddListener(log.Listener());
    auto list = CreateSelectionList();
    list->Add(a);
    list->Add(b);
    // A second time on purpose: the selection still counts two objects.
    list->Add(a);
    Designer->SetSelections(list.Get());
    ASSERT_EQ(Designer->GetSelectionCount(), 2);
    EXPECT_EQ(Designer->GetSelection(1), b);
    EXPECT_FALSE(Designer->IsModified());
    Designer->Modified();
    EXPECT_TRUE(Designer->IsModified());
    a->Free();  // a destroyed object leaves the selection
    ASSERT_EQ(Designer->GetSelectionCount(), 1);
    EXPECT_EQ(Designer->GetSelection(0), b);
    // Removed before the last selection change, so the log ends with the dcSelection caused by
    // freeing the probe. Clearing the selection afterwards takes effect but is not heard.
    Designer->RemoveListener(log.Listener());
    Designer->SelectComponent(nullptr);
    EXPECT_EQ(log.Changes, (std::vector<TDesignerChange>{dcSelection, dcModified, dcSelection}));
    EXPECT_EQ(Designer->GetSelectionCount(), 0);

    // The designer answers as the interface the editors hold, and as its IUnknown.
    void* unknown = nullptr;
    EXPECT_EQ(Designer->QueryInterface(IUnknown::IID, &unknown), S_OK);
    // Compared after a cast because an interface base may lie at a different address than the
    // designer object itself.
    EXPECT_EQ(Designer->GetInterface<IFormDesigner>().Get(), static_cast<IFormDesigner*>(Designer));
}

TEST_F(DesignTest, TheInspectorEditsTheSelectionThroughTheStandardEditors) {
    TProbe* probe = Make<TProbe>("Probe1");
    TProbe* other = Make<TProbe>("Probe2");
    Make<TComponent>("Plain");
    TObjectInspector inspector(Designer);
    // Nothing is selected yet, so there is nothing to edit.
    EXPECT_EQ(inspector.GetPropertyCount(), 0);
    Designer->SelectComponent(probe);
    std::vector<String> names;
    for (Integer i = 0; i < inspector.GetPropertyCount(); ++i) names.push_back(inspector.GetEditor(i)->GetName());
    EXPECT_EQ(names, (std::vector<String>{"Name", "Tag", "Zeta", "Beta", "Caption", "Mode", "Modes", "Ratio", "Link", "OnChange"}));

    // The list is sorted by name, while the enumeration declares pmOff, pmOn, pmAuto.
    EXPECT_EQ(inspector.GetValueList("Mode"), (std::vector<String>{"pmAuto", "pmOff", "pmOn"}));
    // The selected probe itself is among the choices; the form is not.
    EXPECT_EQ(inspector.GetValueList("Link"), (std::vector<String>{"Plain", "Probe1", "Probe2"}));
    // ProbePress is published too, but its parameters do not fit OnChange.
    EXPECT_EQ(inspector.GetValueList("OnChange"), std::vector<String>{"ProbeChange"});
    EXPECT_TRUE(inspector.GetValueList("Zeta").empty());

    // The rows build on each other: a refused text must leave what an earlier row stored, so "4x"
    // still shows 42. Sets are shown in the order of the enumeration, whatever order was typed;
    // they need their brackets, and a trailing comma is refused. Enumeration and component names
    // are taken without regard to case and shown in their own spelling.
    const struct {
        const char* Property;
        const char* Text;
        const char* Shown;  // afterwards
        const char* Error;  // "" when taken
    } cases[] = {
        {"Zeta", "42", "42", ""},
        {"Zeta", "4x", "42", "Invalid property value"},
        {"Zeta", "9999999999", "42", "Value must be between -2147483648 and 2147483647"},
        {"Mode", "pmauto", "pmAuto", ""},
        {"Mode", "pmNever", "pmAuto", "Invalid property value"},
        {"Modes", "[pmAuto, pmon]", "[pmOn, pmAuto]", ""},
        {"Modes", "[pmOn,]", "[pmOn, pmAuto]", "Invalid property value"},
        {"Modes", "pmOn", "[pmOn, pmAuto]", "Invalid property value"},
        {"Modes", " [ ] ", "[]", ""},
        {"Ratio", "0.25", "0.25", ""},
        {"Ratio", "half", "0.25", "Invalid property value"},
        {"Link", "probe2", "Probe2", ""},
        {"Link", "Ghost", "Probe2", "There is no TComponent named Ghost on the form"},
        {"OnChange", "ProbeChange", "ProbeChange", ""},
        {"OnChange", "ProbePress", "ProbeChange", "The form has no published method ProbePress of the type of OnChange"},
        {"Name", "Probe 1", "Probe1", "'Probe 1' is not a valid component name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.Property) + " = " + c.Text);
        String error;
        // SetValue returns true exactly when it leaves no message.
        EXPECT_EQ(inspector.SetValue(c.Property, c.Text, error), String(c.Error).empty());
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(inspector.GetValueText(c.Property), c.Shown);
    }
    EXPECT_EQ(probe->GetLink(), other);
    String edited;
    // Mode stands at pmAuto, the first in the sorted list, so the next value is pmOff.
    EXPECT_TRUE(inspector.Edit("Mode", edited)) << edited;  // without a dialog: the next value of the list
    EXPECT_EQ(probe->GetMode(), pmOff);
    // Zeta is 42 from the table, so 7 is a change and fires. The count is 1 because 42 was written
    // before OnChange had a handler.
    probe->SetZeta(7);  // the handler the inspector assigned is the form's method
    EXPECT_EQ(Form()->Changes, 1);
    EXPECT_EQ(MessageOf<EPropertyError>([&] { inspector.GetValueText("Nope"); }), "The selection has no property Nope");

    // Characters as themselves when printable, else by their code.
    Designer->SelectComponent(Make<TProbeChild>("Child"));
    // Code 9 has no printable form and stays "#9". 300 does not fit a char and "ab" is more than
    // one character, so both are refused and the 9 stays.
    for (const auto& [text, shown, taken] : {std::tuple{"a", "a", true}, std::tuple{"#9", "#9", true},
                                             std::tuple{"#300", "#9", false}, std::tuple{"ab", "#9", false}}) {
        SCOPED_TRACE(text);
        String refused;
        EXPECT_EQ(inspector.SetValue("HotKey", text, refused), taken) << refused;
        EXPECT_EQ(inspector.GetValueText("HotKey"), shown);
    }

    // Both selected: one typing writes both; a property the plain component lacks is not offered.
    auto list = CreateSelectionList();
    list->Add(probe);
    list->Add(other);
    Designer->SetSelections(list.Get());
    String error;
    EXPECT_TRUE(inspector.SetValue("Beta", "5", error)) << error;
    EXPECT_EQ(probe->GetBeta(), 5);
    EXPECT_EQ(other->GetBeta(), 5);
    list = CreateSelectionList();
    list->Add(probe);
    list->Add(Designer->GetComponent("Plain"));
    Designer->SetSelections(list.Get());
    // Just what a TProbe and a bare TComponent have in common remains.
    EXPECT_EQ(inspector.GetPropertyCount(), 2);  // Name and Tag
}

// Has a single verb, so the index is ignored. The cast in ExecuteVerb relies on the editor being
// registered for TProbe, which makes the edited component a probe or a descendant.
class TProbeEditor : public TComponentEditor {
    ZEL_CLASS(TProbeEditor, TComponentEditor)
public:
    Integer GetVerbCount() override { return 1; }
    String GetVerb(Integer) override { return "Reset"; }
    void ExecuteVerb(Integer) override { static_cast<TProbe*>(GetComponent())->SetBeta(0); }
};

TEST_F(DesignTest, ComponentEditorsAndThePalette) {
    RegisterComponentEditor(TProbe::StaticClass(), TProbeEditor::StaticClass());
    // A TProbeChild, to show that an editor registered for TProbe serves descendants too.
    TProbe* child = Make<TProbeChild>("Child");
    child->SetBeta(3);
    TComponentEditor* editor = CreateComponentEditor(child, Designer);
    EXPECT_EQ(editor->GetVerb(0), "Reset");
    editor->Edit();  // the double click runs the first verb
    EXPECT_EQ(child->GetBeta(), 0);
    EXPECT_EQ(editor->GetDesigner(), static_cast<IFormDesigner*>(Designer));
    // The caller owns the editor that CreateComponentEditor returns and has to free it.
    editor->Free();
    TComponentEditor* plain = CreateComponentEditor(Make<TComponent>("Plain"), Designer);
    // No editor is registered for TComponent, so the base editor class steps in.
    EXPECT_EQ(plain->ClassType(), TComponentEditor::StaticClass());
    plain->Free();

    RegisterComponents("Probes", {TProbe::StaticClass(), TProbeChild::StaticClass()});
    // Registering a class again on the same page must not list it twice.
    RegisterComponents("Probes", {TProbe::StaticClass()});
    // Sets a mark on this class alone: it stays in the list of its page, and its base TProbe is
    // not marked.
    RegisterNoIcon({TProbeChild::StaticClass()});
    EXPECT_EQ(GetPalettePages(), std::vector<String>{"Probes"});
    EXPECT_EQ(GetPaletteClasses("Probes"), (std::vector<TClass>{TProbe::StaticClass(), TProbeChild::StaticClass()}));
    EXPECT_TRUE(IsNoIcon(TProbeChild::StaticClass()));
    EXPECT_FALSE(IsNoIcon(TProbe::StaticClass()));
}

}  // namespace
