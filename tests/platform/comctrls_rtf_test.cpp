// RTF files of rich edits: documents written and read back to the same model, what a file in
// another writer's style reads as, and bad files refused with a message saying what and where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/comctrls_rtf.h"

namespace {

// Checks the RTF reader and writer on their own, without a window. Documents built by hand go
// through the writer and back, handwritten RTF is read and compared with the text and formats it
// should give, and broken files have to raise an error with an exact message. Each test walks a
// table of cases and names the current one in its failures. The plain format made here is also
// what the reader is given as its default, so text without formats of its own compares equal to
// it.
TRichCharFormat Plain() { return {}; }
// Starts from a default format and lets the callback change what it needs. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
TRichCharFormat With(void (*Edit)(TRichCharFormat&)) {
    TRichCharFormat F;
    Edit(F);
    return F;
}

// The braces of a document list its text, then its runs as start and format, then one format for
// each paragraph.
struct TDocumentCase {
    const char* Name;
    TRichDocument Document;
};

// Whole documents are compared, so the cases are written as the reader builds them: the first run
// at 0, and one paragraph more than there are line breaks.
TEST(ComCtrlsRTF, DocumentsWrittenReadBackTheSame) {
    const TRichCharFormat Bold = With([](TRichCharFormat& F) { F.Style = {fsBold}; });
    const TRichCharFormat Everything = With([](TRichCharFormat& F) {
        F.Name = "Courier; New";  // a semicolon inside the name
        F.Size = 14;
        // Red is the low byte of a TColor and blue the high one, so a writer that swapped them
        // would turn this red into the blue used below.
        F.Color = static_cast<TColor>(0x0000FF);
        F.Style = {fsItalic, fsUnderline, fsStrikeOut};
        F.Pitch = fpFixed;
        F.Charset = 0;
        F.Protected = true;
    });
    // Follows the run with every attribute in one of the cases, so an attribute not switched off
    // at the boundary would show up in this run.
    const TRichCharFormat Blue = With([](TRichCharFormat& F) { F.Color = static_cast<TColor>(0xFF0000); });
    TRichParaFormat Centred;
    Centred.Alignment = taCenter;
    TRichParaFormat Indented;
    Indented.Alignment = taRightJustify;
    Indented.FirstIndent = 20;
    // Negative while the first indent is positive, so both signs have to survive the conversion to
    // twips and back.
    Indented.LeftIndent = -10;
    Indented.RightIndent = 7;
    Indented.Tabs = {40, 100};
    TRichParaFormat Bullet;
    Bullet.Numbering = nsBullet;
    const std::vector<TDocumentCase> Cases = {
        {"empty", {"", {{0, Plain()}}, {{}}}},
        {"empty, bold typing", {"", {{0, Bold}}, {{}}}},
        {"one run", {"Hello, world", {{0, Plain()}}, {{}}}},
        {"runs within a line", {"plain bold rest", {{0, Plain()}, {6, Bold}, {10, Plain()}}, {{}}}},
        {"every character attribute", {"ab", {{0, Everything}, {1, Blue}}, {{}}}},
        {"paragraphs of every kind", {"one\r\ntwo\r\nthree\r\n", {{0, Plain()}}, {Centred, Indented, Bullet, {}}}},
        {"a run across a paragraph break", {"ab\r\ncd", {{0, Plain()}, {1, Bold}}, {{}, Centred}}},
        {"empty paragraphs", {"\r\n\r\n", {{0, Bold}}, {Bullet, {}, Centred}}},
        {"escapes", {"a\\b{c}d\te", {{0, Plain()}}, {{}}}},
        {"non-ASCII text", {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD", {{0, Plain()}}, {{}}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const String Written = WriteRTF(C.Document);
        EXPECT_TRUE(LooksLikeRTF(Written));
        EXPECT_EQ(ReadRTF(Written, Plain()), C.Document) << Written;
    }
}

struct TReadCase {
    const char* Name;
    const char* Data;
    const char* Text;
    // Left null where comparing the text is enough; the loop tests it before the call.
    void (*Check)(const TRichDocument&) = nullptr;
};

TEST(ComCtrlsRTF, FilesReadAsTheirTextAndFormats) {
    const std::vector<TReadCase> Cases = {
        {"escapes \\' in Windows-1252 and \\u with its fallback", "{\\rtf1\\ansi caf\\'e9 \\'80 \\u8364?\\uc2\\u20013xy!}",
         "caf\xC3\xA9 \xE2\x82\xAC \xE2\x82\xAC\xE4\xB8\xAD!"},
        {"a surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
        {"unknown words ignored, unknown destinations and \\* groups skipped",
         "{\\rtf1{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}{\\*\\generator Me;}\\frobnicate12 a{\\*\\unknown b}c}", "ac"},
        {"binary data skipped whole", "{\\rtf1{\\pict\\bin3 }{}x}y}", "y"},
        {"control symbols", "{\\rtf1 a\\~b\\_c\\-d\\\\e\\{f\\}}", "a\xC2\xA0" "b-cd\\e{f}"},
        {"line breaks of the file are no text, \\par and \\line are", "{\\rtf1 a\r\nb\\par c\\line d}", "ab\r\nc\r\nd"},
        {"fonts, sizes and colours from the tables",
         "{\\rtf1\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern\\fprq1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "x\\f0\\fs30\\cf1\\b y\\plain z}",
         "xyz", [](const TRichDocument& D) {
             ASSERT_EQ(D.Runs.size(), 3u);
             // "x" comes before any \f, so it takes font 1, which \deff1 names as the default.
             EXPECT_EQ(D.Runs[0].Format.Name, "Courier New");
             EXPECT_EQ(D.Runs[0].Format.Pitch, fpFixed);
             EXPECT_EQ(D.Runs[1].Format.Name, "Arial");
             // \fs counts half points, so 30 is 15 points.
             EXPECT_EQ(D.Runs[1].Format.Size, 15);
             // The colour table opens with an empty entry 0, which makes red entry 1.
             EXPECT_EQ(D.Runs[1].Format.Color, static_cast<TColor>(0x0000FF));
             EXPECT_EQ(D.Runs[1].Format.Style, TFontStyles{fsBold});
             EXPECT_EQ(D.Runs[2].Format.Style, TFontStyles{});
             EXPECT_EQ(D.Runs[2].Format.Color, clWindowText);
         }},
        {"a group's formats end with it", "{\\rtf1 a{\\i b}c}", "abc",
         [](const TRichDocument& D) {
             ASSERT_EQ(D.Runs.size(), 3u);
             EXPECT_EQ(D.Runs[2].Format.Style, TFontStyles{});
         }},
        {"paragraph formats in twips; \\pard starts afresh; bullets from \\pn",
         "{\\rtf1\\qc\\fi-150\\li300\\ri75\\tx720 a\\par\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt}b}", "a\r\nb",
         [](const TRichDocument& D) {
             ASSERT_EQ(D.Paragraphs.size(), 2u);
             EXPECT_EQ(D.Paragraphs[0].Alignment, taCenter);
             // At 15 twips a pixel, the first line starts at (300 - 150) / 15 = 10. The other
             // lines start at 300 / 15 = 20, which is kept as 10 more than the first. The tab at
             // 720 becomes 48.
             EXPECT_EQ(D.Paragraphs[0].FirstIndent, 10);
             EXPECT_EQ(D.Paragraphs[0].LeftIndent, 10);
             EXPECT_EQ(D.Paragraphs[0].RightIndent, 5);
             EXPECT_EQ(D.Paragraphs[0].Tabs, std::vector<Integer>{48});
             EXPECT_EQ(D.Paragraphs[1].Alignment, taLeftJustify);
             EXPECT_EQ(D.Paragraphs[1].Numbering, nsBullet);
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TRichDocument D = ReadRTF(C.Data, Plain());
        EXPECT_EQ(D.Text, C.Text);
        // Holds for every case, so a reader that adds a break without a paragraph format fails
        // whatever the case was about.
        EXPECT_EQ(D.Paragraphs.size(), static_cast<std::size_t>(std::count(D.Text.begin(), D.Text.end(), '\n')) + 1);
        if (C.Check) C.Check(D);
    }
}

struct TBadCase {
    const char* Name;
    // A std::string, since some cases are put together from repeated characters.
    std::string Data;
    const char* Message;
};

TEST(ComCtrlsRTF, BadFilesRaiseSayingWhatAndWhere) {
    // Offsets count bytes from 0, and for a control word they point at its backslash. For the
    // truncated file the offset is its length, 14. In the nesting case the first brace is level 1
    // and the others start at 7, so the one at 1006 opens level 1001.
    const std::vector<TBadCase> Cases = {
        {"no RTF at all", "Hello", "Bad RTF file: it does not start with {\\rtf at offset 0"},
        {"a group closed twice", "{\\rtf1 a}}", "Bad RTF file: unbalanced groups: a '}' closes no group at offset 9"},
        {"text after the end", "{\\rtf1 a} b", "Bad RTF file: data after the end of the document at offset 10"},
        {"truncated", "{\\rtf1{\\b bold", "Bad RTF file: unbalanced groups: the file ends with 2 group(s) open (truncated?) at offset 14"},
        {"a backslash at the end", "{\\rtf1 a\\", "Bad RTF file: the file ends inside a control word at offset 8"},
        {"a control word too long", "{\\rtf1 \\" + std::string(40, 'a') + "}", "Bad RTF file: a control word longer than 32 letters at offset 7"},
        {"a number too long", "{\\rtf1 \\fs12345678901}", "Bad RTF file: a control word's number is out of range at offset 7"},
        {"a bad escape", "{\\rtf1 \\'zz}", "Bad RTF file: \\' is not followed by two hexadecimal digits at offset 7"},
        {"a backslash before a control character", std::string("{\\rtf1 \\\x01}"),
         "Bad RTF file: a backslash before a character that is no control symbol at offset 7"},
        {"binary data past the end", "{\\rtf1 \\bin99 ab}", "Bad RTF file: \\bin claims more bytes than the file has at offset 7"},
        {"nested too deep", "{\\rtf1 " + std::string(1001, '{'), "Bad RTF file: groups nested more than 1000 deep at offset 1006"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        try {
            ReadRTF(C.Data, Plain());
            // Reached when nothing was raised. It records a failure without throwing, so the
            // handler below does not catch it.
            ADD_FAILURE() << "read without an error";
        } catch (const ERTFError& E) {
            // The message has to match as a whole, which is why the exception is caught by hand
            // and not just expected by type.
            EXPECT_EQ(E.Message(), C.Message);
        }
    }
}

}  // namespace
