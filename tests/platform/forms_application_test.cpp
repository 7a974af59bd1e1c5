// The application's loop driven by the virtual clock and the input API: how Run ends (Terminate
// from a timer, the main form's close box, no input left), exceptions in handlers reported with
// the loop going on, idle work with action updates, and CreateForm.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/actnlist.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/theme.h"

namespace {

// A form whose timers run what the test gives them.
class TTimerForm : public TForm {
    ZEL_CLASS(TTimerForm, TForm)
public:
    explicit TTimerForm(TComponent* AOwner) : TForm(AOwner) {}
    // Keyed by timer id, so a second After with the same id replaces the first callback.
    std::map<std::uintptr_t, std::function<void()>> Ticks;
    void After(std::uintptr_t Id, Cardinal Ms, std::function<void()> Tick) {
        Ticks[Id] = std::move(Tick);
        SetTimer(GetHandle(), Id, Ms);
    }
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_TIMER) {
            const auto Id = static_cast<std::uintptr_t>(Message.WParam);
            // The timer is killed before its callback runs, which makes every timer fire once.
            // This matters when the callback enters a loop of its own, as a nested ShowModal does:
            // a timer still set would fire again inside it.
            KillTimer(GetHandle(), Id);
            if (auto It = Ticks.find(Id); It != Ticks.end()) It->second();
            return;
        }
        inherited::WndProc(Message);
    }
};

// The input source: time runs to the next timer; with none set, an optional last act, then
// nothing is left.
class TScript : public TObject {
    ZEL_CLASS(TScript, TObject)
public:
    std::function<void()> Last;
    // A negative NextTimerDue means that no timer is set. Otherwise the clock jumps straight to
    // the due time: with the clock at 100 and a timer due at 250 it advances by 150, so no test
    // really waits. The result says whether there is any reason to go on waiting.
    bool Wait(Int64 NextTimerDue) {
        if (NextTimerDue >= 0) {
            GetVirtualClock()->Advance(NextTimerDue - GetTickCount());
            return true;
        }
        if (!Last) return false;
        // Last is emptied before it is called, so the act happens once and the next wait without a
        // timer returns false.
        std::exchange(Last, nullptr)();
        return true;
    }
};

class TRecorder : public TObject {
    ZEL_CLASS(TRecorder, TObject)
public:
    std::vector<std::string> Log;
    void Failed(TObject*, Exception* E) { Log.push_back("exception " + E->Message()); }
    void Idle(TObject*, bool&) { Log.push_back("idle"); }
    void ActionUpdate(TBasicAction* Action, bool& Handled) {
        Log.push_back("update " + Action->GetName());
        // Marks the update as dealt with, so the action's update is answered by this handler.
        Handled = true;
    }
};

class TKeyRecorder : public TObject {
    ZEL_CLASS(TKeyRecorder, TObject)
public:
    std::vector<std::string> Log;
    void Key(TObject* Sender, Word& Key, TShiftState) {
        Log.push_back(static_cast<TComponent*>(Sender)->GetName() + " " + char(Key));
        // Key is a reference, so zeroing it in the form's handler swallows the key before the
        // focused control is asked. The same handler on the edit control leaves it alone.
        if (Key == 'X' && Sender->Is<TCustomForm>()) Key = 0;  // the form keeps X for itself
    }
};

class FormsApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window system is reset before the application is made, so that each test starts with
        // no windows and the virtual clock at zero.
        ResetWindowSystem();
        Saved = Application;
        App = new TApplication(nullptr);
        Application = App;
        App->Initialize();
        // The hook is what the loop calls when it has nothing to do. Script is a fixture member
        // and keeps its state when a test calls TearDown and SetUp itself.
        SetWaitHook(TWaitHook::Bind<&TScript::Wait>(&Script));
    }
    void TearDown() override {
        SetWaitHook(nullptr);
        // The global is put back before App is freed, so that it does not point at a dying
        // application. Some tests call TearDown and SetUp between cases, so the pair has to work
        // repeatedly within one test.
        Application = Saved;
        App->Free();
        ApplicationExecuteAction = nullptr;
        ApplicationUpdateAction = nullptr;
        ResetWindowSystem();
    }
    TTimerForm* MainForm() {
        // This becomes the main form only when no other form was created through App before it.
        auto* F = App->CreateForm<TTimerForm>();
        F->SetName("MainForm");
        F->SetBounds(0, 0, 200, 120);
        return F;
    }

    TApplication* Saved = nullptr;
    TApplication* App = nullptr;
    TScript Script;
    TRecorder Recorder;
};

