// Member names and the index arrays that address indexed properties: the arrays a name gets,
// the validation of assigned arrays with its messages, and loading indexes before an access.
#include "connection_test_support.h"

using namespace conn_test;

namespace {

// Unassigned elements with bounds 0 … High.
void ExpectUnassignedArray(const Variant& V, Integer High) {
    ASSERT_TRUE(V.IsArray());
    EXPECT_EQ(V.ArrayDimCount(), 1);
    EXPECT_EQ(V.ArrayLowBound(1), 0);
    EXPECT_EQ(V.ArrayHighBound(1), High);
    // With High = -1 the loop body never runs, so an empty array is judged by its bounds alone;
    // High = 1 looks at elements 0 and 1.
    for (Integer i = 0; i <= High; ++i) EXPECT_TRUE(V.GetElement({i}).IsEmpty());
}

// Both bounds are inclusive: Array(0, 1) has two elements and Array(0, -1) has none.
Variant Array(Integer Low, Integer High) {
    return Variant::CreateArray({{Low, High}});
}

// One side of a connection, so that every rule is checked on both.
struct TSide {
    const char* Name;
    void (TzelConnection::*SetComponent)(TComponent*);
    void (TzelP2PConnection::*SetMember)(const String&);
    const String& (TzelP2PConnection::*GetMember)() const noexcept;
    void (TzelP2PConnection::*SetIndex)(const Variant&);
    const Variant& (TzelP2PConnection::*GetIndex)() const noexcept;
};

const TSide Sides[] = {
    {"Source", &TzelConnection::SetSource, &TzelP2PConnection::SetSourceProperty,
     &TzelP2PConnection::GetSourceProperty, &TzelP2PConnection::SetSourcePropertyIndex,
     &TzelP2PConnection::GetSourcePropertyIndex},
    {"Target", &TzelConnection::SetTarget, &TzelP2PConnection::SetTargetProperty,
     &TzelP2PConnection::GetTargetProperty, &TzelP2PConnection::SetTargetPropertyIndex,
     &TzelP2PConnection::GetTargetPropertyIndex},
};

// The refused-name message spells the side in small letters ("Unknown source property"), unlike
// "Unknown Source component". Whatever is not "Source" counts as the target.
String Lower(std::string_view s) {
    return s == "Source" ? "source" : "target";
}

}  // namespace

// A new connection already holds one unassigned element per side, before it has a component. Each
// name set afterwards replaces the array by one with a slot for each index the member takes.
TEST_F(ConnectionTest, AMemberNameGivesAFreshIndexArray) {
    auto* c = Make<TzelP2PConnection>("P2P1");
    ExpectUnassignedArray(c->GetSourcePropertyIndex(), 0);
    ExpectUnassignedArray(c->GetTargetPropertyIndex(), 0);
    struct Case {
        const char* Member;
        // Cells takes two indexes, so its last position is 1; Items takes one, so 0. The empty
        // name also gets one element.
        Integer High;  // bounds 0 … High
    } const cases[] = {{"Items", 0}, {"Cells", 1}, {"", 0}, {"Cells", 1}, {"Items", 0}};
    for (const TSide& side : Sides) {
        (c->*side.SetComponent)(Grid1);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(side.Name) + " " + k.Member);
            (c->*side.SetMember)(k.Member);
            ExpectUnassignedArray((c->*side.GetIndex)(), k.High);
        }
        (c->*side.SetComponent)(Edit1);
        (c->*side.SetMember)("Text");
        ExpectUnassignedArray((c->*side.GetIndex)(), -1);  // no indexes: an empty array
    }
}

// A name is refused in two ways here: the side has no component, or the component has no such
// member. The second refusal comes after a good name and index array are in place, to show that
// both survive it.
TEST_F(ConnectionTest, RefusedMemberNamesKeepTheOldName) {
    for (const TSide& side : Sides) {
        SCOPED_TRACE(side.Name);
        auto* c = Make<TzelP2PConnection>((std::string("P2P") + side.Name).c_str());
        const std::string prefix = std::string("Invalid ") + side.Name + "Property value. ";
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*side.SetMember)("Cells"); }),
                  prefix + "Unknown " + side.Name + " component");
        (c->*side.SetComponent)(Grid1);
        (c->*side.SetMember)("Cells");
        (c->*side.SetIndex)(Variant::ArrayOf({Variant(Integer(1)), Variant(Integer(2))}));
        // Names are compared with case: "cells" is unknown although "Cells" was just accepted.
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*side.SetMember)("cells"); }),
                  prefix + "Unknown " + Lower(side.Name) + " property");
        EXPECT_EQ((c->*side.GetMember)(), "Cells");
        EXPECT_EQ((c->*side.GetIndex)().GetElement({1}).AsInteger(), 2);  // untouched
    }
}

