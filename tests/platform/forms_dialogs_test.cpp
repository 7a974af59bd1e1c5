// Message boxes and dialogs: real modal forms whose buttons the input source presses, freed
// after their answer; with no input left they raise naming the dialog and leave nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "golden.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// The input source: each wait performs the next step of the script; none left, no input.
class TScript : public TObject {
    ZEL_CLASS(TScript, TObject)
public:
    std::vector<std::function<void()>> Steps;
    std::size_t Next = 0;
    bool Wait(Int64) {
        if (Next >= Steps.size()) return false;
        // Next is advanced before the step runs, so a step that leads to another wait gets the
        // following step and not itself again.
        Steps[Next++]();
        return true;
    }
};

// The button of the active dialog with that name, clicked in its middle.
void ClickButton(const char* Name) {
    // The ASSERT checks return from this helper only; the step that called it goes on. If no
    // button is pressed, the next wait finds the script empty and the dialog raises.
    TCustomForm* Dialog = Screen->GetActiveForm();
    ASSERT_NE(Dialog, nullptr);
    auto* Button = dynamic_cast<TButton*>(Dialog->FindComponent(Name));
    ASSERT_NE(Button, nullptr) << Name;
    // The point is relative to the button's own window, so the button's place in the dialog does
    // not matter.
    InputClick(Button->GetHandle(), TPoint{Button->GetWidth() / 2, Button->GetHeight() / 2});
}

// The close box of the active dialog.
void ClickCloseBox() {
    // The close box belongs to the frame, so the click is given in screen coordinates, worked out
    // from the window's rectangle.
    const TRect R = GetWindowRect(Screen->GetActiveForm()->GetHandle());
    InputClick(TPoint{R.Right - Theme().CaptionHeight / 2 - 2, R.Top + 1 + Theme().CaptionHeight / 2});
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        // Makes the message boxes available. The last part of the no-input test shows that
        // Application->MessageBox raises without it.
        DialogsInitialization();
        SetWaitHook(TWaitHook::Bind<&TScript::Wait>(&Script));
        Forms = Screen->GetFormCount();
    }
    void TearDown() override {
        SetWaitHook(nullptr);
        // One test has already called this in its body, so a second call must do no harm.
        DialogsFinalization();
        EXPECT_EQ(Screen->GetFormCount(), Forms) << "every dialog was freed";
        ResetWindowSystem();
    }
    TScript Script;
    Integer Forms = 0;
};

TEST_F(DialogsTest, AMessageDialogIsAnsweredByTheButtonThatIsClicked) {
    String Seen;
    // The step runs inside MessageDlg, while the dialog waits for input. Everything about the
    // dialog has to be looked at here, because it is freed before MessageDlg returns.
    Script.Steps = {[&] {
        TCustomForm* Dialog = Screen->GetActiveForm();
        ASSERT_NE(Dialog, nullptr);
        Seen = Dialog->GetCaption() + "|" + static_cast<TLabel*>(Dialog->FindComponent("Message"))->GetCaption();
        EXPECT_TRUE(Dialog->GetActive());
        // Pending painting is finished first, so that the picture compared is complete.
        UpdateAllWindows();
        EXPECT_TRUE(MatchesGolden(ComposeScreen(), "forms_messagedlg"));
        ClickButton("No");
    }};
    EXPECT_EQ(MessageDlg("Save the changes?", mtConfirmation, mbYesNoCancel, 0), mrNo);
    EXPECT_EQ(Seen, "Confirm|Save the changes?");
}

TEST_F(DialogsTest, TheApplicationsMessageBoxTakesItsButtonsFromTheFlagsAndEnterPressesTheDefault) {
    struct TCase {
        const char* Name;
        Integer Flags;
        std::function<void()> Answer;
        Integer Expected;
    };
    const TCase Cases[] = {
        {"OK alone", MB_OK, [] { ClickButton("OK"); }, IDOK},
        {"retry of retry and cancel", MB_RETRYCANCEL, [] { ClickButton("Retry"); }, IDRETRY},
        {"Enter on the second, the default", MB_YESNO | MB_DEFBUTTON2, [] { InputKeyPress(VK_RETURN); }, IDNO},
        {"the close box cancels", MB_OKCANCEL, [] { ClickCloseBox(); }, IDCANCEL},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Script.Steps = {C.Answer};
        // Next still stands at 1 after the previous case, and without the reset the new step would
        // never run.
        Script.Next = 0;
        EXPECT_EQ(Application->MessageBox("Go on?", "Question", C.Flags), C.Expected);
    }
}

