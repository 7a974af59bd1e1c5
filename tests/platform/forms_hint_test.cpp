// The application's part in hints, driven by the mouse and the virtual clock: OnShowHint hears the
// record and may change what shows or refuse it, Application.ShowHint turns hints off; and
// Screen.Cursors: the standard cursors are there from the start; and the application's hint
// following the mouse, to OnHint or, without one, to the status bars' hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/input.h"
#include "platform/stdctrls.h"

namespace {

// What OnShowHint heard, and what it answers.
class THintListener : public TObject {
    ZEL_CLASS(THintListener, TObject)
public:
    // Both lists take copies before the listener changes anything, so they keep what arrived even
    // when Change rewrites the record afterwards.
    std::vector<THintInfo> Heard;
    std::vector<String> Texts;
    bool Refuse = false;
    bool Change = false;
    // The answer goes back through the reference parameters. With both switches off the hint is
    // allowed and its text and record return untouched.
    void ShowHint(String& HintStr, bool& CanShow, THintInfo& Info) {
        Heard.push_back(Info);
        Texts.push_back(HintStr);
        CanShow = !Refuse;
        if (!Change) return;
        HintStr = "Changed";
        Info.HintPos = {50, 60};
        Info.HintColor = clRed;
        Info.HideTimeout = 100;
    }
};

// Gives a test its own TApplication in place of the global one, with one button that has a hint
// and a quiet one without. Googletest builds a new fixture for each test, so Listener starts empty
// with both switches off.
class FormsHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Saved = Application;
        Application = App = new TApplication(nullptr);
        App->Initialize();
        App->SetHintColor(clYellow);
        App->SetOnShowHint(TShowHintEvent::Bind<&THintListener::ShowHint>(&Listener));
        Form = App->CreateForm<TForm>();
        Form->SetBounds(0, 0, 300, 200);
        Button = new TButton(Form);
        Button->SetBounds(20, 20, 80, 24);
        Button->SetParent(Form);
        // The bar splits the text: the part before it is the short hint that pops up, the part
        // after it the long one that GetHint returns.
        Button->SetHint("Short|A longer text");
        Button->SetShowHint(true);
        Quiet = new TButton(Form);
        Quiet->SetBounds(20, 100, 80, 24);
        Quiet->SetParent(Form);
        Form->Show();
        App->ProcessMessages();
    }
    void TearDown() override {
        // The global goes back first, so that it does not point at App while App is freed and
        // after.
        Application = Saved;
        App->Free();
        ResetWindowSystem();
    }
    // There is no real waiting: the clock is moved by hand, and the message loop then handles what
    // has come due.
    void Wait(Integer Ms) {
        GetVirtualClock()->Advance(Ms);
        App->ProcessMessages();
    }
    // The mouse rests on the button until the hint pause has passed.
    void Hover(TPoint Client = {5, 6}) {
        // Starting over the quiet button makes the mouse enter the hinted one anew, so a second
        // Hover in the same test does not begin where the first one ended.
        InputMouseMove(Quiet->ClientToScreen({5, 5}));
        InputMouseMove(Button->ClientToScreen(Client));
        App->ProcessMessages();
        Wait(App->GetHintPause());
    }
    THintManager* Hints() const { return App->GetHintManager(); }

    TApplication* Saved = nullptr;
    TApplication* App = nullptr;
    TForm* Form = nullptr;
    TButton* Button = nullptr;
    TButton* Quiet = nullptr;
    THintListener Listener;
};

TEST_F(FormsHintTest, OnShowHintHearsTheRecordOfTheHintAboutToShow) {
    Hover({5, 6});
    ASSERT_EQ(Listener.Heard.size(), 1u);
    const THintInfo& Info = Listener.Heard[0];
    EXPECT_EQ(Listener.Texts[0], "Short");
    EXPECT_EQ(Info.HintStr, "Short");
    EXPECT_EQ(Info.HintControl, Button);
    EXPECT_EQ(Info.HintWindowClass, THintWindow::StaticClass());
    EXPECT_EQ(Info.CursorPos, (TPoint{5, 6})) << "in the control's client coordinates";
    EXPECT_EQ(Info.CursorRect, Button->GetClientRect());
    EXPECT_EQ(Info.HintColor, clYellow) << "the application's hint colour";
    EXPECT_EQ(Info.HideTimeout, App->GetHintHidePause());
    EXPECT_GT(Info.HintMaxWidth, 0);
    ASSERT_TRUE(Hints()->HintShowing());
    THintWindow* Window = Hints()->GetHintWindow();
    EXPECT_EQ(Window->GetCaption(), "Short");
    EXPECT_EQ(Window->GetColor(), clYellow);
    const TRect Shown = Window->GetBoundsRect();
    EXPECT_EQ((TPoint{Shown.Left, Shown.Top}), Info.HintPos);
}

