// Forms that hold an action list and a main menu: the host reads them, the items and the button
// follow their action, and choosing the item by its accelerator runs the action.
#include "zel_forms_test_support.h"

using namespace zel_test;

namespace {

// One form text goes to the host twice, first through check, which must accept it, then through
// run, whose commands read the captions, press the menu keys and look at the label. The text holds
// the whole path under test: the action Copy, a button and a menu item that point to it, and the
// connection Ran, which writes the constant 'ran' to Label1 when Copy executes.
const std::string MenuForm =
    "object Form1: TForm\n"
    "  Width = 320\n"
    "  Height = 200\n"
    "  Menu = MainMenu1\n"
    "  object Button1: TButton\n"
    "    Left = 8\n    Top = 8\n    Width = 80\n    Height = 25\n    Action = Copy\n"
    "  end\n"
    "  object Label1: TLabel\n"
    "    Left = 8\n    Top = 40\n    Caption = 'none'\n"
    "  end\n"
    "  object ActionList1: TActionList\n"
    "    object Copy: TAction\n      Caption = 'Copy'\n    end\n"
    "  end\n"
    "  object MainMenu1: TMainMenu\n"
    "    object FileMenu: TMenuItem\n      Caption = '&File'\n"
    "      object CopyItem: TMenuItem\n        Action = Copy\n      end\n"
    "    end\n"
    "  end\n"
    "  object PopupMenu1: TPopupMenu\n"
    "  end\n"
    "  object ConnectionList1: TzelConnectionList\n"
    "    object Ran: TzelE2PConnection\n"
    "      Source = Copy\n      Target = Label1\n      SourceEvent = 'OnExecute'\n"
    "      TargetProperty = 'Caption'\n      ValueConstant = 'ran'\n      ValueOptions = voConstant\n"
    "      TargetPropertyIndexes = ()\n"
    "    end\n"
    "  end\n"
    "end\n";

class MenusAndActions : public TFormTest {};

TEST_F(MenusAndActions, TheHostReadsThemAndTheMenuRunsTheAction) {
    const std::string form = FDir.Write("menu.form", MenuForm);
    const TRun check = Zel({"check", form});
    EXPECT_EQ(check.Status, 0) << check.Err;

    // Neither Button1 nor CopyItem has a Caption in the form, so 'Copy' must come through their
    // Action. Label1 starts as 'none', so reading 'ran' shows that the keys reached the action.
    const TRun run = Zel({"run", form, "-e", "expect Button1.Caption = 'Copy'", "-e",
                          "expect CopyItem.Caption = 'Copy'", "-e", "key Alt+F", "-e", "key Enter", "-e",
                          "expect Label1.Caption = 'ran'"});
    EXPECT_EQ(run.Status, 0) << run.Err << run.Out;
}

}  // namespace
