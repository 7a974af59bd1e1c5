// The event-to-property connection: the three value sources, what Connect needs, the event and
// event-parameter rules, the value component's lifetime, the messages, and firings that meet a
// member changed by code since Connect.
#include <functional>

#include "e2x_test_support.h"

using namespace conn_test;

TEST_F(E2XTest, EachFiringWritesTheValueFromItsSource) {
    struct Case {
        const char* Name;
        std::function<TzelE2PConnection*()> Make;
        std::function<void(int Round)> Fire;
        std::function<String()> Written;
        // Two firings show that the value is read anew each time; a value remembered from the
        // first would fail the second check in the cases whose expected texts differ.
        const char* Expected[2];  // after the first and the second firing
    };
    const Case cases[] = {
        {"constant into an integer property",
         [&] {
             auto* c = E2P("E2P1", Edit1, "OnChange", Calc1, "Total");
             c->SetValueConstant("123");
             return c;
         },
         [&](int Round) {
             // Both firings are expected to give 123, so Total goes back to 0 first; otherwise the
             // second check would pass without a write.
             Calc1->SetTotal(0);
             Edit1->SetText(Round ? "b" : "a");
         },
         [&] { return IntToStr(Calc1->GetTotal()); },
         {"123", "123"}},
        {"value component property",
         [&] {
             auto* c = E2P("E2P1", Edit1, "OnChange", Label1, "Caption");
             c->SetValueOptions(voComponentProperty);
             c->SetValueComponent(Edit2);
             c->SetValueComponentProperty("Text");
             return c;
         },
         [&](int Round) {
             // The value has to be in place before Edit1 changes, because that change is the event
             // that copies it.
             Edit2->SetText(Round ? "second" : "first");
             Edit1->SetText(Round ? "b" : "a");
         },
         [&] { return Label1->GetCaption(); },
         {"first", "second"}},
        // Both through the one shared description of Items, each with its own index.
        {"indexed property into another index of the same property",
         [&] {
             auto* c = E2P("E2P1", Edit1, "OnChange", Grid1, "Items");
             // The target index is given as text and the value index as an integer; both select an
             // element. Each index is set after its property, since naming a property replaces the
             // array.
             c->SetTargetPropertyIndex(Variant::ArrayOf({Variant("0")}));
             c->SetValueOptions(voComponentProperty);
             c->SetValueComponent(Grid1);
             c->SetValueComponentProperty("Items");
             c->SetValueComponentPropertyIndex(Variant::ArrayOf({Variant(Integer(3))}));
             return c;
         },
         [&](int Round) {
             // The firing copies Items[3] into Items[0]. Seeing item 1 in both shows that the
             // shared description had index 3 for reading and index 0 for writing, and that the
             // element read was left as it was.
             Grid1->SetItems(3, Round ? "item 2" : "item 1");
             Edit1->SetText(Round ? "b" : "a");
         },
         [&] { return Grid1->GetItems(0) + "|" + Grid1->GetItems(3); },
         {"item 1|item 1", "item 2|item 2"}},
        {"event parameter",
         [&] {
             // The first firing passes 41 as Code and the second 7, and Total follows. Nothing
             // goes back into the event: Ask returns the answer it was given.
             auto* c = E2P("E2P1", Asker1, "OnQuery", Calc1, "Total");
             c->SetValueOptions(voEventProperty);
             c->SetValueEventParameter("Code");
             return c;
         },
         [&](int Round) { EXPECT_EQ(Asker1->Ask(Round ? 7 : 41, "unchanged"), "unchanged"); },
         [&] { return IntToStr(Calc1->GetTotal()); },
         {"41", "7"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TzelE2PConnection* c = k.Make();
        ASSERT_TRUE(c->Connect());
        for (int round = 0; round < 2; ++round) {
            k.Fire(round);
            EXPECT_EQ(k.Written(), k.Expected[round]) << "firing " << round;
        }
        c->Free();
    }
}

TEST_F(E2XTest, E2PConnectAnswersFalseForEachMissingPiece) {
    struct Case {
        const char* Missing;
        std::function<void(TzelE2PConnection*)> Break;
        bool Connects;
    };
    // Unlike the event-to-method connection, this one has its value source examined by Connect,
    // and ValueOptions decides what is needed: a component with a property, or an event parameter.
    // The first case relies on the default, a constant, and an empty constant is not a missing
    // piece.
    const Case cases[] = {
        {"nothing", [](TzelE2PConnection*) {}, true},
        {"Source", [](TzelE2PConnection* c) { c->SetSource(nullptr); }, false},
        {"Target", [](TzelE2PConnection* c) { c->SetTarget(nullptr); }, false},
        {"SourceEvent", [](TzelE2PConnection* c) { c->SetSourceEvent(""); }, false},
        {"TargetProperty", [](TzelE2PConnection* c) { c->SetTargetProperty(""); }, false},
        {"a value component for voComponentProperty",
         [](TzelE2PConnection* c) { c->SetValueOptions(voComponentProperty); }, false},
        {"a value component property",
         [&](TzelE2PConnection* c) {
             c->SetValueOptions(voComponentProperty);
             c->SetValueComponent(Edit2);
         },
         false},
        {"nothing for voComponentProperty",
         [&](TzelE2PConnection* c) {
             c->SetValueOptions(voComponentProperty);
             c->SetValueComponent(Edit2);
             c->SetValueComponentProperty("Text");
         },
         true},
        {"ValueEventParameter for voEventProperty", [](TzelE2PConnection* c) { c->SetValueOptions(voEventProperty); },
         false},
        {"nothing for voEventProperty",
         [](TzelE2PConnection* c) {
             c->SetValueOptions(voEventProperty);
             c->SetValueEventParameter("Sender");
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Missing);
        TzelE2PConnection* c = E2P("E2P1", Edit1, "OnChange", Label1, "Caption");
        // Applied to a connection that is complete with its default constant, so a false answer
        // comes from this change.
        k.Break(c);
        EXPECT_EQ(c->Connect(), k.Connects);
        EXPECT_EQ(ListenerCount(Edit1), k.Connects ? 1 : 0);
        EXPECT_EQ(c->Connect(), k.Connects);  // connecting again adds no second listener
        EXPECT_EQ(ListenerCount(Edit1), k.Connects ? 1 : 0);
        c->Free();
        EXPECT_EQ(ListenerCount(Edit1), 0);
    }
}

TEST_F(E2XTest, E2PDesignModeSubscribesNothing) {
    TzelE2PConnection* c = E2P("E2P1", Edit1, "OnChange", Label1, "Caption");
    c->SetValueConstant("never");
    Form->Design();
    EXPECT_TRUE(c->Connect());
    EXPECT_EQ(ListenerCount(Edit1), 0);
    // With a listener, this change would have put never into the caption.
    Edit1->SetText("x");
    EXPECT_EQ(Label1->GetCaption(), "");
}

TEST_F(E2XTest, ChangingSourceEventEmptiesValueEventParameter) {
    TzelE2PConnection* c = E2P("E2P1", Asker1, "OnQuery", Calc1, "Total");
    c->SetValueEventParameter("Code");
    c->SetSourceEvent("OnQuery");  // the same name: nothing happens
    EXPECT_EQ(c->GetValueEventParameter(), "Code");
    c->SetSourceEvent("OnNotify");  // has a parameter Code too
    EXPECT_EQ(c->GetSourceEvent(), "OnNotify");
    EXPECT_EQ(c->GetValueEventParameter(), "");
    c->SetValueEventParameter("Code");
    // The parameter is emptied before the new name is checked. The refused event leaves OnNotify
    // in place, but the Code assigned just above is gone.
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { c->SetSourceEvent("OnClick"); }),
              "Invalid SourceEvent value. Unknown source event");
    EXPECT_EQ(c->GetSourceEvent(), "OnNotify");
    EXPECT_EQ(c->GetValueEventParameter(), "");

    // While loading, the parameter is emptied too, and nothing is validated.
    c->SetValueEventParameter("Code");
    SetLoading(c, true);
    c->SetSourceEvent("OnAnything");
    EXPECT_EQ(c->GetValueEventParameter(), "");
    // Assigned after the event on purpose: the other way round, the change of SourceEvent would
    // have emptied it.
    c->SetValueEventParameter("Anything");
    SetLoading(c, false);
    EXPECT_EQ(c->GetSourceEvent(), "OnAnything");
    EXPECT_EQ(c->GetValueEventParameter(), "Anything");
}

TEST_F(E2XTest, EventNamesAndEventParametersAreValidated) {
    auto* c = Make<TzelE2PConnection>("E2P1");
    const char* const sourceEvent = "Invalid SourceEvent value. ";
    const char* const parameter = "Invalid ValueEventParameter value. ";
    // The checks go from the outside in, first the Source, then the event, then the parameter
    // name, and the test supplies one piece at a time to get as far as the next message.
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { c->SetSourceEvent("OnQuery"); }),
              std::string(sourceEvent) + "Unknown Source component");
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { c->SetValueEventParameter("Code"); }),
              std::string(parameter) + "Unknown source component");
    c->SetSource(Asker1);
    EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { c->SetValueEventParameter("Code"); }),
              std::string(parameter) + "Unknown SourceEvent");
    c->SetSourceEvent("OnQuery");
    c->SetValueEventParameter("Answer");
    // A different case, a name that is no parameter, and the event's own name are all refused, and
    // each refusal leaves Answer in place.
    for (const char* bad : {"answer", "Result", "OnQuery"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { c->SetValueEventParameter(bad); }),
                  std::string(parameter) + "Unknown event parameter name");
        EXPECT_EQ(c->GetValueEventParameter(), "Answer");
    }
    // Compares pointers: the connection hands out the description held by the registry's event,
    // not a copy of it.
    TzelEventInfo* query = TzelClassRegistry::GetClassInfo(Asker1)->FindEvent("OnQuery");
    EXPECT_EQ(c->GetValueEventParameterInfo(), query->Find("Answer"));
}

