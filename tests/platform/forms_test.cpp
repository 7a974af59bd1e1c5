// The Forms unit driven through the input API and the virtual clock: the order of a form's life
// events, closing refused or turned into hiding, freeing and releasing, and modal loops ended by
// a timer, by the close box, or by running out of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/input.h"
#include "platform/theme.h"

namespace {

// All forms of a test write here, so events of two forms appear interleaved in the order they
// really happened. SetUp empties it, and a test may clear it again to leave its own preparation
// out of the comparison.
std::vector<std::string> Log;
// The name the next form takes in its constructor, so that OnCreate can tell it.
const char* NextName = "";

// A form that records its life, with its handlers set in the constructor as a form file would.
class TLifeForm : public TForm {
    ZEL_CLASS(TLifeForm, TForm)
public:
    // The name is read from NextName during construction, so NextName has to be set before the
    // form is created. OnCreate can reach Note only because it fires after this body has bound it.
    explicit TLifeForm(TComponent* AOwner) : TForm(AOwner) {
        SetName(NextName);
        SetOnCreate(TNotifyEvent::Bind<&TLifeForm::Note<'C'>>(this));
        SetOnShow(TNotifyEvent::Bind<&TLifeForm::Note<'S'>>(this));
        SetOnActivate(TNotifyEvent::Bind<&TLifeForm::Note<'A'>>(this));
        SetOnDeactivate(TNotifyEvent::Bind<&TLifeForm::Note<'D'>>(this));
        SetOnHide(TNotifyEvent::Bind<&TLifeForm::Note<'H'>>(this));
        SetOnDestroy(TNotifyEvent::Bind<&TLifeForm::Note<'X'>>(this));
        SetOnCloseQuery(TCloseQueryEvent::Bind<&TLifeForm::Query>(this));
        SetOnClose(TCloseEvent::Bind<&TLifeForm::Closing>(this));
    }
    bool AllowClose = true;
    // Closing writes this over whatever action the form proposed, so a test controls the outcome
    // of Close even for a form that would choose otherwise by default.
    TCloseAction Action = caHide;
    // Milliseconds after which a timer sets ModalResult to TimerResult (0: no timer).
    Cardinal TimerMs = 0;
    TModalResult TimerResult = mrOk;

    // The timer acts once: it is killed before the result is set, so a refused close does not
    // bring another tick. Timer messages stop here, and all others go on to TForm.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_TIMER) {
            KillTimer(GetHandle(), 1);
            SetModalResult(TimerResult);
            return;
        }
        inherited::WndProc(Message);
    }

private:
    static std::string Named(TObject* Sender) { return static_cast<TComponent*>(Sender)->GetName(); }
    // One instance is made per event letter. The letter's position in Codes picks the word at the
    // same position in Names: 'D' is at 3 and gives "deactivate". The two lists must keep the same
    // order, and a letter absent from Codes would index outside Names.
    template <char Event>
    void Note(TObject* Sender) {
        static const std::string Names[] = {"create", "show", "activate", "deactivate", "hide", "destroy"};
        const std::string Codes = "CSADHX";
        Log.push_back(Names[Codes.find(Event)] + " " + Named(Sender));
        // The timer starts from OnShow because ShowModal does not return until the form is done,
        // so the test has no later chance to start it on a form already showing.
        if (Event == 'S' && TimerMs) SetTimer(GetHandle(), 1, TimerMs);
    }
    void Query(TObject* Sender, bool& CanClose) {
        Log.push_back("closequery " + Named(Sender));
        CanClose = AllowClose;
    }
    void Closing(TObject* Sender, TCloseAction& A) {
        Log.push_back("close " + Named(Sender));
        A = Action;
    }
};

// The input source of a test: lets virtual time run to the next timer, and has nothing more
// to give when no timer is set.
class TClockSource : public TObject {
    ZEL_CLASS(TClockSource, TObject)
public:
    Integer Waits = 0;
    // The result says whether waiting can go on. NextTimerDue is an absolute tick count, so the
    // clock moves by the difference: a timer due at 300 with the clock at 100 advances it by 200.
    // A negative value means that no timer is set, and false then ends the wait.
    bool Wait(Int64 NextTimerDue) {
        ++Waits;
        if (NextTimerDue < 0) return false;
        GetVirtualClock()->Advance(NextTimerDue - GetTickCount());
        return true;
    }
};

