// Rich text documents and their RTF form: the text of a rich edit with the character format of
// each run and the format of each paragraph, read from and written to the Rich Text Format for
// what those formats express (fonts, sizes, colours, bold, italic, underline, strike-out,
// protection; alignment, indents, tab stops, bullets). The reader checks the whole file before it
// gives a document, so a caller that keeps what it had on an error changes nothing.
#pragma once

#include <string_view>
#include <vector>

#include "platform/controls.h"

ZEL_ENUM(TNumberingStyle, Byte, nsNone, nsBullet)

// The format of a run of characters. Size is in points.
struct TRichCharFormat {
    String Name = "DejaVu Sans";
    Integer Size = 9;
    TColor Color = clWindowText;
    TFontStyles Style;
    TFontPitch Pitch = fpDefault;
    TFontCharset Charset = DEFAULT_CHARSET;
    bool Protected = false;
    bool operator==(const TRichCharFormat&) const = default;
};

inline constexpr Integer MaxTabStops = 32;
inline constexpr Integer MaxIndent = 100000;  // pixels, either way, for indents and tab stops
inline constexpr Integer MaxFontSize = 1638;  // points

// The format of a paragraph, in pixels: the first line starts FirstIndent from the left edge, the
// lines after it FirstIndent + LeftIndent; RightIndent keeps the lines from the right edge.
struct TRichParaFormat {
    TAlignment Alignment = taLeftJustify;
    Integer FirstIndent = 0;
    Integer LeftIndent = 0;
    Integer RightIndent = 0;
    TNumberingStyle Numbering = nsNone;
    std::vector<Integer> Tabs;  // at most MaxTabStops, in pixels from the left edge
    bool operator==(const TRichParaFormat&) const = default;
};

// A run starts at Start and reaches the next run's start (the last one the end of the text).
struct TRichRun {
    Integer Start = 0;
    TRichCharFormat Format;
    bool operator==(const TRichRun&) const = default;
};

// A document: paragraphs joined by "\r\n", one paragraph format per paragraph, and the runs (the
// first at 0, adjacent runs of different formats; an empty text has one run, the format typed
// text gets).
struct TRichDocument {
    String Text;
    std::vector<TRichRun> Runs;
    std::vector<TRichParaFormat> Paragraphs;
    bool operator==(const TRichDocument&) const = default;
};

ZEL_DECLARE_EXCEPTION(ERTFError, Exception);

// Whether Data starts as an RTF file does ("{\rtf").
bool LooksLikeRTF(std::string_view Data);

// The document an RTF file holds; text without a font or size of its own takes Default's. Unknown
// control words are ignored, unknown destinations ({\* ...} and the ones this reader does not
// show, such as style sheets, pictures, headers) are skipped. A file that is no RTF, has
// unbalanced groups, a bad control word or escape, or ends early raises ERTFError saying what and
// at which offset.
TRichDocument ReadRTF(std::string_view Data, const TRichCharFormat& Default);

// The RTF form of Document; ReadRTF gives the same document back.
String WriteRTF(const TRichDocument& Document);

// A document of plain Text (line breaks made "\r\n") in one format, its paragraphs in Paragraph's.
TRichDocument PlainDocument(const String& Text, const TRichCharFormat& Format, const TRichParaFormat& Paragraph = {});
