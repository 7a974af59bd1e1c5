// An adapter's declaration checks itself: the compact lists refuse what is not in the notation,
// and the members table must agree with them when the class is first used.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adapters/zelsystem.h"
#include "platform/component.h"

namespace {

using TAskEvent = TClosure<void(TObject* Sender, bool& Allow)>;

// The component that the declarations below adapt. Its members offer the shapes the checks
// compare: a getter with a matching setter, a getter that takes an index, a function of two
// arguments, a procedure, and events of two parameters and of one.
class TWidget : public TComponent {
    ZEL_CLASS(TWidget, TComponent)
public:
    using TComponent::TComponent;
    Integer GetCount() const { return FCount; }
    void SetCount(Integer v) { FCount = v; }
    // Echoes the index as text. The Integer parameter is what matters: it makes this a getter of
    // one index, so it fits "Items[Index] r" and clashes with plain "Items r".
    String GetItems(Integer Index) const { return IntToStr(Index); }
    Integer Sum(Integer A, Integer B) { return A + B; }
    void Reset() { FCount = 0; }
    // Public, so that the WindowState lambda in Right and the tests can read the stored value
    // without going through the accessors.
    Integer FCount = 0;
    TAskEvent FOnAsk;
    TNotifyEvent FOnPing;
};

// One adapter class per declaration: Spec gives its compact lists and its members.
template <class Spec>
class TCheckedClassInfo : public TzelAdapter<TCheckedClassInfo<Spec>, TWidget, TObjectClassInfo> {
    // Each Spec makes a distinct adapter class, so one declaration's table cannot mix with
    // another's. The class name registered here is the same for all of them, which is why the
    // expected messages begin with TCheckedClassInfo whichever Spec is at fault.
    ZEL_CLASS(TCheckedClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors = Spec::Descriptors;
    // The spec's Members is a template over its parameter, so this call instantiates it with the
    // member table type of this very adapter class.
    static void Members(TzelMembers<TCheckedClassInfo, TWidget>& m) { Spec::Members(m); }
};

// What the first use of the class reports: the message it raises, else what nothing answers.
template <class Spec>
std::string Reported() {
    // Both outcomes come back as plain text: a disagreement raises EInvalidOperation and its
    // message is returned, while an accepted table yields its Unanswered entries, one per line. An
    // empty result therefore means that nothing was raised and nothing was left unanswered.
    TCheckedClassInfo<Spec> adapter;
    try {
        adapter.InitMetaData();
    } catch (const EInvalidOperation& e) {
        // Refused every time, not only the first.
        EXPECT_THROW(TCheckedClassInfo<Spec>().InitMetaData(), EInvalidOperation);
        return e.Message();
    }
    std::string unanswered;
    for (const String& s : adapter.Table().Unanswered) unanswered += s + "\n";
    return unanswered;
}

// Compact is passed in its own parentheses, since the preprocessor would otherwise split the
// braced list at its commas; pasted after TzelCompact they become the parentheses of the
// initialisation. The member calls arrive through __VA_ARGS__ for the same reason, as template
// argument lists hold commas too. They may be empty, hence maybe_unused. Because m is declared
// auto, calls with explicit template arguments need "m.template".
#define DECLARATION(Name, Compact, ...)                                 \
    struct Name {                                                       \
        static constexpr TzelCompact Descriptors = TzelCompact Compact; \
        static void Members([[maybe_unused]] auto& m) { __VA_ARGS__; }  \
    }

// The declaration that must pass without a report. It also covers the less obvious permitted
// forms: a lambda as getter, an override of Self, which is not described in this list itself,
// ClassName described here with no handler in Members, and InstanceSize handled here with no entry
// in the list.
DECLARATION(Right,
            ({.Properties = "Count rw · Items[Index] r · WindowState r · ~Self -> publ",
              .Methods = "Sum(A,B)→ · Reset() · ClassName()→",
              .Events = "OnAsk(Sender,Allow) · OnPing(Sender)/prot"}),
            m.template Property<&TWidget::GetCount, &TWidget::SetCount>("Count");
            m.template Property<&TWidget::GetItems>("Items");
            m.template Property<[](TWidget& w) { return 0 < w.FCount; }>("WindowState");
            m.Unconverted("WindowProc");  // matched by name, described nowhere on purpose
            m.template Method<&TWidget::Sum>("Sum"); m.template Method<&TWidget::Reset>("Reset");
            m.template Method<[](TWidget&) { return String("TWidget"); }>("InstanceSize");  // a base's name
            m.template Event<&TWidget::FOnAsk>("OnAsk"); m.template Event<&TWidget::FOnPing>("OnPing"));
// Undescribed and NoHandler are opposites: here Members handles Sum, which the list lacks, and in
// the next one the list has Reset, which Members lacks.
DECLARATION(Undescribed, ({.Methods = "Reset()"}), m.template Method<&TWidget::Reset>("Reset");
            m.template Method<&TWidget::Sum>("Sum"));
DECLARATION(NoHandler, ({.Methods = "Sum(A,B)→ · Reset()"}), m.template Method<&TWidget::Sum>("Sum"));
// Same list and handler as NoHandler, but Unhandled names the gap as intended, so the report must
// be empty.
DECLARATION(DeclaredUnhandled, ({.Methods = "Sum(A,B)→ · Reset()"}), m.template Method<&TWidget::Sum>("Sum");
            m.Unhandled("Reset"));
// Unhandled is itself checked: it may not name a method that has a handler, as here, nor one that
// no list describes, as in the next declaration.
DECLARATION(UnhandledButHandled, ({.Methods = "Reset()"}), m.template Method<&TWidget::Reset>("Reset");
            m.Unhandled("Reset"));
DECLARATION(UnhandledUndescribed, ({}), m.Unhandled("Reset"));
// The arrow must match the handler's return type in both directions. Sum returns an Integer but is
// listed without an arrow; below, Reset returns void but is listed with one.
DECLARATION(ProcedureReturns, ({.Methods = "Sum(A,B)"}), m.template Method<&TWidget::Sum>("Sum"));
DECLARATION(FunctionReturnsNothing, ({.Methods = "Reset()→"}), m.template Method<&TWidget::Reset>("Reset"));
DECLARATION(ArgumentCount, ({.Methods = "Sum(A)→"}), m.template Method<&TWidget::Sum>("Sum"));
// The class's own list is empty, so the handler is compared with the ClassName entry inherited
// from a base, a function of 0 arguments. The leading TWidget& is the object and is not counted,
// which leaves the lambda with 1 argument.
DECLARATION(BaseNameWrongArity, ({}), m.template Method<[](TWidget&, Integer) { return String(); }>("ClassName"));
// Access is compared exactly: a setter behind "r" is refused just as a missing setter behind "rw"
// is in the next declaration.
DECLARATION(ReadOnlyWithSetter, ({.Properties = "Count r"}),
            m.template Property<&TWidget::GetCount, &TWidget::SetCount>("Count"));
DECLARATION(WritableWithoutSetter, ({.Properties = "Count rw"}), m.template Property<&TWidget::GetCount>("Count"));
DECLARATION(IndexCount, ({.Properties = "Items r"}), m.template Property<&TWidget::GetItems>("Items"));
DECLARATION(EventParameters, ({.Events = "OnAsk(Sender)"}), m.template Event<&TWidget::FOnAsk>("OnAsk"));
DECLARATION(EventUndescribed, ({}), m.template Event<&TWidget::FOnPing>("OnPing"));
// The empty last argument leaves Members without any call, so the described event has nothing that
// intercepts it.
DECLARATION(EventNotIntercepted, ({.Events = "OnPing(Sender)"}), );
DECLARATION(OverrideOfNothing, ({.Properties = "~Nothing -> publ"}), );
// Self can be overridden, as Right shows, but this override also claims write access, while the
// accessor behind Self only reads.
DECLARATION(OverrideWidens, ({.Properties = "~Self rw -> publ"}), );
DECLARATION(TwoHandlers, ({.Methods = "Reset()"}), m.template Method<&TWidget::Reset>("Reset");
            m.template Method<[](TWidget&) {}>("Reset"));
DECLARATION(TwoGetters, ({.Properties = "Count r"}), m.template Property<&TWidget::GetCount>("Count");
            m.template Property<&TWidget::GetCount>("Count"));
// A getter and a setter given in separate calls complete each other and are accepted as "rw",
// whereas the two getters in TwoGetters compete for the same role and are refused.
DECLARATION(GetterAndSetterApart, ({.Properties = "Count rw"}), m.template Property<&TWidget::GetCount>("Count");
            m.template WriteOnly<&TWidget::SetCount>("Count"));
DECLARATION(InterceptedTwice, ({.Events = "OnPing(Sender)"}), m.template Event<&TWidget::FOnPing>("OnPing");
            m.template Event<&TWidget::FOnPing>("OnPing"));
// Holds two independent faults, one in a property and one in a method, to prove that checking goes
// on after the first and that a single message lists both.
DECLARATION(SeveralAtOnce, ({.Properties = "Count r", .Methods = "Sum(A)→"}),
            m.template Property<&TWidget::GetCount, &TWidget::SetCount>("Count");
            m.template Method<&TWidget::Sum>("Sum"));

}  // namespace

TEST(AdapterDeclaration, MembersMustAgreeWithTheirDescriptors) {
    struct Case {
        const char* What;
        // Holds the function rather than its result, so each adapter class is first used inside
        // the loop, under the trace that names its case.
        std::function<std::string()> Report;
        std::string Expected;  // what the report contains; empty: nothing is reported
    } const cases[] = {
        {"agreeing", Reported<Right>, ""},
        {"declared unhandled", Reported<DeclaredUnhandled>, ""},
        {"handled, not described", Reported<Undescribed>, "method Sum is handled in Members but not described"},
        {"described, no handler", Reported<NoHandler>,
         "TCheckedClassInfo: method Reset is described but Members gives it no handler"},
        {"unhandled but handled", Reported<UnhandledButHandled>, "Reset is declared Unhandled but Members handles it"},
        {"unhandled, undescribed", Reported<UnhandledUndescribed>, "Reset is declared Unhandled but not described"},
        {"procedure returning", Reported<ProcedureReturns>,
         "method Sum is described as a procedure but its handler returns a value"},
        {"function returning nothing", Reported<FunctionReturnsNothing>,
         "method Reset is described as a function but its handler returns nothing"},
        {"argument count", Reported<ArgumentCount>,
         "method Sum is described with 1 argument but its handler takes 2 arguments"},
        {"base name, wrong arity", Reported<BaseNameWrongArity>,
         "method ClassName is described as a function of 0 arguments but its handler is a function of 1 argument"},
        {"read only with a setter", Reported<ReadOnlyWithSetter>,
         "property Count is described read only but Members has it read and written"},
        {"writable without a setter", Reported<WritableWithoutSetter>,
         "property Count is described read and written but Members has it read only"},
        {"index count", Reported<IndexCount>,
         "property Items is described with 0 indexes but its getter takes 1 index"},
        {"event parameters", Reported<EventParameters>,
         "event OnAsk is described with 1 parameter but its handler type takes 2 parameters"},
        {"event not described", Reported<EventUndescribed>, "event OnPing is intercepted in Members but not described"},
        {"event not intercepted", Reported<EventNotIntercepted>,
         "event OnPing is described but Members intercepts it nowhere"},
        {"override of nothing", Reported<OverrideOfNothing>, "override ~Nothing names no property described before it"},
        {"override widening", Reported<OverrideWidens>,
         "override ~Self describes it read and written but Members has it read only"},
        {"two handlers", Reported<TwoHandlers>, "method Reset is given two handlers in Members"},
        {"two getters", Reported<TwoGetters>, "property Count is given two accessors in Members"},
        {"getter and setter apart", Reported<GetterAndSetterApart>, ""},
        {"intercepted twice", Reported<InterceptedTwice>, "event OnPing is intercepted twice in Members"},
        {"every problem at once", Reported<SeveralAtOnce>,
         "TCheckedClassInfo disagrees with its descriptors:\n"
         "  property Count is described read only but Members has it read and written\n"
         "  method Sum is described with 1 argument but its handler takes 2 arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string report = c.Report();
        // The empty expectation needs its own branch: find("") succeeds at position 0 of any text,
        // so the substring check would pass even when a problem was reported.
        if (c.Expected.empty())
            EXPECT_EQ(report, "");
        else
            EXPECT_NE(report.find(c.Expected), std::string::npos) << report;
    }
}

TEST(AdapterDeclaration, TheAgreeingAdapterWorks) {
    TWidget widget(nullptr);
    TCheckedClassInfo<Right> adapter;
    adapter.InitMetaData();
    adapter.SetOwner(&widget);
    TzelPropertyInfo* count = adapter.FindProperty("Count");
    // Writing 4 goes through SetCount into the widget's FCount. WindowState then reads true,
    // because its getter computes 0 < 4; with the initial 0 it would be false.
    adapter.SetProperty(count, Variant(Integer(4)));
    EXPECT_EQ(widget.FCount, 4);
    EXPECT_EQ(adapter.GetProperty(adapter.FindProperty("WindowState")), Variant(true));
    // Right overrides Self with "-> publ" and names no access, so what must change is the
    // visibility.
    EXPECT_EQ(adapter.FindProperty("Self")->GetVisibility(), pvPublished);
    // A base's method answered here.
    TzelMethodInfo* size = adapter.FindMethod("InstanceSize");
    // The call's result is kept in the method info, so it is read from size after the invocation.
    // It is the lambda's "TWidget", which shows that the handler given here answers in place of
    // the base's.
    adapter.InvokeMethod(size);
    EXPECT_EQ(size->GetResult(), Variant("TWidget"));
    adapter.SetOwner(nullptr);
}

// The inputs spell the arrow and the middle dot as UTF-8 bytes. A hex escape takes in every hex
// digit that follows, so the space after \xB7 also keeps the A of "Add" or the C of "Clear" out of
// the escape.
TEST(CompactNotation, RefusesEntriesOutOfTheNotationNamingTheAdapterAndTheEntry) {
    using K = TzelMemberKind;
    struct Case {
        // The kind decides which marks are legal: brackets and access belong to properties, the
        // function arrow to methods, and '~' to properties and events. The same text can thus be
        // valid for one kind and refused for another.
        K Kind;
        const char* Compact;
        const char* Why;  // the end of the message, after the entry
    } const cases[] = {
        {K::Methods, "Increment(By)-> · Decrement(By)", "a stray '->' (a function ends in '\xE2\x86\x92')"},
        {K::Methods, "Increment(By)-> | Decrement(By)", "a stray '->' (a function ends in '\xE2\x86\x92')"},
        {K::Properties, "Count rw -> publ", "a stray '->' (only an override '~Name -> visibility' has one)"},
        {K::Events, "OnChange(Sender)\xE2\x86\x92",
         "a stray '\xE2\x86\x92' (only a method ends in it, right after its parameters)"},
        {K::Methods, "Add(Item)\xE2\x86\x92x",
         "a stray '\xE2\x86\x92' (only a method ends in it, right after its parameters)"},
        {K::Methods, "Add(Item", "unbalanced parentheses"},
        {K::Methods, "Add(Item))", "unbalanced parentheses"},
        {K::Constructors, "Create)AOwner(", "unbalanced parentheses"},
        {K::Methods, "Add(A)(B)", "more than one list in parentheses"},
        {K::Properties, "Items[Index rw", "unbalanced brackets"},
        {K::Properties, "Items(Index) rw", "stray parentheses"},
        {K::Methods, "(Item)\xE2\x86\x92", "an empty name"},
        {K::Methods, "Add(A,,B)", "an empty parameter name"},
        {K::Properties, "Items[] rw", "an empty index list"},
        {K::Properties, "~ -> publ", "an empty name"},
        {K::Methods, "Clear() \xC2\xB7 ", "an empty entry"},
        {K::Methods, "Clear() \xC2\xB7  \xC2\xB7 Add(Item)", "an empty entry"},
        {K::Methods, "Clear() \xC2\xB7 Add(Item)\xE2\x86\x92 \xC2\xB7 Clear()", "Clear is listed twice"},
        {K::Properties, "Count r \xC2\xB7 ~Count -> publ", "Count is listed twice"},
        {K::Methods, "Find(S,S)\xE2\x86\x92", "parameter S is listed twice"},
        {K::Methods, "Add-Item()", "'Add-Item' is not a name"},
        {K::Properties, "Count rw/secret", "an unknown visibility 'secret' (publ, public or prot)"},
        {K::Properties, "Count rx", "an unknown access 'rx' (r, w or rw)"},
        {K::Events, "~OnClick rw -> publ", "an event override takes no access"},
        {K::Constructors, "~Create -> publ", "a stray '~' (only properties and events have overrides)"},
    };
    // Indexed by the numeric value of the kind, so the order must follow the enumerators of
    // TzelMemberKind; after a reordering there, the expected message starts would name the wrong
    // kind.
    const char* const kinds[] = {"property", "method", "constructor", "event"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Compact);
        try {
            ParseCompact("TCounterClassInfo", c.Kind, c.Compact);
            // Reached when the entry was parsed without an exception. The failure is not fatal, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidOperation& e) {
            const std::string message = e.Message();
            // Only the two ends of the message are compared. For "Count rx" it must start with
            // "TCounterClassInfo: invalid property entry '" and end with "': an unknown access
            // 'rx' (r, w or rw)"; the entry quoted between them is not checked.
            const std::string start =
                std::string("TCounterClassInfo: invalid ") + kinds[static_cast<int>(c.Kind)] + " entry '";
            EXPECT_EQ(message.substr(0, start.size()), start);
            EXPECT_TRUE(message.ends_with(std::string("': ") + c.Why)) << message;
        }
    }
}
