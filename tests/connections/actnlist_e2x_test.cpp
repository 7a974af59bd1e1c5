// Event-driven connections whose source is an action: connecting one leaves the action's clients
// untold, executing the action runs the author's handler and then the connection, once each.
#include "e2x_test_support.h"
#include "platform/actnlist.h"

using namespace conn_test;

namespace {

// A client of the action that counts what its link hears and what its author's handler ran.
struct TActionClient {
    TBasicActionLink Link{nullptr};
    int Changes = 0, Executed = 0;
    explicit TActionClient(TBasicAction* Action) {
        Link.SetOnChange(TNotifyEvent::Bind<&TActionClient::Changed>(this));
        Link.SetAction(Action);
        Action->SetOnExecute(TNotifyEvent::Bind<&TActionClient::Execute>(this));
        Changes = 0;
    }
    void Changed(TObject*) { ++Changes; }
    void Execute(TObject*) { ++Executed; }
};

class ActionConnectionTest : public E2XTest {
protected:
    void SetUp() override {
        E2XTest::SetUp();
        Actions = Make<TActionList>("ActionList1");
        Action1 = Make<TAction>("Action1");
        Action1->SetActionList(Actions);
    }
    TActionList* Actions = nullptr;
    TAction* Action1 = nullptr;
};

TEST_F(ActionConnectionTest, AnE2MOnAnActionsOnExecuteRunsAfterTheAuthorsHandler) {
    TActionClient client(Action1);
    TzelE2MConnection* c = E2M("E2M1", Action1, "OnExecute", Calc1, "Add");
    BindConstant(Binding(c, 0), "2");
    BindConstant(Binding(c, 1), "3");
    ASSERT_TRUE(c->Connect());
    EXPECT_EQ(client.Changes, 0);  // putting the interceptor in tells no client

    EXPECT_TRUE(client.Link.Execute());
    EXPECT_EQ(client.Executed, 1);
    EXPECT_EQ(Calc1->GetTotal(), 5);
    EXPECT_EQ(Calc1->GetCalls(), 1);

    // Through the key that the action's shortcut is.
    Action1->SetShortCut(0x71);
    TMessage key{.Msg = 0x0100, .WParam = 0x71};
    EXPECT_TRUE(Actions->IsShortCut(key));
    EXPECT_EQ(client.Executed, 2);
    EXPECT_EQ(Calc1->GetCalls(), 2);

    // A disabled action runs neither.
    Action1->SetEnabled(false);
    EXPECT_FALSE(client.Link.Execute());
    EXPECT_EQ(client.Executed, 2);
    EXPECT_EQ(Calc1->GetCalls(), 2);

    // When the adapter goes, the author's handler is back, again without telling the clients.
    const int changes = client.Changes;
    c->Free();
    UnloadZELPackage();
    EXPECT_EQ(client.Changes, changes);
    Action1->SetEnabled(true);
    EXPECT_TRUE(Action1->Execute());
    EXPECT_EQ(client.Executed, 3);
    EXPECT_EQ(Calc1->GetCalls(), 2);
    LoadZELPackage();
}

TEST_F(ActionConnectionTest, AnE2PCarriesTheHintOfAnActionIntoAProperty) {
    TzelE2PConnection* c = E2P("E2P1", Action1, "OnHint", Label1, "Caption");
    c->SetValueOptions(voEventProperty);
    c->SetValueEventParameter("HintStr");
    ASSERT_TRUE(c->Connect());
    String hint = "Saves the file";
    EXPECT_TRUE(Action1->DoHint(hint));
    EXPECT_EQ(Label1->GetCaption(), "Saves the file");
    EXPECT_EQ(hint, "Saves the file");
}

}  // namespace
