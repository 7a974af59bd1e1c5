// The connection base and the connection list: Source and Target, list membership and order,
// the children the list streams, starting after loading, and teardown in every order.
#include <algorithm>
#include <functional>

#include "connection_test_support.h"

using namespace conn_test;

namespace {

class TPlainComponent : public TComponent {
    ZEL_CLASS(TPlainComponent, TComponent)
public:
    explicit TPlainComponent(TComponent* AOwner) : TComponent(AOwner) {}
};

std::vector<TComponent*> ChildrenOf(TzelConnectionList* List, TComponent* Root) {
    std::vector<TComponent*> children;
    auto collect = [](void* data, TComponent* child) { static_cast<std::vector<TComponent*>*>(data)->push_back(child); };
    (List->*(&TComponentAccess::GetChildren))(TGetChildProc(collect, &children), Root);
    return children;
}

std::vector<TzelConnection*> ConnectionsOf(TzelConnectionList* List) {
    std::vector<TzelConnection*> result;
    for (Integer i = 0; i < List->GetConnectionCount(); ++i) result.push_back(List->GetConnection(i));
    return result;
}

}  // namespace

// Only the registry's own classes, so that a component can be without an adapter class (the
// loaded package adapts every object through TObject).
TEST(ConnectionSides, RefuseAComponentWithoutAdapterClass) {
    UnloadZELPackage();
    zelcommon_Initialization();
    RegisterTestClasses();
    {
        TComponent owner(nullptr);
        auto* edit = new TTestEdit(&owner);
        auto* plain = new TPlainComponent(&owner);
        auto* c = new TzelP2PConnection(&owner);
        c->SetSource(edit);
        c->SetTarget(edit);
        for (auto set : {&TzelConnection::SetSource, &TzelConnection::SetTarget}) {
            EXPECT_EQ(MessageOf<Exception>([&] { (c->*set)(plain); }), "This is a not Halvane component!");
        }
        EXPECT_EQ(c->GetSource(), edit);
        EXPECT_EQ(c->GetTarget(), edit);
        c->SetSource(nullptr);
        c->SetTarget(nullptr);
        EXPECT_EQ(c->GetSource(), nullptr);
        EXPECT_EQ(c->GetTarget(), nullptr);
    }
    zelcommon_Finalization();
}

TEST_F(ConnectionTest, AssigningSourceAgainUnconnectsAndClearsThatSide) {
    auto* c = Link("P2P1", Edit1, "Text", Edit2, "Text", "OnChange", "OnChange");
    ASSERT_TRUE(c->Connect());
    ASSERT_EQ(ListenerCount(Edit1), 1);
    ASSERT_EQ(ListenerCount(Edit2), 1);

    c->SetSource(Edit1);  // the same component
    EXPECT_EQ(c->GetSource(), Edit1);
    EXPECT_EQ(c->GetSourceProperty(), "");
    EXPECT_EQ(c->GetSourceEvent(), "");
    EXPECT_EQ(c->GetTargetProperty(), "Text");
    EXPECT_EQ(c->GetTargetEvent(), "OnChange");
    EXPECT_EQ(ListenerCount(Edit1), 0);  // unsubscribed, and not connected again
    EXPECT_EQ(ListenerCount(Edit2), 0);

    c->SetSourceProperty("Text");
    Edit1->SetText("not copied");
    EXPECT_EQ(Edit2->GetText(), "");
}

TEST_F(ConnectionTest, DestroyingTheSourceClearsThatSideAndKeepsTheConnectionListed) {
    auto* c = Link("P2P1", Edit1, "Text", Label1, "Caption", "OnChange");
    ASSERT_TRUE(c->Connect());
    FreeAndNil(Edit1);
    EXPECT_EQ(c->GetSource(), nullptr);
    EXPECT_EQ(c->GetSourceInfo(), nullptr);
    EXPECT_EQ(c->GetSourceProperty(), "");
    EXPECT_EQ(c->GetSourceEvent(), "");
    EXPECT_EQ(c->GetSourcePropertyIndex().ArrayHighBound(1), 0);
    EXPECT_EQ(c->GetTargetProperty(), "Caption");
    EXPECT_EQ(c->GetConnectionList(), List);
    EXPECT_EQ(c->GetIndex(), 0);
    EXPECT_FALSE(c->Connect());
}

