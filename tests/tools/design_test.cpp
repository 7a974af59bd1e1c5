// zel design: a form in the designer, edited through the object inspector's commands, saved, and
// run with the connection that was made.
#include "zel_test_support.h"

using namespace zel_test;

namespace {

// The form that both tests over this text edit: two actions with no properties set and an empty
// connection list. Nothing is linked yet, so a copy between the actions can only come from a
// connection the designer makes. The first test also compares the file with this string after the
// script, byte for byte.
const std::string TwoActions =
    "object Form1: TForm\n"
    "  object Action1: TBasicAction\n"
    "  end\n"
    "  object Action2: TBasicAction\n"
    "  end\n"
    "  object ConnectionList1: TzelConnectionList\n"
    "  end\n"
    "end\n";

// A new connection becomes the selection, which is why the set lines after it name no component.
// Source has to be set before values SourceEvent, since the events offered are those of Action1.
TEST(Design, AConnectionMadeInTheInspectorIsSavedAndRuns) {
    TTempDir dir;
    const std::string form = dir.Write("actions.form", TwoActions);
    const std::string saved = dir.Path("linked.form");
    const std::string script = dir.Write("link.zel",
                                         "new TzelP2PConnection in ConnectionList1\n"
                                         "set Source = Action1\n"
                                         "set Target = Action2\n"
                                         "values SourceEvent\n"
                                         "set SourceEvent = OnExecute\n"
                                         "set SourceProperty = Tga   # refused, the old value stays\n"
                                         "set SourceProperty = Tag\n"
                                         "set TargetProperty = Tag\n"
                                         "props\n"
                                         "save " + saved + "\n");
    // The refused Tga does not count as a failure: its message goes to standard output, the script
    // carries on, and standard error stays empty with status 0.
    const TRun design = Zel({"design", form, "--script", script});
    EXPECT_EQ(design.Err, "");
    // The second half runs the saved file, so nothing after this is worth trying if the script did
    // not finish.
    ASSERT_EQ(design.Status, 0);
    // In script order: new prints the name it gave, values prints two events, the refused set
    // prints its error, and props prints the rest. A set that succeeds prints nothing.
    EXPECT_EQ(design.Out,
              "P2PConnection1\n"
              "OnExecute\n"
              "OnUpdate\n"
              "error: Unknown property name!\n"
              "Name = P2PConnection1  (revertable)\n"
              "Tag = 0\n"
              "Source = Action1  (value list, sorted, revertable)\n"
              "Target = Action2  (value list, sorted, revertable)\n"
              "SourceProperty = Tag  (value list, sorted, revertable)\n"
              "SourcePropertyIndex = (None)  (read-only)\n"
              "SourceEvent = OnExecute  (value list, sorted, revertable)\n"
              "TargetProperty = Tag  (value list, sorted, revertable)\n"
              "TargetPropertyIndex = (None)  (read-only)\n"
              "TargetEvent =   (value list, sorted, revertable)\n");
    EXPECT_EQ(ReadAll(form), TwoActions);  // only save writes

    // Execute fires OnExecute, and the connection then copies Action1.Tag to Action2.Tag. The form
    // gives Action2 no Tag, so the 7 must have come through the saved connection.
    const TRun run = Zel({"run", saved, "-e", "set Action1.Tag = 7", "-e", "call Action1.Execute()", "-e",
                          "expect Action2.Tag = 7"});
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 0);
}

// An index in brackets selects an item inside a collection property, here item 1 of the parameters
// of AddWord. Setting the read-only property is reported on standard output and leaves the status
// at 0, like any refused value.
TEST(Design, ABindingIsSelectedThroughItsCollection) {
    TTempDir dir;
    const std::string script = dir.Write("binding.zel",
                                         "select AddWord.TargetMethodParameters[1]\n"
                                         "values EventParameter\n"
                                         "set ParameterName = Other\n");
    const TRun run = Zel({"design", (ExamplesDir() / "e2m-actions.form").string(), "--script", script});
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "Sender\nerror: Property ParameterName is read-only\n");
}

TEST(Design, FailuresStopWithStatusTwoAndSayWhere) {
    TTempDir dir;
    const std::string form = dir.Write("actions.form", TwoActions);
    const struct {
        std::string Script;
        std::string Err;
    } cases[] = {
        {"select Action1\nfrob\n", "s.zel:2: frob: unknown command 'frob' (select, props, values, set, new, save)\n"},
        {"select Nobody\n", "s.zel:1: select Nobody: the form has no component named Nobody\n"},
        {"select Action1\nvalues Nope\n", "s.zel:2: values Nope: The selection has no property Nope\n"},
        {"new TzelP2PConnection in Action1\n", "s.zel:1: new TzelP2PConnection in Action1: Action1 is not a connection "
                                               "list of the form\n"},
        {"set = 1\n", "s.zel:1: set = 1: usage: set PROPERTY = TEXT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        const std::string script = dir.Write("s.zel", c.Script);
        const TRun run = Zel({"design", form, "--script", script});
        EXPECT_EQ(run.Status, 2);
        // The report starts with the full path of the script, so the temporary folder is put
        // before the expected text, which begins at s.zel.
        EXPECT_EQ(run.Err, dir.Path("") + c.Err);
    }
    EXPECT_EQ(Zel({"design"}).Status, 2);
    const TRun missing = Zel({"design", dir.Path("none.form")}, "");
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("none.form"), std::string::npos) << missing.Err;
}

}  // namespace
