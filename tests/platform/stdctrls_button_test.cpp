// Buttons, check boxes and radio buttons driven through the input API: clicks by the mouse and
// the keys, check box cycling, radio exclusivity within a parent, and a panel of them painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/input.h"
#include "platform/stdctrls.h"

namespace {

// Counts clicks for the tests that need only their number, not their sender.
class TClickCounter : public TObject {
    ZEL_CLASS(TClickCounter, TObject)
public:
    Integer Clicks = 0;
    void Clicked(TObject*) { ++Clicks; }
};

// Every test starts from a reset window system and a fresh root of 320 by 200. Controls made
// through Add report to the one Counter, so a test clears it before the part it measures.
class StdCtrlsButtonTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 320, 200));
    }
    template <class T>
    T* Add(TRect Bounds, const char* Caption, TWinControl* Parent = nullptr) {
        // The qualified name is needed because this template hides the base fixture's Add;
        // unqualified, the call would find this one again.
        auto* C = RootedControlsTest::Add<T>(Bounds, Parent);
        C->SetCaption(Caption);
        C->SetOnClick(TNotifyEvent::Bind<&TClickCounter::Clicked>(&Counter));
        return C;
    }
    // Lets the double-click time pass, so the next press is a press of its own.
    static void Settle() {
        // The clock is virtual, so a second passes without any waiting.
        GetVirtualClock()->Advance(1000);
        ProcessPendingMessages();
    }
    TClickCounter Counter;
};

