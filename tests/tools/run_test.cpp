// zel run: the commands of a script against a form, their output, and the exit statuses.
#include "adapters/zelclasses.h"
#include "core/zelregistry.h"
#include "platform/classreg.h"
#include "zel_test_support.h"

using namespace zel_test;

namespace {

// A small component with an enumeration, a set, a string and an event is made known both to the
// form reader and to the host's class registry, so that scripts have typed members to work on.
// Each script test writes a form and a script to the test's folder, runs the host on them, and
// compares the status, the output and the errors. Status 0 means that everything held, 1 that an
// expect differed, and 2 that a command or the form failed. Line numbers in the expected errors
// count the lines of the script text, so adding a line to a script can shift them.
ZEL_ENUM(TTestShapeKind, Byte, skCircle, skSquare, skTriangle)
ZEL_ENUM(TTestStyle, Byte, tsBold, tsItalic, tsUnderline)
using TTestStyles = TSet<TTestStyle, Byte>;

// A component whose published types name its enumeration and set; setting Caption fires
// OnChange.
class TTestShape : public TComponent {
    ZEL_CLASS(TTestShape, TComponent)
public:
    explicit TTestShape(TComponent* AOwner) : TComponent(AOwner) {}

    TTestShapeKind GetKind() const noexcept { return FKind; }
    void SetKind(TTestShapeKind Value) noexcept { FKind = Value; }
    TTestStyles GetStyles() const noexcept { return FStyles; }
    void SetStyles(TTestStyles Value) noexcept { FStyles = Value; }
    const String& GetCaption() const noexcept { return FCaption; }
    // The value is stored before the event fires, so a handler reads the new Caption. Setting the
    // same text again fires too, as nothing compares old and new.
    void SetCaption(const String& Value) {
        FCaption = Value;
        if (FOnChange) FOnChange(this);
    }
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

    // These are the properties a form file can store. OnChange is absent here and is bound in the
    // adapter alone, which is where scripts find it.
    static void Publish(TClassBuilder<TTestShape>& C) {
        C.Property<&TTestShape::GetKind, &TTestShape::SetKind>("Kind");
        C.Property<&TTestShape::GetStyles, &TTestShape::SetStyles>("Styles");
        C.Property<&TTestShape::GetCaption, &TTestShape::SetCaption>("Caption");
    }

private:
    // Shape2 gives no Kind in the form, so this default is what it starts with.
    TTestShapeKind FKind = skCircle;
    TTestStyles FStyles;
    String FCaption;
    TNotifyEvent FOnChange;
};

class TTestShapeClassInfo : public TzelAdapter<TTestShapeClassInfo, TTestShape, TComponentClassInfo> {
    ZEL_CLASS(TTestShapeClassInfo, TComponentClassInfo)
public:
    // The names in this text are the ones bound in Members below; a member added to one belongs in
    // the other.
    static constexpr TzelCompact Descriptors{.Properties = "Kind rw · Styles rw · Caption rw",
                                             .Events = "OnChange(Sender)"};
    // Binds each name a script may use to its getter and setter. The event is bound by its own
    // getter and setter as well, which gives watch a way to reach it.
    static void Members(TzelMembers<TTestShapeClassInfo, TTestShape>& m) {
        m.Property<&TTestShape::GetKind, &TTestShape::SetKind>("Kind");
        m.Property<&TTestShape::GetStyles, &TTestShape::SetStyles>("Styles");
        m.Property<&TTestShape::GetCaption, &TTestShape::SetCaption>("Caption");
        m.Event<&TTestShape::GetOnChange, &TTestShape::SetOnChange>("OnChange");
    }
};

// Shape1 carries values that differ from the defaults and Shape2 carries none, so tests can tell a
// value that was read from one that was left alone. Var names a class but holds no object until a
// script assigns one.
const std::string ShapeForm =
    "object Form1: TForm\n"
    "  object Shape1: TTestShape\n"
    "    Kind = skSquare\n"
    "    Styles = [tsBold]\n"
    "  end\n"
    "  object Shape2: TTestShape\n"
    "  end\n"
    "  object Var: TzelVariable\n"
    "    ClassTypeName = 'TStringList'\n"
    "  end\n"
    "end\n";

class Run : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The host is initialized before the test class is added. The class then goes to two
        // places: the first call gives the host its adapter, for commands, and the second makes
        // the class known to the form reader. Without the second, ShapeForm would not load.
        zelHostInitialization();
        TzelClassRegistry::RegisterClass("TTestShape", TTestShapeClassInfo::StaticClass());
        RegisterClass(TTestShape::StaticClass());
    }

    // The script run against the shape form.
    TRun Script(const std::string& Text) {
        // Both files are written afresh on each call, so a test may call this in a loop without
        // one script seeing changes made by another. The name test.zel is part of the error texts
        // the tests expect.
        return Zel({"run", FDir.Write("shapes.form", ShapeForm), "--script", FDir.Write("test.zel", Text)});
    }

    TTempDir FDir;
};

