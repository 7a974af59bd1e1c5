// zel run's interface commands against a small form: what each does, through hit testing as on a
// desktop; command errors for what a person cannot reach; a modal dialog that a click opens and
// the following commands work, and the script that ends while it waits.
#include "platform/stdctrls.h"
#include "tools/zel/zelinput.h"
#include "zel_forms_test_support.h"

using namespace zel_test;

namespace {

// Edit1 and Button1, whose click copies the edit's text into Label1 (CopyText); a disabled and a
// hidden button; Covered, its centre under the group box Cover; a connection that cannot connect.
const std::string InputForm =
    "object Form1: TForm\n"
    "  Width = 320\n"
    "  Height = 240\n"
    "  object Edit1: TEdit\n"
    "    Left = 8\n    Top = 8\n    Width = 120\n    Height = 24\n"
    "  end\n"
    "  object Button1: TButton\n"
    "    Left = 8\n    Top = 40\n    Width = 80\n    Height = 25\n    Caption = 'Copy'\n"
    "  end\n"
    "  object Label1: TLabel\n"
    "    Left = 8\n    Top = 72\n    Caption = 'none'\n"
    "  end\n"
    "  object Disabled: TButton\n"
    "    Left = 100\n    Top = 40\n    Width = 80\n    Height = 25\n"
    "  end\n"
    "  object Hidden: TButton\n"
    "    Left = 190\n    Top = 40\n    Width = 80\n    Height = 25\n"
    "  end\n"
    "  object Covered: TButton\n"
    "    Left = 8\n    Top = 100\n    Width = 80\n    Height = 25\n"
    "  end\n"
    "  object Cover: TGroupBox\n"
    "    Left = 30\n    Top = 90\n    Width = 120\n    Height = 60\n"
    "  end\n"
    "  object ConnectionList1: TzelConnectionList\n"
    "    object CopyText: TzelE2PConnection\n"
    "      Source = Button1\n      Target = Label1\n      SourceEvent = 'OnClick'\n"
    "      TargetProperty = 'Caption'\n      ValueComponent = Edit1\n      ValueComponentProperty = 'Text'\n"
    "      ValueOptions = voComponentProperty\n      TargetPropertyIndexes = ()\n"
    "      ValueComponentPropertyIndexes = ()\n"
    "    end\n"
    "    object Broken: TzelE2PConnection\n"
    "      Source = Button1\n      Target = Label1\n      SourceEvent = 'OnNothing'\n"
    "      TargetProperty = 'Caption'\n      ValueConstant = 'x'\n      ValueOptions = voConstant\n"
    "      TargetPropertyIndexes = ()\n"
    "    end\n"
    "  end\n"
    "end\n";

// Each test here writes the form and a script to the temporary folder and starts a separate run,
// so no case sees the focus, text or watches left by another. The checks rest on the printed
// output, the status and the report on standard error.
class Input : public TFormTest {
protected:
    // Enabled and Visible are not published by the buttons yet: the first two commands set them.
    TRun Script(const std::string& Text) {
        // Commands run in the order of the arguments, so both buttons are set up before the
        // script's first line. The -e lines have their own numbering: a report on the script still
        // counts from test.zel:1.
        return Zel({"run", FDir.Write("input.form", InputForm), "-e", "set Disabled.Enabled = False", "-e",
                    "set Hidden.Visible = False", "--script", FDir.Write("test.zel", Text)});
    }
};

// One script and its output. The name only labels a failure.
struct TCase {
    const char* Name;
    const char* Script;
    const char* Out;  // what the script prints
};

TEST_F(Input, EachCommandDoesWhatAPersonWould) {
    // The form is 320x240 on a 1024x768 screen and stands in its middle: (1024-320)/2 = 352 and
    // (768-240)/2 = 264, the position in the tree. In the drag case, a move by 3,3 from the centre
    // stays within the 80x25 button and clicks it, while letting go over Edit1 does not. In the
    // key case, Shift+Home selects 'ab' back from the caret, so one Delete empties the edit.
    const TCase cases[] = {
        {"type and click: the connection copies",
         "type Edit1 'hello'\nclick Button1\nexpect Label1.Caption = 'hello'\n", ""},
        {"type without a name types into the focus", "focus Edit1\ntype 'ab'\nexpect Edit1.Text = 'ab'\n", ""},
        {"keys edit and move the focus",
         "type Edit1 'abc'\nkey Backspace\nexpect Edit1.Text = 'ab'\nkey Shift+Home\nkey Delete\n"
         "expect Edit1.Text = ''\nkey Tab\nexpect focus = Button1\nkey Shift+Tab\nexpect focus = Edit1\n",
         ""},
        {"Space and Enter click the button with the focus",
         "type Edit1 'x'\nkey Button1 Space\nexpect Label1.Caption = 'x'\ntype Edit1 'y'\nkey Button1 Enter\n"
         "expect Label1.Caption = 'y'\n",
         ""},
        {"a double click, and a right click that clicks nothing",
         "watch Edit1.OnDblClick\nwatch Button1.OnClick\ndblclick Edit1\nrightclick Button1\n",
         "Edit1.OnDblClick(Sender=Edit1)\n"},
        {"a press let go elsewhere clicks nothing, a drag within the button clicks it",
         "watch Button1.OnClick\npress Button1\nmove Edit1\nrelease Edit1\nwait 1s\ndrag Button1 to Edit1\nwait 1s\n"
         "drag Button1 by 3,3\n",
         "Button1.OnClick(Sender=Button1)\n"},
        {"the wheel turns at the focus", "focus Edit1\nwatch Edit1.OnMouseWheelDown\nwheel Edit1 -240\necho turned\n",
         nullptr},
        {"the tree of one control", "tree Cover\n", "Cover: TGroupBox 30,90 120x60 visible enabled ''\n"},
        {"the whole tree, with the focus", "focus Edit1\ntree\n",
         "Form1: TForm 352,264 320x240 visible enabled 'Form1'\n"
         "  Edit1: TEdit 8,8 120x24 visible enabled focused ''\n"
         "  Button1: TButton 8,40 80x25 visible enabled 'Copy'\n"
         "  Label1: TLabel 8,72 30x14 visible enabled 'none'\n"
         "  Disabled: TButton 100,40 80x25 visible disabled ''\n"
         "  Hidden: TButton 190,40 80x25 hidden enabled ''\n"
         "  Covered: TButton 8,100 80x25 visible enabled ''\n"
         "  Cover: TGroupBox 30,90 120x60 visible enabled ''\n"},
        {"the connections and their states", "connections\n",
         "ConnectionList1.CopyText (TzelE2PConnection): Button1.OnClick -> Label1.Caption: connected\n"
         "ConnectionList1.Broken (TzelE2PConnection): Button1.OnNothing -> Label1.Caption: not connected: "
         "SourceEvent 'OnNothing' is not an event of Button1 (TButton)\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = Script(c.Script);
        // Standard error is shown but not required to be empty, because the connection Broken
        // makes every run on this form write a warning there.
        EXPECT_EQ(run.Status, 0) << run.Err;
        // A null Out leaves the output unchecked here, for a case whose text varies from run to
        // run.
        if (c.Out) {
            EXPECT_EQ(run.Out, c.Out);
        }
    }
    // The wheel's event carries addresses (its Shift and MousePos): only its calls are counted,
    // one a notch.
    const TRun wheel = Script(cases[6].Script);
    std::size_t calls = 0;
    // The search resumes one character past each hit, so no call is counted twice. The text sought
    // stops after the sender, before the parameters that vary.
    for (std::size_t at = 0; (at = wheel.Out.find("Edit1.OnMouseWheelDown(Sender=Edit1", at)) != std::string::npos;
         ++at)
        ++calls;
    // A turn of -240 is two notches of 120, hence two calls.
    EXPECT_EQ(calls, 2u) << wheel.Out;
}

// The description differs by kind: a P2P connection names both properties and then the event that
// triggers the copy, an E2P one leads from an event to a property, and an E2M one from an event to
// a method, written with parentheses.
TEST_F(Input, ConnectionsOfEachKindTellWhatTheyDoAndTheirState) {
    const TRun showcase = Zel({"run", (ExamplesDir() / "showcase.form").string(), "-e", "connections"});
    EXPECT_EQ(showcase.Status, 0) << showcase.Err;
    EXPECT_EQ(showcase.Out,
              "ConnectionList1.EchoName (TzelP2PConnection): NameEdit.Text -> Echo.Caption on NameEdit.OnKeyUp: "
              "connected\n"
              "ConnectionList1.Greet (TzelE2PConnection): GreetButton.OnClick -> Greeting.Caption: connected\n"
              "ConnectionList1.ByCourier (TzelE2PConnection): CourierRadio.OnClick -> Note.Caption: connected\n"
              "ConnectionList1.EditName (TzelE2MConnection): EditNameButton.OnClick -> NameEdit.SetFocus(): "
              "connected\n");
    // One that listens, but whose copy would fail: its target cannot be written.
    const std::string form = FDir.Write("readonly.form",
                                        "object Form1: TForm\n"
                                        "  object Button1: TButton\n  end\n"
                                        "  object ConnectionList1: TzelConnectionList\n"
                                        "    object ToShowing: TzelE2PConnection\n"
                                        "      Source = Button1\n      Target = Button1\n"
                                        "      SourceEvent = 'OnClick'\n      TargetProperty = 'Showing'\n"
                                        "      ValueConstant = 'x'\n      ValueOptions = voConstant\n"
                                        "      TargetPropertyIndexes = ()\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    const TRun readOnly = Zel({"run", form, "-e", "connections"});
    // Listing is only a report: a connection whose copy would fail does not change the status.
    EXPECT_EQ(readOnly.Status, 0) << readOnly.Err;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // reason after "but" is left open.
    EXPECT_EQ(readOnly.Out.rfind("ConnectionList1.ToShowing (TzelE2PConnection): Button1.OnClick -> Button1.Showing: "
                                 "connected, but ",
                                 0),
              0u)
        << readOnly.Out;
}

TEST_F(Input, ClicksGoWhereHitTestingSendsThem) {
    // All four candidates are watched in every case. A click that reached the wrong control, or a
    // second one, would print a line of its own and break the exact comparison.
    const std::string watches =
        "watch Form1.OnClick\nwatch Disabled.OnClick\nwatch Covered.OnClick\nwatch Cover.OnClick\n";
    // The centre of Covered, 48,112 in the form, lies inside Cover, which spans 30 to 150 across
    // and 90 to 150 down. The point 5,5 within Covered is 13,105, left of Cover, so Covered itself
    // gets that click. The screen point 606,472 is 250,180 in the form's client area, which starts
    // at 356,292, and no control lies there.
    const TCase cases[] = {
        {"a disabled button lets the form have the click", "click Disabled\n", "Form1.OnClick(Sender=Form1)\n"},
        {"the window on top gets a click on what it covers", "click Covered\n", "Cover.OnClick(Sender=Cover)\n"},
        {"the part that shows takes the click", "click Covered at 5,5\n", "Covered.OnClick(Sender=Covered)\n"},
        {"a screen point goes to the window there", "click Covered\nwait 1s\nclick 606,472\n",
         "Cover.OnClick(Sender=Cover)\nForm1.OnClick(Sender=Form1)\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = Script(watches + c.Script);
        EXPECT_EQ(run.Status, 0) << run.Err;
        // Out is compared without a null check, so every case in this table must give its text.
        EXPECT_EQ(run.Out, c.Out);
    }
}

TEST_F(Input, WhatAPersonCannotDoIsACommandError) {
    // Status 2 means the command could not be carried out; status 1 means that an expect ran and
    // found another value.
    struct TError {
        const char* Script;
        int Status;
        const char* Message;  // the report on standard error
    };
    // The points reported are screen points, measured from the client area at 356,292, which is 4
    // right of and 28 below the form's corner. Edit1 at -400,0 gives 356+8-400 = -36 and 292+8 =
    // 300. The centre of Button1 is 404,344, so a drag by -2000 ends at -1596,344. With no control
    // focused, the form itself holds the focus, as the last case shows.
    const TError cases[] = {
        {"click Hidden\n", 2, "test.zel:1: click Hidden: Hidden (TButton) is not showing\n"},
        {"echo first\nclick 2000,10\n", 2,
         "test.zel:2: click 2000,10: the point 2000,10 is off the screen (1024x768)\n"},
        {"click Edit1 at -400,0\n", 2,
         "test.zel:1: click Edit1 at -400,0: the point -36,300 is off the screen (1024x768)\n"},
        {"drag Button1 by -2000,0\n", 2, "the point -1596,344 is off the screen"},
        {"click NoSuch\n", 2, "test.zel:1: click NoSuch: there is no control named NoSuch\n"},
        {"click ConnectionList1\n", 2, "ConnectionList1 (TzelConnectionList) is not a control\n"},
        {"focus Label1\n", 2, "Label1 (TLabel) has no window and cannot take the focus\n"},
        {"type Edit1 42\n", 2, "a string expected for the text to type\n"},
        {"key Hyper+A\n", 2, "unknown modifier 'Hyper' in Hyper+A"},
        {"key Edit1 Foo\n", 2, "unknown key 'Foo'"},
        {"wait 10\n", 2, "test.zel:1: wait 10: a duration of at most a year expected, as 100ms or 2s: '10'\n"},
        {"wait 400000000s\n", 2, "a duration of at most a year expected"},
        {"drag Button1 over Edit1\n", 2, "'to NAME', 'to X,Y' or 'by DX,DY' expected"},
        {"render\n", 2, "a file name expected for the picture"},
        {"tree NoSuch\n", 2, "there is no control named NoSuch"},
        {"clack Button1\n", 2, "unknown command 'clack'"},
        {"focus Edit1\nexpect focus = nil\n", 1, "test.zel:2: expect focus = nil: expected nil, actual Edit1\n"},
        {"expect focus = Button1\n", 1, "expected Button1, actual Form1\n"},
    };
    for (const TError& c : cases) {
        SCOPED_TRACE(c.Script);
        // The echo added at the end would print if the script went on after the error, so its
        // absence shows that the run stopped there.
        const TRun run = Script(std::string(c.Script) + "echo not reached\n");
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_EQ(run.Out.find("not reached"), std::string::npos);
        // The broken connection's warning comes first.
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

// Four kinds of input are queued in one source and read back through the same call, each line with
// the name and number that reports use.
TEST(CommandSource, GivesTheLinesOfEachPartInOrderWithTheirPlaces) {
    std::istringstream in("from stdin\n");
    std::ostringstream prompt;
    TzelCommandSource source;
    source.AddText("a.zel", "one\n\ntwo");
    // An empty text gives no line at all, not one blank line.
    source.AddText("empty.zel", "");
    // A line added this way is one command even with a line break in it, and it keeps the number
    // passed in, here 3.
    source.AddLine("-e", "x\ny", 3);
    source.AddStream(in, "<stdin>", &prompt);
    std::vector<std::string> lines;
    // Next returns false once every part is used up, which ends the loop.
    for (TzelCommandSource::TLine line; source.Next(line);)
        lines.push_back(line.Source + ":" + std::to_string(line.LineNo) + ":" + line.Text);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.zel:1:one", "a.zel:2:", "a.zel:3:two", "-e:3:x\ny",
                                               "<stdin>:1:from stdin"}));
    // The prompt is written before each read of the stream: once for the line, and once for the
    // read that finds the end, after which a line break closes the prompt. The other parts write
    // none.
    EXPECT_EQ(prompt.str(), "zel> zel> \n");
}

// ---------------------------------------------------------------------------------------------
// A dialog shown modally by a click

const std::string ModalForm =
    "object Form1: TForm\n"
    "  object Open: TButton\n"
    "    Left = 8\n    Top = 8\n    Width = 80\n    Height = 25\n    Caption = 'Open'\n"
    "  end\n"
    "end\n";

// The main form's Open button shows Dialog modally: an edit Answer, and OK, which ends it.
class Modal : public TFormTest {
protected:
    // The dialog is built in code, since the form file holds only the Open button. Its owner is
    // the loaded form and it owns its own controls, so the session's form frees them all and no
    // test may do so. Ownership also gives the names used in scripts: the edit is Dialog.Answer,
    // not Answer.
    void SetUp() override {
        // The form must be loaded first: the root is the owner of the dialog, and Open is looked
        // up in it.
        FSession.Load(FDir.Write("modal.form", ModalForm));
        TComponent* root = FSession.GetRoot();
        FDialog = new TForm(root);
        FDialog->SetName("Dialog");
        FDialog->SetBounds(0, 0, 200, 120);
        FAnswer = new TEdit(FDialog);
        FAnswer->SetName("Answer");
        FAnswer->SetParent(FDialog);
        FAnswer->SetBounds(8, 8, 120, 24);
        FOK = new TButton(FDialog);
        FOK->SetName("OK");
        FOK->SetParent(FDialog);
        FOK->SetBounds(8, 40, 75, 25);
        // A button with a modal result ends the ShowModal of its form when clicked, so OK needs no
        // handler.
        FOK->SetModalResult(mrOk);
        // The cast is unchecked and relies on Open being a TButton in ModalForm. The handler is
        // bound to this fixture, which has to exist as long as the button can be clicked.
        static_cast<TButton*>(root->FindComponent("Open"))->SetOnClick(TNotifyEvent::Bind<&Modal::OpenClick>(this));
    }

    // Runs the script in this process and returns the status. The source is new each time, but
    // session, form and both output streams carry over to the next call in the same test.
    int Run(const std::string& Script) {
        TzelCommandSource source;
        source.AddText("test.zel", Script);
        return zelRunCommands(FSession, source, FErr);
    }

    void OpenClick(TObject*) {
        ++FOpened;
        // ShowModal runs its own loop, which takes further commands from the source that held the
        // click. FResult is assigned only when it returns, so it keeps its old value while the
        // dialog is open or if an exception ends it.
        FResult = FDialog->ShowModal();
    }

    // FSession is constructed with FOut, so the streams must stay declared before it.
    std::ostringstream FOut, FErr;
    TzelSession FSession{FOut};
    TForm* FDialog = nullptr;
    TEdit* FAnswer = nullptr;
    TButton* FOK = nullptr;
    // Stays at -1 until a ShowModal has returned a result.
    TModalResult FResult = -1;
    int FOpened = 0;
};

// The click on Open does not finish until OK is clicked: the four lines after it run inside the
// dialog's loop, and only the echo runs back in the outer one. At first the dialog itself has the
// focus, and typing into Answer moves it there.
TEST_F(Modal, TheCommandsAfterTheClickWorkTheDialog) {
    EXPECT_EQ(Run("click Open\n"
                  "expect focus = Dialog\n"
                  "type Dialog.Answer 'yes'\n"
                  "expect focus = Dialog.Answer\n"
                  "click Dialog.OK\n"
                  "echo closed\n"),
              0)
        << FErr.str();
    EXPECT_EQ(FErr.str(), "");
    EXPECT_EQ(FOut.str(), "closed\n");  // the command after the dialog ran once it had closed
    EXPECT_EQ(FOpened, 1);
    EXPECT_EQ(FResult, mrOk);
    EXPECT_EQ(FAnswer->GetText(), "yes");
    EXPECT_FALSE(FDialog->GetVisible());
}

// The dialog that a script's click opens reads the next -e command and then standard input.
TEST_F(Modal, TheDialogReadsTheNextSourceToo) {
    // The click, the typing and the click on OK come from three different parts of one source. The
    // dialog's loop moves on to the next part just as the outer loop would, and the echo is then
    // read from the stream after the dialog has closed.
    std::istringstream typed("click Dialog.OK\necho closed\n");
    TzelCommandSource source;
    source.AddText("test.zel", "click Open\n");
    source.AddLine("-e", "type Dialog.Answer 'from -e'", 1);
    // A null prompt reads the stream without writing one.
    source.AddStream(typed, "<stdin>", nullptr);
    EXPECT_EQ(zelRunCommands(FSession, source, FErr), 0) << FErr.str();
    EXPECT_EQ(FResult, mrOk);
    EXPECT_EQ(FAnswer->GetText(), "from -e");
    EXPECT_EQ(FOut.str(), "closed\n");
}

TEST_F(Modal, CommandsThatEndWhileTheDialogWaitsAreAnErrorNamingIt) {
    EXPECT_EQ(Run("click Open\ntype Dialog.Answer 'no'\n"), 2);
    EXPECT_EQ(FErr.str(),
              "test.zel:2: type Dialog.Answer 'no': Form Dialog waits in ShowModal, but no input is left to end it\n");
    // The dialog is hidden although nobody closed it, and FResult shows that ShowModal returned no
    // result.
    EXPECT_FALSE(FDialog->GetVisible());
    EXPECT_EQ(FResult, -1);
}

// The failure happens in the inner loop but must end the outer one as well, with the status and
// place of the command inside the dialog. The second case fails because Answer belongs to the
// dialog and is not found without its prefix.
TEST_F(Modal, AFailureInsideTheDialogStopsTheScript) {
    const struct {
        const char* Script;
        int Status;
        const char* Message;
    } cases[] = {
        {"click Open\nclick Dialog.Nope\necho after\n", 2,
         "test.zel:2: click Dialog.Nope: there is no control named Dialog.Nope\n"},
        {"click Open\nexpect Answer.Text = 'x'\necho after\n", 2, "there is no object named Answer\n"},
        {"click Open\nexpect focus = Open\necho after\n", 1,
         "test.zel:2: expect focus = Open: expected Open, actual Dialog\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        // Only the errors are cleared between cases. The output adds up, so the check for "after"
        // covers the earlier scripts too.
        FErr.str("");
        EXPECT_EQ(Run(c.Script), c.Status);
        EXPECT_NE(FErr.str().find(c.Message), std::string::npos) << FErr.str();
        EXPECT_EQ(FOut.str().find("after"), std::string::npos);
        EXPECT_FALSE(FDialog->GetVisible());
    }
}

// What a handler raises while the dialog's loop runs fails the command that caused it.
TEST_F(Modal, AHandlerThatRaisesFailsTheCommandThatCausedIt) {
    // The raiser is bound by address, so it has to live until Run has returned.
    struct TRaiser {
        void Click(TObject*) { throw EInvalidOperation("the answer is refused"); }
    } raiser;
    FOK->SetOnClick(TNotifyEvent::Bind<&TRaiser::Click>(&raiser));
    EXPECT_EQ(Run("click Open\nclick Dialog.OK\necho after\n"), 2);
    EXPECT_EQ(FErr.str(), "test.zel:2: click Dialog.OK: the answer is refused\n");
    EXPECT_FALSE(FDialog->GetVisible());
}

}  // namespace