// An input source that clicks the form's close box when first asked, then has nothing left.
class TCloseBoxClicker : public TObject {
    ZEL_CLASS(TCloseBoxClicker, TObject)
public:
    TLifeForm* Form = nullptr;
    bool Clicked = false;
    // The window rectangle is read only when the loop first waits, since showing the form moves it
    // to the centre of the screen. Clicked makes the second call return false, so a form that
    // ignored the click would fail the test instead of hanging it.
    bool Wait(Int64) {
        if (Clicked) return false;
        Clicked = true;
        const TRect R = GetWindowRect(Form->GetHandle());
        // This aims at the middle of the close box, measured from the top right corner. With a
        // caption height of 18, for example, the point lies 11 pixels left of the right edge and
        // 10 below the top.
        InputClick(TPoint{R.Right - Theme().CaptionHeight / 2 - 2, R.Top + 1 + Theme().CaptionHeight / 2});
        return true;
    }
};

class FormsTest : public ::testing::Test {
protected:
    // Windows left by an earlier test would disturb activation order, so they go first. One test
    // expects a tick count of exactly 300, which needs the virtual clock to read zero when it
    // starts.
    void SetUp() override {
        ResetWindowSystem();
        Log.clear();
        SetWaitHook(TWaitHook::Bind<&TClockSource::Wait>(&Source));
    }
    // Made keeps raw pointers, and many tests free their forms themselves, so each is checked for
    // life before it is freed. The check also covers an address listed twice because a later form
    // reused it: after the first Free it is no longer live.
    void TearDown() override {
        SetWaitHook(nullptr);
        for (TComponent* F : Made)
            if (IsLiveObject(F)) F->Free();
        ResetWindowSystem();
    }
    // The form is built through its class reference, and the name is handed over in NextName
    // because CreateComponent takes only the owner. The result is recorded so that TearDown can
    // free it if the test stops early.
    TLifeForm* Make(const char* Name) {
        NextName = Name;
        auto* F = static_cast<TLifeForm*>(TLifeForm::StaticClass()->CreateComponent(nullptr));
        Made.push_back(F);
        return F;
    }
    static void Pump() { ProcessPendingMessages(); }

    TClockSource Source;
    std::vector<TComponent*> Made;
};

TEST_F(FormsTest, LifeEventsComeInTheLibrarysOrderAndActivateEachTimeAgain) {
    TLifeForm* A = Make("A");
    A->Show();
    Pump();
    TLifeForm* B = Make("B");
    B->Show();
    Pump();
    // A is still visible, so the log gains "deactivate B" and "activate A" but no second "show A".
    A->Show();  // back to A: it activates again
    Pump();
    // B is no longer the active form here, so freeing it logs only "destroy B", with neither a
    // hide nor a deactivate.
    B->Free();
    Pump();
    A->Close();
    Pump();
    A->Free();
    EXPECT_EQ(Log, (std::vector<std::string>{"create A", "show A", "activate A", "create B", "show B", "deactivate A",
                                             "activate B", "deactivate B", "activate A", "destroy B",
                                             "closequery A", "close A", "hide A", "deactivate A", "destroy A"}));
}

