// A form's side of the keyboard: dialog keys the focused control does not want reach the form as
// CM_DIALOGKEY (Tab and the arrows move the focus, the rest may be taken by a control anywhere on
// the form), Alt+letter reaches the controls' accelerators, and a modal form keeps the others from
// input. Everything enters through the input API.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/input.h"

namespace {

std::vector<std::string> Log;

// A focusable control that notes its key downs; it may want some dialog keys for itself.
class TKeyTaker : public TWinControl {
    ZEL_CLASS(TKeyTaker, TWinControl)
public:
    explicit TKeyTaker(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }
    static void Publish(TClassBuilder<TKeyTaker>& c) {
        c.Message<WM_GETDLGCODE, &TKeyTaker::WMGetDlgCode>();
        c.Message<CM_WANTSPECIALKEY, &TKeyTaker::CMWantSpecialKey>();
        c.Message<CM_DIALOGKEY, &TKeyTaker::CMDialogKey>();
        c.Message<CM_DIALOGCHAR, &TKeyTaker::CMDialogChar>();
    }
    Integer DlgCode = 0;
    Word SpecialKey = 0;   // a key CM_WANTSPECIALKEY asks for
    Word AnswersKey = 0;   // a dialog key this control takes from the form (as a default button does)
    char Accelerator = 0;  // the Alt+letter that focuses it (as a label's focus control)

protected:
    void KeyDown(Word& Key, TShiftState Shift) override {
        if (Key != VK_SHIFT) Log.push_back(GetName() + " keydown " + std::to_string(Key));
        inherited::KeyDown(Key, Shift);
    }

private:
    void WMGetDlgCode(TMessage& Message) { Message.Result = DlgCode; }
    void CMWantSpecialKey(TMessage& Message) { Message.Result = SpecialKey && Message.WParam == SpecialKey; }
    void CMDialogKey(TMessage& Message) {
        if (AnswersKey && Message.WParam == AnswersKey) {
            Log.push_back(GetName() + " takes " + std::to_string(Message.WParam));
            Message.Result = 1;
        }
    }
    void CMDialogChar(TMessage& Message) {
        if (Accelerator && std::toupper(static_cast<int>(Message.WParam)) == Accelerator) {
            SetFocus();
            Message.Result = 1;
        }
    }
};

// The input source while a dialog waits: notes whether the main form takes input, then ends the
// dialog; after that it has nothing left.
class TModalScript : public TObject {
    ZEL_CLASS(TModalScript, TObject)
public:
    TForm* Main = nullptr;
    TForm* Dialog = nullptr;
    bool MainEnabled = true;
    Integer Step = 0;
    bool Wait(Int64) {
        if (Step++ > 0) return false;
        MainEnabled = IsWindowEnabled(Main->GetHandle());
        InputMouseMove(Dialog->GetHandle(), TPoint{5, 5});  // a message for the dialog's loop to see the answer
        Dialog->SetModalResult(mrOk);
        return true;
    }
};

class FormKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Log.clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        A = Add("A", Form, 10);
        B = Add("B", Form, 40);
        Box = new TScrollBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(10, 70, 200, 100);
        Box->SetTabStop(false);
        Deep = Add("Deep", Box, 10);  // inside a container: the form's broadcast goes down to it
        Form->Show();
        A->SetFocus();
        Pump();
    }
    void TearDown() override {
        Form->Free();
        ResetWindowSystem();
    }
    TKeyTaker* Add(const char* Name, TWinControl* Parent, Integer Top) {
        auto* K = new TKeyTaker(Form);
        K->SetName(Name);
        K->SetParent(Parent);
        K->SetBounds(10, Top, 80, 20);
        return K;
    }
    // The application's loop, which hands Alt+letter to the form first.
    static void Pump() { Application->ProcessMessages(); }
    static void Press(Word Key, Cardinal Modifiers = 0) {
        InputKeyPress(Key, Modifiers);
        Pump();
    }

    TForm* Form = nullptr;
    TKeyTaker *A = nullptr, *B = nullptr, *Deep = nullptr;
    TScrollBox* Box = nullptr;
};

TEST_F(FormKeysTest, TabAndTheArrowsMoveTheFocusUnlessTheControlWantsThem) {
    Press(VK_TAB);
    EXPECT_TRUE(B->Focused());
    Press(VK_TAB, imShift);
    EXPECT_TRUE(A->Focused());
    Press(VK_DOWN);
    EXPECT_TRUE(B->Focused()) << "an arrow moves on";
    Press(VK_UP);
    EXPECT_TRUE(A->Focused()) << "and back";
    EXPECT_TRUE(Log.empty()) << "a dialog key the form took is no key down of the control";

    struct TCase {
        const char* Why;
        Integer DlgCode;
        Word SpecialKey;
        Word Key;
    };
    const TCase Cases[] = {
        {"WM_GETDLGCODE wants the arrows", DLGC_WANTARROWS, 0, VK_DOWN},
        {"WM_GETDLGCODE wants Tab", DLGC_WANTTAB, 0, VK_TAB},
        {"CM_WANTSPECIALKEY wants Tab", 0, VK_TAB, VK_TAB},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        Log.clear();
        A->DlgCode = C.DlgCode;
        A->SpecialKey = C.SpecialKey;
        Press(C.Key);
        EXPECT_TRUE(A->Focused());
        EXPECT_EQ(Log, (std::vector<std::string>{"A keydown " + std::to_string(C.Key)}));
    }
    // Wanting all keys is for Enter and Escape: Tab still moves on.
    A->DlgCode = DLGC_WANTALLKEYS;
    A->SpecialKey = 0;
    Press(VK_TAB);
    EXPECT_TRUE(B->Focused());
}

TEST_F(FormKeysTest, EnterAndEscapeGoToTheControlThatTakesThemAnywhereOnTheForm) {
    Deep->AnswersKey = VK_RETURN;
    Press(VK_RETURN);
    EXPECT_EQ(Log, (std::vector<std::string>{"Deep takes 13"})) << "taken: no key down of the focused control";
    Log.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(Log, (std::vector<std::string>{"A keydown 27"})) << "nobody took it: on to the focused control";
    Log.clear();
    A->DlgCode = DLGC_WANTALLKEYS;
    Press(VK_RETURN);
    EXPECT_EQ(Log, (std::vector<std::string>{"A keydown 13"})) << "the control wants Enter itself";
}

TEST_F(FormKeysTest, AltAndALetterReachTheAcceleratorsOfTheControls) {
    Deep->Accelerator = 'D';
    Press('D', imAlt);
    EXPECT_TRUE(Deep->Focused());
    Press('Q', imAlt);  // nobody's accelerator: the focus stays, nothing breaks
    EXPECT_TRUE(Deep->Focused());
}

TEST_F(FormKeysTest, AModalFormKeepsTheOthersFromInputUntilItEnds) {
    auto* Dialog = new TForm(nullptr);
    Dialog->SetBounds(400, 300, 200, 100);
    Dialog->SetPosition(poDesigned);
    TModalScript Script;
    Script.Main = Form;
    Script.Dialog = Dialog;
    SetWaitHook(TWaitHook::Bind<&TModalScript::Wait>(&Script));
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
    SetWaitHook(nullptr);
    EXPECT_FALSE(Script.MainEnabled);
    EXPECT_TRUE(IsWindowEnabled(Form->GetHandle())) << "enabled again when the dialog ended";
    Dialog->Free();
}

}  // namespace
