// The host's messages: whole and printable, with the place in the file where reading failed, and
// refusals of what is no form or script at all.
#include "zel_test_support.h"

using namespace zel_test;

namespace {

// Most tests here run the host on a bad form, script or path and compare its status, output and
// error text with what a user should see. Inputs are text forms written directly, or binary ones
// made by converting a sound text form and then changing bytes at a known place, which is what
// makes the offsets in the messages predictable. Where the error text is compared whole, a second
// message or a changed prefix fails the test as well. The other tests cover the printing of odd
// bytes, warnings that let the run go on, and the version line.
const std::string Plain =
    "object Form1: TForm\n"
    "  Tag = 3\n"
    "end\n";

// The binary form of Plain, with one stretch of bytes replaced.
std::string DamagedBinary(const TTempDir& Dir, const std::string& From, const std::string& To) {
    const std::string text = Dir.Write("plain.form", Plain);
    const std::string binary = Dir.Path("plain.bin");
    EXPECT_EQ(Zel({"convert", text, binary}).Status, 0);
    std::string bytes = ReadAll(binary);
    // The first match is the one replaced, and To may differ in length from From. If From is
    // absent the test is marked failed, but the bytes still come back unchanged, since EXPECT does
    // not stop the caller.
    const std::size_t at = bytes.find(From);
    EXPECT_NE(at, std::string::npos) << From;
    if (at != std::string::npos) bytes.replace(at, From.size(), To);
    return bytes;
}

TEST(Messages, PrintableKeepsTextAndUtf8AndWritesOtherBytesAsCodes) {
    // Bytes outside printable text become # and their decimal value, so \x7F gives #127.
    // Well-formed UTF-8 stays as it is, while a sequence that is cut short, overlong, a surrogate
    // or past U+10FFFF is written byte by byte: the cut \xE2\x82 gives #226#130. The case with a
    // NUL passes its length, because a plain literal would end at the NUL.
    const struct {
        std::string In;
        std::string Out;
    } cases[] = {
        {"plain 'text' [1]", "plain 'text' [1]"},
        {std::string("a\0b", 3), "a#0b"},
        {"line\nbreak\r\tend\x7F", "line#10break#13#9end#127"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"lone \x80 cut \xE2\x82", "lone #128 cut #226#130"},
        {"overlong \xC0\xAF \xE0\x80\xAF surrogate \xED\xA0\x80 past \xF4\x90\x80\x80",
         "overlong #192#175 #224#128#175 surrogate #237#160#128 past #244#144#128#128"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        EXPECT_EQ(zelPrintable(c.In), c.Out);
    }
}

TEST(Messages, TheRootHeaderSaysWhereItFailed) {
    TTempDir dir;
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Message;
    } cases[] = {
        {"garbage.bin", std::string("TPF0\x01\x02garbage"), "Stream read error at offset 6"},
        // The whole message, the NUL of the damaged class name included.
        {"nul.bin", DamagedBinary(dir, "\x05TForm", std::string("\x05TF\0rm", 6)),
         "class TF#0rm of the form's root Form1 is not registered at offset 4"},
        {"unknown.form", "\n\nobject Form1: TNoSuchForm\nend\n",
         "class TNoSuchForm of the form's root Form1 is not registered on line 3"},
        {"notroot.form", "object List1: TStringList\nend\n",
         "class TStringList of the form's root List1 cannot be the root of a form on line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string form = dir.Write(c.Name, c.Bytes);
        // Both commands must refuse the form with the same text, and the echo must leave no
        // output, which shows that run stops before its first command.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"run", form, "-e", "echo not reached"}, {"check", form}}) {
            const TRun run = Zel(args);
            EXPECT_EQ(run.Status, 2) << args[0];
            EXPECT_EQ(run.Out, "") << args[0];
            EXPECT_EQ(run.Err, "zel: " + form + ": " + c.Message + "\n") << args[0];
        }
    }
}

// check names its root as the designer would, after the reader: a bad stored name is refused with
// the place it was read from.
TEST(Messages, CheckRefusesABadRootNameWithItsOffset) {
    TTempDir dir;
    // The literals are split after \x05 because F is a hex digit and would be taken into the
    // escape. The name is found at offset 10: four signature bytes, then the class name TForm with
    // its length byte, six more.
    const std::string form = dir.Write("badname.bin", DamagedBinary(dir, "\x05" "Form1", "\x05" "Fo\nm1"));
    const TRun run = Zel({"check", form});
    EXPECT_EQ(run.Status, 2);
    // The first newline must be the last character, so the one inside the name has to come out as
    // #10 and the message stays on one line. The two searches below also rule out an empty
    // message.
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    EXPECT_NE(run.Err.find("Fo#10m1"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(" at offset 10\n"), std::string::npos) << run.Err;
}

TEST(Messages, WhatIsNoRegularFileIsRefused) {
    TTempDir dir;
    const std::string form = dir.Write("plain.form", Plain);
    const std::string folder = dir.Path("folder");
    std::filesystem::create_directory(folder);
    const std::string isDirectory = "cannot open " + folder + ": it is a directory\n";
    const struct {
        std::vector<std::string> Args;
        // The tail of the message is shared and the prefix tells which argument was wrong: the
        // path itself where the folder stands in for the form, the command's name where it is the
        // input of convert or a script.
        std::string Err;
    } cases[] = {
        {{"run", folder, "-e", "echo not reached"}, "zel: " + folder + ": " + isDirectory},
        {{"check", folder}, "zel: " + folder + ": " + isDirectory},
        {{"convert", folder, dir.Path("out.bin")}, "zel convert: " + isDirectory},
        {{"run", form, "-e", "echo not reached", "--script", folder}, "zel run: " + isDirectory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
        const TRun run = Zel(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, c.Err);
    }
    // The refused convert must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.bin")));
}

TEST(Messages, RunWarnsAboutEachConnectionThatDoesNotConnect) {
    TTempDir dir;
    // NoSource lacks its Source, and Misspelt asks for 'Tga' where the property is Tag. Each is
    // broken in one way, so each should give one warning, in the order of the form.
    const std::string form = dir.Write(
        "broken.form",
        "object Form1: TForm\n"
        "  object Action1: TBasicAction\n"
        "  end\n"
        "  object Links: TzelConnectionList\n"
        "    object NoSource: TzelP2PConnection\n"
        "      Target = Action1\n"
        "      TargetProperty = 'Tag'\n"
        "      TargetPropertyIndexes = ()\n"
        "    end\n"
        "    object Misspelt: TzelP2PConnection\n"
        "      Source = Action1\n"
        "      Target = Action1\n"
        "      SourceProperty = 'Tga'\n"
        "      TargetProperty = 'Tag'\n"
        "      SourcePropertyIndexes = ()\n"
        "      TargetPropertyIndexes = ()\n"
        "    end\n"
        "  end\n"
        "end\n");
    // A connection that cannot connect is a warning and not a failure: the command still runs and
    // the status is 0. Tag reads 0 because neither connection copied anything into it.
    const TRun run = Zel({"run", form, "-e", "get Action1.Tag"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "Action1.Tag = 0\n");
    EXPECT_EQ(run.Err,
              "zel: " + form + ": warning: Links.NoSource: no Source\n"
              "zel: " + form + ": warning: Links.Misspelt: SourceProperty 'Tga' is not a property of Action1 "
              "(TBasicAction)\n");
}

// The variable is named as the form names it, and the connection that was copying.
TEST(Messages, AFailedFiringNamesTheComponentAndTheConnection) {
    TTempDir dir;
    // Words names a class but is given no object, so reading Count through it has nothing to read
    // from. Count is also the connection's name, which is why the word appears twice in the
    // expected message.
    const std::string form = dir.Write(
        "empty-variable.form",
        "object Form1: TForm\n"
        "  object Action1: TBasicAction\n"
        "  end\n"
        "  object Words: TzelVariable\n"
        "    ClassTypeName = 'TStringList'\n"
        "  end\n"
        "  object Links: TzelConnectionList\n"
        "    object Count: TzelP2PConnection\n"
        "      Source = Words\n"
        "      Target = Action1\n"
        "      SourceProperty = 'Count'\n"
        "      TargetProperty = 'Tag'\n"
        "      SourcePropertyIndexes = ()\n"
        "      TargetPropertyIndexes = ()\n"
        "    end\n"
        "  end\n"
        "end\n");
    // The connection fires while the form is being brought up, so the failure ends the run before
    // the echo.
    const TRun run = Zel({"run", form, "-e", "echo not reached"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "zel: " + form +
                           ": Exception \"Words (TzelVariable) holds no object: cannot read property Count\" occured in "
                           "connection Count\n");
}

TEST(Messages, ScriptFailuresArePrintedWholeOnOneLine) {
    TTempDir dir;
    const std::string form = dir.Write("plain.form", Plain);
    // The length 17 is 12 characters up to No, the control byte and the four of Such. The message
    // quotes the command with that byte as #1, after its source and line, -e:1.
    const TRun run = Zel({"run", form, "-e", std::string("get Form1.No\x01Such", 17)});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    EXPECT_NE(run.Err.find("-e:1: get Form1.No#1Such: "), std::string::npos) << run.Err;
}

TEST(Messages, VersionIsTheProjectVersion) {
    const TRun run = Zel({"--version"});
    EXPECT_EQ(run.Status, 0);
    // ZEL_TEST_VERSION has to be a string literal, since it is joined to its neighbours by placing
    // them side by side.
    EXPECT_EQ(run.Out, "zel " ZEL_TEST_VERSION "\n");
}

}  // namespace
