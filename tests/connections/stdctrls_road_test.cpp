// The road of one event, as a person takes it: text typed into an edit, a click on a button, and
// an event-to-property connection on the button's OnClick that copies the edit's Text into a
// label's Caption, after the handler the author gave the button.
#include "adapters/zelstdctrls.h"
#include "e2x_test_support.h"
#include "platform/input.h"

using namespace conn_test;

namespace {

// The author's own OnClick, which notes the caption it found: the connection has not run yet.
struct TAuthor {
    TLabel* Label = nullptr;
    std::vector<String> CaptionsSeen;
    void ButtonClick(TObject*) { CaptionsSeen.push_back(Label->GetCaption()); }
};

class StdCtrlsRoadTest : public E2XTest {
protected:
    void SetUp() override {
        E2XTest::SetUp();
        TWndClass cls;
        if (!GetClassInfo("ZelStdCtrlsRoadHost", cls)) {
            cls.lpszClassName = "ZelStdCtrlsRoadHost";
            RegisterClass(cls);
        }
        Window = CreateWindowEx(0, "ZelStdCtrlsRoadHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
        Site = Make<TWinControl>("Site");
        Site->SetParentWindow(Window);
        Site->SetBounds(0, 0, 400, 300);
        Edit = Placed<TEdit>("Edit", 10);
        Button = Placed<TButton>("Button", 50);
        Label = Placed<TLabel>("Label", 90);
        Label->SetCaption("nothing yet");
        Author.Label = Label;
        Button->SetOnClick(TNotifyEvent::Bind<&TAuthor::ButtonClick>(&Author));
    }
    void TearDown() override {
        E2XTest::TearDown();  // frees the form and its controls
        DestroyWindow(Window);
    }
    template <class T>
    T* Placed(const char* Name, Integer Top) {
        auto* c = Make<T>(Name);
        c->SetParent(Site);
        c->SetBounds(10, Top, 120, 24);
        return c;
    }

    HWND Window = 0;
    TWinControl* Site = nullptr;
    TEdit* Edit = nullptr;
    TButton* Button = nullptr;
    TLabel* Label = nullptr;
    TAuthor Author;
};

TEST_F(StdCtrlsRoadTest, AClickCopiesTheTypedTextIntoTheLabelAfterTheAuthorsHandler) {
    TzelE2PConnection* c = E2P("CopyText", Button, "OnClick", Label, "Caption");
    c->SetValueOptions(voComponentProperty);
    c->SetValueComponent(Edit);
    c->SetValueComponentProperty("Text");
    ASSERT_TRUE(c->Connect());

    InputFocus(Edit->GetHandle());
    InputTypeText("Hello");
    ProcessPendingMessages();
    EXPECT_EQ(Label->GetCaption(), "nothing yet");  // typing alone copies nothing

    InputClick(Button->GetHandle(), {5, 5});
    ProcessPendingMessages();
    EXPECT_EQ(Label->GetCaption(), "Hello");
    EXPECT_EQ(Author.CaptionsSeen, (std::vector<String>{"nothing yet"}));

    // More typing (the focus went to the button with the click), another click: the new text.
    InputFocus(Edit->GetHandle());
    InputKeyPress(VK_END);
    InputTypeText(", world");
    InputKeyPress(VK_SPACE);  // a space typed into the edit clicks nothing
    ProcessPendingMessages();
    EXPECT_EQ(Author.CaptionsSeen.size(), 1u);
    InputFocus(Button->GetHandle());  // at once, so only after the keys queued before it
    InputKeyPress(VK_SPACE);          // the button clicks from the keyboard too
    ProcessPendingMessages();
    EXPECT_EQ(Label->GetCaption(), "Hello, world ");
    EXPECT_EQ(Author.CaptionsSeen, (std::vector<String>{"nothing yet", "Hello"}));

    // Unconnected, the click runs the author's handler alone.
    c->Unconnect();
    InputClick(Button->GetHandle(), {60, 12});  // away from the first click: no double click
    ProcessPendingMessages();
    EXPECT_EQ(Author.CaptionsSeen.size(), 3u);
    EXPECT_EQ(Label->GetCaption(), "Hello, world ");
}

}  // namespace