// A mouse click needs both press and release on the button, while Space and Enter act on the
// button that has the focus. Each case runs on a new button, so the disabled one does not affect a
// later case.
TEST_F(StdCtrlsButtonTest, AButtonClicksByTheMouseSpaceAndEnter) {
    struct TCase {
        const char* Name;
        // The actions capture nothing, so they convert to plain function pointers and get the
        // button as an argument.
        void (*Act)(TButton*);
        Integer Clicks;
    } Cases[] = {
        {"a click", [](TButton* B) { InputClick(B->GetHandle(), {10, 10}); }, 1},
        {"released outside", [](TButton* B) {
             InputMouseDown(B->GetHandle(), {10, 10});
             // The button is 75 by 25, so (200, 100) is well outside it when the mouse is
             // released.
             InputMouseMove(B->GetHandle(), {200, 100});
             InputMouseUp(B->GetHandle(), {200, 100});
         }, 0},
        {"space", [](TButton* B) { InputFocus(B->GetHandle()); InputKeyPress(VK_SPACE); }, 1},
        {"enter", [](TButton* B) { InputFocus(B->GetHandle()); InputKeyPress(VK_RETURN); }, 1},
        {"another key", [](TButton* B) { InputFocus(B->GetHandle()); InputKeyPress('A'); }, 0},
        {"disabled", [](TButton* B) { B->SetEnabled(false); InputClick(B->GetHandle(), {10, 10}); }, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* B = Add<TButton>(Bounds(10, 10, 75, 25), "OK");
        Counter.Clicks = 0;
        C.Act(B);
        ProcessPendingMessages();
        EXPECT_EQ(Counter.Clicks, C.Clicks);
        B->Free();
        // Without this pause the next case's press could count as the second half of a double
        // click.
        Settle();
    }
}

TEST_F(StdCtrlsButtonTest, ButtonPropertiesAreKept) {
    auto* B = Add<TButton>(Bounds(10, 10, 75, 25), "OK");
    B->SetDefault(true);
    B->SetCancel(true);
    B->SetModalResult(mrOk);
    InputClick(B->GetHandle(), {10, 10});
    ProcessPendingMessages();
    // A modal result does not replace the click event: the handler still runs once, and the
    // properties read the same afterwards.
    EXPECT_EQ(Counter.Clicks, 1);
    EXPECT_TRUE(B->GetDefault());
    EXPECT_TRUE(B->GetCancel());
    EXPECT_EQ(B->GetModalResult(), mrOk);
}

// The box starts unchecked. With grayed allowed the cycle has three steps, so the fourth click is
// back at checked; with two states the third one is.
TEST_F(StdCtrlsButtonTest, ACheckBoxCyclesThroughItsStates) {
    struct TCase {
        const char* Name;
        bool AllowGrayed;
        std::vector<TCheckBoxState> After;  // the state after each click
    } Cases[] = {
        {"two states", false, {cbChecked, cbUnchecked, cbChecked}},
        {"grayed allowed", true, {cbChecked, cbGrayed, cbUnchecked, cbChecked}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* Box = Add<TCheckBox>(Bounds(10, 10, 120, 17), "Check");
        Box->SetAllowGrayed(C.AllowGrayed);
        Counter.Clicks = 0;
        for (std::size_t I = 0; I < C.After.size(); ++I) {
            // Even steps use Space and odd ones the mouse, so both kinds of input must advance the
            // same cycle.
            if (I % 2)
                InputClick(Box->GetHandle(), {5, 8});
            else {
                InputFocus(Box->GetHandle());
                InputKeyPress(VK_SPACE);
            }
            ProcessPendingMessages();
            Settle();
            EXPECT_EQ(Box->GetState(), C.After[I]) << "click " << I;
            // Grayed does not count as checked: GetChecked is true for cbChecked alone.
            EXPECT_EQ(Box->GetChecked(), C.After[I] == cbChecked);
        }
        // One click event per step, three for the first case and four for the second, including
        // the step to grayed.
        EXPECT_EQ(Counter.Clicks, static_cast<Integer>(C.After.size()));
        Box->Free();
    }
}

TEST_F(StdCtrlsButtonTest, ACheckBoxSetByCodeClicksOnlyWhenTheStateChanges) {
    auto* Box = Add<TCheckBox>(Bounds(10, 10, 120, 17), "Check");
    Box->SetChecked(true);
    Box->SetChecked(true);
    // The second call finds the box already checked and changes nothing, so it adds no click.
    EXPECT_EQ(Counter.Clicks, 1);
    Box->SetState(cbGrayed);  // by code, grayed needs no AllowGrayed
    EXPECT_EQ(Counter.Clicks, 2);
    // This silences the click event but not the change: the box still goes from grayed to
    // unchecked while the count stays at 2.
    Box->SetClicksDisabled(true);
    Box->SetChecked(false);
    EXPECT_EQ(Counter.Clicks, 2);
    EXPECT_EQ(Box->GetState(), cbUnchecked);
}

// Checking one radio button unchecks its siblings under the same parent and leaves those of other
// parents alone. The mouse and Space must both do so.
TEST_F(StdCtrlsButtonTest, RadioButtonsOfOneParentAreExclusive) {
    auto* Group = Add<TGroupBox>(Bounds(10, 10, 150, 100), "Group");
    auto* A = Add<TRadioButton>(Bounds(10, 20, 100, 17), "A", Group);
    auto* B = Add<TRadioButton>(Bounds(10, 40, 100, 17), "B", Group);
    auto* C = Add<TRadioButton>(Bounds(10, 60, 100, 17), "C", Group);
    auto* Elsewhere = Add<TRadioButton>(Bounds(170, 20, 100, 17), "Elsewhere");
    Elsewhere->SetChecked(true);
    A->SetChecked(true);
    // Cleared after the checks made by code, so the count below covers the mouse click alone.
    Counter.Clicks = 0;
    InputClick(B->GetHandle(), {5, 8});
    ProcessPendingMessages();
    Settle();
    EXPECT_FALSE(A->GetChecked());
    EXPECT_TRUE(B->GetChecked());
    EXPECT_FALSE(C->GetChecked());
    EXPECT_TRUE(Elsewhere->GetChecked()) << "another parent";
    // Only the button that was clicked reports; A loses its mark without a click of its own.
    EXPECT_EQ(Counter.Clicks, 1);
    // Clicking a checked one leaves it checked and clicks nothing more.
    InputClick(B->GetHandle(), {5, 8});
    ProcessPendingMessages();
    Settle();
    EXPECT_TRUE(B->GetChecked());
    EXPECT_EQ(Counter.Clicks, 1);
    InputFocus(C->GetHandle());
    InputKeyPress(VK_SPACE);
    ProcessPendingMessages();
    EXPECT_TRUE(C->GetChecked());
    EXPECT_FALSE(B->GetChecked());
}

// Puts the states side by side for one picture: checked, unchecked, grayed, disabled and default.
// Moving a control or changing a caption here changes the picture, and the stored image must then
// change with it.
TEST_F(StdCtrlsButtonTest, APanelOfButtonsPaints) {
    auto* Group = Add<TGroupBox>(Bounds(10, 10, 150, 90), "Options");
    Add<TRadioButton>(Bounds(10, 25, 120, 17), "First", Group);
    Add<TRadioButton>(Bounds(10, 45, 120, 17), "Second", Group)->SetChecked(true);
    Add<TRadioButton>(Bounds(10, 65, 120, 17), "Disabled", Group)->SetEnabled(false);
    Add<TCheckBox>(Bounds(170, 20, 140, 17), "Unchecked");
    Add<TCheckBox>(Bounds(170, 45, 140, 17), "Checked")->SetChecked(true);
    Add<TCheckBox>(Bounds(170, 70, 140, 17), "Grayed")->SetState(cbGrayed);
    Add<TButton>(Bounds(10, 150, 75, 25), "OK")->SetDefault(true);
    Add<TButton>(Bounds(95, 150, 75, 25), "Cancel");
    Add<TButton>(Bounds(180, 150, 75, 25), "Disabled")->SetEnabled(false);
    // The windows must be painted before the screen is composed, since the test runs no message
    // loop that would do it.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "stdctrls_buttons"));
}

}  // namespace

namespace {

// A click copies the button's modal result to the form, but mrNone is not passed on. The form is
// shown with Show, not modally, so the result can be read after each click.
TEST(StdCtrlsButtonForm, AClickHandsTheModalResultToItsForm) {
    ResetWindowSystem();
    // The form has no owner, so the test frees it; the buttons are owned by the form and go with
    // it.
    auto* Form = new TForm(nullptr);
    Form->SetBounds(20, 20, 200, 120);
    auto* Plain = new TButton(Form);
    Plain->SetBounds(10, 10, 75, 25);
    Plain->SetParent(Form);
    auto* Cancel = new TButton(Form);
    Cancel->SetBounds(100, 10, 75, 25);
    Cancel->SetParent(Form);
    Cancel->SetModalResult(mrCancel);
    Form->Show();
    ProcessPendingMessages();
    InputClick(Plain->GetHandle(), {10, 10});
    ProcessPendingMessages();
    EXPECT_EQ(Form->GetModalResult(), mrNone) << "a button without a modal result leaves the form's";
    // Keeps the click on Cancel apart in time from the click on the other button.
    GetVirtualClock()->Advance(1000);
    InputClick(Cancel->GetHandle(), {10, 10});
    ProcessPendingMessages();
    EXPECT_EQ(Form->GetModalResult(), mrCancel);
    Form->Free();
    ResetWindowSystem();
}

}  // namespace

namespace {

// A change that comes through the action moves the check mark both ways but raises no click,
// unlike SetChecked called on the box itself.
TEST_F(StdCtrlsButtonTest, ACheckBoxFollowsItsActionsCheckMarkWithoutClicking) {
    auto* Action = new TAction(Root);
    auto* Box = Add<TCheckBox>(Bounds(10, 10, 120, 17), "Follows");
    Box->SetAction(Action);
    // Cleared after the action is attached, so only the two changes below are measured.
    Counter.Clicks = 0;
    Action->SetChecked(true);
    EXPECT_TRUE(Box->GetChecked());
    Action->SetChecked(false);
    EXPECT_FALSE(Box->GetChecked());
    EXPECT_EQ(Counter.Clicks, 0);
    // Clicks must not stay disabled after the updates, or later clicks by the user would go
    // unreported.
    EXPECT_FALSE(Box->GetClicksDisabled());
}

}  // namespace

namespace {

// Which buttons clicked, by name, in order.
class TClickLog : public TObject {
    // Each name ends in a semicolon, so "Ok;" means exactly one click by Ok, and a second click or
    // another button would lengthen the text.
    ZEL_CLASS(TClickLog, TObject)
public:
    String Log;
    // The cast is unchecked, so this handler may be bound only to events whose sender is a
    // TComponent, as the buttons are.
    void Clicked(TObject* Sender) { Log += static_cast<TComponent*>(Sender)->GetName() + ";"; }
};

// The message is broadcast directly, without a key press, so the test sees just how the buttons
// answer it. A focused button takes Enter ahead of the one marked as default, and a disabled
// default button leaves the key unanswered.
TEST_F(StdCtrlsButtonTest, DefaultAndCancelButtonsAnswerTheDialogKeys) {
    // What the form does with an Enter or Escape that the focused control does not want: it hands
    // CM_DIALOGKEY to its controls until one answers.
    struct TCase {
        const char* Name;
        Word Key;
        const char* Focus;  // the control that has the focus
        // May be null, which keeps the usual arrangement: Ok is the default button, Cancel the
        // cancel button, and both are enabled.
        void (*Setup)(TButton* Ok, TButton* Cancel);
        const char* Clicked;
        // 1 when a control took the key, 0 when none did.
        LRESULT Result;
    };
    // "Other" is neither default nor cancel, so its click on Enter can come only from having the
    // focus.
    const std::vector<TCase> Cases = {
        {"Enter clicks the default button", VK_RETURN, "Edit", nullptr, "Ok;", 1},
        {"Escape clicks the cancel button", VK_ESCAPE, "Edit", nullptr, "Cancel;", 1},
        {"a focused button is the default one", VK_RETURN, "Other", nullptr, "Other;", 1},
        {"the focused default button", VK_RETURN, "Ok", nullptr, "Ok;", 1},
        {"Escape without a cancel button", VK_ESCAPE, "Edit", [](TButton*, TButton* C) { C->SetCancel(false); }, "", 0},
        {"a disabled default button takes no Enter", VK_RETURN, "Edit", [](TButton* O, TButton*) { O->SetEnabled(false); },
         "", 0},
        {"another key", VK_SPACE, "Edit", nullptr, "", 0},
    };
    TClickLog Log;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* Edit = new TEdit(Root);
        Edit->SetName("Edit");
        Edit->SetBounds(10, 50, 100, 21);
        Edit->SetParent(Root);
        TButton* Buttons[3];
        const char* Names[] = {"Ok", "Cancel", "Other"};
        for (Integer I = 0; I < 3; ++I) {
            // The buttons stand side by side, with left edges at 10, 90 and 170.
            Buttons[I] = Add<TButton>(Bounds(10 + 80 * I, 10, 75, 25), Names[I]);
            Buttons[I]->SetName(Names[I]);
            // Replaces the counting handler that Add has set, so these clicks go to the log
            // instead.
            Buttons[I]->SetOnClick(TNotifyEvent::Bind<&TClickLog::Clicked>(&Log));
        }
        Buttons[0]->SetDefault(true);
        Buttons[1]->SetCancel(true);
        if (C.Setup) C.Setup(Buttons[0], Buttons[1]);
        // The case gives the control by name, so the names must be set before this lookup; its
        // result is used without a null check.
        InputFocus(static_cast<TWinControl*>(Root->FindComponent(C.Focus))->GetHandle());
        ProcessPendingMessages();
        // Cleared after the focus change, so that only the broadcast can fill the log.
        Log.Log.clear();
        TMessage Message;
        Message.Msg = CM_DIALOGKEY;
        Message.WParam = C.Key;
        Root->Broadcast(Message);
        EXPECT_EQ(Log.Log, C.Clicked);
        EXPECT_EQ(Message.Result, C.Result);
        // The controls of this round are freed, so the next one can use the same names for new
        // ones.
        Edit->Free();
        for (TButton* B : Buttons) B->Free();
    }
}

// The press alone moves the focus, before any release. Clicks in quick succession each count,
// although the later press arrives as part of a double click.
TEST_F(StdCtrlsButtonTest, APressFocusesAndQuickClicksAreClicksEach) {
    auto* Edit = new TEdit(Root);
    Edit->SetBounds(10, 50, 100, 21);
    Edit->SetParent(Root);
    auto* B = Add<TButton>(Bounds(10, 10, 75, 25), "OK");
    auto* Box = Add<TCheckBox>(Bounds(100, 10, 100, 17), "Box");
    // The focus starts in the edit, so finding it on the button proves that the press moved it.
    InputFocus(Edit->GetHandle());
    InputMouseDown(B->GetHandle(), {10, 10});
    ProcessPendingMessages();
    EXPECT_TRUE(B->Focused()) << "the press, before the release";
    InputMouseUp(B->GetHandle(), {10, 10});
    // There is deliberately no Settle before this, as the pause would turn it into an ordinary
    // separate click.
    InputClick(B->GetHandle(), {10, 10});  // soon after: a double click's second press
    InputDoubleClick(Box->GetHandle(), {5, 5});
    ProcessPendingMessages();
    // Two clicks on the button and two from the double click on the box, which share one counter.
    EXPECT_EQ(Counter.Clicks, 4);
    EXPECT_EQ(Box->GetState(), cbUnchecked) << "checked and unchecked again";
}

}  // namespace