// The two indexed members, each with its own side: the names and index arrays they get, and
// every message of their rules.
TEST_F(E2XTest, E2PIndexedMembersFollowTheSharedRules) {
    // Pointers to members let one test body run over both sides. SetTarget is declared in the base
    // class TzelConnection; its pointer converts to one of the derived class.
    struct Member {
        const char* Side;  // as the messages name it
        const char* Word;  // "target" / "source", as in "Unknown target property"
        void (TzelE2PConnection::*SetComponent)(TComponent*);
        void (TzelE2PConnection::*SetName)(const String&);
        const String& (TzelE2PConnection::*GetName)() const noexcept;
        void (TzelE2PConnection::*SetIndex)(const Variant&);
        const Variant& (TzelE2PConnection::*GetIndex)() const noexcept;
    } const members[] = {
        {"Target", "target", &TzelConnection::SetTarget, &TzelE2PConnection::SetTargetProperty,
         &TzelE2PConnection::GetTargetProperty, &TzelE2PConnection::SetTargetPropertyIndex,
         &TzelE2PConnection::GetTargetPropertyIndex},
        {"ValueComponent", "source", &TzelE2PConnection::SetValueComponent,
         &TzelE2PConnection::SetValueComponentProperty, &TzelE2PConnection::GetValueComponentProperty,
         &TzelE2PConnection::SetValueComponentPropertyIndex, &TzelE2PConnection::GetValueComponentPropertyIndex},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.Side);
        auto* c = Make<TzelE2PConnection>("E2P1");
        EXPECT_TRUE((c->*m.GetIndex)().IsEmpty());  // a new connection has no index arrays
        const std::string side = m.Side;
        const std::string name = "Invalid " + side + "Property value. ";
        const std::string index = "Invalid " + side + "PropertyIndex value. ";
        // Two elements, which is what Cells takes. The first refusals are therefore about the
        // missing component and property and not about the array.
        const Variant two = Variant::ArrayOf({Variant(Integer(1)), Variant(Integer(2))});
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*m.SetName)("Cells"); }),
                  name + "Unknown " + side + " component");
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*m.SetIndex)(two); }),
                  index + "Unknown " + side + " component");
        (c->*m.SetComponent)(Grid1);
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*m.SetIndex)(two); }),
                  index + "Unknown " + side + "Property");
        (c->*m.SetName)("Cells");
        // Naming a property is enough to get an array of the right size. Cells takes two indexes,
        // so the elements run from 0 to 1 and are still empty.
        const Variant& fresh = (c->*m.GetIndex)();
        ASSERT_EQ(fresh.ArrayHighBound(1), 1);
        EXPECT_TRUE(fresh.GetElement({0}).IsEmpty());
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*m.SetName)("cells"); }),
                  name + "Unknown " + m.Word + " property");
        EXPECT_EQ((c->*m.GetName)(), "Cells");
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*m.SetIndex)(Variant(Integer(1))); }),
                  index + "Value is not array");
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*m.SetIndex)(Variant::CreateArray({{0, 1}, {0, 1}})); }),
                  index + "Invalid dimension count");
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*m.SetIndex)(Variant::ArrayOf({Variant(Integer(1))})); }),
                  index + "Invalid dimension size");
        // The refused values did not replace the array; it still has its two elements.
        EXPECT_EQ((c->*m.GetIndex)().ArrayHighBound(1), 1);
        (c->*m.SetIndex)(two);
        EXPECT_EQ((c->*m.GetIndex)().GetElement({1}).AsInteger(), 2);
        (c->*m.SetName)("");
        // An empty name leaves an array of one element, high bound 0, and not one without
        // elements.
        EXPECT_EQ((c->*m.GetIndex)().ArrayHighBound(1), 0);
        c->Free();
    }
}