TEST_F(FormsTest, CloseFollowsOnCloseQueryAndTheActionOfOnClose) {
    // Each case starts with a new form. The refused case asks for caHide on purpose: if the
    // refusal were ignored, the form would vanish and VisibleAfter would not match.
    struct TCase {
        const char* Name;
        bool AllowClose;
        TCloseAction Action;
        bool VisibleAfter, LiveAfter;
    };
    const TCase Cases[] = {
        {"refused by OnCloseQuery", false, caHide, true, true},
        {"caNone keeps it open", true, caNone, true, true},
        {"caHide hides it", true, caHide, false, true},
        {"caFree frees it once its messages are handled", true, caFree, false, false},
        {"caMinimize minimises it", true, caMinimize, true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLifeForm* F = Make("F");
        F->AllowClose = C.AllowClose;
        F->Action = C.Action;
        F->Show();
        Pump();
        F->Close();
        // caFree has to be deferred, because Close is still running inside the object. The form is
        // therefore live straight after Close and gone only after the pump.
        if (C.Action == caFree) {
            EXPECT_TRUE(IsLiveObject(F)) << "freed before the handler returned";
        }
        Pump();
        ASSERT_EQ(IsLiveObject(F), C.LiveAfter);
        // A freed form must not be touched again, so the remaining checks and the Free below are
        // skipped.
        if (!C.LiveAfter) continue;
        EXPECT_EQ(F->GetVisible(), C.VisibleAfter);
        // A minimised form still counts as visible, so the window state is what tells caMinimize
        // from caNone.
        EXPECT_EQ(F->GetWindowState() == wsMinimized, C.Action == caMinimize && C.AllowClose);
        if (C.Action == caMinimize) {
            EXPECT_TRUE(IsIconic(F->GetHandle()));
        }
        F->Free();
    }
}

TEST_F(FormsTest, TheCloseBoxClosesThroughTheCaptionAndTheFormIsCentred) {
    TLifeForm* F = Make("F");
    F->SetCaption("Editor");
    F->SetBounds(0, 0, 200, 100);
    F->Show();
    Pump();
    // The form was placed at 0, 0 but is expected in the middle of the screen, so showing it
    // replaces the position and keeps the size.
    const TSize Screen = GetScreenSize();
    EXPECT_EQ(F->GetLeft(), (Screen.cx - 200) / 2);
    EXPECT_EQ(F->GetTop(), (Screen.cy - 100) / 2);
    const TRect R = GetWindowRect(F->GetHandle());
    // The close box lies at the right end of the caption bar.
    const TPoint CloseBox{R.Right - Theme().CaptionHeight / 2 - 2, R.Top + 1 + Theme().CaptionHeight / 2};
    // The hit test comes before the click so that a wrong point is reported as such, and not as a
    // form that failed to close.
    ASSERT_EQ(SendMessage(F->GetHandle(), WM_NCHITTEST, 0, MakeLParam(CloseBox.X, CloseBox.Y)), HTCLOSE);
    InputClick(CloseBox);
    Pump();
    EXPECT_FALSE(F->GetVisible());
    // Only the last two entries are compared. The hide comes before the deactivate, as it does
    // when Close is called from code.
    EXPECT_EQ(std::vector<std::string>(Log.end() - 2, Log.end()), (std::vector<std::string>{"hide F", "deactivate F"}));
}

TEST_F(FormsTest, ShowModalEndsWhenModalResultIsSetAndGivesItBack) {
    TLifeForm* Main = Make("Main");
    Main->Show();
    Pump();
    TLifeForm* Dialog = Make("Dialog");
    Dialog->TimerMs = 300;
    Dialog->TimerResult = mrYes;
    Log.clear();
    // With no messages waiting, the loop calls the wait hook, which moves the clock to the timer
    // at 300. WM_TIMER then sets mrYes and the loop ends. The log shows that this route asks
    // OnCloseQuery but does not call OnClose, and that Main becomes active again.
    EXPECT_EQ(Dialog->ShowModal(), mrYes);
    EXPECT_FALSE(Dialog->GetVisible());
    EXPECT_TRUE(Main->GetActive());
    EXPECT_EQ(GetTickCount(), 300u);
    EXPECT_EQ(Log, (std::vector<std::string>{"show Dialog", "deactivate Main", "activate Dialog", "closequery Dialog",
                                             "hide Dialog", "deactivate Dialog", "activate Main"}));
}

TEST_F(FormsTest, ShowModalThatOnCloseQueryRefusesGoesOnUntilInputRunsOut) {
    TLifeForm* Dialog = Make("Dialog");
    Dialog->TimerMs = 100;
    Dialog->AllowClose = false;
    try {
        // The first wait runs the clock to the timer at 100, but OnCloseQuery refuses the result
        // it sets. The timer is gone by then, so a later wait returns false and ShowModal throws.
        // That is why at least two waits are expected, and the form must be hidden even on this
        // path.
        Dialog->ShowModal();
        FAIL() << "ShowModal came back with no input left";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Form Dialog waits in ShowModal, but no input is left to end it");
    }
    EXPECT_FALSE(Dialog->GetVisible());
    EXPECT_GE(Source.Waits, 2);
}

TEST_F(FormsTest, ShowModalOfAVisibleOrDisabledFormIsRefused) {
    TLifeForm* F = Make("F");
    F->Show();
    // The refusal must come before any change of state: the form that was visible stays visible,
    // and the disabled one below stays hidden.
    EXPECT_THROW(F->ShowModal(), EInvalidOperation);
    EXPECT_TRUE(F->GetVisible());
    F->Hide();
    F->SetEnabled(false);
    try {
        F->ShowModal();
        FAIL();
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Cannot make a visible or disabled window modal: F");
    }
    EXPECT_FALSE(F->GetVisible());
}

TEST_F(FormsTest, TheCloseBoxOfAModalFormGivesCancel) {
    TLifeForm* Dialog = Make("Dialog");
    Dialog->SetBounds(0, 0, 200, 100);
    TCloseBoxClicker Clicker;
    Clicker.Form = Dialog;
    // This takes the place of the clock source set in SetUp, so the loop gets its single click
    // from Clicker and no timer is involved.
    SetWaitHook(TWaitHook::Bind<&TCloseBoxClicker::Wait>(&Clicker));
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(IsLiveObject(Dialog));
}

TEST_F(FormsTest, GetParentFormAndActiveControl) {
    TLifeForm* F = Make("F");
    auto* Panel = new TWinControl(F);
    Panel->SetParent(F);
    auto* Inner = new TWinControl(F);
    Inner->SetParent(Panel);
    // The search follows parents: Inner leads to Panel and Panel to the form. A form is its own
    // answer, while a control without a parent, or a null argument, gives null.
    EXPECT_EQ(GetParentForm(Inner), F);
    EXPECT_EQ(GetParentForm(F), F);
    auto* Loose = new TWinControl(nullptr);
    EXPECT_EQ(GetParentForm(Loose), nullptr);
    EXPECT_EQ(GetParentForm(nullptr), nullptr);
    // A control outside the form is refused and the active control stays null. Inner is accepted
    // while the form is still hidden, and receives the focus once it is shown.
    EXPECT_THROW(F->SetActiveControl(Loose), EInvalidOperation);
    EXPECT_EQ(F->GetActiveControl(), nullptr);
    F->SetActiveControl(Inner);
    F->Show();
    Pump();
    EXPECT_EQ(GetFocus(), Inner->GetHandle());
    // Loose was created without an owner, so nothing else frees it. Panel and Inner belong to the
    // form and go with it.
    Loose->Free();
}

}  // namespace