// The checks run component, name, is it an array, dimension count, high bound, and the first that
// fails gives the message. The first case lacks both component and name and is told about the
// component.
TEST_F(ConnectionTest, IndexArraysAreValidatedInOrder) {
    // The first dimension is 0 … 1, which would fit Cells, so only the dimension count can refuse
    // this one.
    const Variant twoDims = Variant::CreateArray({{0, 1}, {0, 1}});
    struct Case {
        const char* Component;  // "" none, else Edit1 or Grid1
        const char* Member;
        Variant Value;
        // %s takes the side's name: "Unknown %sProperty" becomes "Unknown SourceProperty".
        const char* Message;  // null: accepted
    } const cases[] = {
        {"", "", Array(0, 0), "Unknown %s component"},
        {"Grid1", "", Array(0, 0), "Unknown %sProperty"},
        {"Grid1", "Cells", Variant(Integer(5)), "Value is not array"},
        {"Grid1", "Cells", Variant(), "Value is not array"},
        {"Grid1", "Cells", twoDims, "Invalid dimension count"},
        {"Grid1", "Cells", Array(0, 2), "Invalid dimension size"},
        {"Grid1", "Cells", Array(0, 0), "Invalid dimension size"},
        {"Grid1", "Cells", Array(1, 2), "Invalid dimension size"},
        {"Grid1", "Cells", Array(0, 1), nullptr},
        {"Grid1", "Cells", Array(1, 1), nullptr},  // only the high bound is looked at
        {"Grid1", "Cells", Array(-1, 1), nullptr},
        {"Grid1", "Items", Array(0, 0), nullptr},
        {"Grid1", "Items", Array(0, -1), "Invalid dimension size"},
        {"Edit1", "Text", Array(0, -1), nullptr},
        {"Edit1", "Text", Array(0, 0), "Invalid dimension size"},
    };
    for (const TSide& side : Sides) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(side.Name) + " " + k.Component + "." + k.Member +
                         (k.Message ? std::string(" ") + k.Message : std::string(" accepted")));
            // Each case starts from a new connection, so no name or array is left from the case
            // before. It has no owner and is freed at the end of the case.
            auto* c = new TzelP2PConnection(nullptr);
            // The component goes first, because a member name without one is refused; only the
            // empty name is accepted then, which the first case relies on.
            if (*k.Component) (c->*side.SetComponent)(Form->FindComponent(k.Component));
            (c->*side.SetMember)(k.Member);
            // A copy, not a reference: the getter refers to the live array, and a reference would
            // follow a wrong change and compare equal to itself.
            const Variant before = (c->*side.GetIndex)();
            if (k.Message) {
                const String reason = Fmt(k.Message, {side.Name});
                EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*side.SetIndex)(k.Value); }),
                          std::string("Invalid ") + side.Name + "PropertyIndex value. " + reason);
                EXPECT_EQ((c->*side.GetIndex)(), before);
            } else {
                (c->*side.SetIndex)(k.Value);
                EXPECT_EQ((c->*side.GetIndex)().ArrayLowBound(1), k.Value.ArrayLowBound(1));
                EXPECT_EQ((c->*side.GetIndex)().ArrayHighBound(1), k.Value.ArrayHighBound(1));
            }
            c->Free();
        }
    }
}

// With no component set, these names would be refused outside loading, and so would both arrays;
// while loading the setters store them as they come.
TEST_F(ConnectionTest, NothingIsValidatedWhileLoading) {
    auto* c = Make<TzelP2PConnection>("P2P1");
    SetLoading(c, true);
    c->SetSourceProperty("NoSuchProperty");
    c->SetTargetProperty("Whatever");
    c->SetSourceEvent("OnNothing");
    c->SetTargetEvent("OnNothing");
    c->SetSourcePropertyIndex(Variant("not an array"));
    c->SetTargetPropertyIndex(Variant::CreateArray({{0, 1}, {0, 1}}));
    EXPECT_EQ(c->GetSourceProperty(), "NoSuchProperty");
    EXPECT_EQ(c->GetSourcePropertyIndex().AsString(), "not an array");
    EXPECT_EQ(c->GetTargetPropertyIndex().ArrayDimCount(), 2);
    // Outside loading the empty name would bring a one-element array; here the stored string
    // stays.
    c->SetSourceProperty("");  // and a name set while loading brings no new array
    EXPECT_FALSE(c->GetSourcePropertyIndex().IsArray());
    // The end of loading raises nothing for the odd values. They show only at Connect, which
    // returns false and subscribes to nothing.
    SetLoading(c, false);

    c->SetSource(Edit1);
    c->SetTarget(Label1);
    EXPECT_FALSE(c->Connect());  // the member names do not resolve
    EXPECT_EQ(ListenerCount(Edit1), 0);
}

