// The RTF reader and writer of rich edits. The reader is one pass over the bytes with a stack of
// group states (no recursion, so nesting is limited by a count, not by the stack); text goes into
// the document as UTF-8 ("\'hh" and raw bytes above 127 as Windows-1252, "\uN" as the code
// point). Indents and tab stops are pixels here and twips in the file (15 twips a pixel at 96
// pixels per inch).
#include "platform/comctrls_rtf.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/rtlconsts.h"

namespace {

constexpr Integer TwipsPerPixel = 15;
constexpr std::size_t MaxDepth = 1000;     // groups nested deeper are refused
constexpr std::size_t MaxWordLength = 32;  // letters of a control word
constexpr std::size_t MaxDigits = 10;      // of a control word's parameter

// Windows-1252 at 0x80 .. 0x9F; the other bytes are Latin-1.
constexpr char16_t Cp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                     0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0xFFFD};

// Picks one to four bytes by the size of C: 0x20AC takes the three-byte branch and comes out as E2
// 82 AC. Surrogates and values above 0x10FFFF are not checked here, so a caller has to keep them
// out, as Unicode does by putting 0xFFFD for a low surrogate without its partner.
void AppendUtf8(String& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// The range test keeps the index inside the table's 32 entries. 0x80 gives 0x20AC, while 0xE9 is
// outside the range and comes back as it is.
char32_t FromCp1252(Byte B) { return B >= 0x80 && B < 0xA0 ? Cp1252High[B - 0x80] : B; }

// The code point of a well-formed UTF-8 sequence at Text[I], and its length; 0 when ill-formed.
std::size_t DecodeUtf8(std::string_view Text, std::size_t I, char32_t& C) {
    const auto B = static_cast<Byte>(Text[I]);
    // The lead byte decides the length. ASCII, continuation bytes, 0xC0 and 0xC1 give 0, so a
    // caller must deal with ASCII before it gets here. Bytes from 0xF5 up fall into the three-byte
    // case and are refused on the next line.
    const std::size_t N = B >= 0xF0 && B < 0xF5 ? 4 : B >= 0xE0 ? 3 : B >= 0xC2 && B < 0xE0 ? 2 : 0;
    if (N == 0 || B >= 0xF5 || I + N > Text.size()) return 0;
    // The mask leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    C = B & (0x7F >> N);
    for (std::size_t K = 1; K < N; ++K) {
        const auto Next = static_cast<Byte>(Text[I + K]);
        if ((Next & 0xC0) != 0x80) return 0;
        C = (C << 6) | (Next & 0x3F);
    }
    // Two-byte forms need no test, because a lead byte below 0xC2 was refused above.
    const bool Overlong = (N == 3 && C < 0x800) || (N == 4 && C < 0x10000);
    if (Overlong || C > 0x10FFFF || (C >= 0xD800 && C < 0xE000)) return 0;
    return N;
}

[[noreturn]] void Fail(std::string_view What, std::size_t Offset) {
    throw ERTFError(PrintableText(Fmt(rtl::SRTFError, {What, IntToStr(static_cast<Int64>(Offset))})));
}

bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

Integer HexValue(char C) {
    if (IsDigit(C)) return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Value / By rounded to the nearest, kept within +-Limit.
Integer RoundDiv(Int64 Value, Int64 By, Integer Limit) {
    // Integer division drops the fraction toward zero, so a negative value is negated, rounded and
    // negated back. With By 15, 22 gives 1, 23 gives 2 and -23 gives -2.
    const Int64 Q = Value >= 0 ? (Value + By / 2) / By : -((-Value + By / 2) / By);
    return static_cast<Integer>(std::clamp<Int64>(Q, -Limit, Limit));
}

// ---------------------------------------------------------------------------------------------
// Reading

enum class TDestination : Byte { Text, Skip, FontTable, ColorTable, Numbering };

struct TFontEntry {
    String Name;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
};

// What a brace saves and restores. '{' pushes a copy of the top state and '}' pops it, so a change
// inside a group ends with the group. The paragraph format is not in here: FPara belongs to the
// reader and outlives the group that changed it.
struct TGroupState {
    TRichCharFormat Format;
    TDestination Destination = TDestination::Text;
    Integer UnicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

// Destinations that hold nothing shown here: skipped whole.
const std::unordered_map<std::string_view, bool>& SkippedDestinations() {
    // Built on the first call and then shared. The keys are views of string literals, which live
    // as long as the program, and a word can be looked up without being copied into a string.
    static const std::unordered_map<std::string_view, bool> Names = [] {
        std::unordered_map<std::string_view, bool> M;
        for (std::string_view N :
             {"stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
              "footerr", "footerf", "footnote", "annotation", "listtable", "listoverridetable", "revtbl", "rsidtbl",
              "generator", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles", "fldinst",
              "pntext", "pntxta", "pntxtb", "bkmkstart", "bkmkend", "filetbl", "private", "userprops", "nonshppict",
              "shppict", "atnid", "atnauthor", "xe", "tc", "txe", "rxe", "template", "comment"})
            M.emplace(N, true);
        return M;
    }();
    return Names;
}

// Read splits the bytes into braces, control words and characters. ControlWord parses a word,
// Word_ sends it on by the current group's destination, and text reaches the document through
// Character and AppendText. A reader serves one Read, since its position, tables and document are
// not reset and the document is moved out at the end.
class TRTFReader {
public:
    TRTFReader(std::string_view Data, const TRichCharFormat& Default) : FData(Data), FDefault(Default) {}

    TRichDocument Read() {
        // The check also ensures that the first byte is '{', so the loop below starts by opening
        // the outermost group.
        if (!LooksLikeRTF(FData)) Fail(rtl::SRTFNoHeader, 0);
        while (FAt < FData.size()) {
            const char C = FData[FAt];
            if (C == '{') {
                // Tested before the push, so 1000 open groups are accepted and the next '{' fails.
                if (FStack.size() >= MaxDepth) Fail(Fmt(rtl::SRTFTooDeep, {IntToStr(MaxDepth)}), FAt);
                FStack.push_back(FStack.empty() ? TGroupState{Plain(), TDestination::Text, 1} : FStack.back());
                FGroupStart = true;
                FStarred = false;
                ++FAt;
                continue;
            }
            if (C == '}') {
                if (FStack.empty()) Fail(rtl::SRTFUnbalancedClose, FAt);
                EndGroup();
                ++FAt;
                // The outermost group has closed, which ends the document. FAt is already past the
                // brace, and the loop after this one checks what is left.
                if (FStack.empty()) break;
                continue;
            }
            if (FStack.empty()) Fail(rtl::SRTFOutsideGroup, FAt);
            if (C == '\\') {
                // Together with the line after the call, this makes a control word or symbol end
                // the group's start, except "\*", which sets the flag so that the word after it
                // still counts as the group's first.
                FKeepGroupStart = false;
                ControlWord();
                FGroupStart = FGroupStart && FKeepGroupStart;
                continue;
            }
            ++FAt;
            FGroupStart = false;
            // Line breaks in the file are layout of the RTF source and not text; a paragraph ends
            // with a control word such as \par.
            if (C == '\r' || C == '\n') continue;
            if (C == '\t') {
                Character(U'\t');
                continue;
            }
            Character(FromCp1252(static_cast<Byte>(C)));
        }
        if (!FStack.empty()) Fail(Fmt(rtl::SRTFUnclosed, {IntToStr(static_cast<Int64>(FStack.size()))}), FData.size());
        for (std::size_t I = FAt; I < FData.size(); ++I) {
            const char C = FData[I];
            if (C == '}') Fail(rtl::SRTFUnbalancedClose, I);
            if (C != ' ' && C != '\r' && C != '\n' && C != '\t' && C != '\0') Fail(rtl::SRTFTrailing, I);
        }
        // Paragraph stores a format for each break, so the text after the last break still needs
        // its own. This keeps one more paragraph format than there are breaks, even for an empty
        // text.
        FDocument.Paragraphs.push_back(FPara);
        // AppendText makes runs only when a character arrives. A document without text gets its
        // single run here, with the format the outermost group had at its end.
        if (FDocument.Runs.empty()) FDocument.Runs.push_back({0, FFinalFormat});
        return std::move(FDocument);
    }

private:
    TGroupState& State() { return FStack.back(); }

    // The character format of \plain: no styles, the default font's face and size, automatic colour.
    TRichCharFormat Plain() const {
        TRichCharFormat F;
        F.Name = FDefault.Name;
        F.Size = FDefault.Size;
        F.Charset = FDefault.Charset;
        F.Pitch = FDefault.Pitch;
        // While the font table is unread, or has no entry for the \deff index, the face of the
        // caller's default stays. The size is the caller's in both cases.
        if (const auto It = FFonts.find(FDefaultFont); It != FFonts.end()) ApplyFont(F, It->second);
        return F;
    }
    static void ApplyFont(TRichCharFormat& F, const TFontEntry& E) {
        F.Name = E.Name;
        F.Charset = E.Charset;
        F.Pitch = E.Pitch;
    }

    void EndGroup() {
        // Read before the pop, because the steps below need to know which kind of group has just
        // closed.
        const TDestination Ending = State().Destination;
        // A font entry whose closing ';' is missing is still stored when its group ends. After a
        // ';' the name is empty and nothing is stored twice.
        if (Ending == TDestination::FontTable && !FFontName.empty()) StoreFont();
        if (FStack.size() == 1) FFinalFormat = State().Format;
        FStack.pop_back();
        FSkipFallback = 0;
        FFormatChanged = true;  // the enclosing group's format is back
        // Text before any \f is in the default font, known once the table is read.
        if (Ending == TDestination::FontTable && !FStack.empty() && State().Destination != TDestination::FontTable)
            if (const auto It = FFonts.find(FDefaultFont); It != FFonts.end())
                for (TGroupState& G : FStack) ApplyFont(G.Format, It->second);
    }

    // The character format of the text changes: the next character starts a run if it differs.
    TRichCharFormat& Format() {
        // Callers write through the returned reference, so the flag goes up before the change.
        // AppendText compares the formats later, so setting the same value again starts no new
        // run.
        FFormatChanged = true;
        return State().Format;
    }

    // Takes the characters from plain bytes, escapes and words such as \emdash, and hands each to
    // the current destination. Fallback characters are counted off first, so they vanish in a font
    // name as well as in the text.
    void Character(char32_t C) {
        if (FSkipFallback > 0) {
            --FSkipFallback;
            return;
        }
        switch (State().Destination) {
            case TDestination::Text: break;
            case TDestination::FontTable:
                if (C == U';') StoreFont();
                else if (C >= 0x20) AppendUtf8(FFontName, C);
                return;
            case TDestination::ColorTable:
                // Only ';' matters in a colour table: it closes the entry that \red, \green and
                // \blue have filled.
                if (C == U';') StoreColor();
                return;
            default: return;
        }
        if (C < 0x20 && C != U'\t') return;  // no other control character is text in a document
        AppendText(C);
    }

    void AppendText(char32_t C) {
        String& Text = FDocument.Text;
        // A run is begun by a character and not by the format word, so "\b\b0" with no text
        // between leaves no trace. Start is the byte offset in the UTF-8 text before the new
        // character is added.
        if (FFormatChanged || FDocument.Runs.empty()) {
            FFormatChanged = false;
            auto& Runs = FDocument.Runs;
            const auto At = static_cast<Integer>(Text.size());
            if (Runs.empty() || Runs.back().Format != State().Format) {
                if (!Runs.empty() && Runs.back().Start == At) Runs.back().Format = State().Format;
                else Runs.push_back({At, State().Format});
                // Set back by a change: the run before may now hold the same format.
                if (Runs.size() >= 2 && Runs[Runs.size() - 2].Format == Runs.back().Format) Runs.pop_back();
            }
        }
        AppendUtf8(Text, C);
    }

    // The format stored is the one in force at the break, so alignment or indents set anywhere in
    // a paragraph count for the whole of it. The break goes straight to AppendText, since
    // Character would drop '\r' as a control character and could take it for a fallback.
    void Paragraph() {
        if (State().Destination != TDestination::Text) return;
        AppendText(U'\r');
        FDocument.Text += '\n';
        FDocument.Paragraphs.push_back(FPara);
    }

    void StoreFont() {
        String Name = FFontName;
        while (!Name.empty() && Name.back() == ' ') Name.pop_back();
        while (!Name.empty() && Name.front() == ' ') Name.erase(0, 1);
        // A name that is empty or all spaces takes the caller's default face, so no font is stored
        // with a blank name out of the file.
        FFontEntry.Name = Name.empty() ? FDefault.Name : Name;
        // The file chooses the indexes, which may have gaps; a repeated index replaces the earlier
        // font.
        FFonts[FFontIndex] = FFontEntry;
        FFontName.clear();
        FFontEntry = {};
    }

    void StoreColor() {
        // An entry without any component is the automatic colour, which FColorSet tells apart from
        // a black written out as three zeros. In ";\red255\green0\blue0;" the first ';' stores
        // clWindowText as entry 0 and the second stores 0x0000FF as entry 1, since red is the low
        // byte.
        FColors.push_back(FColorSet ? static_cast<TColor>(FRed | (FGreen << 8) | (FBlue << 16)) : clWindowText);
        FRed = FGreen = FBlue = 0;
        FColorSet = false;
    }

    // A control word or symbol at FAt (a backslash).
    void ControlWord() {
        // Start keeps the place of the backslash, so an error names the beginning of the control
        // word and not the point where parsing stopped.
        const std::size_t Start = FAt++;
        if (FAt >= FData.size()) Fail(rtl::SRTFTruncatedControl, Start);
        const char C = FData[FAt];
        if (!IsLetter(C)) {
            ++FAt;
            Symbol(C, Start);
            return;
        }
        const std::size_t WordStart = FAt;
        while (FAt < FData.size() && IsLetter(FData[FAt])) ++FAt;
        if (FAt - WordStart > MaxWordLength) Fail(rtl::SRTFLongControl, Start);
        const std::string_view Word = FData.substr(WordStart, FAt - WordStart);
        bool HasParam = false;
        Int64 Param = 0;
        bool Negative = false;
        // '-' is a sign only with a digit behind it. Otherwise it stays unread and becomes the
        // next character of the text.
        if (FAt < FData.size() && FData[FAt] == '-' && FAt + 1 < FData.size() && IsDigit(FData[FAt + 1])) {
            Negative = true;
            ++FAt;
        }
        const std::size_t DigitStart = FAt;
        while (FAt < FData.size() && IsDigit(FData[FAt])) {
            // Ten digits fit easily into Int64, so Param cannot overflow before the range check
            // below. Leading zeros count as digits too.
            if (FAt - DigitStart >= MaxDigits) Fail(rtl::SRTFBadParameter, Start);
            Param = Param * 10 + (FData[FAt++] - '0');
            HasParam = true;
        }
        if (Negative) Param = -Param;
        if (Param < INT32_MIN || Param > INT32_MAX) Fail(rtl::SRTFBadParameter, Start);
        // Only one space is taken; a second one is text.
        if (FAt < FData.size() && FData[FAt] == ' ') ++FAt;  // the delimiter belongs to the word
        Word_(Word, HasParam, static_cast<Integer>(Param), Start);
    }

    void Symbol(char C, std::size_t Start) {
        switch (C) {
            case '\\':
            case '{':
            case '}': Character(static_cast<char32_t>(C)); return;
            case '\'': {
                if (FAt + 2 > FData.size()) Fail(rtl::SRTFBadHex, Start);
                const Integer Hi = HexValue(FData[FAt]), Lo = HexValue(FData[FAt + 1]);
                if (Hi < 0 || Lo < 0) Fail(rtl::SRTFBadHex, Start);
                FAt += 2;
                const char32_t Code = FromCp1252(static_cast<Byte>(Hi * 16 + Lo));
                // In a font name an escaped ';' is part of the name.
                if (State().Destination == TDestination::FontTable && FSkipFallback == 0) {
                    // Going around Character keeps it from reading the ';' as the end of the
                    // entry. While fallback characters are due, the other branch is used so that
                    // this one is counted off.
                    if (Code >= 0x20) AppendUtf8(FFontName, Code);
                } else {
                    Character(Code);
                }
                return;
            }
            case '*':
                // The star counts only as the first thing in a group; later in the group it clears
                // the flag and has no effect.
                FStarred = FGroupStart;
                FKeepGroupStart = true;
                return;
            case '~': Character(0xA0); return;
            case '_': Character(U'-'); return;
            case '-':
            case ':':
            case '|': return;
            case '\r':
            case '\n': Paragraph(); return;
            default:
                if (static_cast<Byte>(C) < 0x20 || static_cast<Byte>(C) >= 0x7F) Fail(rtl::SRTFBadControl, Start);
                return;  // another symbol: nothing this reader shows
        }
    }

    void Destination(TDestination D) {
        State().Destination = D;
        FStarred = false;
    }

    // The order of the tests matters: \bin before everything, then skipped groups, then words that
    // open a destination, and last the words of the current destination.
    void Word_(std::string_view W, bool HasParam, Integer P, std::size_t Start) {
        const bool First = FGroupStart;
        FGroupStart = false;
        const TDestination Dest = State().Destination;
        if (W == "bin") {  // binary data: P bytes taken as they are
            // P is checked against the bytes left before FAt moves. \bin is handled even in
            // skipped groups, because the data of a picture may hold braces and backslashes that
            // would upset the group stack.
            if (P < 0 || static_cast<std::size_t>(P) > FData.size() - FAt) Fail(rtl::SRTFTruncatedBinary, Start);
            FAt += static_cast<std::size_t>(P);
            return;
        }
        // Groups inside a skipped one copy its state, so they are skipped as well without being
        // looked up.
        if (Dest == TDestination::Skip) return;
        if (First) {
            if (W == "fonttbl") return Destination(TDestination::FontTable);
            if (W == "colortbl") return Destination(TDestination::ColorTable);
            if (W == "pn") {
                // The bullet goes into FPara and so remains after the group has closed. The words
                // inside the group are ignored.
                FPara.Numbering = nsBullet;
                return Destination(TDestination::Numbering);
            }
            // Comes after the destinations known above, so "\*\pn" is still read as numbering. Any
            // other starred word as the first of a group makes the whole group skipped.
            if (FStarred || SkippedDestinations().count(W)) return Destination(TDestination::Skip);
        }
        if (W == "u" || W == "uc") {
            if (Dest == TDestination::Text || Dest == TDestination::FontTable) Unicode(W, P);
            return;
        }
        if (Dest == TDestination::FontTable) return FontWord(W, P);
        if (Dest == TDestination::ColorTable) {
            if (W == "red") FRed = std::clamp(P, 0, 255);
            else if (W == "green") FGreen = std::clamp(P, 0, 255);
            else if (W == "blue") FBlue = std::clamp(P, 0, 255);
            else return;
            FColorSet = true;
            return;
        }
        if (Dest == TDestination::Numbering) return;
        TextWord(W, HasParam, P);
    }

    // \uN: a UTF-16 unit (a pair makes one character), then \ucN fallback characters skipped.
    void Unicode(std::string_view W, Integer P) {
        if (W == "uc") {
            State().UnicodeSkip = std::clamp(P, 0, 16);
            return;
        }
        // The parameter is a signed 16-bit number in the file, so units from 0x8000 arrive
        // negative: -10179 + 65536 is 55357, or 0xD83D.
        const Integer Code = std::clamp(P < 0 ? P + 65536 : P, 0, 0xFFFF);
        const char32_t High = FHighSurrogate;
        FHighSurrogate = 0;
        auto Put = [&](char32_t C) {
            if (State().Destination == TDestination::FontTable) {
                if (C >= 0x20) AppendUtf8(FFontName, C);
            } else {
                Character(C);
            }
        };
        if (Code >= 0xD800 && Code < 0xDC00) FHighSurrogate = static_cast<char32_t>(Code);
        else if (Code >= 0xDC00 && Code < 0xE000 && High) Put(0x10000 + ((High - 0xD800) << 10) + (static_cast<char32_t>(Code) - 0xDC00));
        else Put(Code >= 0xD800 && Code < 0xE000 ? 0xFFFD : static_cast<char32_t>(Code));
        // Set after Put, because Character would otherwise count the new character itself as its
        // fallback.
        FSkipFallback = State().UnicodeSkip;
    }

    void FontWord(std::string_view W, Integer P) {
        if (W == "f") {
            // A name still pending belongs to the previous index and has to be stored before
            // FFontIndex changes.
            if (!FFontName.empty()) StoreFont();
            FFontIndex = P;
            FFontEntry = {};
        } else if (W == "fcharset") {
            FFontEntry.Charset = static_cast<TFontCharset>(std::clamp(P, 0, 255));
        } else if (W == "fprq") {
            FFontEntry.Pitch = P == 1 ? fpFixed : P == 2 ? fpVariable : fpDefault;
        }
    }

    // A control word of the text: character and paragraph formats, special characters.
    void TextWord(std::string_view W, bool HasParam, Integer P) {
        // A style word without a parameter, or with one other than 0, switches the style on; "\b0"
        // switches it off.
        const bool On = !HasParam || P != 0;
        auto SetStyle = [&](TFontStyle S) {
            TRichCharFormat& F = Format();
            F.Style = On ? F.Style + TFontStyles{S} : F.Style - TFontStyles{S};
        };
        if (W == "par" || W == "line" || W == "sect" || W == "page" || W == "row") return Paragraph();
        if (W == "tab" || W == "cell") return Character(U'\t');
        if (W == "deff") {
            // The font table usually comes later, so only the index is kept. EndGroup puts the
            // font into the open groups once the table has been read.
            FDefaultFont = P;
            return;
        }
        if (W == "plain") {
            Format() = Plain();
            return;
        }
        if (W == "f") {
            const auto It = FFonts.find(P);
            // An index that is not in the table leaves the current font alone.
            if (It != FFonts.end()) ApplyFont(Format(), It->second);
            return;
        }
        if (W == "fs") {
            // The file counts in half points, so \fs24 is size 12 and an odd value is rounded
            // down: \fs25 is 12 as well.
            Format().Size = std::clamp(HasParam ? P / 2 : 12, 1, MaxFontSize);
            return;
        }
        if (W == "cf") {
            // Entry 0 and indexes outside the table give the automatic colour, so a bad \cf cannot
            // read past the end of FColors.
            Format().Color = P > 0 && static_cast<std::size_t>(P) < FColors.size() ? FColors[static_cast<std::size_t>(P)] : clWindowText;
            return;
        }
        if (W == "b") return SetStyle(fsBold);
        if (W == "i") return SetStyle(fsItalic);
        if (W == "ul") return SetStyle(fsUnderline);
        if (W == "ulnone") {
            TRichCharFormat& F = Format();
            F.Style = F.Style - TFontStyles{fsUnderline};
            return;
        }
        if (W == "strike") return SetStyle(fsStrikeOut);
        if (W == "protect") {
            Format().Protected = On;
            return;
        }
        ParagraphWord(W, P);
        // Special characters.
        static const std::unordered_map<std::string_view, char32_t> Specials = {
            {"emdash", 0x2014},   {"endash", 0x2013},    {"bullet", 0x2022},  {"lquote", 0x2018},
            {"rquote", 0x2019},   {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002},  {"qmspace", 0x2005}};
        if (const auto It = Specials.find(W); It != Specials.end()) Character(It->second);
    }

    void ParagraphWord(std::string_view W, Integer P) {
        if (W == "pard") {
            FPara = {};
            // The twips are kept apart from FPara and must be cleared with it, or a later \fi
            // would be combined with the \li of an earlier paragraph.
            FFirstTwips = FLeftTwips = 0;
        } else if (W == "ql" || W == "qj") {
            FPara.Alignment = taLeftJustify;
        } else if (W == "qc") {
            FPara.Alignment = taCenter;
        } else if (W == "qr") {
            FPara.Alignment = taRightJustify;
        } else if (W == "fi" || W == "li") {
            (W == "fi" ? FFirstTwips : FLeftTwips) = P;
            // The first line at li + fi, the others at li.
            FPara.FirstIndent = RoundDiv(Int64(FLeftTwips) + FFirstTwips, TwipsPerPixel, MaxIndent);
            // LeftIndent is how far the other lines stand from the first one. With \li720\fi-360,
            // FirstIndent is 360 / 15 = 24 and LeftIndent is also 24, which puts the other lines
            // at 48 pixels, or 720 twips. Both words recompute both fields, so their order does
            // not matter.
            FPara.LeftIndent = RoundDiv(-Int64(FFirstTwips), TwipsPerPixel, MaxIndent);
        } else if (W == "ri") {
            FPara.RightIndent = RoundDiv(P, TwipsPerPixel, MaxIndent);
        } else if (W == "tx") {
            // Stops beyond MaxTabStops are dropped without an error, and negative ones become 0.
            if (FPara.Tabs.size() < static_cast<std::size_t>(MaxTabStops))
                FPara.Tabs.push_back(std::max(RoundDiv(P, TwipsPerPixel, MaxIndent), 0));
        } else if (W == "ls") {
            if (P > 0) FPara.Numbering = nsBullet;
        }
    }

    std::string_view FData;
    TRichCharFormat FDefault;
    std::size_t FAt = 0;
    std::vector<TGroupState> FStack;
    bool FGroupStart = false;  // the last token opened a group
    bool FStarred = false;     // "\*" came first in this group
    bool FKeepGroupStart = false;  // the control symbol just read ("\*") leaves the group's start
    bool FFormatChanged = true;
    Integer FSkipFallback = 0;
    char32_t FHighSurrogate = 0;
    TRichDocument FDocument;
    TRichCharFormat FFinalFormat = FDefault;  // the outermost group's, for an empty text
    TRichParaFormat FPara;
    Integer FFirstTwips = 0, FLeftTwips = 0;
    // The font table.
    std::map<Integer, TFontEntry> FFonts;
    Integer FDefaultFont = 0;
    Integer FFontIndex = 0;
    TFontEntry FFontEntry;
    String FFontName;
    // The colour table.
    std::vector<TColor> FColors;
    Integer FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorSet = false;
};

// ---------------------------------------------------------------------------------------------
// Writing

class TRTFWriter {
public:
    explicit TRTFWriter(const TRichDocument& D) : FDoc(D) {}

    // Collects the fonts and colours of the runs, writes both tables, then writes the text in
    // pieces that end at a run's or a paragraph's end. The document must have at least one run,
    // with the first starting at 0.
    String Write() {
        // The tables come before the text in the file, so they must be complete by now. CharFormat
        // later finds the same entries again and adds none.
        for (const TRichRun& Run : FDoc.Runs) {
            FontIndex(Run.Format);
            ColorIndex(Run.Format.Color);
        }
        FOut += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (std::size_t I = 0; I < FFonts.size(); ++I) {
            const TFontEntry& F = FFonts[I];
            FOut += "{\\f" + IntToStr(static_cast<Int64>(I)) + "\\fnil\\fcharset" + IntToStr(F.Charset);
            if (F.Pitch != fpDefault) FOut += F.Pitch == fpFixed ? "\\fprq1" : "\\fprq2";
            FOut += ' ';
            FSpace = false;
            FontName(F.Name);
            FOut += ";}";
        }
        // The ';' straight after \colortbl is the empty entry 0, the automatic colour, so the
        // first entry of FColors is number 1.
        FOut += "}{\\colortbl;";
        for (TColorRef C : FColors)
            FOut += "\\red" + IntToStr(C & 0xFF) + "\\green" + IntToStr((C >> 8) & 0xFF) + "\\blue" + IntToStr((C >> 16) & 0xFF) + ';';
        FOut += "}\r\n";
        const String& T = FDoc.Text;
        std::size_t Run = 0, Para = 0;
        std::size_t At = 0;
        ParagraphFormat(Para);
        // The loop below does not run for an empty text. Written here, the format is what the
        // reader picks up as that of the outermost group.
        if (T.empty()) CharFormat(FDoc.Runs.front().Format);
        while (At < T.size()) {
            while (Run + 1 < FDoc.Runs.size() && static_cast<std::size_t>(FDoc.Runs[Run + 1].Start) <= At) ++Run;
            if (Run != FWrittenRun) {
                CharFormat(FDoc.Runs[Run].Format);
                FWrittenRun = Run;
            }
            const std::size_t RunEnd = Run + 1 < FDoc.Runs.size() ? static_cast<std::size_t>(FDoc.Runs[Run + 1].Start) : T.size();
            const std::size_t Break = T.find('\n', At);
            // A piece ends at the next run or just behind the next '\n', whichever is nearer.
            // Without a break, Break + 1 wraps to 0, which never equals End: the next run starts
            // after At, so End is always above At and the loop moves on.
            const std::size_t End = std::min(RunEnd, Break == String::npos ? T.size() : Break + 1);
            std::size_t TextEnd = End;
            if (End == Break + 1) {
                TextEnd = Break;
                // Takes the '\r' off the "\r\n". If a run starts between the two, the '\r' ends
                // the piece before, where Text drops it as a control character.
                if (TextEnd > At && T[TextEnd - 1] == '\r') --TextEnd;
            }
            Text(std::string_view(T).substr(At, TextEnd - At));
            if (End == Break + 1) {
                Word("\\par");
                FOut += "\r\n";
                // The line break just written already separates \par from the text, so no space is
                // needed.
                FSpace = false;
                ParagraphFormat(++Para);
            }
            At = End;
        }
        FOut += "}\r\n";
        return std::move(FOut);
    }

private:
    void Word(std::string_view W) {
        FOut += W;
        FSpace = true;
    }
    void Word(std::string_view W, Integer P) {
        FOut += W;
        FOut += IntToStr(P);
        FSpace = true;
    }

    // Fonts are the same only when name, charset and pitch all agree. The linear search returns
    // the index of the first match, and a new font goes to the end, so indexes already handed out
    // stay valid.
    std::size_t FontIndex(const TRichCharFormat& F) {
        for (std::size_t I = 0; I < FFonts.size(); ++I)
            if (FFonts[I].Name == F.Name && FFonts[I].Charset == F.Charset && FFonts[I].Pitch == F.Pitch) return I;
        FFonts.push_back({F.Name, F.Charset, F.Pitch});
        return FFonts.size() - 1;
    }
    // 0 is the automatic colour (the window text's); the others are the table's from 1.
    std::size_t ColorIndex(TColor C) {
        if (C == clWindowText || C == clDefault || C == clNone) return 0;
        // System colours are resolved to RGB here, so the file holds the colour they have at the
        // time of writing.
        const TColorRef RGB = ColorToRGB(C) & 0xFFFFFF;
        const auto It = std::find(FColors.begin(), FColors.end(), RGB);
        if (It != FColors.end()) return static_cast<std::size_t>(It - FColors.begin()) + 1;
        FColors.push_back(RGB);
        return FColors.size();
    }

    void CharFormat(const TRichCharFormat& F) {
        // \plain clears what the previous run set, so only the styles that are on need a word and
        // no "\b0" is ever written.
        Word("\\plain");
        Word("\\f", static_cast<Integer>(FontIndex(F)));
        Word("\\fs", F.Size * 2);
        Word("\\cf", static_cast<Integer>(ColorIndex(F.Color)));
        if (F.Style.Contains(fsBold)) Word("\\b");
        if (F.Style.Contains(fsItalic)) Word("\\i");
        if (F.Style.Contains(fsUnderline)) Word("\\ul");
        if (F.Style.Contains(fsStrikeOut)) Word("\\strike");
        if (F.Protected) Word("\\protect");
    }

    void ParagraphFormat(std::size_t Index) {
        // A paragraph without an entry of its own is written with the default format.
        const TRichParaFormat P = Index < FDoc.Paragraphs.size() ? FDoc.Paragraphs[Index] : TRichParaFormat{};
        Word("\\pard");
        if (P.Alignment == taCenter) Word("\\qc");
        if (P.Alignment == taRightJustify) Word("\\qr");
        auto Twips = [](Int64 Pixels) { return static_cast<Integer>(std::clamp<Int64>(Pixels * TwipsPerPixel, INT32_MIN, INT32_MAX)); };
        // The reverse of the reader's sums: FirstIndent 24 and LeftIndent 24 give \fi-360 and
        // \li720. The sum is made in Int64 and clamped, so large indents cannot overflow.
        const Integer First = Twips(-Int64(P.LeftIndent)), Left = Twips(Int64(P.FirstIndent) + P.LeftIndent);
        if (First) Word("\\fi", First);
        if (Left) Word("\\li", Left);
        if (P.RightIndent) Word("\\ri", Twips(P.RightIndent));
        for (Integer Tab : P.Tabs) Word("\\tx", Twips(Tab));
        if (P.Numbering == nsBullet) {
            // The reader takes the bullet from \pn and skips the \pntxtb group, so the bullet
            // character does not end up in the text. It must follow \pard, which clears the
            // numbering.
            FOut += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";
            FSpace = false;
        }
        FWrittenRun = static_cast<std::size_t>(-1);  // \pard leaves the character format, but runs restart cleanly
    }

    // A name ends at ';', so one inside it is escaped.
    void FontName(std::string_view Name) {
        // The bound is <= so that the part after a last ';' is visited even when empty; From then
        // becomes size + 1 and ends the loop. "A;B" is written as "A\'3bB".
        for (std::size_t From = 0; From <= Name.size();) {
            const std::size_t Semicolon = std::min(Name.find(';', From), Name.size());
            Text(Name.substr(From, Semicolon - From));
            if (Semicolon < Name.size()) {
                FOut += "\\'3b";
                FSpace = false;
            }
            From = Semicolon + 1;
        }
    }

    void Text(std::string_view S) {
        for (std::size_t I = 0; I < S.size();) {
            const char C = S[I];
            const auto B = static_cast<Byte>(C);
            if (C == '\\' || C == '{' || C == '}') {
                FOut += '\\';
                FOut += C;
                FSpace = false;
                ++I;
            } else if (C == '\t') {
                Word("\\tab");
                ++I;
            } else if (B < 0x20) {
                ++I;  // no other control character is text in a document
            } else if (B < 0x80) {
                // Without the space, a letter or digit would be read as part of the control word
                // before it, and a space of the text would be taken as its delimiter. The flag is
                // cleared so that one space is added at most.
                if (FSpace) FOut += ' ';
                FSpace = false;
                FOut += C;
                ++I;
            } else {
                char32_t Code = 0;
                const std::size_t N = DecodeUtf8(S, I, Code);
                if (N == 0) {  // a byte that is no UTF-8: as a Windows-1252 character
                    FOut += "\\'" + IntToHex(B, 2);
                    FSpace = false;
                    // Only this byte is used up, so decoding is tried again at the very next one
                    // and a valid character after a bad byte is not lost.
                    ++I;
                    continue;
                }
                I += N;
                auto Unit = [&](Integer U) {
                    Word("\\u", U >= 0x8000 ? U - 0x10000 : U);
                    FOut += '?';
                    FSpace = false;
                };
                if (Code >= 0x10000) {
                    // A character above 0xFFFF needs two units: 0x1F600 less 0x10000 is 0xF600,
                    // whose upper bits give 0xD83D and whose lower ten give 0xDE00.
                    Unit(static_cast<Integer>(0xD800 + ((Code - 0x10000) >> 10)));
                    Unit(static_cast<Integer>(0xDC00 + ((Code - 0x10000) & 0x3FF)));
                } else {
                    Unit(static_cast<Integer>(Code));
                }
            }
        }
    }

    // A reference and not a copy, so the document must outlive the writer.
    const TRichDocument& FDoc;
    String FOut;
    bool FSpace = false;  // a control word was written last: text needs a delimiter
    // The largest value stands for no run written yet. ParagraphFormat sets it again, so the first
    // piece of each paragraph repeats its character format.
    std::size_t FWrittenRun = static_cast<std::size_t>(-1);
    std::vector<TFontEntry> FFonts;
    std::vector<TColorRef> FColors;
};

}  // namespace

// Compares just the first five bytes, so a space or byte order mark in front makes it false.
// Shorter data, even empty, is simply false.
bool LooksLikeRTF(std::string_view Data) { return Data.substr(0, 5) == "{\\rtf"; }

TRichDocument ReadRTF(std::string_view Data, const TRichCharFormat& Default) { return TRTFReader(Data, Default).Read(); }

String WriteRTF(const TRichDocument& Document) { return TRTFWriter(Document).Write(); }

// Gives the whole text one character format and one paragraph format, in the shape the writer
// expects: breaks as "\r\n", a run from 0 even for an empty text, and one more paragraph than
// there are breaks.
TRichDocument PlainDocument(const String& Text, const TRichCharFormat& Format, const TRichParaFormat& Paragraph) {
    TRichDocument D;
    D.Text.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C != '\r' && C != '\n') {
            D.Text += C;
            continue;
        }
        // Steps over the '\n' of a pair so that it is not counted as a second break. A lone '\r'
        // or '\n' becomes "\r\n" as well.
        if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
        D.Text += "\r\n";
    }
    D.Runs.push_back({0, Format});
    const auto Breaks = static_cast<std::size_t>(std::count(D.Text.begin(), D.Text.end(), '\n'));
    // "a\rb\n" turns into "a\r\nb\r\n" with two breaks and so gets three paragraphs, the last of
    // them empty.
    D.Paragraphs.assign(Breaks + 1, Paragraph);
    return D;
}