TEST_F(ConnectionTest, SetIndexMovesWithinTheListClamped) {
    auto* a = Link("A", Edit1, "Text", Label1, "Caption");
    auto* b = Link("B", Edit1, "Text", Label1, "Caption");
    auto* c = Link("C", Edit1, "Text", Label1, "Caption");
    struct Case {
        TzelConnection* Moved;
        Integer To;
        std::vector<TzelConnection*> Order;
    } const cases[] = {
        {c, -5, {c, a, b}}, {c, 1000, {a, b, c}}, {a, 1, {b, a, c}}, {b, 0, {b, a, c}}, {c, 0, {c, b, a}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Moved->GetName() + " to " + std::to_string(k.To));
        k.Moved->SetIndex(k.To);
        EXPECT_EQ(ConnectionsOf(List), k.Order);
        for (std::size_t i = 0; i < k.Order.size(); ++i) EXPECT_EQ(k.Order[i]->GetIndex(), static_cast<Integer>(i));
    }

    auto* loose = Make<TzelP2PConnection>("Loose");
    EXPECT_EQ(loose->GetIndex(), -1);
    loose->SetIndex(0);
    EXPECT_EQ(loose->GetIndex(), -1);
    EXPECT_EQ(List->GetConnectionCount(), 3);
}

TEST_F(ConnectionTest, ListMembership) {
    auto* other = Make<TzelConnectionList>("ConnectionList2");
    auto* a = Link("A", Edit1, "Text", Label1, "Caption");
    auto* b = Link("B", Edit1, "Text", Label1, "Caption");
    EXPECT_TRUE(a->HasParent());
    EXPECT_EQ(a->GetParentComponent(), List);

    b->SetConnectionList(other);
    EXPECT_EQ(ConnectionsOf(List), std::vector<TzelConnection*>{a});
    EXPECT_EQ(ConnectionsOf(other), std::vector<TzelConnection*>{b});
    other->AddConnection(a);  // leaves its list first
    other->AddConnection(a);  // already there
    EXPECT_EQ(List->GetConnectionCount(), 0);
    EXPECT_EQ(ConnectionsOf(other), (std::vector<TzelConnection*>{b, a}));

    List->RemoveConnection(b);  // not held: nothing happens
    EXPECT_EQ(b->GetConnectionList(), other);
    other->RemoveConnection(b);
    EXPECT_EQ(b->GetConnectionList(), nullptr);
    EXPECT_FALSE(b->HasParent());
    EXPECT_EQ(b->GetParentComponent(), nullptr);

    // The designer's way in: only a list, and not while loading.
    (b->*(&TComponentAccess::SetParentComponent))(Label1);
    EXPECT_EQ(b->GetConnectionList(), nullptr);
    SetLoading(b, true);
    (b->*(&TComponentAccess::SetParentComponent))(List);
    EXPECT_EQ(b->GetConnectionList(), nullptr);
    SetLoading(b, false);
    (b->*(&TComponentAccess::SetParentComponent))(List);
    EXPECT_EQ(b->GetConnectionList(), List);

    // The reader's child order; a connection of another list is left alone.
    auto* c = Link("C", Edit1, "Text", Label1, "Caption");
    (List->*(&TComponentAccess::SetChildOrder))(c, 0);
    (List->*(&TComponentAccess::SetChildOrder))(a, 0);
    EXPECT_EQ(ConnectionsOf(List), (std::vector<TzelConnection*>{c, b}));

    EXPECT_THROW(List->GetConnection(2), EListError);
    EXPECT_THROW(List->SetConnection(0, b), EConvertError);

    FreeAndNil(b);
    EXPECT_EQ(ConnectionsOf(List), std::vector<TzelConnection*>{c});
    other->Free();
    EXPECT_EQ(Form->FindComponent("A"), nullptr);  // the list destroyed what it held
    EXPECT_EQ(Form->FindComponent("C"), c);
}

TEST_F(ConnectionTest, ChildrenAreTheRootOwnedConnectionsInListOrder) {
    TComponent elsewhere(nullptr);
    auto* a = Link("A", Edit1, "Text", Label1, "Caption");
    auto* foreign = Make<TzelP2PConnection>("Foreign", &elsewhere);
    foreign->SetConnectionList(List);
    auto* b = Link("B", Edit1, "Text", Label1, "Caption");
    b->SetIndex(0);
    EXPECT_EQ(ChildrenOf(List, Form), (std::vector<TComponent*>{b, a}));
    EXPECT_EQ(ChildrenOf(List, &elsewhere), std::vector<TComponent*>{foreign});
    foreign->Free();
}