// Elements go by position into the index descriptions until either side runs out. From {1, 2, 9}
// the two descriptions take 1 and 2; {7} fills ACol and leaves ARow alone.
TEST(IndexLoading, CopiesAsFarAsArrayAndIndexesReach) {
    TzelClassInfo adapter;
    TzelPropertyInfo info(&adapter, "Cells", {}, pvPublic,
                          {new TzelParameterInfo(&adapter, "ACol"), new TzelParameterInfo(&adapter, "ARow")});
    auto values = [&] { return std::make_pair(info.GetIndexes(0)->GetValue(), info.GetIndexes(1)->GetValue()); };
    // The marker "old" tells an index that was left alone from one overwritten with an unassigned
    // element, such as the array from 1 to 2 holds.
    auto reset = [&] {
        info.GetIndexes(0)->SetValue(Variant("old"));
        info.GetIndexes(1)->SetValue(Variant("old"));
    };
    struct Case {
        const char* Name;
        Variant Indexes;
        Variant Col, Row;
    } const cases[] = {
        {"both", Variant::ArrayOf({Variant(Integer(3)), Variant("4")}), Variant(Integer(3)), Variant("4")},
        {"longer", Variant::ArrayOf({Variant(Integer(1)), Variant(Integer(2)), Variant(Integer(9))}),
         Variant(Integer(1)), Variant(Integer(2))},
        {"shorter", Variant::ArrayOf({Variant(Integer(7))}), Variant(Integer(7)), Variant("old")},
        {"empty", Variant::CreateArray({{0, -1}}), Variant("old"), Variant("old")},
        {"not an array", Variant(Integer(5)), Variant("old"), Variant("old")},
        {"from 1", Variant::CreateArray({{1, 2}}), Variant("old"), Variant("old")},
        {"two dimensions", Variant::CreateArray({{0, 1}, {0, 1}}), Variant("old"), Variant("old")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        reset();
        zelLoadIndexes(k.Indexes, &info);
        // An array that does not start at 0 or has two dimensions is not read even in part: both
        // indexes stay "old".
        EXPECT_EQ(values(), std::make_pair(k.Col, k.Row));
    }
    zelLoadIndexes(Variant::ArrayOf({Variant(Integer(1))}), nullptr);  // no description: nothing
}

// The helpers every connection kind uses, with the words of each member in their messages.
TEST_F(ConnectionTest, EveryIndexedMemberHasItsOwnMessages) {
    // The texts are written out in full because the words follow no single pattern: the
    // ValueComponent and Component members also say "Unknown source property".
    struct Case {
        const TzelIndexedMember* Member;
        const char* NoAdapter;
        const char* NoProperty;
        const char* IndexNoAdapter;
        const char* IndexNoProperty;
    } const cases[] = {
        {&zelSourcePropertyMember, "Invalid SourceProperty value. Unknown Source component",
         "Invalid SourceProperty value. Unknown source property",
         "Invalid SourcePropertyIndex value. Unknown Source component",
         "Invalid SourcePropertyIndex value. Unknown SourceProperty"},
        {&zelTargetPropertyMember, "Invalid TargetProperty value. Unknown Target component",
         "Invalid TargetProperty value. Unknown target property",
         "Invalid TargetPropertyIndex value. Unknown Target component",
         "Invalid TargetPropertyIndex value. Unknown TargetProperty"},
        {&zelValueComponentPropertyMember, "Invalid ValueComponentProperty value. Unknown ValueComponent component",
         "Invalid ValueComponentProperty value. Unknown source property",
         "Invalid ValueComponentPropertyIndex value. Unknown ValueComponent component",
         "Invalid ValueComponentPropertyIndex value. Unknown ValueComponentProperty"},
        {&zelComponentPropertyMember, "Invalid ComponentProperty value. Unknown Component component",
         "Invalid ComponentProperty value. Unknown source property",
         "Invalid ComponentPropertyIndex value. Unknown Component component",
         "Invalid ComponentPropertyIndex value. Unknown ComponentProperty"},
    };
    TzelClassInfo* grid = TzelClassRegistry::GetClassInfo(Grid1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Member->NameProperty);
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { zelIndexArrayFor(*k.Member, nullptr, "Cells"); }), k.NoAdapter);
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { zelIndexArrayFor(*k.Member, grid, "Rows"); }), k.NoProperty);
        EXPECT_EQ(zelIndexArrayFor(*k.Member, grid, "Cells").ArrayHighBound(1), 1);
        // The empty name is settled before the adapter is looked at: a null adapter is accepted
        // and the result has one element.
        EXPECT_EQ(zelIndexArrayFor(*k.Member, nullptr, "").ArrayHighBound(1), 0);
        // Adapter and property are both missing here, and the adapter is the one reported, so it
        // is checked first.
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { zelCheckIndexArray(*k.Member, nullptr, nullptr, Array(0, 1)); }),
                  k.IndexNoAdapter);
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { zelCheckIndexArray(*k.Member, grid, nullptr, Array(0, 1)); }),
                  k.IndexNoProperty);
        EXPECT_NO_THROW(zelCheckIndexArray(*k.Member, grid, grid->FindProperty("Cells"), Array(0, 1)));
    }
}