TEST_F(FormsApplicationTest, CreateFormMakesTheFirstFormTheMainFormAndRefusesOtherClasses) {
    const Integer Modules = Screen->GetDataModuleCount();
    auto* Data = App->CreateForm<TDataModule>();  // a data module first is no main form
    EXPECT_EQ(App->GetMainForm(), nullptr);
    EXPECT_EQ(Screen->GetDataModules(Modules), Data);
    TTimerForm* First = MainForm();
    auto* Second = App->CreateForm<TForm>();
    EXPECT_EQ(App->GetMainForm(), First);
    // The application owns what CreateForm makes, so forms that a test leaves alone go when App is
    // freed.
    EXPECT_EQ(Second->GetOwner(), App);
    try {
        App->CreateForm(TWinControl::StaticClass());
        FAIL();
    } catch (const EInvalidCast& E) {
        EXPECT_EQ(E.Message(), "TWinControl is not a form or data module class");
    }
    // The data module and the two forms: the refused class has added nothing.
    EXPECT_EQ(App->GetComponentCount(), 3);
    First->Free();
    // Freeing the main form clears the application's reference to it, and the second form does not
    // take its place.
    EXPECT_EQ(App->GetMainForm(), nullptr);
    Data->Free();
    EXPECT_EQ(Screen->GetDataModuleCount(), Modules);
}

TEST_F(FormsApplicationTest, RunEndsByTerminateFromATimerOrByClosingTheMainForm) {
    struct TCase {
        const char* Name;
        bool ByCloseBox;
    };
    for (const TCase C : {TCase{"Terminate from a timer", false}, TCase{"the main form's close box", true}}) {
        SCOPED_TRACE(C.Name);
        TTimerForm* F = MainForm();
        F->HandleNeeded();
        if (C.ByCloseBox) {
            // Performed by Script once no timer is left, so the click comes while Run is already
            // waiting.
            Script.Last = [F] {
                const TRect R = GetWindowRect(F->GetHandle());
                // The point lies in the caption near its right end, worked out from the theme's
                // caption height so that it follows the theme.
                InputClick(TPoint{R.Right - Theme().CaptionHeight / 2 - 2, R.Top + 1 + Theme().CaptionHeight / 2});
            };
        } else {
            F->After(1, 250, [this] { App->Terminate(); });
        }
        App->Run();
        EXPECT_TRUE(App->GetTerminated());
        // The clock moves only when Script advances it: to 250 for the timer, and not at all for
        // the click.
        EXPECT_EQ(GetTickCount(), C.ByCloseBox ? 0u : 250u);
        // Closing hides the main form, while Terminate ends the loop and leaves it showing.
        EXPECT_EQ(F->GetVisible(), !C.ByCloseBox);
        TearDown();  // a fresh application and window system for the next case
        SetUp();
    }
}

TEST_F(FormsApplicationTest, AnExceptionInAHandlerReachesOnExceptionAndTheLoopGoesOn) {
    TTimerForm* F = MainForm();
    F->Show();
    App->SetOnException(TExceptionEvent::Bind<&TRecorder::Failed>(&Recorder));
    // The first callback throws from inside message handling. The second one can only log its line
    // if the loop survived that.
    F->After(1, 100, [] { throw EConvertError("'x' is not a number"); });
    F->After(2, 200, [this] {
        Recorder.Log.push_back("still running");
        App->Terminate();
    });
    App->Run();
    EXPECT_EQ(Recorder.Log, (std::vector<std::string>{"exception 'x' is not a number", "still running"}));

    // Without OnException the exception is shown; an abort is silent.
    TearDown();
    // The new application has no OnException handler, which is the condition this half of the test
    // needs.
    SetUp();
    F = MainForm();
    F->Show();
    F->After(1, 100, [] { throw EAbort("quiet"); });
    F->After(2, 200, [] { throw EConvertError("shown"); });
    // Reached only if both earlier exceptions left the loop running.
    F->After(3, 300, [this] { App->Terminate(); });
    App->Run();
    EXPECT_EQ(App->GetLastShownException(), "shown");
}

TEST_F(FormsApplicationTest, RunWithNoInputLeftRaisesNamingTheMainForm) {
    // No timer is set and Script has no last act, so the first wait returns false. Run must then
    // raise, because otherwise it would wait for ever.
    MainForm();
    try {
        App->Run();
        FAIL() << "Run came back with no input left";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "The application waits in Run with main form MainForm, but no input is left");
    }
}

