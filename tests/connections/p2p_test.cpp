// The property-to-property connection at run time: the start-time copy, copies on the source
// event, back-copies on the target event, the guard against copying back, failures while
// copying, and the event-name rules.
#include "connection_test_support.h"

using namespace conn_test;

TEST_F(ConnectionTest, StartCopyThenACopyOnEverySourceEvent) {
    Edit1->SetText("hello");
    auto* c = Link("P2P1", Edit1, "Text", Label1, "Caption", "OnChange");
    EXPECT_EQ(Label1->GetCaption(), "");  // nothing before Connect
    ASSERT_TRUE(c->Connect());
    EXPECT_EQ(Label1->GetCaption(), "hello");
    // The empty text comes last, so that the caption is empty when "after" is set and a copy made
    // after Unconnect would show.
    for (const char* text : {"a", "b", ""}) {
        Edit1->SetText(text);
        EXPECT_EQ(Label1->GetCaption(), text);
    }
    EXPECT_EQ(ListenerCount(Edit1), 1);
    c->Unconnect();
    EXPECT_EQ(ListenerCount(Edit1), 0);
    Edit1->SetText("after");
    EXPECT_EQ(Label1->GetCaption(), "");
    EXPECT_EQ(c->GetSourceProperty(), "Text");  // both sides have components: names stay
}

// With an event on both sides, a copy fires the other side's event as well. While one copy is
// running, the event it causes must not start the opposite one, or the two edits could keep
// writing each other.
TEST_F(ConnectionTest, BackCopiesOnTheTargetEventButNeverCopiesBack) {
    auto* c = Link("P2P1", Edit1, "Text", Edit2, "Text", "OnChange", "OnChange");
    ASSERT_TRUE(c->Connect());
    const int sourceWrites = Edit1->GetWrites();
    const int targetWrites = Edit2->GetWrites();
    Edit1->SetText("forward");
    EXPECT_EQ(Edit2->GetText(), "forward");
    // The write into Edit2 fires its OnChange, which must not write Edit1 again.
    EXPECT_EQ(Edit1->GetWrites(), sourceWrites + 1);
    EXPECT_EQ(Edit2->GetWrites(), targetWrites + 1);

    Edit2->SetText("back");
    EXPECT_EQ(Edit1->GetText(), "back");
    // One write was the forward copy, the second is the SetText above. A third would mean that the
    // back-copy into Edit1 was copied forward again.
    EXPECT_EQ(Edit2->GetWrites(), targetWrites + 2);
}

// Both edits are changed after the start copy, to different texts, so a copy in either direction
// would overwrite one of them.
TEST_F(ConnectionTest, WithoutEventsOnlyTheStartCopyHappens) {
    Edit1->SetText("start");
    auto* c = Link("P2P1", Edit1, "Text", Edit2, "Text");
    ASSERT_TRUE(c->Connect());
    EXPECT_EQ(Edit2->GetText(), "start");
    Edit1->SetText("later");
    Edit2->SetText("other");
    EXPECT_EQ(Edit2->GetText(), "other");
    EXPECT_EQ(Edit1->GetText(), "later");
    EXPECT_EQ(ListenerCount(Edit1) + ListenerCount(Edit2), 0);
}

TEST_F(ConnectionTest, IndexedPropertiesOnBothSides) {
    Grid1->SetCells(1, 2, "cell");
    auto* toEdit = Link("FromCell", Grid1, "Cells", Edit1, "Text");
    // Index values may be integers or strings: {1, "2"} reads Cells(1, 2).
    toEdit->SetSourcePropertyIndex(Variant::ArrayOf({Variant(Integer(1)), Variant("2")}));
    auto* toItem = Link("ToItem", Edit2, "Text", Grid1, "Items", "OnChange");
    toItem->SetTargetPropertyIndex(Variant::ArrayOf({Variant(Integer(3))}));
    ASSERT_TRUE(toEdit->Connect());
    ASSERT_TRUE(toItem->Connect());
    EXPECT_EQ(Edit1->GetText(), "cell");
    Edit2->SetText("item");
    EXPECT_EQ(Grid1->GetItems(3), "item");

    // Another connection loads other indexes into the same shared description before each access.
    auto* other = Link("OtherItem", Edit1, "Text", Grid1, "Items", "OnChange");
    // The start copy of this connection writes "cell" to item 0 and leaves index 0 in the
    // description. Unless the first connection loads its 3 again, "again" would land in item 0.
    other->SetTargetPropertyIndex(Variant::ArrayOf({Variant(Integer(0))}));
    ASSERT_TRUE(other->Connect());
    Edit2->SetText("again");
    EXPECT_EQ(Grid1->GetItems(3), "again");
    EXPECT_EQ(Grid1->GetItems(0), "cell");
}

