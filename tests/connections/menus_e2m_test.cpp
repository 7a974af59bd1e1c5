// An event-to-method connection whose source is a menu item's OnClick: a click of the item runs
// the author's handler, then the connection's method, once each; a disabled item runs neither.
#include "e2x_test_support.h"
#include "platform/menus.h"

using namespace conn_test;

namespace {

struct TClickCounter {
    int Clicked = 0;
    void Click(TObject*) { ++Clicked; }
};

class MenuConnectionTest : public E2XTest {
protected:
    void SetUp() override {
        E2XTest::SetUp();
        Menu = Make<TPopupMenu>("PopupMenu1");
        Open = Make<TMenuItem>("Open1");
        Open->SetCaption("&Open");
        Open->SetShortCut(0x71);  // F2
        Menu->GetItems()->Add(Open);
    }
    TPopupMenu* Menu = nullptr;
    TMenuItem* Open = nullptr;
};

TEST_F(MenuConnectionTest, AClickOfTheItemRunsTheAuthorsHandlerAndThenTheMethod) {
    TClickCounter author;
    Open->SetOnClick(TNotifyEvent::Bind<&TClickCounter::Click>(&author));
    TzelE2MConnection* c = E2M("E2M1", Open, "OnClick", Calc1, "Add");
    BindConstant(Binding(c, 0), "4");
    BindConstant(Binding(c, 1), "5");
    ASSERT_TRUE(c->Connect());

    struct TCase {
        const char* How;
        std::function<void()> Do;
    } cases[] = {
        {"Click", [this] { Open->Click(); }},
        {"its command", [this] { EXPECT_TRUE(Menu->DispatchCommand(Open->GetCommand())); }},
        {"its shortcut", [this] {
             TMessage key{.Msg = 0x0100, .WParam = 0x71};
             EXPECT_TRUE(Menu->IsShortCut(key));
         }},
    };
    int expected = 0;
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.How);
        k.Do();
        ++expected;
        EXPECT_EQ(author.Clicked, expected);
        EXPECT_EQ(Calc1->GetCalls(), expected);
        EXPECT_EQ(Calc1->GetTotal(), 9);
    }
    Open->SetEnabled(false);
    Open->Click();
    EXPECT_EQ(author.Clicked, expected);
    EXPECT_EQ(Calc1->GetCalls(), expected);

    // With the connection gone, the author's handler alone runs.
    c->Free();
    Open->SetEnabled(true);
    Open->Click();
    EXPECT_EQ(author.Clicked, expected + 1);
    EXPECT_EQ(Calc1->GetCalls(), expected);
}

}  // namespace