TEST_F(FormsApplicationTest, IdleTimeFiresOnIdleAndUpdatesTheShowingFormsActions) {
    TTimerForm* F = MainForm();
    auto* List = new TActionList(F);
    auto* Save = new TAction(F);
    Save->SetName("Save");
    Save->SetActionList(List);
    App->SetOnIdle(TIdleEvent::Bind<&TRecorder::Idle>(&Recorder));
    App->SetOnActionUpdate(TActionEvent::Bind<&TRecorder::ActionUpdate>(&Recorder));
    F->Show();
    F->After(1, 100, [this] { App->Terminate(); });
    App->Run();
    // How many idle rounds fit before the timer is left open; only the order within the first
    // round is checked.
    ASSERT_GE(Recorder.Log.size(), 2u);
    EXPECT_EQ(Recorder.Log[0], "idle");
    EXPECT_EQ(Recorder.Log[1], "update Save");
    EXPECT_EQ(ControlHintManager, App->GetHintManager());

    // A host that pumps with ProcessMessages asks for the same idle work itself.
    Recorder.Log.clear();
    App->ProcessMessages();
    EXPECT_TRUE(Recorder.Log.empty()) << "ProcessMessages does no idle work";
    App->DoIdle();
    EXPECT_EQ(Recorder.Log, (std::vector<std::string>{"idle", "update Save"}));
}

TEST_F(FormsApplicationTest, KeyPreviewGivesTheFormTheKeysBeforeTheFocusedControl) {
    for (const bool Preview : {false, true}) {
        SCOPED_TRACE(Preview ? "KeyPreview" : "no KeyPreview");
        TTimerForm* F = MainForm();
        auto* Edit = new TWinControl(F);
        Edit->SetName("Edit");
        Edit->SetBounds(10, 10, 80, 20);
        Edit->SetParent(F);
        // Declared inside the loop for a fresh log in each case. It outlives the TearDown call
        // below, so the handlers bound to it stay valid for as long as the form exists.
        TKeyRecorder Keys;
        F->SetOnKeyDown(TKeyEvent::Bind<&TKeyRecorder::Key>(&Keys));
        Edit->SetOnKeyDown(TKeyEvent::Bind<&TKeyRecorder::Key>(&Keys));
        F->SetKeyPreview(Preview);
        F->SetActiveControl(Edit);
        F->Show();
        InputKeyPress('A');
        InputKeyPress('X');
        F->After(1, 10, [this] { App->Terminate(); });
        App->Run();
        // With the preview, A reaches the form and then the edit, while X stops at the form.
        // Without it the form's handler is not called at all.
        EXPECT_EQ(Keys.Log, Preview ? (std::vector<std::string>{"MainForm A", "Edit A", "MainForm X"})
                                    : (std::vector<std::string>{"Edit A", "Edit X"}));
        TearDown();
        SetUp();
    }
}

TEST_F(FormsApplicationTest, ShowModalInsideShowModalEndsInnerFirstAndReactivatesEachOwner) {
    TTimerForm* Main = MainForm();
    Main->Show();
    auto* Outer = App->CreateForm<TTimerForm>();
    auto* Inner = App->CreateForm<TTimerForm>();
    TModalResult InnerResult = mrNone;
    // The inner dialog runs inside the outer dialog's timer callback, so the outer loop is still
    // on the stack beneath it. The outer timer fires at 100 and sets the inner one for 100 later,
    // so the inner dialog ends at 200. Only then does ShowModal return here and the outer result
    // get set.
    Outer->After(1, 100, [&] {
        Inner->After(2, 100, [&] { Inner->SetModalResult(mrAbort); });
        InnerResult = Inner->ShowModal();
        EXPECT_EQ(Screen->GetActiveForm(), Outer) << "the outer dialog is active again";
        Outer->SetModalResult(mrOk);
    });
    EXPECT_EQ(Outer->ShowModal(), mrOk);
    EXPECT_EQ(InnerResult, mrAbort);
    EXPECT_EQ(GetTickCount(), 200u);
    // The main form was shown first and was active, so it has to get the activation back when the
    // outer dialog ends.
    EXPECT_EQ(Screen->GetActiveForm(), Main);
    EXPECT_FALSE(Outer->GetVisible());
}

}  // namespace