// A copy that fails reports the adapter's message and the connection's name, and the next copy
// works; failures come from the adapter, from the wrapped class, or from a member that is gone.
TEST_F(ConnectionTest, AFailedCopyIsReportedAndTheNextOneWorks) {
    // Link accepts Secret as a name; only the copy that needs its value fails.
    auto* c = Link("P2P1", Edit1, "Secret", Label1, "Caption", "OnChange");
    EXPECT_EQ(MessageOf<Exception>([&] { c->Connect(); }),
              "Exception \"Property Secret not found!\" occured in connection P2P1");
    EXPECT_EQ(ListenerCount(Edit1), 1);  // subscribed before the start copy failed
    EXPECT_EQ(MessageOf<Exception>([&] { Edit1->SetText("x"); }),
              "Exception \"Property Secret not found!\" occured in connection P2P1");
    // A new name takes effect without another Connect: the subscription stays and the next
    // OnChange reads Text.
    c->SetSourceProperty("Text");
    Edit1->SetText("works");
    EXPECT_EQ(Label1->GetCaption(), "works");

    auto* item = Link("P2P2", Edit2, "Text", Grid1, "Items", "OnChange");
    ASSERT_TRUE(item->Connect());
    // Setting an index checks the shape of the array, not its values: one element fits Items, so 9
    // is taken and fails only when the copy writes it.
    item->SetTargetPropertyIndex(Variant::ArrayOf({Variant(Integer(9))}));
    const std::string message = MessageOf<Exception>([&] { Edit2->SetText("y"); });
    EXPECT_EQ(message.rfind("Exception \"", 0), 0u) << message;
    EXPECT_TRUE(message.ends_with("\" occured in connection P2P2")) << message;
    item->SetTargetPropertyIndex(Variant::ArrayOf({Variant(Integer(2))}));
    Edit2->SetText("z");
    EXPECT_EQ(Grid1->GetItems(2), "z");

    // A member name changed by code while loading no longer resolves: reported, not used.
    SetLoading(c, true);
    c->SetSourceProperty("Gone");
    SetLoading(c, false);
    EXPECT_EQ(MessageOf<Exception>([&] { c->SetTargetValue(); }),
              "Exception \"The Source Edit1 (TTestEdit) has no property 'Gone'\" occured in connection P2P1");
}

// The list starts its connections in order, and the first exception ends that start. Good comes
// after Bad, so it is not connected and "never" does not reach the caption.
TEST_F(ConnectionTest, AFailedStartCopyEndsTheListsStart) {
    Link("Bad", Edit1, "Secret", Label1, "Caption");
    Edit2->SetText("never");
    Link("Good", Edit2, "Text", Label1, "Caption");
    EXPECT_EQ(MessageOf<Exception>([&] { CallLoaded(List); }),
              "Exception \"Property Secret not found!\" occured in connection Bad");
    EXPECT_EQ(Label1->GetCaption(), "");
}

// Rebuilding an adapter's member lists frees the descriptions a connection found; the next copy
// finds the new ones.
TEST_F(ConnectionTest, DescriptionsAreFoundAgainAfterTheAdapterIsRebuilt) {
    auto* c = Link("P2P1", Edit1, "Text", Grid1, "Cells", "OnChange");
    c->SetTargetPropertyIndex(Variant::ArrayOf({Variant(Integer(0)), Variant(Integer(1))}));
    ASSERT_TRUE(c->Connect());
    // Good only until the rebuild below, which frees what it points to; after that the pointer is
    // not used.
    TzelPropertyInfo* before = c->GetTargetPropertyInfo();
    EXPECT_EQ(c->GetTargetPropertyInfo(), before);  // cached while nothing changes
    TzelClassRegistry::GetClassInfo(Grid1)->InitMetaData();
    TzelClassRegistry::GetClassInfo(Edit1)->InitMetaData();
    Edit1->SetText("rebuilt");
    EXPECT_EQ(Grid1->GetCells(0, 1), "rebuilt");
    // Compared with the adapter's present description rather than with the old pointer, because a
    // new object may get the same address.
    EXPECT_EQ(c->GetTargetPropertyInfo(), TzelClassRegistry::GetClassInfo(Grid1)->FindProperty("Cells"));
}

// The change handlers are called directly with a sender. A sender that is not the object of that
// side is ignored; the right one makes the copy, even for the target, which has no event name
// here.
TEST_F(ConnectionTest, OnlyTheWrappedObjectsEventsAreHeard) {
    Edit1->SetText("one");
    auto* c = Link("P2P1", Edit1, "Text", Label1, "Caption", "OnChange");
    ASSERT_TRUE(c->Connect());
    Label1->SetCaption("changed");
    c->SourcePropertyChange(Edit2, nullptr);
    EXPECT_EQ(Label1->GetCaption(), "changed");
    c->TargetPropertyChange(Edit1, nullptr);
    EXPECT_EQ(Edit1->GetText(), "one");
    c->SourcePropertyChange(Edit1, nullptr);
    EXPECT_EQ(Label1->GetCaption(), "one");
    Label1->SetCaption("from the label");
    c->TargetPropertyChange(Label1, nullptr);
    EXPECT_EQ(Edit1->GetText(), "from the label");
}