namespace {

// Sends real key presses through the application's message loop, so that the focused control gets
// the first say and the form handles what is left. A memo keeps Enter for itself while WantReturns
// is set; a single-line edit lets it through.
TEST(StdCtrlsDialogKeys, EnterEscapeAndTabTakeTheFormsRoute) {
    ResetWindowSystem();
    auto* Form = new TForm(nullptr);
    Form->SetBounds(20, 20, 320, 200);
    auto* Edit = new TEdit(Form);
    Edit->SetBounds(10, 10, 120, 21);
    Edit->SetParent(Form);
    auto* Memo = new TMemo(Form);
    Memo->SetBounds(10, 40, 120, 60);
    Memo->SetParent(Form);
    TClickLog Log;
    auto AddButton = [&](const char* Name, Integer Left) {
        auto* B = new TButton(Form);
        B->SetName(Name);
        B->SetBounds(Left, 120, 75, 25);
        B->SetParent(Form);
        B->SetOnClick(TNotifyEvent::Bind<&TClickLog::Clicked>(&Log));
        return B;
    };
    // Made after the edit and the memo, which puts Ok next in line when Tab leaves the memo.
    AddButton("Ok", 10)->SetDefault(true);
    AddButton("Cancel", 100)->SetCancel(true);
    Form->Show();
    ProcessPendingMessages();
    struct TCase {
        const char* Name;
        // The table holds pointers to the controls, so it can be built only after they exist; they
        // live until the form is freed.
        TWinControl* Focus;
        Word Key;
        bool WantReturns;
        const char* Clicked;
        // The memo's text after the key, checked in the cases that focus the edit as well, where
        // it must stay empty.
        const char* MemoText;
        TWinControl* FocusAfter;
    };
    const TCase Cases[] = {
        {"Enter in an edit clicks the default button", Edit, VK_RETURN, true, "Ok;", "", Edit},
        {"Escape in an edit clicks the cancel button", Edit, VK_ESCAPE, true, "Cancel;", "", Edit},
        {"Enter in a memo breaks its line", Memo, VK_RETURN, true, "", "\r\n", Memo},
        {"a memo without WantReturns leaves Enter to the form", Memo, VK_RETURN, false, "Ok;", "", Memo},
        {"Escape in a memo", Memo, VK_ESCAPE, true, "Cancel;", "", Memo},
        {"Tab leaves a memo that does not want it", Memo, VK_TAB, true, "", "", static_cast<TWinControl*>(Form->FindComponent("Ok"))},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // An earlier case may have left a line break in the memo, and its WantReturns setting, so
        // both are set anew for each case.
        Memo->SetText("");
        Memo->SetWantReturns(C.WantReturns);
        C.Focus->SetFocus();
        // Lets the focus change finish before the log is cleared and the key is sent.
        Application->ProcessMessages();
        Log.Log.clear();
        InputKeyPress(C.Key);
        Application->ProcessMessages();  // the application's loop, as a person's keys meet it
        EXPECT_EQ(Log.Log, C.Clicked);
        EXPECT_EQ(Memo->GetText(), C.MemoText);
        // The null check covers the control looked up by name, so a failed lookup fails the case
        // instead of crashing it.
        EXPECT_TRUE(C.FocusAfter && C.FocusAfter->Focused());
        GetVirtualClock()->Advance(1000);
    }
    Form->Free();
    ResetWindowSystem();
}

}  // namespace