TEST_F(Run, ValuesPrintAsTheLiteralsSetAndExpectTake) {
    // The set is written as [tsUnderline, tsItalic] and printed in the order of the enumeration.
    // An ordinal also serves as an enumeration value: skTriangle is the third member, so 2 matches
    // it. $10 is hexadecimal and prints as 16, and the quoted '16' matches the integer too.
    const TRun run = Script(
        "get Shape1.Kind\n"
        "get Shape1.Styles\n"
        "set Shape2.Kind = skTriangle\n"
        "set Shape2.Styles = [tsUnderline, tsItalic]\n"
        "expect Shape2.Styles = [tsItalic, tsUnderline]\n"
        "expect Shape2.Kind = 2\n"
        "get Shape2.Kind\n"
        "get Shape2.Styles\n"
        "set Shape2.Styles = []\n"
        "get Shape2.Styles\n"
        "set Shape1.Caption = 'it''s'#9'x'\n"
        "get Shape1.Caption\n"
        "expect Shape1.Caption = 'it''s'#9'x'\n"
        "get Shape1.Self\n"
        "expect Shape1.Self = Shape1\n"
        "expect Shape1.Tag = 0\n"
        "set Shape1.Tag = $10\n"
        "get Shape1.Tag\n"
        "expect Shape1.Tag = '16'\n");
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The eight lines belong to the eight get commands; set and a fulfilled expect print nothing.
    EXPECT_EQ(run.Out,
              "Shape1.Kind = skSquare\n"
              "Shape1.Styles = [tsBold]\n"
              "Shape2.Kind = skTriangle\n"
              "Shape2.Styles = [tsItalic, tsUnderline]\n"
              "Shape2.Styles = []\n"
              "Shape1.Caption = 'it''s'#9'x'\n"
              "Shape1.Self = Shape1\n"
              "Shape1.Tag = 16\n");
}

TEST_F(Run, AFailedExpectStopsWithStatusOneAndSaysWhatDiffered) {
    const TRun run = Script(
        "set Shape1.Styles = [tsItalic]\n"
        "# the next line fails\n"
        "expect Shape1.Styles = [tsBold, tsItalic]   # both\n"
        "echo not reached\n");
    // Status 1 sets a difference found by expect apart from a command that could not be carried
    // out, which gives 2.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, FDir.Path("test.zel") +
                           ":3: expect Shape1.Styles = [tsBold, tsItalic]: expected [tsBold, tsItalic], actual [tsItalic]\n");
}