namespace {

class TClickSink : public TObject {
    ZEL_CLASS(TClickSink, TObject)
public:
    std::vector<std::string> Clicks;
    // The caption is recorded as it was set, ampersand included, which is why the test expects
    // "&Help" and not "Help".
    void Click(TObject* Sender) { Clicks.push_back(static_cast<TMenuItem*>(Sender)->GetCaption()); }
};

// The item has two ties: Owner decides its lifetime and Parent its place in the menu. Without a
// sink it has no click handler, as for File, which only opens its sub-menu.
TMenuItem* AddItem(TComponent* Owner, TMenuItem* Parent, const char* Caption, TClickSink* Sink = nullptr) {
    auto* Item = new TMenuItem(Owner);
    Item->SetCaption(Caption);
    if (Sink) Item->SetOnClick(TNotifyEvent::Bind<&TClickSink::Click>(Sink));
    Parent->Add(Item);
    return Item;
}

TEST_F(FormsTest, TheMainMenuIsTheFormsBarPaintedAndClickableAboveItsControls) {
    // The golden image is of the whole composed screen, so the screen size has to be fixed before
    // anything is painted.
    SetScreenSize(320, 200);
    TLifeForm* F = Make("F");
    F->SetCaption("Notes");
    F->SetBounds(0, 0, 240, 140);
    TClickSink Sink;
    auto* Menu = new TMainMenu(F);
    TMenuItem* File = AddItem(F, Menu->GetItems(), "&File");
    AddItem(F, File, "&Open", &Sink);
    AddItem(F, File, "E&xit", &Sink);
    AddItem(F, Menu->GetItems(), "&Help", &Sink);
    auto* Panel = new TWinControl(F);
    Panel->SetAlign(alTop);
    Panel->SetHeight(30);
    Panel->SetColor(clTeal);
    Panel->SetParent(F);
    F->SetMenu(Menu);
    F->Show();
    UpdateAllWindows();
    EXPECT_EQ(Panel->GetTop(), 0) << "aligned below the bar, which lies in the frame";
    const Integer HeightWithBar = F->GetClientHeight();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "forms_menubar"));

    const std::vector<TRect> Items = Menu->MenuBarItemRects(TMainMenu::MenuBarRect(F->GetHandle()));
    // Only the top-level items get a rectangle in the bar. Open and Exit belong to the sub-menu,
    // so the count is two and index 1 is Help.
    ASSERT_EQ(Items.size(), 2u);
    const auto Centre = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
    InputClick(F->GetHandle(), Centre(Items[1]));  // Help has no sub-menu: it is chosen
    Pump();
    InputKeyPress('F', imAlt);  // Alt+F drops File down with Open highlighted; Enter chooses it
    InputKeyPress(VK_RETURN);
    Pump();
    EXPECT_EQ(Sink.Clicks, (std::vector<std::string>{"&Help", "&Open"}));

    Menu->Free();  // the form forgets the menu and its client area takes the bar's strip again
    EXPECT_EQ(F->GetMenu(), nullptr);
    // The height saved while the bar was shown must grow by exactly one bar height, so the strip
    // is neither lost nor counted twice.
    EXPECT_EQ(F->GetClientHeight(), HeightWithBar + TMainMenu::MenuBarHeight());
    EXPECT_EQ(Panel->GetTop(), 0);
}

}  // namespace