TEST_F(E2XTest, LosingTheValueComponentUnsubscribes) {
    struct Case {
        const char* How;
        std::function<void(TzelE2PConnection*)> Lose;
        bool Kept;  // the value component is still set afterwards
    };
    // Assigning the very same component again has the full effect of a replacement: the listener,
    // the property name and the indexes go. Code that sets the value component has to set the
    // property and connect again afterwards.
    const Case cases[] = {
        {"destroyed", [&](TzelE2PConnection*) { FreeAndNil(Edit2); }, false},
        {"replaced", [&](TzelE2PConnection* c) { c->SetValueComponent(Grid1); }, true},
        {"assigned again", [&](TzelE2PConnection* c) { c->SetValueComponent(Edit2); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.How);
        // The first case destroyed Edit2 and nulled the pointer, so the next one needs a new edit.
        if (!Edit2) Edit2 = Make<TTestEdit>("Edit2");
        TzelE2PConnection* c = E2P("E2P1", Edit1, "OnChange", Label1, "Caption");
        c->SetValueOptions(voComponentProperty);
        c->SetValueComponent(Edit2);
        c->SetValueComponentProperty("Text");
        ASSERT_TRUE(c->Connect());
        ASSERT_EQ(ListenerCount(Edit1), 1);
        k.Lose(c);
        EXPECT_EQ(ListenerCount(Edit1), 0);
        EXPECT_EQ(c->GetValueComponent() != nullptr, k.Kept);
        EXPECT_EQ(c->GetValueComponentProperty(), "");
        ASSERT_EQ(c->GetValueComponentPropertyIndex().ArrayHighBound(1), 0);
        EXPECT_TRUE(c->GetValueComponentPropertyIndex().GetElement({0}).IsEmpty());
        EXPECT_EQ(c->GetTargetProperty(), "Caption");  // the other sides keep their names
        EXPECT_EQ(c->GetSourceEvent(), "OnChange");
        Edit1->SetText(Edit1->GetText() + "x");
        EXPECT_EQ(Label1->GetCaption(), "");
        // ValueOptions still asks for a component property. The component is missing in the first
        // case and the property name in the other two, so Connect refuses.
        EXPECT_EQ(c->Connect(), false);
        c->Free();
    }
}

TEST_F(E2XTest, LosingSourceOrTargetClearsThatSide) {
    TzelE2PConnection* c = E2P("E2P1", Asker1, "OnQuery", Calc1, "Total");
    c->SetValueOptions(voEventProperty);
    c->SetValueEventParameter("Code");
    ASSERT_TRUE(c->Connect());
    FreeAndNil(Calc1);
    EXPECT_EQ(c->GetTarget(), nullptr);
    EXPECT_EQ(c->GetTargetProperty(), "");
    // The event parameter belongs to the Source side, so it survives the loss of the Target and
    // goes below, together with SourceEvent, when the Source is destroyed.
    EXPECT_EQ(c->GetValueEventParameter(), "Code");
    EXPECT_EQ(ListenerCount(Asker1), 0);
    FreeAndNil(Asker1);
    EXPECT_EQ(c->GetSourceEvent(), "");
    EXPECT_EQ(c->GetValueEventParameter(), "");
}

// Names, options and components changed by code after Connect: the firing reports what it cannot
// resolve and writes nothing; errors of the adapters pass through unchanged.
TEST_F(E2XTest, AnE2PFiringThatCannotResolveItsMembersRaises) {
    struct Case {
        const char* What;
        std::function<void(TzelE2PConnection*)> Change;
        const char* Message;
    };
    // These changes leave the connection subscribed, so the gap first shows when the event fires.
    // Connect would answer false in the first four cases, but it is not called again.
    const Case cases[] = {
        {"target property", [](TzelE2PConnection* c) { c->SetTargetProperty(""); },
         "Cannot fire connection E2P1: the Target Label1 (TTestLabel) has no property ''"},
        {"value component", [](TzelE2PConnection* c) { c->SetValueOptions(voComponentProperty); },
         "Cannot fire connection E2P1: the ValueComponent is not set"},
        {"value component property",
         [&](TzelE2PConnection* c) {
             c->SetValueOptions(voComponentProperty);
             // Setting a value component where there was none keeps the subscription, while
             // replacing one ends it. Connect could not be used here to subscribe again, since the
             // property name is still empty.
             c->SetValueComponent(Edit2);
         },
         "Cannot fire connection E2P1: the ValueComponent Edit2 (TTestEdit) has no property ''"},
        {"event parameter", [](TzelE2PConnection* c) { c->SetValueOptions(voEventProperty); },
         "Cannot fire connection E2P1: the event 'OnChange' has no parameter ''"},
        {"value options", [](TzelE2PConnection* c) { c->SetValueOptions(static_cast<TzelValueOptions>(7)); },
         "Internal error in TzelE2PConnection.OnSourceEvent"},
        {"an adapter's error",
         [&](TzelE2PConnection* c) {
             c->SetValueOptions(voComponentProperty);
             c->SetValueComponent(Edit2);
             c->SetValueComponentProperty("Secret");
         },
         "Property Secret not found!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        TzelE2PConnection* c = E2P("E2P1", Edit1, "OnChange", Label1, "Caption");
        // Would appear in the caption if a failing firing fell back to the constant.
        c->SetValueConstant("constant");
        ASSERT_TRUE(c->Connect());
        k.Change(c);
        ASSERT_EQ(ListenerCount(Edit1), 1);
        // Appending x makes it a new text in every case, so the change event fires. The error
        // passes through SetText to the caller.
        EXPECT_EQ(MessageOf<Exception>([&] { Edit1->SetText(Edit1->GetText() + "x"); }), k.Message);
        EXPECT_EQ(Label1->GetCaption(), "");
        c->Free();
    }
}

// A firing remembers how it copied the value component's property; whatever changes after it
// (names, options, components, rebuilt adapters) is found again by the next firing.
TEST_F(E2XTest, AFiringAfterAChangeFindsItsMembersAgain) {
    struct Case {
        const char* What;
        std::function<void(TzelE2PConnection*)> Change;
        const char* Caption;  // after the second firing, or null when it raises Message
        const char* Message;
    };
    // In the first case Edit1 is both the event's source and the value component, so the caption
    // gets the text that was just set, sourcex. A rebuilt adapter keeps the names valid but
    // replaces the descriptions, and the value still has to arrive. Cases without a Caption expect
    // the error in Message instead.
    const Case cases[] = {
        {"another value component",
         [&](TzelE2PConnection* c) {
             c->SetValueComponent(Edit1);  // unconnects
             c->SetValueComponentProperty("Text");
             c->Connect();
         },
         "sourcex", nullptr},
        {"constant instead", [](TzelE2PConnection* c) { c->SetValueOptions(voConstant); }, "constant", nullptr},
        {"value adapter rebuilt", [&](TzelE2PConnection*) { TzelClassRegistry::GetClassInfo(Edit2)->InitMetaData(); },
         "second", nullptr},
        {"target adapter rebuilt",
         [&](TzelE2PConnection*) { TzelClassRegistry::GetClassInfo(Label1)->InitMetaData(); }, "second", nullptr},
        {"target property", [](TzelE2PConnection* c) { c->SetTargetProperty(""); }, nullptr,
         "Cannot fire connection E2P1: the Target Label1 (TTestLabel) has no property ''"},
        {"value component property", [](TzelE2PConnection* c) { c->SetValueComponentProperty(""); }, nullptr,
         "Cannot fire connection E2P1: the ValueComponent Edit2 (TTestEdit) has no property ''"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        Edit1->SetText("source");
        Label1->SetCaption("");
        TzelE2PConnection* c = E2P("E2P1", Edit1, "OnChange", Label1, "Caption");
        c->SetValueOptions(voComponentProperty);
        // Not used while ValueOptions asks for the component property; it waits for the case that
        // switches to the constant.
        c->SetValueConstant("constant");
        c->SetValueComponent(Edit2);
        c->SetValueComponentProperty("Text");
        ASSERT_TRUE(c->Connect());
        Edit2->SetText("first");
        // Differs from source, so it fires. This first firing is what gives the connection
        // something to remember; without it the change below would prove nothing.
        Edit1->SetText("sourc");
        ASSERT_EQ(Label1->GetCaption(), "first");
        k.Change(c);
        // Nothing listens to Edit2, so the caption stays first until Edit1 changes. A new text in
        // the caption must come from the second firing.
        Edit2->SetText("second");
        if (k.Caption) {
            Edit1->SetText("sourcex");
            EXPECT_EQ(Label1->GetCaption(), k.Caption);
        } else {
            EXPECT_EQ(MessageOf<Exception>([&] { Edit1->SetText("sourcex"); }), k.Message);
            // The failed firing wrote nothing, so the text of the first one is still there.
            EXPECT_EQ(Label1->GetCaption(), "first");
        }
        c->Free();
    }
}