// Each failing command stops the script with status 2 and names its line, the command and why.
TEST_F(Run, AFailingCommandStopsWithStatusTwo) {
    struct Case {
        const char* Command;
        const char* Message;
    };
    // The cases go from unknown names through values that do not fit the member's type, members
    // that cannot be written and wrong numbers of arguments to syntax errors and objects that may
    // not be made or freed. Names are matched by case, which is why kind is refused with Kind as
    // the suggestion.
    const Case cases[] = {
        {"frobnicate Shape1", "unknown command 'frobnicate'"},
        {"get Shape9.Kind", "there is no object named Shape9"},
        {"get Shape1.kind", "Shape1 (TTestShape) has no property kind (did you mean Kind?)"},
        {"set Shape1.Kind = skHexagon", "'skHexagon' is not a value of TTestShapeKind (skCircle, skSquare, skTriangle)"},
        {"set Shape1.Tag = skSquare", "'skSquare' is no object of the form and no value of Integer"},
        {"set Shape1.Tag = [tsBold]", "a set needs a member whose type is known"},
        {"set Shape1.Self = 0", "Shape1.Self cannot be written"},
        {"set Shape1.Components[0] = 1", "Shape1.Components[0] cannot be written"},
        {"get Shape1.Components", "Shape1.Components takes 1 index value (Components[Index]), 0 given"},
        {"get Form1.Components[5]", "List index out of bounds"},
        {"call Shape1.FindComponent()", "Shape1.FindComponent takes 1 argument (FindComponent(AName)), 0 given"},
        {"call Shape1.Frob()", "Shape1 (TTestShape) has no method Frob"},
        {"watch Shape1.OnClick", "Shape1 (TTestShape) has no event OnClick"},
        {"set Shape1.Caption = 'open", "unterminated string"},
        {"set Shape1.Caption 'x'", "'=' expected after Shape1.Caption"},
        {"create TNoSuchEdit Edit1", "class TNoSuchEdit is not registered"},
        {"create TBasicAction Shape2", "there is an object named Shape2 already"},
        {"free Form1", "the form itself cannot be freed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        const TRun run = Script(std::string("echo first\n") + c.Command + "\necho not reached\n");
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "first\n");
        const std::string prefix = FDir.Path("test.zel") + ":2: " + c.Command + ": ";
        // Searching backwards from position 0 can match at the start and nowhere else, so this
        // tests that the error begins with the prefix.
        EXPECT_EQ(run.Err.rfind(prefix, 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

TEST_F(Run, CallsPrintTheArgumentsAfterwardsAndTheResult) {
    // In the sorted list 'apple' goes in before 'pear', so both calls of Add return 0 and 'pear'
    // moves to 1, where Find reports it. 'fig' is missing, and the 99 passed in is replaced by 1,
    // the place where it would be inserted.
    const TRun run = Script(
        "create TStringList List\n"
        "set List.Sorted = True\n"
        "call List.Add('pear')\n"
        "call List.Add('apple')\n"
        "call List.Find('pear', 0)\n"      // Index is a var argument: its new value shows
        "call List.Find('fig', 99)\n"
        "call List.Clear()\n"              // a procedure without arguments prints nothing
        "call List.Delete\n"
        "expect List.Count = 0\n");
    EXPECT_EQ(run.Status, 2);  // the last call lacks its argument
    EXPECT_EQ(run.Out,
              "List.Add(S='pear') -> 0\n"
              "List.Add(S='apple') -> 0\n"
              "List.Find(S='pear', Index=1) -> True\n"
              "List.Find(S='fig', Index=1) -> False\n");
    // Delete is the eighth line of the script; the expect after it is not reached.
    EXPECT_NE(run.Err.find(":8: call List.Delete: List.Delete takes 1 argument"), std::string::npos) << run.Err;
}

TEST_F(Run, WatchPrintsEachFiringWithItsParameters) {
    // Three firings are expected: captions 'a' and 'b' of the first Shape1, and the addition to
    // List. A watch belongs to the object and not to its name, so the second Shape1 stays silent
    // although it is called the same.
    const TRun run = Script(
        "watch Shape1.OnChange\n"
        "set Shape1.Caption = 'a'\n"
        "set Shape2.Caption = 'not watched'\n"
        "create TStringList List\n"
        "watch List.OnChange\n"
        "call List.Add('x')\n"
        "set Shape1.Caption = 'b'\n"
        "free Shape1\n"             // its adapter goes with it, and the watch with that
        "free List\n"
        "create TTestShape Shape1\n"
        "set Shape1.Caption = 'new one, not watched'\n"
        "expect Shape1.Caption = 'new one, not watched'\n");
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The firing of List comes before the line of the call that caused it, because the event runs
    // inside Add and the result is printed once Add has returned.
    EXPECT_EQ(run.Out,
              "Shape1.OnChange(Sender=Shape1)\n"
              "List.OnChange(Sender=List)\n"
              "List.Add(S='x') -> 0\n"
              "Shape1.OnChange(Sender=Shape1)\n");
}

// A variable presents the members of the object it holds; objects made by create are named by
// the host, freed by free or at the end, and forgotten when something else frees them.
TEST_F(Run, CreatedObjectsAreNamedHeldAndFreed) {
    // After List.Free the variable must read nil and not keep a pointer to the freed object. The
    // name must be free again too, or the second create of List would be refused as a duplicate,
    // and the same holds for Action1 after free.
    const TRun run = Script(
        "create TStringList List\n"
        "set Var.Self = List\n"
        "call Var.Add('one')\n"
        "expect List.Count = 1\n"
        "get Var.Self\n"
        "call List.Free()\n"       // freed behind the host's back
        "expect Var.Self = nil\n"
        "create TStringList List\n"
        "create TBasicAction Action1\n"
        "expect Action1.Owner = Form1\n"
        "free Action1\n"
        "create TBasicAction Action1\n");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Var.Add(S='one') -> 0\nVar.Self = List\n");
}

TEST_F(Run, CommandsComeFromScriptsAndOptionsInTheirOrder) {
    const std::string form = FDir.Write("shapes.form", ShapeForm);
    const std::string first = FDir.Write("first.zel", "set Shape1.Caption = 'script'\n");
    // Commands given by -e are numbered together as one source, and a script between them does not
    // count: the echo is 1, the get is 2 and the expect is 3. The get already sees the caption set
    // by the script, which shows that the order of the options is kept.
    const TRun run = Zel({"run", form, "-e", "echo one", "--script", first, "-e", "get Shape1.Caption", "-e",
                          "expect Shape1.Caption = 'other'", "-e", "echo not reached"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "one\nShape1.Caption = 'script'\n");
    EXPECT_EQ(run.Err, "-e:3: expect Shape1.Caption = 'other': expected 'other', actual 'script'\n");
}

TEST_F(Run, WithoutScriptsCommandsComeFromStandardInput) {
    const std::string form = FDir.Write("shapes.form", ShapeForm);
    // The same three commands serve both runs, with the bad one in the middle, so whether the last
    // get prints tells if the session went on.
    const std::string commands = "set Shape1.Caption = 'typed'\nget Shape1.Nope\nget Shape1.Caption\n";
    // From a pipe the first failure ends the run.
    const TRun piped = Zel({"run", form}, commands);
    EXPECT_EQ(piped.Status, 2);
    EXPECT_EQ(piped.Out, "");
    EXPECT_EQ(piped.Err.rfind("<stdin>:2: get Shape1.Nope: ", 0), 0u) << piped.Err;
    // At a terminal each command gets a prompt and a failure does not end the session.
    const TRun typed = Zel({"run", form}, commands, true);
    EXPECT_EQ(typed.Status, 2);
    // There is a prompt for each of the three commands and a fourth that meets the end of the
    // input, after which the line is closed. The set and the failed get write nothing here. The
    // status stays 2 although the last command succeeded.
    EXPECT_EQ(typed.Out, "zel> zel> zel> Shape1.Caption = 'typed'\nzel> \n");
}

TEST_F(Run, AFormThatDoesNotLoadStopsBeforeAnyCommand) {
    struct Case {
        const char* Name;
        std::string Form;
        const char* Message;
    };
    const Case cases[] = {
        {"unknown class inside", "object Form1: TForm\n  object Edit1: TNoSuchEdit\n  end\nend\n",
         "Class TNoSuchEdit not found on line 2"},
        {"unknown root class", "object Form1: TNoSuchForm\nend\n",
         "class TNoSuchForm of the form's root Form1 is not registered"},
        {"unknown property", "object Form1: TForm\n  object S: TTestShape\n    Size = 3\n  end\nend\n",
         "Property Size does not exist on line 3"},
        {"bad enumeration value", "object Form1: TForm\n  object S: TTestShape\n    Kind = skOval\n  end\nend\n",
         "on line 3"},
        {"malformed text", "object Form1: TForm\n  object S: TTestShape\n  en\n", "on line 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string form = FDir.Write("broken.form", c.Form);
        const TRun run = Zel({"run", form, "-e", "echo not reached"});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        // The error must start with the form's path, as no script line is to blame yet.
        EXPECT_EQ(run.Err.rfind("zel: " + form + ": ", 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    const TRun missing = Zel({"run", FDir.Path("absent.form")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("cannot open"), std::string::npos) << missing.Err;
}

}  // namespace
