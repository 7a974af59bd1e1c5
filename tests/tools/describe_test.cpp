// zel describe, classes, convert and the help texts.
#include <map>
#include <set>

#include "adapters/zelclasses.h"
#include "core/zelregistry.h"
#include "describe_support.h"
#include "zel_test_support.h"

using namespace zel_test;

namespace {

using namespace describe_support;

// The class name is typed in lower case on purpose: the lookup ignores case, and the header
// answers with the registered spelling.
TEST(Describe, ListsTheAdaptersMembersInTheirNotationAndOrder) {
    const TRun run = Zel({"describe", "tstringlist"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Sections skips the header line, so it has to be checked here by itself.
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "TStringList: TStringListClassInfo");
    // The lists are compared as vectors, so the order of entries counts. The extra parentheses
    // around Chain keep the commas between its template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(Sections(run.Out),
              (Chain<TObjectClassInfo, TPersistentClassInfo, TStringsClassInfo, TStringListClassInfo>()));

    // Visibilities and indexes as the notation writes them.
    const TRun collection = Zel({"describe", "TCollection"});
    ASSERT_EQ(collection.Status, 0) << collection.Err;
    // The vector is copied out of a temporary map. A missing section gives an empty vector here,
    // so the searches below fail instead of throwing.
    const auto properties = Sections(collection.Out)["Properties"];
    EXPECT_NE(std::find(properties.begin(), properties.end(), "NextID r/prot"), properties.end());
    EXPECT_NE(std::find(properties.begin(), properties.end(), "Items[Index] rw"), properties.end());
    const auto events = Sections(Zel({"describe", "TBasicAction"}).Out)["Events"];
    EXPECT_EQ(events, (std::vector<std::string>{"OnChange(Sender)/prot", "OnExecute(Sender)", "OnUpdate(Sender)"}));

    const TRun variable = Zel({"describe", "TzelVariable"});
    EXPECT_EQ(variable.Status, 0) << variable.Err;
    // Exact equality: Self is the only property listed, although a variable can hold an object of
    // another class with properties of its own.
    EXPECT_EQ(Sections(variable.Out)["Properties"], std::vector<std::string>{"Self rw/publ"});
    EXPECT_EQ(Sections(variable.Out)["Events"], std::vector<std::string>{"OnInstanceChange(Instance)/publ"});

    const TRun unknown = Zel({"describe", "TNoSuchClass"});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_EQ(unknown.Err, "zel describe: no adapter is registered for TNoSuchClass\n");
}

TEST(Classes, ListsTheRegisteredNamesInRegistrationOrder) {
    const TRun run = Zel({"classes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::istringstream lines(run.Out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    // Fatal, because the next lines index into the list.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "TObject");
    EXPECT_EQ(names[1], "TInterfacedObject");
    // Gives the position of a name, or the size of the list when it is absent. The two comparisons
    // below therefore also prove that both names are present, since TStringList must come before
    // TzelVariable and TzelVariable before the end.
    const auto at = [&](const char* Name) { return std::find(names.begin(), names.end(), Name) - names.begin(); };
    EXPECT_LT(at("TStringList"), at("TzelVariable"));
    EXPECT_LT(at("TzelVariable"), static_cast<std::ptrdiff_t>(names.size()));
    for (const std::string& n : names) EXPECT_NE(TzelClassRegistry::FindClassInfo(n), nullptr) << n;
}

// Every adapter of the package, the common controls' forty-seven in their unit's place among them.
TEST(Classes, ListsEveryAdapterOfThePackageOnce) {
    const TRun run = Zel({"classes"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::istringstream lines(run.Out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    // An exact total, so registering or removing an adapter means changing this number too.
    EXPECT_EQ(names.size(), 176u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name listed twice";
    // Registration order, not alphabetical: the list is compared as one unbroken run, so a new
    // adapter of this unit must be inserted at its own place.
    const std::vector<std::string> ComCtrls = {
        "TCustomTabControl", "TTabControl", "TTabSheet", "TPageControl", "TStatusPanel", "TStatusPanels",
        "TStatusBar", "THeaderSection", "THeaderSections", "THeaderControl", "TTreeNode", "TTreeNodes",
        "TCustomTreeView", "TTreeView", "TTrackBar", "TProgressBar", "TTextAttributes", "TParaAttributes",
        "TConversion", "TCustomRichEdit", "TRichEdit", "TCustomUpDown", "TUpDown", "TCustomHotKey", "THotKey",
        "TListColumn", "TListColumns", "TListItem", "TListItems", "TWorkArea", "TWorkAreas", "TIconOptions",
        "TCustomListView", "TListView", "TAnimate", "TToolButtonActionLink", "TToolButton", "TToolBar",
        "TToolBarDockObject", "TCoolBand", "TCoolBands", "TCoolBar", "TMonthCalColors", "TCommonCalendar",
        "TMonthCalendar", "TDateTimePicker", "TPageScroller"};
    const auto first = std::find(names.begin(), names.end(), ComCtrls.front());
    ASSERT_NE(first, names.end());
    // Asks for 48 names from the first one on, the 47 of this unit and one more, so that the slice
    // and the name read after it stay within the list.
    ASSERT_GE(names.end() - first, static_cast<std::ptrdiff_t>(ComCtrls.size()) + 1);
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(ComCtrls.size())), ComCtrls);
    EXPECT_EQ(*(first - 1), "TControlBar") << "after the ExtCtrls adapters";
    EXPECT_EQ(*(first + static_cast<std::ptrdiff_t>(ComCtrls.size())), "TToolWindow") << "before the ToolWin adapters";
}

// Converts an example form to binary and back, then feeds the converter one malformed text and one
// cut binary.
TEST(Convert, TextAndBinaryFormsConvertBothWays) {
    TTempDir dir;
    const std::string text = ReadAll((ExamplesDir() / "p2p-actions.form").string());
    const std::string source = dir.Write("form.txt", text);
    ASSERT_EQ(Zel({"convert", source, dir.Path("form.bin")}).Status, 0);
    const std::string binary = ReadAll(dir.Path("form.bin"));
    // TPF0 is the signature that opens a binary form. Without this check, a converter that merely
    // copied the file would pass the round trip.
    EXPECT_EQ(binary.substr(0, 4), "TPF0");
    ASSERT_EQ(Zel({"convert", dir.Path("form.bin"), dir.Path("back.txt")}).Status, 0);
    // Byte for byte, so the example file must be laid out exactly as the converter writes text.
    EXPECT_EQ(ReadAll(dir.Path("back.txt")), text);

    // A malformed input leaves no output behind.
    const std::string broken = dir.Write("broken.txt", "object Form1: TForm\n  Tag = \nend\n");
    const TRun failed = Zel({"convert", broken, dir.Path("out.bin")});
    EXPECT_EQ(failed.Status, 2);
    EXPECT_NE(failed.Err.find("line"), std::string::npos) << failed.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.bin")));
    // Half of a valid binary form starts out correctly and breaks off later, so the failure comes
    // while reading is under way and still must leave no output file.
    const std::string truncated = dir.Write("truncated.bin", binary.substr(0, binary.size() / 2));
    EXPECT_EQ(Zel({"convert", truncated, dir.Path("out.txt")}).Status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.txt")));
}

// The same kind of text goes to different streams: help that was asked for is a result with status
// 0, while a wrong command line gives status 2 and writes only to the error stream.
TEST(Help, UsageGoesToOutputOnRequestAndToErrorsOtherwise) {
    const TRun help = Zel({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* usage : {"zel run FORM", "zel check FORM", "zel classes", "zel describe CLASS", "zel convert IN OUT"})
        EXPECT_NE(help.Out.find(usage), std::string::npos) << usage;
    const TRun run = Zel({"run", "--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("Usage: zel run FORM", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("expect NAME.PROPERTY"), std::string::npos);

    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    // From no arguments at all to a known command with a bad option. In the --script case the
    // option comes last, so no value is left for it to take.
    const Case cases[] = {
        {{}, "Usage:"},
        {{"frob"}, "zel: unknown command 'frob'"},
        {{"describe"}, "zel describe: usage: zel describe CLASS"},
        {{"convert", "a"}, "zel convert: usage: zel convert IN OUT"},
        {{"run", "form", "--script"}, "zel run: --script needs an argument"},
        {{"check", "--quick", "form"}, "zel check: unknown option --quick"},
    };
    for (const Case& c : cases) {
        const TRun r = Zel(c.Args);
        // The message labels the case in a failure report, since the argument list of the first
        // case is empty.
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
}

}  // namespace