// Taking away a side's component empties its member name and leaves the other side alone.
TEST_F(ConnectionTest, ClearingASideResetsItsMembers) {
    auto* c = Link("P2P1", Grid1, "Cells", Edit1, "Text", "", "OnChange");
    c->SetSourcePropertyIndex(Variant::ArrayOf({Variant(Integer(1)), Variant(Integer(1))}));
    c->SetTarget(nullptr);
    EXPECT_EQ(c->GetTargetProperty(), "");
    EXPECT_EQ(c->GetTargetEvent(), "");
    EXPECT_EQ(c->GetSourceProperty(), "Cells");
    EXPECT_EQ(c->GetSourcePropertyIndex().GetElement({1}).AsInteger(), 1);
    c->SetSource(nullptr);
    EXPECT_EQ(c->GetSourceProperty(), "");
    EXPECT_EQ(c->GetSourcePropertyIndex().ArrayHighBound(1), 0);
    EXPECT_TRUE(c->GetSourcePropertyIndex().GetElement({0}).IsEmpty());
}

TEST_F(ConnectionTest, EventNamesAreValidatedAndKeptOnFailure) {
    struct Case {
        const char* Side;
        void (TzelP2PConnection::*Set)(const String&);
        const String& (TzelP2PConnection::*Get)() const noexcept;
        void (TzelConnection::*SetComponent)(TComponent*);
    } const cases[] = {
        {"Source", &TzelP2PConnection::SetSourceEvent, &TzelP2PConnection::GetSourceEvent, &TzelConnection::SetSource},
        {"Target", &TzelP2PConnection::SetTargetEvent, &TzelP2PConnection::GetTargetEvent, &TzelConnection::SetTarget},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Side);
        auto* c = new TzelP2PConnection(nullptr);
        const std::string prefix = std::string("Invalid ") + k.Side + "Event value. ";
        EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*k.Set)("OnChange"); }),
                  prefix + "Unknown " + k.Side + " component");
        (c->*k.Set)("");
        (c->*k.SetComponent)(Edit1);
        (c->*k.Set)("OnChange");
        // Side is a C string; the std::string makes == compare the letters and not the addresses.
        const std::string lower = k.Side == std::string("Source") ? "source" : "target";
        // A name in the wrong case, an event the edit's adapter does not know, and a property
        // instead of an event: all three are refused alike.
        for (const char* bad : {"onChange", "OnClick", "Text"}) {
            EXPECT_EQ(MessageOf<EzelInvalidFeature>([&] { (c->*k.Set)(bad); }), prefix + "Unknown " + lower + " event");
            EXPECT_EQ((c->*k.Get)(), "OnChange");
        }
        (c->*k.Set)("");
        EXPECT_EQ((c->*k.Get)(), "");
        c->Free();
    }
}

// Design mode stops the work, not the check: Connect returns true when both sides resolve, though
// nothing is copied or subscribed, and false for the connection without a source property.
TEST_F(ConnectionTest, DesignModeSubscribesAndCopiesNothing) {
    Edit1->SetText("design");
    auto* c = Link("P2P1", Edit1, "Text", Edit2, "Text", "OnChange", "OnChange");
    Form->Design();
    EXPECT_TRUE(c->Connect());
    EXPECT_EQ(Edit2->GetText(), "");
    EXPECT_EQ(ListenerCount(Edit1) + ListenerCount(Edit2), 0);
    CallLoaded(List);
    EXPECT_EQ(Edit2->GetText(), "");
    // Even a direct call with the right sender copies nothing.
    c->SourcePropertyChange(Edit1, nullptr);
    EXPECT_EQ(Edit2->GetText(), "");
    auto* unresolved = Link("P2P2", Edit1, "", Edit2, "Text");
    EXPECT_FALSE(unresolved->Connect());
}

// The target's own handler frees the connection in the middle of a copy; the copy ends there.
TEST_F(ConnectionTest, AConnectionDestroyedByItsOwnCopy) {
    struct Killer {
        TzelP2PConnection* Victim = nullptr;
        void Change(TObject*) { FreeAndNil(Victim); }
    } killer;
    Edit2->SetOnChange(TNotifyEvent::Bind<&Killer::Change>(&killer));
    killer.Victim = Link("P2P1", Edit1, "Text", Edit2, "Text", "OnChange", "OnChange");
    ASSERT_TRUE(killer.Victim->Connect());
    // This OnChange starts a copy, the write into Edit2 runs Killer, and the connection is freed
    // while its own copy is still in progress. Once the write returns, the copy may not touch the
    // freed object.
    Edit1->SetText("last");
    EXPECT_EQ(killer.Victim, nullptr);
    EXPECT_EQ(Edit2->GetText(), "last");
    // Freeing the connection also took it off both edits and out of the list.
    EXPECT_EQ(ListenerCount(Edit1) + ListenerCount(Edit2), 0);
    EXPECT_EQ(List->GetConnectionCount(), 0);
}
