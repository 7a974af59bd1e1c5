// Connections on the ExtCtrls controls: a timer's ticks on the virtual clock counted into a label
// (an E2M adds one to the label's caption in a calculator, an E2P copies the total back into the
// caption), and a
// notebook switched by a button's click and by what is typed into an edit.
#include "e2x_test_support.h"
#include "platform/extctrls.h"
#include "platform/input.h"

using namespace conn_test;

namespace {

class ExtCtrlsConnectionTest : public E2XTest {
protected:
    void SetUp() override {
        ResetWindowSystem();
        E2XTest::SetUp();
        Host = Make<TPanel>("Host");
        Host->SetBounds(0, 0, 300, 200);
        Host->HandleNeeded();
    }
    void TearDown() override {
        E2XTest::TearDown();
        ResetWindowSystem();
    }
    template <class T>
    T* Place(const char* Name, TRect Bounds) {
        auto* c = Make<T>(Name);
        c->SetParent(Host);
        c->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        return c;
    }
    static void Pass(Integer Ms) {
        GetVirtualClock()->Advance(Ms);
        ProcessPendingMessages();
    }
    TPanel* Host = nullptr;
};

TEST_F(ExtCtrlsConnectionTest, TimerTicksAreCountedIntoALabel) {
    auto* timer = Make<TTimer>("Timer1");
    timer->SetInterval(100);
    auto* label = Place<TLabel>("Ticks", Bounds(10, 10, 80, 17));
    label->SetCaption("0");
    TzelE2MConnection* count = E2M("CountTick", timer, "OnTimer", Calc1, "Add");
    BindProperty(Binding(count, 0), label, "Caption");
    BindConstant(Binding(count, 1), "1");
    TzelE2PConnection* show = E2P("ShowTicks", timer, "OnTimer", label, "Caption");
    show->SetValueOptions(voComponentProperty);
    show->SetValueComponent(Calc1);
    show->SetValueComponentProperty("Total");
    ASSERT_TRUE(count->Connect());
    ASSERT_TRUE(show->Connect());
    // Connecting put the interceptor in through OnTimer, so the timer runs without a handler of
    // the author's.
    EXPECT_TRUE(timer->GetRunning());

    struct TStep {
        const char* Name;
        std::function<void()> Act;
        Integer Ms;
        const char* Caption;
    } Steps[] = {
        {"three intervals", {}, 350, "3"},
        {"a longer interval from now", [&] { timer->SetInterval(200); }, 450, "5"},
        {"disabled", [&] { timer->SetEnabled(false); }, 1000, "5"},
        {"enabled again", [&] { timer->SetEnabled(true); }, 200, "6"},
        {"no interval", [&] { timer->SetInterval(0); }, 1000, "6"},
    };
    for (const auto& S : Steps) {
        SCOPED_TRACE(S.Name);
        if (S.Act) S.Act();
        Pass(S.Ms);
        EXPECT_EQ(label->GetCaption(), S.Caption);
    }
    EXPECT_EQ(Calc1->GetCalls(), 6);
}

TEST_F(ExtCtrlsConnectionTest, ANotebookIsSwitchedByAClickAndByTypedText) {
    auto* book = Place<TNotebook>("Notebook1", Bounds(10, 40, 200, 120));
    book->GetPages()->SetCommaText("Start,Details,Summary");
    auto* button = Place<TButton>("Next", Bounds(10, 10, 60, 24));
    auto* edit = Place<TEdit>("PageName", Bounds(80, 10, 100, 24));
    TzelE2PConnection* toSummary = E2P("ToSummary", button, "OnClick", book, "PageIndex");
    toSummary->SetValueOptions(voConstant);
    toSummary->SetValueConstant("2");
    TzelE2PConnection* byName = E2P("ByName", edit, "OnChange", book, "ActivePage");
    byName->SetValueOptions(voComponentProperty);
    byName->SetValueComponent(edit);
    byName->SetValueComponentProperty("Text");
    ASSERT_TRUE(toSummary->Connect());
    ASSERT_TRUE(byName->Connect());

    InputClick(button->GetHandle(), {5, 5});
    ProcessPendingMessages();
    EXPECT_EQ(book->GetPageIndex(), 2);
    EXPECT_TRUE(book->GetPage(2)->GetVisible());

    InputFocus(edit->GetHandle());
    InputTypeText("Start");
    ProcessPendingMessages();
    EXPECT_EQ(book->GetActivePage(), "Start");
    // On the way there, "S", "St", ... named no page: each left the notebook as it was.
    InputTypeText("ing");
    ProcessPendingMessages();
    EXPECT_EQ(book->GetPageIndex(), 0);
    EXPECT_FALSE(book->GetPage(2)->GetVisible());
}

}  // namespace