TEST_F(FormsHintTest, WhatOnShowHintChangesShowsAndItsTimeoutHidesTheHint) {
    Listener.Change = true;
    Hover();
    ASSERT_TRUE(Hints()->HintShowing());
    THintWindow* Window = Hints()->GetHintWindow();
    EXPECT_EQ(Window->GetCaption(), "Changed");
    EXPECT_EQ(Window->GetColor(), clRed);
    EXPECT_EQ(Window->GetLeft(), 50);
    EXPECT_EQ(Window->GetTop(), 60);
    // 99 + 1 makes the listener's 100 ms: the hint must outlast the first wait and be gone after
    // the second.
    Wait(99);
    EXPECT_TRUE(Hints()->HintShowing());
    Wait(1);
    EXPECT_FALSE(Hints()->HintShowing()) << "after the listener's hide timeout, not the application's";
    // The next hint starts from the application's colour again.
    Listener.Change = false;
    Hover();
    ASSERT_TRUE(Hints()->HintShowing());
    EXPECT_EQ(Hints()->GetHintWindow()->GetColor(), clYellow);
}

TEST_F(FormsHintTest, NoHintWhenOnShowHintRefusesItOrTheApplicationsHintsAreOff) {
    Listener.Refuse = true;
    Hover();
    // The refused hint still counts as heard, since the listener records before it answers. The
    // count staying at 1 after the next Hover thus shows that the event was not raised at all.
    EXPECT_EQ(Listener.Heard.size(), 1u);
    EXPECT_FALSE(Hints()->HintShowing());
    Listener.Refuse = false;
    App->SetShowHint(false);
    Hover();
    EXPECT_EQ(Listener.Heard.size(), 1u) << "with hints off OnShowHint is not asked";
    EXPECT_FALSE(Hints()->HintShowing());
    App->SetShowHint(true);
    Hover();
    EXPECT_TRUE(Hints()->HintShowing());
}

// The hook is a plain function with no object behind it, so what it hears goes into a variable of
// the namespace, which the test clears before use.
std::vector<String> HookHeard;
void HearHint(const String& Hint) { HookHeard.push_back(Hint); }

TEST_F(FormsHintTest, TheApplicationsHintIsTheLongHintUnderTheMouse) {
    Form->SetHint("Form help");  // the quiet button has none: its parent's counts
    struct TOnHint : TObject {
        std::vector<String> Heard;
        void Hint(TObject*) { Heard.push_back(Application->GetHint()); }
    } OnHint;
    App->SetOnHint(TNotifyEvent::Bind<&TOnHint::Hint>(&OnHint));
    // The hook is a global that outlives the fixture, so it is saved here and put back on the
    // test's last line.
    const TApplicationHintHook SavedHook = ApplicationHintHook;
    ApplicationHintHook = &HearHint;
    HookHeard.clear();
    auto MoveTo = [&](TControl* Over) {
        InputMouseMove(Over->ClientToScreen({5, 5}));
        App->ProcessMessages();
        return App->GetHint();
    };
    EXPECT_EQ(MoveTo(Button), "A longer text");
    EXPECT_EQ(MoveTo(Quiet), "Form help");
    EXPECT_EQ(OnHint.Heard, (std::vector<String>{"A longer text", "Form help"}));
    EXPECT_TRUE(HookHeard.empty()) << "OnHint takes the hint";
    // An empty event clears OnHint. The mouse is on the quiet button at this point, so moving to
    // the other one changes the hint and gives the hook something to hear.
    App->SetOnHint({});
    EXPECT_EQ(MoveTo(Button), "A longer text");
    EXPECT_EQ(HookHeard, std::vector<String>{"A longer text"});
    ApplicationHintHook = SavedHook;
}

TEST_F(FormsHintTest, CursorsGivesTheInstalledTheStandardOrTheDefaultCursor) {
    const HCURSOR Own = 0x00C0FFEE;
    Screen->SetCursors(1, Own);
    struct TCase {
        Integer Index;
        HCURSOR Expected;
    };
    // Slots 2 and -5 have not been filled, and crSizeAll - 1 is next to a standard number without
    // being one, so these three fall back to the default.
    for (const TCase& C : {TCase{crHourGlass, CursorHandle(crHourGlass)}, TCase{crSizeAll, CursorHandle(crSizeAll)},
                           TCase{crDefault, CursorHandle(crDefault)}, TCase{1, Own},
                           TCase{2, CursorHandle(crDefault)}, TCase{-5, CursorHandle(crDefault)},
                           TCase{crSizeAll - 1, CursorHandle(crDefault)}}) {
        SCOPED_TRACE(C.Index);
        EXPECT_EQ(Screen->GetCursors(C.Index), C.Expected);
    }
    // An installed default stands for unknown numbers, never for the standard ones; with the
    // default removed the window system's default stands in.
    Screen->SetCursors(crDefault, Own + 1);
    EXPECT_EQ(Screen->GetCursors(2), Own + 1);
    EXPECT_EQ(Screen->GetCursors(crArrow), CursorHandle(crArrow));
    // A zero handle takes an entry out; slot 1 then has neither its own cursor nor an installed
    // default to fall back on.
    Screen->SetCursors(crDefault, 0);
    Screen->SetCursors(1, 0);
    EXPECT_EQ(Screen->GetCursors(1), CursorHandle(crDefault));
    EXPECT_EQ(Screen->GetCursors(crDefault), CursorHandle(crDefault));
    Screen->SetCursors(crDefault, CursorHandle(crDefault));
}

}  // namespace
