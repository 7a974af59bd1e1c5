// The in-place label editor: how an edit ends (Enter, Escape, the focus leaving, by code), what the
// owner hears, and an owner destroyed while editing.
#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "platform/comctrls_labeledit.h"
#include "platform/input.h"
#include "platform/stdctrls.h"

namespace {

// One call of the done handler. The defaulted comparison lets a test compare the whole list of
// calls at once, so their number, order, flag and text are checked together.
struct TOutcome {
    bool Accepted;
    String Text;
    bool operator==(const TOutcome&) const = default;
};

class TDoneSink : public TObject {
    ZEL_CLASS(TDoneSink, TObject)
public:
    std::vector<TOutcome> Heard;
    void Done(bool Accepted, const String& Text) { Heard.push_back({Accepted, Text}); }
};

class LabelEditTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 300, 200), false);
        Owner = new TWinControl(Root);
        Owner->SetBounds(10, 10, 200, 150);
        Owner->SetParent(Root);
        Other = new TEdit(Root);
        Other->SetBounds(10, 170, 100, 20);
        Other->SetParent(Root);
        Editor = new TLabelEditor(Owner);
        // Sink is a member of the fixture, so it outlives the editor that calls it.
        Editor->SetOnDone(TLabelEditDoneEvent::Bind<&TDoneSink::Done>(&Sink));
        Owner->SetFocus();
    }
    void TearDown() override {
        // The editor is deleted by hand, before the base class takes the controls down. The test
        // that destroys it early leaves a null pointer here, on which delete does nothing.
        delete Editor;
        RootedControlsTest::TearDown();
    }

public:
    // Public because the lambdas of the case table reach these through a LabelEditTest&, and a
    // derived test class may use protected members only through its own type.
    TWinControl* Owner = nullptr;
    TEdit* Other = nullptr;
    TLabelEditor* Editor = nullptr;
    TDoneSink Sink;
};

TEST_F(LabelEditTest, EndsOnceByEachWayWithTheFinalText) {
    struct TCase {
        const char* Name;
        // A plain function pointer: the lambdas capture nothing and get the fixture as their
        // argument.
        void (*EndIt)(LabelEditTest&);
        TOutcome Expected;
        bool FocusBackOnOwner;
    };
    const TCase Cases[] = {
        {"Enter accepts", [](LabelEditTest&) { InputKeyPress(VK_RETURN); }, {true, "Renamed"}, true},
        {"Escape cancels", [](LabelEditTest&) { InputKeyPress(VK_ESCAPE); }, {false, "Renamed"}, true},
        {"the focus leaving accepts", [](LabelEditTest& T) { InputFocus(T.Other->GetHandle()); },
         {true, "Renamed"}, false},
        {"End by code accepts", [](LabelEditTest& T) { T.Editor->End(false); }, {true, "Renamed"}, true},
        {"End(Cancel) by code cancels", [](LabelEditTest& T) { T.Editor->End(true); }, {false, "Renamed"}, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // One sink serves all the cases, so the calls of the case before must go first.
        Sink.Heard.clear();
        // The case in which the focus leaves ends with it on Other, so each case puts it back on
        // Owner.
        Owner->SetFocus();
        Editor->Begin(Rect(20, 30, 60, 46), "Old");
        ASSERT_TRUE(Editor->Editing());
        ASSERT_EQ(GetFocus(), Editor->GetEdit()->GetHandle());
        EXPECT_EQ(Editor->GetEdit()->GetSelText(), "Old");  // typing replaces the whole label
        InputTypeText("Renamed");
        ProcessPendingMessages();
        C.EndIt(*this);
        ProcessPendingMessages();
        EXPECT_FALSE(Editor->Editing());
        EXPECT_EQ(Editor->GetEdit(), nullptr);
        // Exactly one call is expected: a second one, say from the focus loss as the edit goes
        // away, would make the list longer and fail here.
        EXPECT_EQ(Sink.Heard, std::vector<TOutcome>{C.Expected});
        EXPECT_EQ(GetFocus() == Owner->GetHandle(), C.FocusBackOnOwner);
        EXPECT_EQ(Other->GetText(), "");  // Enter and Escape typed nothing anywhere else
    }
}

TEST_F(LabelEditTest, LiesOverTheLabelInTheOwnersFontAndFitsTheText) {
    Owner->GetFont()->SetSize(14);
    Editor->Begin(Rect(20, 30, 40, 46), "A rather long label");
    TCustomEdit* Edit = Editor->GetEdit();
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Edit->GetParent(), Owner);
    EXPECT_EQ(Edit->GetLeft(), 20);
    EXPECT_EQ(Edit->GetFont()->GetSize(), 14);
    EXPECT_GT(Edit->GetWidth(), 20);                  // wider than the label's rectangle for the text
    // Owner is 200 wide and the edit starts at 20, so at most 180 are left for it.
    EXPECT_LE(Edit->GetLeft() + Edit->GetWidth(), 200);  // but inside the owner
    // A second Begin accepts the first edit.
    Editor->Begin(Rect(20, 60, 80, 76), "Second");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Sink.Heard, (std::vector<TOutcome>{{true, "A rather long label"}}));
    EXPECT_EQ(Editor->GetEdit()->GetText(), "Second");
}

TEST_F(LabelEditTest, AnOwnerDestroyedWhileEditingHearsNothing) {
    Editor->Begin(Rect(20, 30, 60, 46), "Old");
    InputTypeText("x");
    ProcessPendingMessages();
    delete Editor;  // as the owner's destructor does
    Editor = nullptr;
    Owner->Free();
    ProcessPendingMessages();
    EXPECT_TRUE(Sink.Heard.empty());
    // Root held Owner and Other; only Other is left.
    EXPECT_EQ(Root->GetControlCount(), 1);  // the edit went with its editor
}

}  // namespace
