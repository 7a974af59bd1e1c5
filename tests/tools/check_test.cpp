// zel check and the diagnosis behind it: forms are loaded as designed, nothing starts, and every
// connection that would not work says what is missing.
#include "zel_test_support.h"

using namespace zel_test;

namespace {

// One good connection and three broken ones. The good one's start-time copy would fail (the
// variable holds no list yet), so a check that started connections could not load the form.
const std::string Links =
    "object Form1: TForm\n"
    "  object Action1: TBasicAction\n"
    "  end\n"
    "  object Action2: TBasicAction\n"
    "  end\n"
    "  object Names: TzelVariable\n"
    "    ClassTypeName = 'TStringList'\n"
    "  end\n"
    "  object Links: TzelConnectionList\n"
    "    object Good: TzelP2PConnection\n"
    "      Source = Names\n"
    "      Target = Action1\n"
    "      SourceProperty = 'Count'\n"
    "      SourceEvent = 'OnChange'\n"
    "      TargetProperty = 'Tag'\n"
    "      SourcePropertyIndexes = ()\n"
    "      TargetPropertyIndexes = ()\n"
    "    end\n"
    "    object NoSource: TzelP2PConnection\n"
    "      Target = Action2\n"
    "      TargetProperty = 'Tag'\n"
    "      TargetPropertyIndexes = ()\n"
    "    end\n"
    "    object Misspelt: TzelP2PConnection\n"
    "      Source = Action1\n"
    "      Target = Action2\n"
    "      SourceProperty = 'Tga'\n"
    "      SourceEvent = 'OnExecuted'\n"
    "      TargetProperty = 'Tag'\n"
    "      SourcePropertyIndexes = ()\n"
    "      TargetPropertyIndexes = ()\n"
    "    end\n"
    "    object ReadOnly: TzelP2PConnection\n"
    "      Source = Action1\n"
    "      Target = Names\n"
    "      SourceProperty = 'Tag'\n"
    "      TargetProperty = 'Count'\n"
    "      SourcePropertyIndexes = ()\n"
    "      TargetPropertyIndexes = ()\n"
    "    end\n"
    "  end\n"
    "end\n";

// Runs one form through check and then through run. Check has to report the three broken
// connections without starting any, while run starts them and stops at the good one.
TEST(Check, NamesWhatEachBrokenConnectionMisses) {
    TTempDir dir;
    const std::string form = dir.Write("links.form", Links);
    const TRun run = Zel({"check", form});
    // Status 1 means that the form loaded but has findings. The findings are the command's result,
    // so they go to the output and the error stream stays empty.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "");
    // The whole output is compared, so Good must not appear at all. Findings follow the order of
    // the form, one line a connection, with several faults of one connection joined by "; " as for
    // Misspelt. Count is looked up in the TStringList that Names declares as its ClassTypeName,
    // though the message gives the component's own class, TzelVariable.
    EXPECT_EQ(run.Out,
              "Links.NoSource: no Source\n"
              "Links.Misspelt: SourceProperty 'Tga' is not a property of Action1 (TBasicAction); "
              "SourceEvent 'OnExecuted' is not an event of Action1 (TBasicAction)\n"
              "Links.ReadOnly: TargetProperty 'Count' of Names (TzelVariable) cannot be written\n");

    // Started, the same form fails at once: the good connection's first copy finds no list.
    const TRun started = Zel({"run", form, "-e", "echo not reached"});
    // A failed start gives status 2, unlike the 1 of a check with findings. The text searched for
    // below must match the program's message letter for letter, its spelling of "occured"
    // included.
    EXPECT_EQ(started.Status, 2);
    EXPECT_NE(started.Err.find("occured in connection Good"), std::string::npos) << started.Err;
}

// Covers faults in how a connection is set up, where the names it uses do exist: too few indexes,
// a copy in the wrong direction, a missing end, and a connection that stands outside every list.
TEST(Check, NamesWhatConnectPassesOverToo) {
    TTempDir dir;
    const std::string form = dir.Write(
        "more.form",
        "object Form1: TForm\n"
        "  object Action1: TBasicAction\n"
        "  end\n"
        "  object Names: TzelVariable\n"
        "    ClassTypeName = 'TStringList'\n"
        "  end\n"
        "  object Links: TzelConnectionList\n"
        "    object NoIndex: TzelP2PConnection\n"
        "      Source = Names\n"
        "      Target = Action1\n"
        "      SourceProperty = 'Strings'\n"
        "      TargetProperty = 'Tag'\n"
        "      SourcePropertyIndexes = ()\n"
        "      TargetPropertyIndexes = ()\n"
        "    end\n"
        "    object Backwards: TzelP2PConnection\n"
        "      Source = Names\n"
        "      Target = Action1\n"
        "      SourceProperty = 'Count'\n"
        "      TargetProperty = 'Tag'\n"
        "      TargetEvent = 'OnExecute'\n"
        "      SourcePropertyIndexes = ()\n"
        "      TargetPropertyIndexes = ()\n"
        "    end\n"
        "    object NoTarget: TzelP2PConnection\n"
        "      Source = Action1\n"
        "      SourceProperty = 'Tag'\n"
        "      SourcePropertyIndexes = ()\n"
        "    end\n"
        "    object NoProperty: TzelP2PConnection\n"
        "      Source = Action1\n"
        "      Target = Names\n"
        "      SourceProperty = 'Tag'\n"
        "      SourcePropertyIndexes = ()\n"
        "    end\n"
        "  end\n"
        "  object Loose: TzelP2PConnection\n"
        "  end\n"
        "end\n");
    const TRun run = Zel({"check", form});
    EXPECT_EQ(run.Status, 1) << run.Err;
    // Strings takes one index and NoIndex gives an empty list, hence 0 of 1. Backwards sets
    // TargetEvent, so its value flows from target to source and the read-only Count would have to
    // be written; the same pair with a SourceEvent is the good connection of the test above. Loose
    // has no Source or Target either, but only its missing list is reported, under its bare name
    // because no list name can stand before it.
    EXPECT_EQ(run.Out,
              "Links.NoIndex: SourcePropertyIndex holds 0 of the 1 index values of Strings\n"
              "Links.Backwards: SourceProperty 'Count' of Names (TzelVariable) cannot be written\n"
              "Links.NoTarget: no Target\n"
              "Links.NoProperty: no TargetProperty\n"
              "Loose: in no connection list, so nothing starts it\n");
}

// Here an event starts the connection, and the checks depend on where the value comes from.
// ValueOptions decides that for a property target, and the Options of each binding decide it for
// the arguments of a method.
TEST(Check, NamesWhatEventConnectionsAndTheirBindingsMiss) {
    TTempDir dir;
    const std::string form = dir.Write(
        "events.form",
        "object Form1: TForm\n"
        "  object Action1: TBasicAction\n"
        "  end\n"
        "  object Words: TzelVariable\n"
        "    ClassTypeName = 'TStringList'\n"
        "  end\n"
        "  object Links: TzelConnectionList\n"
        "    object NoEvent: TzelE2PConnection\n"
        "      Source = Action1\n"
        "      Target = Action1\n"
        "      TargetProperty = 'Tag'\n"
        "      ValueOptions = voConstant\n"
        "    end\n"
        "    object NoValueComponent: TzelE2PConnection\n"
        "      Source = Action1\n"
        "      Target = Action1\n"
        "      SourceEvent = 'OnExecute'\n"
        "      TargetProperty = 'Tag'\n"
        "      ValueOptions = voComponentProperty\n"
        "    end\n"
        "    object BadParameter: TzelE2PConnection\n"
        "      Source = Action1\n"
        "      Target = Action1\n"
        "      SourceEvent = 'OnExecute'\n"
        "      TargetProperty = 'Tag'\n"
        "      ValueEventParameter = 'Sendr'\n"
        "      ValueOptions = voEventProperty\n"
        "    end\n"
        "    object BadMethod: TzelE2MConnection\n"
        "      Source = Action1\n"
        "      Target = Words\n"
        "      SourceEvent = 'OnExecute'\n"
        "      TargetMethod = 'Ad'\n"
        "    end\n"
        "    object Unbound: TzelE2MConnection\n"
        "      Source = Action1\n"
        "      Target = Words\n"
        "      SourceEvent = 'OnExecute'\n"
        "      TargetMethod = 'Add'\n"
        "    end\n"
        "    object BadBindings: TzelE2MConnection\n"
        "      Source = Action1\n"
        "      Target = Words\n"
        "      SourceEvent = 'OnExecute'\n"
        "      TargetMethod = 'Find'\n"
        "      TargetMethodParameters = <\n"
        "        item\n"
        "          ParameterName = 'S'\n"
        "          Options = voEventProperty\n"
        "        end\n"
        "        item\n"
        "          ParameterName = 'Idx'\n"
        "          Component = Words\n"
        "          ComponentProperty = 'Count'\n"
        "          Options = voComponentProperty\n"
        "        end>\n"
        "    end\n"
        "  end\n"
        "end\n");
    const TRun run = Zel({"check", form});
    EXPECT_EQ(run.Status, 1) << run.Err;
    // NoEvent uses voConstant and gets no complaint about its value, while voComponentProperty
    // needs a ValueComponent and voEventProperty a parameter that the event really has. BadMethod
    // stops at the unknown method, as there are no arguments to compare bindings with. In
    // BadBindings, Find takes S and Index: Index is unbound, S is bound but names no event
    // parameter, and Idx matches no argument. Unbound arguments come first, then the bindings in
    // form order, and Idx still has its component property checked.
    EXPECT_EQ(run.Out,
              "Links.NoEvent: no SourceEvent\n"
              "Links.NoValueComponent: no ValueComponent\n"
              "Links.BadParameter: ValueEventParameter 'Sendr' is not a parameter of OnExecute\n"
              "Links.BadMethod: TargetMethod 'Ad' is not a method of Words (TzelVariable)\n"
              "Links.Unbound: argument 'S' of Add has no binding\n"
              "Links.BadBindings: argument 'Index' of Find has no binding; binding 'S': no EventParameter; "
              "binding 'Idx': not an argument of Find; "
              "binding 'Idx': ComponentProperty 'Count' of Words (TzelVariable) cannot be written\n");
}

TEST(Check, AFormThatDoesNotLoadIsStatusTwo) {
    TTempDir dir;
    // The unknown class stands on the second line of this text, which is the line number the
    // message must give.
    const std::string form = dir.Write("bad.form", "object Form1: TForm\n  object X: TNothing\n  end\nend\n");
    const TRun run = Zel({"check", form});
    // Status 2 keeps a form that could not be read apart from one that was read and has faults,
    // which is status 1. Nothing was checked, so the output is empty.
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    // The message contains the path as it was passed in, so the expected text is built from the
    // path that Write returned.
    EXPECT_EQ(run.Err, "zel: " + form + ": Error reading X: Class TNothing not found on line 2\n");
}

}  // namespace
