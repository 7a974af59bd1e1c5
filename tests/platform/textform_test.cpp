/*
 * Checks the conversion of component streams between their binary form and a readable text form,
 * then the saving and loading of components through that text. TextToBinary and BinaryToText wrap
 * the two converters, so most cases can be stated as a round trip that must return the same text
 * or bytes. Other cases build binary data by hand with TWriter or damage good data to check the
 * errors. The last part uses two small component classes, which the fixture registers before
 * anything is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/classreg.h"
#include "platform/textform.h"
#include "platform/typinfo.h"

namespace {

// The bytes are copied into a vector because the memory behind p belongs to the local stream and
// goes with it.
std::vector<Byte> TextToBinary(const String& Text) {
    TStringStream in(Text);
    TMemoryStream out;
    ObjectTextToBinary(&in, &out);
    const auto* p = static_cast<const Byte*>(out.GetMemory());
    return {p, p + out.GetSize()};
}

String BinaryToText(const std::vector<Byte>& Data) {
    TMemoryStream in;
    in.WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
    // Writing leaves the position at the end, so without this step the converter would find
    // nothing to read.
    in.SetPosition(0);
    TStringStream out;
    ObjectBinaryToText(&in, &out);
    return out.GetDataString();
}

// A form whose root object holds these property lines.
String Form(const String& lines) {
    // The lines bring their own indentation and must end with a line break, since the closing word
    // follows directly.
    return "object Form1: TForm1\n" + lines + "end\n";
}

TEST(TextForm, TextGoesToBinaryAndBackUnchanged) {
    // Input and expected output are the same text, so each case must already have the writer's
    // exact layout. The integers sit at the edges of the 8, 16, 32 and 64 bit ranges, where a
    // value changes its storage size. Characters outside ASCII appear as decimal code points:
    // #8364 is the euro sign.
    const char* cases[] = {
        "  S = 'plain'\n",
        "  S = ''\n",
        "  S = 'It''s'\n",
        "  S = #9'tab'#13#10\n",
        "  S = 'caf'#233' '#8364' '#128512\n",
        "  I = 127\n  J = 128\n  K = -129\n  L = 32768\n  M = -2147483648\n  N = 2147483648\n  O = -9223372036854775808\n",
        "  F = 0.5\n  G = 2.0\n  H = 1E20\n  K = -1.5E-7\n  L = 5E-324\n",
        "  F = 1.5s\n  G = 123400c\n  H = -1c\n  D = 45000.25d\n",
        "  B = True\n  C = False\n  D = nil\n  E = Null\n",
        "  A = alTop\n  R = Form2.Edit1\n",
        "  S = []\n  T = [a]\n  U = [fsBold, fsItalic, fsUnderline]\n",
        "  L = ()\n  M = (\n    1\n    'two'\n    (\n      3.5\n      ())\n    [x])\n",
        "  C = <>\n  D = <\n    item\n    end\n    item [3]\n      A = 1\n      Sub.B = <\n        item\n          X = 'y'\n        end>\n    end>\n",
        "  Data = {}\n  More = {\n    00FF10}\n",
        "  Font.Style = [fsBold]\n  Lines.Strings = (\n    'a')\n",
    };
    for (const char* lines : cases) {
        SCOPED_TRACE(lines);
        const String text = Form(lines);
        EXPECT_EQ(BinaryToText(TextToBinary(text)), text);
    }
}

TEST(TextForm, HeadersNestingAndChildPositions) {
    const String text =
        "inherited Form1: TForm1\n"
        "  object TUnnamed\n"
        "  end\n"
        "  inline Frame1: TFrame1 [2]\n"
        "    inherited Button1: TButton [0]\n"
        "      Caption = 'x'\n"
        "      object Inner: TPanel\n"
        "      end\n"
        "    end\n"
        "  end\n"
        "end\n";
    // This covers the three header words, an object with a class but no name, and a child position
    // in brackets, which must come back only on the headers that had one.
    EXPECT_EQ(BinaryToText(TextToBinary(text)), text);
}

TEST(TextForm, LongClassNamesAreNotTakenForPrefixes) {
    // A name's length byte of 240 or more looks like a prefix; the stream gets an empty one.
    const String text = "object A: T" + String(247, 'x') + "\n  object B: U" + String(250, 'y') + "\n  end\nend\n";
    const std::vector<Byte> binary = TextToBinary(text);
    // The signature fills indexes 0 to 3. Next comes the empty prefix F0, then the length 248, one
    // T and 247 x; without F0 the reader would take 248 itself for a prefix.
    EXPECT_EQ(binary[4], 0xF0);
    EXPECT_EQ(binary[5], 248);
    EXPECT_EQ(BinaryToText(binary), text);
}

TEST(TextForm, TextIsReadLeniently) {
    // What people write by hand: other case, other blanks and line ends, hex numbers, strings
    // joined with +, characters by hex code. It reads; the writer's layout comes out.
    const String loose =
        "\xEF\xBB\xBF" "OBJECT Form1 : TForm1\r\n"
        "\tWidth=$10\r\n"
        "  S = 'ab' +\n      'cd'#$41\r"
        "  Set = [ a ,b ]\n"
        "  List = ( 1 2 )\n"
        "END";
    // The input mixes all three line ends, starts with a byte order mark and has no break after
    // the last word. $41 is 65, so the joined string ends in A. Keywords come out in lower case,
    // while names keep their spelling.
    EXPECT_EQ(BinaryToText(TextToBinary(loose)), "object Form1: TForm1\n"
                                                 "  Width = 16\n"
                                                 "  S = 'abcdA'\n"
                                                 "  Set = [a, b]\n"
                                                 "  List = (\n"
                                                 "    1\n"
                                                 "    2)\n"
                                                 "end\n");
}

// Z is the byte 5A, and 40 of them are more than the 32 that fit on one line of binary text. The
// unused first parameter receives the data pointer of TStreamProc.
void WriteZs(void*, TStream* Stream) {
    const String data(40, 'Z');
    Stream->WriteBuffer(data.data(), static_cast<Integer>(data.size()));
}

TEST(TextForm, LongStringsAndBinaryAreSplitAcrossLines) {
    String s(70, 'a');
    // The quote falls into the first piece and the control character into the second: 10 a, one
    // quote and 53 a make 64 characters, which leaves one a, #1 and four a.
    s[10] = '\'';
    s[65] = '\x01';
    TMemoryStream bin;
    {
        // The writer gets a block of its own so that it is destroyed before the bytes of the
        // stream are copied; nothing it may still hold back can be missing then.
        TWriter w(&bin, 64);
        w.WriteSignature();
        // The binary form puts the class name before the object name, the reverse of the text
        // header. Pairs of property name and value follow.
        w.WriteStr("TForm1");
        w.WriteStr("Form1");
        w.WriteStr("S");
        w.WriteString(s);
        w.WriteStr("Long");
        w.WriteString(String(130, 'b'));
        w.DefineBinaryProperty("Data", {}, TStreamProc(&WriteZs, nullptr), true);
        // The first end closes the property list and the second the list of children, which is
        // empty here but still needs its end.
        w.WriteListEnd();
        w.WriteListEnd();
    }
    const auto* p = static_cast<const Byte*>(bin.GetMemory());
    const std::vector<Byte> bytes(p, p + bin.GetSize());
    auto repeat = [](const char* part, int n) {
        String r;
        while (n--) r += part;
        return r;
    };
    // Split every 64 characters (a doubled quote counts once), each piece on its own line.
    const String expected = "object Form1: TForm1\n"
                            "  S = \n"
                            "    '" + String(10, 'a') + "''" + String(53, 'a') + "' +\n"
                            "    'a'#1'aaaa'\n"
                            "  Long = \n"
                            "    '" + String(64, 'b') + "' +\n"
                            "    '" + String(64, 'b') + "' +\n"
                            "    'bb'\n"
                            "  Data = {\n"
                            "    " + repeat("5A", 32) + "\n"
                            "    " + repeat("5A", 8) + "}\n"
                            "end\n";
    EXPECT_EQ(BinaryToText(bytes), expected);
    // The pieces joined with + must merge into one string again, so the reverse direction gives
    // the very same bytes.
    EXPECT_EQ(TextToBinary(expected), bytes);
}

TEST(TextForm, MalformedTextNamesTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"object A: T\n  S = 'open\nend\n", "Unterminated string on line 2"},
        {"object A: T\n  S 'x'\nend\n", "'=' expected on line 2"},
        {"object A: T\n  5 = 1\nend\n", "Identifier expected on line 2"},
        {"object A: T\n  N = 12ab\nend\n", "Invalid number '12ab' on line 2"},
        {"object A: T\n  N = 99999999999999999999\nend\n", "Number out of range: 99999999999999999999 on line 2"},
        {"object A: T\n  N = 1E999\nend\n", "Number out of range: 1E999 on line 2"},
        {"object A: T\n  N = 1E40s\nend\n", "Number out of range: 1E40 on line 2"},
        {"object A: T\n  S = #\nend\n", "Invalid string constant on line 2"},
        {"object A: T\n  S = #1114112\nend\n", "Invalid string constant on line 2"},
        {"object A: T\n  S = 'a' +\n  T = 1\nend\n", "String expected on line 3"},
        {"object A: T\n  B = { 0G }\nend\n", "Invalid binary value on line 2"},
        {"object A: T\n  B = {ABC}\nend\n", "Invalid binary value on line 2"},
        {"object A: T\n  V = \x7F\nend\n", "Invalid character (#127) on line 2"},
        {"object A: T\n  V = =\nend\n", "Invalid property value on line 2"},
        {"object A: T\n  L = (1\nend\n", "')' expected on line 4"},
        {"object A: T\n  C = <\n    X = 1\n  >\nend\n", "item expected on line 3"},
        {"object A: T\n  C = <\n    item\n      5\n  >\nend\n", "end expected on line 4"},
        {"object A: T\n  S = [a b]\nend\n", "',' expected on line 2"},
        {"object A: T\nend\nend\n", "End of file expected on line 3"},
        {"object A: T\n  object B: T\n  end\n", "end expected on line 4"},
        {"thing A: T\nend\n", "object expected on line 1"},
        {"object A: T [x]\nend\n", "Number expected on line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            TextToBinary(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EParserError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Deep nesting is refused before it can exhaust the stack.
    String deep = "object A: T\n  L = " + String(100000, '(');
    EXPECT_THROW(TextToBinary(deep), EParserError);
}

TEST(TextForm, MalformedBinaryFailsAndWritesNothing) {
    const std::vector<Byte> good = TextToBinary(Form("  S = 'x'\n  L = (\n    1)\n"));
    // Cuts the data at each length short of the whole, so every field is broken off once. The full
    // length is left out because it is valid.
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        TMemoryStream in;
        in.WriteBuffer(good.data(), static_cast<Integer>(n));
        in.SetPosition(0);
        TStringStream out;
        EXPECT_THROW(ObjectBinaryToText(&in, &out), EReadError);
        // The text may reach the output only after the whole input has been read; writing along
        // the way would leave half a form behind.
        EXPECT_EQ(out.GetSize(), 0);
    }
    // Names that the text form could not read back are refused too.
    std::vector<Byte> badName = good;
    // Index 5 is the first letter of the class name, after four signature bytes and the length.
    // The length stays right, so the name alone is at fault.
    badName[5] = '1';  // "TForm1" -> "1Form1"
    EXPECT_THROW(BinaryToText(badName), EReadError);
    // A float the text form has no words for.
    TMemoryStream nan;
    {
        TWriter w(&nan, 64);
        w.WriteSignature();
        w.WriteStr("T");
        w.WriteStr("");
        w.WriteStr("F");
        w.WriteFloat(std::nan(""));
        w.WriteListEnd();
        w.WriteListEnd();
    }
    nan.SetPosition(0);
    TStringStream out;
    // The binary data is well formed this time, so the failure belongs to writing and has another
    // type than above.
    EXPECT_THROW(ObjectBinaryToText(&nan, &out), EWriteError);
}

// ---------------------------------------------------------------------------------------------
// Components through text files.

class TTextPanel : public TComponent {
    ZEL_CLASS(TTextPanel, TComponent)
public:
    using TComponent::TComponent;
    String FCaption;
    Integer FWidth = 0;
    static void Publish(TClassBuilder<TTextPanel>& c) {
        c.Property<&TTextPanel::FCaption>("Caption");
        // A width equal to the default is left out of the text, which is why panel A has no Width
        // line in the saved form.
        c.Property<&TTextPanel::FWidth>("Width").Default(0);
    }
};

// Publishes no properties of its own, so a Caption on the form is an error for the reader, while
// the same line on a panel is fine.
class TTextForm : public TComponent {
    ZEL_CLASS(TTextForm, TComponent)
public:
    using TComponent::TComponent;

protected:
    // Hands every owned component to the caller in index order, so children are written in the
    // order they were created.
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i) Proc(GetComponents(i));
    }
};

class TextFormFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader finds classes by name, so they must be registered before any text is read.
        // TNope in the error cases is left out on purpose.
        RegisterClasses({TTextForm::StaticClass(), TTextPanel::StaticClass()});
        FFile = (std::filesystem::temp_directory_path() /
                 ("zel_textform_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt"))
                    .string();
    }
    // Not each test creates the file; remove then just returns an error code, which is ignored.
    void TearDown() override { std::remove(FFile.c_str()); }
    String FFile;
};

TEST_F(TextFormFiles, FormsAreSavedAndLoadedInOneCall) {
    TTextForm form(nullptr);
    form.SetName("Form1");
    // The form owns its panels and destroys them with itself, so they are not deleted here.
    auto* a = new TTextPanel(&form);
    a->SetName("A");
    a->FCaption = "first";
    auto* b = new TTextPanel(&form);
    b->SetName("B");
    b->FWidth = -3;
    WriteComponentToTextFile(FFile, &form);

    const std::size_t live = LiveObjectCount();
    TComponent* back = ReadComponentFromTextFile(FFile, nullptr);
    // The count was taken after saving, so the three new objects are the loaded form and its two
    // panels. With no owner given, the form must be freed below.
    EXPECT_EQ(LiveObjectCount(), live + 3);
    EXPECT_EQ(WriteComponentToText(back), WriteComponentToText(&form));
    EXPECT_EQ(WriteComponentToText(back), "object Form1: TTextForm\n"
                                          "  object A: TTextPanel\n"
                                          "    Caption = 'first'\n"
                                          "  end\n"
                                          "  object B: TTextPanel\n"
                                          "    Width = -3\n"
                                          "  end\n"
                                          "end\n");
    back->Free();
    EXPECT_THROW(ReadComponentFromTextFile(FFile + ".missing", nullptr), EFOpenError);
}

TEST_F(TextFormFiles, ReaderErrorsNameTheLineOfTheText) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"object Form1: TTextForm\n  object A: TTextPanel\n    Width = 1\n\n    Height = 2\n  end\nend\n",
         "Error reading A.Height: Property Height does not exist on line 5"},
        {"object Form1: TTextForm\n  object A: TTextPanel\n  end\n  object B: TNope\n  end\nend\n",
         "Error reading B: Class TNope not found on line 4"},
        {"object Form1: TNope\nend\n", "Error reading Form1: Class TNope not found on line 1"},
        {"object Form1: TTextForm\n  Caption = 'x'\nend\n", "Error reading Form1.Caption: Property Caption does not exist on line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t live = LiveObjectCount();
        try {
            ReadComponentFromText(c.text, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const EFilerError& e) {
            EXPECT_EQ(e.Message(), c.message);
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Objects created before the error must be gone again. In the first case the reader is
        // already inside panel A when Height fails.
        EXPECT_EQ(LiveObjectCount(), live);
    }
}

}  // namespace