TEST_F(DialogsTest, TheBoxShowsAboveStayOnTopFormsWhichComeBackAfterwards) {
    auto* Tool = new TForm(nullptr);
    Tool->SetFormStyle(fsStayOnTop);
    Tool->SetPosition(poDesigned);
    const TSize Size = GetScreenSize();
    Tool->SetBounds(0, 0, Size.cx, Size.cy);  // over the whole screen, where the box will be
    Tool->Show();
    ProcessPendingMessages();
    HWND Under = 0;
    Script.Steps = {[&] {
        TCustomForm* Box = Screen->GetActiveForm();
        const TRect R = GetWindowRect(Box->GetHandle());
        // A point just inside the top edge of the box, halfway across. The form covers the whole
        // screen, so whichever of the two is on top there is the window found.
        Under = WindowFromPoint({(R.Left + R.Right) / 2, R.Top + 5});
        EXPECT_EQ(Under, Box->GetHandle()) << "the box is not hidden behind the stay-on-top form";
        ClickButton("OK");
    }};
    EXPECT_EQ(Application->MessageBox("Above everything", "Note", MB_OK), IDOK);
    // A normal form shown after the box, covering 10 to 110 in both directions. At 50, 50 it
    // competes with the stay-on-top form, which must win although it was shown earlier.
    auto* Normal = new TForm(nullptr);
    Normal->SetPosition(poDesigned);
    Normal->SetBounds(10, 10, 100, 100);
    Normal->Show();
    ProcessPendingMessages();
    EXPECT_EQ(WindowFromPoint({50, 50}), Tool->GetHandle()) << "on top again after the box";
    Normal->Free();
    Tool->Free();
}

TEST_F(DialogsTest, WithNoInputLeftTheDialogRaisesNamingItselfAndGoes) {
    try {
        // The script has no steps, so the first wait returns false and the modal loop must end in
        // an exception. TearDown then checks that the dialog was freed on that path too.
        MessageDlg("Nobody answers", mtWarning, {mbOK}, 0);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& E) {
        EXPECT_NE(E.Message().find("MessageDialog"), String::npos) << E.Message();
        EXPECT_NE(E.Message().find("no input is left"), String::npos) << E.Message();
    }
    // Taken away in mid-test to see what the application does with no box to show: it has to
    // raise, since any returned value would look like a user's choice.
    DialogsFinalization();
    EXPECT_THROW(Application->MessageBox("Nobody shows it", "Nothing", MB_OK), EInvalidOperation)
        << "without the Dialogs unit there is no box, and no answer is made up";
}

TEST_F(DialogsTest, AnErrorWhileAFormShowsIsShownInTheErrorBox) {
    auto* Main = new TForm(nullptr);
    Main->Show();
    ProcessPendingMessages();
    String Caption, Text;
    Script.Steps = {[&] {
        TCustomForm* Box = Screen->GetActiveForm();
        // Copied out while the box exists, for comparison after it has gone.
        Caption = Box->GetCaption();
        Text = static_cast<TLabel*>(Box->FindComponent("Message"))->GetCaption();
        ClickButton("OK");
    }};
    Application->SetTitle("Orders");
    EConvertError Error("'x' is not a valid integer value");
    Application->ShowException(&Error);
    EXPECT_EQ(Caption, "Orders");
    // The box adds a full stop to the message, while GetLastShownException gives the text as it
    // was raised.
    EXPECT_EQ(Text, "'x' is not a valid integer value.");
    EXPECT_EQ(Application->GetLastShownException(), "'x' is not a valid integer value");
    EXPECT_TRUE(Main->GetActive()) << "the form is active again after the box";
    // This fixture uses the global application and does not replace it, so a title left set would
    // show up in later tests.
    Application->SetTitle("");
    Main->Free();
}

}  // namespace