TEST_F(ConnectionTest, LoadedConnectsInListOrderUnlessDesigning) {
    Edit1->SetText("one");
    Edit2->SetText("two");
    auto* first = Link("First", Edit1, "Text", Label1, "Caption", "OnChange");
    Link("Second", Edit2, "Text", Label1, "Caption", "OnChange");
    Link("Unresolved", Edit2, "", Label1, "Caption");
    CallLoaded(List);
    EXPECT_EQ(Label1->GetCaption(), "two");  // the later connection copied last
    EXPECT_EQ(ListenerCount(Edit1), 1);
    EXPECT_EQ(ListenerCount(Edit2), 1);

    first->SetIndex(1);
    CallLoaded(List);
    EXPECT_EQ(Label1->GetCaption(), "one");
    EXPECT_EQ(ListenerCount(Edit1), 1);  // connecting again replaced the subscription

    auto* designed = new TTestForm(nullptr);
    designed->Design();
    auto* list = new TzelConnectionList(designed);
    auto* c = new TzelP2PConnection(designed);
    c->SetConnectionList(list);
    c->SetSource(Edit1);
    c->SetTarget(Edit2);
    c->SetSourceProperty("Text");
    c->SetTargetProperty("Text");
    c->SetSourceEvent("OnChange");
    CallLoaded(list);
    EXPECT_TRUE(c->Connect());  // resolved, but nothing is subscribed or copied at design time
    EXPECT_EQ(Edit2->GetText(), "two");
    EXPECT_EQ(ListenerCount(Edit1), 1);
    c->SourcePropertyChange(Edit1, nullptr);
    EXPECT_EQ(Edit2->GetText(), "two");
    designed->Free();
}

// Source, Target, connection and list go in every order; after the first of them no listener of
// the connection is left in any adapter, and nothing touches freed memory.
TEST_F(ConnectionTest, TeardownInEveryOrderLeavesNoListener) {
    enum Part { Source, Target, Connection, TheList };
    std::array<Part, 4> order{Source, Target, Connection, TheList};
    do {
        std::string name;
        for (Part p : order) name += "STCL"[p];
        SCOPED_TRACE(name);
        auto* edit1 = Make<TTestEdit>("E1");
        auto* edit2 = Make<TTestEdit>("E2");
        auto* list = Make<TzelConnectionList>("L");
        auto* c = Make<TzelP2PConnection>("C");
        c->SetConnectionList(list);
        c->SetSource(edit1);
        c->SetTarget(edit2);
        c->SetSourceProperty("Text");
        c->SetTargetProperty("Text");
        c->SetSourceEvent("OnChange");
        c->SetTargetEvent("OnChange");
        ASSERT_TRUE(c->Connect());
        ASSERT_EQ(ListenerCount(edit1) + ListenerCount(edit2), 2);

        for (Part p : order) {
            switch (p) {
                case Source: FreeAndNil(edit1); break;
                case Target: FreeAndNil(edit2); break;
                case Connection:
                    if (c) FreeAndNil(c);
                    break;
                case TheList:
                    if (c && c->GetConnectionList() == list) c = nullptr;  // goes with the list
                    FreeAndNil(list);
                    break;
            }
            if (edit1) {
                EXPECT_EQ(ListenerCount(edit1), 0);
            }
            if (edit2) {
                EXPECT_EQ(ListenerCount(edit2), 0);
            }
            if (c) {  // still there: events of what is left reach nothing, and it cannot start
                if (edit1) edit1->SetText(name);
                if (edit2) edit2->SetText(name);
                EXPECT_FALSE(c->Connect());
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(Form->GetComponentCount(), 5);
}

// The adapters go with the package while the connection is subscribed; the connection neither
// calls nor compares against them afterwards, and works again on new ones.
TEST_F(ConnectionTest, AdaptersDiscardedUnderASubscribedConnection) {
    auto* c = Link("P2P1", Edit1, "Text", Edit2, "Text", "OnChange", "OnChange");
    ASSERT_TRUE(c->Connect());
    UnloadZELPackage();
    LoadZELPackage();
    RegisterTestClasses();
    EXPECT_EQ(ListenerCount(Edit1), 0);
    Edit1->SetText("after reload");
    EXPECT_EQ(Edit2->GetText(), "");
    ASSERT_TRUE(c->Connect());
    EXPECT_EQ(Edit2->GetText(), "after reload");
    Edit2->SetText("back");
    EXPECT_EQ(Edit1->GetText(), "back");
    UnloadZELPackage();
    c->Free();  // its subscriptions point at adapters that are gone
    LoadZELPackage();
}