namespace {

// The handlers ask Screen for its state at the moment of the event, so each entry also proves that
// the new form or control was already in place when the event fired.
class TScreenWatcher : public TObject {
    ZEL_CLASS(TScreenWatcher, TObject)
public:
    std::vector<std::string> Log;
    static std::string Named(TComponent* C) { return C ? C->GetName() : std::string("nil"); }
    void FormChanged(TObject*) { Log.push_back("form " + Named(Screen->GetActiveForm())); }
    void ControlChanged(TObject*) { Log.push_back("control " + Named(Screen->GetActiveControl())); }
};

TEST_F(FormsTest, TheScreenKnowsTheFormsAndFollowsTheActiveFormAndControl) {
    TScreenWatcher Watcher;
    Screen->SetOnActiveFormChange(TNotifyEvent::Bind<&TScreenWatcher::FormChanged>(&Watcher));
    Screen->SetOnActiveControlChange(TNotifyEvent::Bind<&TScreenWatcher::ControlChanged>(&Watcher));
    // The count is taken relative to the forms that exist already. New forms are appended: B sits
    // at Before + 1, and Before + 2 is the first index out of range.
    const Integer Before = Screen->GetFormCount();
    TLifeForm* A = Make("A");
    TLifeForm* B = Make("B");
    ASSERT_EQ(Screen->GetFormCount(), Before + 2);
    EXPECT_EQ(Screen->GetForms(Before + 1), B);
    EXPECT_THROW(Screen->GetForms(Before + 2), EListError);
    auto* Edit = new TWinControl(A);
    Edit->SetName("Edit");
    Edit->SetBounds(10, 10, 80, 20);
    Edit->SetParent(A);
    A->SetActiveControl(Edit);
    A->Show();
    // B has no active control, so the switch logs "control nil" after "form B". Going back to A
    // restores Edit, and freeing the inactive B adds nothing.
    B->Show();
    A->Show();
    B->Free();
    EXPECT_EQ(Screen->GetFormCount(), Before + 1);
    EXPECT_EQ(Screen->GetActiveForm(), A);
    EXPECT_EQ(Screen->GetActiveControl(), Edit);
    EXPECT_EQ(Watcher.Log, (std::vector<std::string>{"form A", "control Edit", "form B", "control nil", "form A",
                                                     "control Edit"}));
    EXPECT_EQ(Screen->GetWidth(), GetScreenSize().cx);
    // Watcher is a local object while Screen outlives the test, so both events are unhooked before
    // it goes. Freeing A afterwards therefore leaves no entry in its log.
    Screen->SetOnActiveFormChange(nullptr);
    Screen->SetOnActiveControlChange(nullptr);
    A->Free();
    EXPECT_EQ(Screen->GetActiveForm(), nullptr);
}

}  // namespace