namespace {

// Giving the focus to another button changes which one Enter would click, so the default button
// must be marked for repainting although its own properties stay the same.
TEST(StdCtrlsDefaultButton, RepaintsWhenAnotherButtonTakesOrLeavesTheFocus) {
    ResetWindowSystem();
    auto* Form = new TForm(nullptr);
    Form->SetBounds(20, 20, 300, 120);
    auto* Ok = new TButton(Form);
    Ok->SetBounds(10, 10, 75, 25);
    Ok->SetParent(Form);
    Ok->SetDefault(true);
    auto* Other = new TButton(Form);
    Other->SetBounds(100, 10, 75, 25);
    Other->SetParent(Form);
    Form->Show();
    ProcessPendingMessages();
    UpdateAllWindows();
    TRect Due;
    // Nothing may be waiting to be painted at this point; otherwise the check after the focus
    // change could pass because of the form's first painting.
    EXPECT_FALSE(GetUpdateRect(Ok->GetHandle(), Due, false));
    Other->SetFocus();
    // Asked before any messages are processed, because painting the button would clear the area
    // that this looks for.
    EXPECT_TRUE(GetUpdateRect(Ok->GetHandle(), Due, false)) << "Enter is no longer the default button's";
    Form->Free();
    ResetWindowSystem();
}

}  // namespace
