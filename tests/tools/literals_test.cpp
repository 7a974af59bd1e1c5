// The literals of zel's commands: what is written reads back as the same value, and text that is
// no value is refused with a reason.
#include "platform/basicaction.h"
#include "tools/zel/zelliterals.h"
#include "zel_test_support.h"

namespace {

// Gives the literals a form of one object: the first function finds an object by name, ignoring
// case, and the second finds the name of an object. An unknown name gives null and an unknown
// object an empty name.
class Literals : public ::testing::Test {
protected:
    Literals()
        : FAction(nullptr),
          FLiterals([this](std::string_view Name) -> TObject* { return SameText(Name, "Action1") ? &FAction : nullptr; },
                    [this](TObject* Object) { return Object == &FAction ? String("Action1") : String(); }) {}

    // Reads one value and requires that nothing follows it, which is where "1 2" fails. No type is
    // passed for the target, so a word or a set that needs one is refused; X.Y is just the name
    // put into the messages.
    Variant Parse(std::string_view Text) {
        TzelScanner scanner(Text);
        Variant v = FLiterals.Parse(scanner, nullptr, "X.Y");
        scanner.ExpectEnd();
        return v;
    }

    TBasicAction FAction;
    TzelLiterals FLiterals;
};

TEST_F(Literals, ReadBackAsTheSameValue) {
    struct Case {
        const char* Text;
        Word VType;
        const char* Written;  // the literal Format gives back; null: the text itself
    };
    // The type follows from the text: 8589934592 is 2 to the power of 33, too large for 32 bits,
    // so it becomes varInt64. Format writes one fixed form: $FF comes back as 255, and 1e3 as
    // 1000.0, whose fraction keeps it a double when read again. The value nil is the integer 0. An
    // object is held as its address but written by name.
    const Case cases[] = {
        {"'plain'", varString, nullptr},
        {"'it''s'", varString, nullptr},
        {"''", varString, nullptr},
        {"'a'#9'b'#13#10", varString, nullptr},
        {"#65#66", varString, "'AB'"},
        {"#$263A", varString, "'\xE2\x98\xBA'"},
        {"42", varInteger, nullptr},
        {"-7", varInteger, nullptr},
        {"$FF", varInteger, "255"},
        {"-$10", varInteger, "-16"},
        {"8589934592", varInt64, nullptr},
        {"1.5", varDouble, nullptr},
        {"-2.5e-3", varDouble, "-0.0025"},
        {"1e3", varDouble, "1000.0"},
        {"True", varBoolean, nullptr},
        {"false", varBoolean, "False"},
        {"nil", varInteger, "0"},
        {"Null", varNull, nullptr},
        {"Unassigned", varEmpty, nullptr},
        {"Action1", varInt64, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const Variant v = Parse(c.Text);
        EXPECT_EQ(v.VType(), c.VType);
        const String written = FLiterals.Format(v);
        EXPECT_EQ(written, c.Written ? c.Written : c.Text);
        // What was written is parsed again and must equal the first value, even where the text
        // changed.
        EXPECT_TRUE(FLiterals.Same(Parse(written), v, nullptr));
    }
    EXPECT_EQ(Parse("Action1").AsAddress(), AddressOf(&FAction));
}

TEST_F(Literals, TextThatIsNoValueIsRefused) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    // Each message is a part of the full text, enough to tell the reasons apart.
    const Case cases[] = {
        {"'open", "unterminated string"},
        {"12abc", "a number expected"},
        {"$", "a hexadecimal number expected"},
        {"#", "a character code expected after #"},
        {"alTop", "'alTop' is no object of the form, and the type of X.Y is unknown"},
        {"[a]", "a set needs a member whose type is known"},
        {"=", "a value expected for X.Y"},
        {"1 2", "unexpected '2'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Only EConvertError counts as a refusal; text that is accepted reaches the failure below
        // the call.
        try {
            Parse(c.Text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

TEST(Comments, StartAtAHashOutsideQuotesAtTheStartOrAfterABlank) {
    // A hash right after a quote belongs to the literal, as in 'x'#9, and so does the #9 after a
    // blank in the fifth case, while the same #9 at the start of the line begins a comment. A
    // doubled quote closes again at once, so the hash after it''s is outside quotes. The blank
    // before a comment is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"# all comment", ""},
        {"get A.B # why", "get A.B "},
        {"set A.B = 'x # y'", "set A.B = 'x # y'"},
        {"set A.B = 'x'#9", "set A.B = 'x'#9"},
        {"set A.B = #9 # tab", "set A.B = #9 "},
        {"#9 at the start is a comment", ""},
        {"echo it''s # done", "echo it''s "},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(zelStripComment(line), command) << line;
}

}  // namespace
