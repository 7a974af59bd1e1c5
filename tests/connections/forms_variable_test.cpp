// A variable whose Self is the program's screen: an event-to-method connection watches the screen's
// OnActiveFormChange through the variable (the screen adapter works on the object the variable
// holds), after the screen's own handler each time, and the screen's members read through it.
#include "e2x_test_support.h"

#include "platform/forms.h"
#include "variables/zelvar.h"

using namespace conn_test;

namespace {

struct TChangeCounter {
    int Changes = 0;
    void Changed(TObject*) { ++Changes; }
};

class ScreenVariable : public E2XTest {
protected:
    void SetUp() override {
        E2XTest::SetUp();
        ResetWindowSystem();
        Saved = Screen->GetOnActiveFormChange();
    }
    // The variable holds the screen from now on: its adapter hooks the screen's events, keeping
    // the handler the screen has.
    void HoldScreen() {
        Variable = Make<TzelVariable>("ScreenVar");
        Variable->SetClassTypeName("TScreen");
        TzelClassInfo* info = Variable->GetZELClassInfo();
        info->SetProperty(info->FindProperty("Self"), Variant::FromAddress(static_cast<TObject*>(Screen)));
    }
    void TearDown() override {
        FreeAndNil(Form);  // the forms and the connection go before the screen's handler is put back
        Screen->SetOnActiveFormChange(Saved);
        E2XTest::TearDown();
    }
    TzelVariable* Variable = nullptr;
    TNotifyEvent Saved;
};

TEST_F(ScreenVariable, AConnectionHearsTheScreensActiveFormChangeThroughTheVariable) {
    TChangeCounter author;
    Screen->SetOnActiveFormChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&author));
    HoldScreen();
    TzelE2MConnection* c = E2M("E2M1", Variable, "OnActiveFormChange", Calc1, "Add");
    BindConstant(Binding(c, 0), "1");
    BindConstant(Binding(c, 1), "2");
    ASSERT_TRUE(c->Connect());
    TzelClassInfo* screen = Variable->GetZELClassInfo();

    auto* first = Make<TForm>("First");
    auto* second = Make<TForm>("Second");
    int expected = 0;
    for (TForm* form : {first, second, first}) {
        SCOPED_TRACE(form->GetName());
        form->Show();
        ++expected;
        EXPECT_EQ(Screen->GetActiveForm(), form);
        EXPECT_EQ(author.Changes, expected);
        EXPECT_EQ(Calc1->GetCalls(), expected);
        // Read through the variable: the screen adapter answers for the object the variable holds.
        EXPECT_EQ(screen->GetProperty(screen->FindProperty("ActiveForm")), Variant::FromAddress(form));
    }
    EXPECT_EQ(Calc1->GetTotal(), 3);

    // Unconnected, the screen's own handler alone hears; with the variable gone it is the screen's
    // handler again.
    c->Unconnect();
    second->Show();
    EXPECT_EQ(author.Changes, expected + 1);
    EXPECT_EQ(Calc1->GetCalls(), expected);
    FreeAndNil(Variable);
    EXPECT_EQ(Screen->GetOnActiveFormChange(), TNotifyEvent::Bind<&TChangeCounter::Changed>(&author));
    Screen->SetOnActiveFormChange(Saved);
}

}  // namespace
