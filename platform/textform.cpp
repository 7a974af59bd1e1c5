/*
 * Converts component streams between their binary form and an editable text form, and reads and
 * writes components as text. Going to text, TBinaryToText walks the binary stream through a
 * TReader and builds one string. Going back, TParser cuts the text into tokens and TTextToBinary
 * turns them into TWriter calls by recursive descent. The two directions must stay in step,
 * because the text one produces is the grammar the other accepts. ReadComponentFromText also
 * records which text line each binary offset came from, so that TTextFormReader can name a line in
 * its messages.
 */
#include "platform/rtlconsts.h"
#include "platform/textform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {


// Bounds the recursion of both converters, so that deeply nested input raises an error instead of
// exhausting the stack. Objects and values share the count: a plain property of the root object
// already stands at level 2.
constexpr Integer MaxNesting = 200;
// Counted in code points of the source string, not in output columns: doubled quotes and #nnn
// codes make the written line longer.
constexpr std::size_t LineLength = 64;
constexpr std::size_t BytesPerLine = 32;

// ASCII letters and the underscore, independent of the locale, so a text form is cut into the same
// tokens on any system.
bool IsAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The character must already have passed IsHex or IsDigit. Setting bit 0x20 folds upper case to
// lower: 'B' is 0x42, becomes 0x62 ('b') and gives 1 + 10 = 11.
int HexValue(char c) {
    return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Cuts the text at each dot and tests the parts one by one, so "Font.Name" is judged as "Font" and
// then "Name".
bool IsDottedIdent(std::string_view s) {
    if (s.empty()) return false;
    for (std::size_t dot; (dot = s.find('.')) != std::string_view::npos; s.remove_prefix(dot + 1))
        if (!IsValidIdent(s.substr(0, dot))) return false;
    return IsValidIdent(s);
}

// Callers keep cp at or below 0x10FFFF. Surrogate values are not refused but written as three
// bytes, which CodePoints accepts again. For 0xE9 the two-byte branch gives 0xC0 | 3 and 0x80 |
// 0x29, the bytes C3 A9.
void AppendUtf8(String& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-8 to code points. Encoded surrogates are taken (they come from wide strings with an
// unpaired half); any other byte that is not part of a valid sequence stands for itself.
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> cps;
    cps.reserve(s.size());
    std::size_t i = 0;
    // Tests the bounds before it reads, so a sequence cut off at the end of the text fails here
    // and its lead byte is taken alone.
    auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<Byte>(s[i + k]) & 0xC0) == 0x80; };
    while (i < s.size()) {
        const auto b = static_cast<Byte>(s[i]);
        const auto b1 = i + 1 < s.size() ? static_cast<Byte>(s[i + 1]) : 0;
        std::size_t len = 1;
        char32_t cp = b;
        // Lead bytes C0 and C1 are left out because they could only encode values below 0x80,
        // which have a one-byte form.
        if (b >= 0xC2 && b <= 0xDF && cont(1)) {
            len = 2;
            cp = ((b & 0x1F) << 6) | (b1 & 0x3F);
        } else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2) && (b != 0xE0 || b1 >= 0xA0)) {
            // After E0 a second byte below A0 would be an overlong form and is refused. ED has no
            // such limit, and that is what lets encoded surrogates through.
            len = 3;
            cp = ((b & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (static_cast<Byte>(s[i + 2]) & 0x3F);
        } else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3) && (b != 0xF0 || b1 >= 0x90) &&
                   (b != 0xF4 || b1 <= 0x8F)) {
            // The limits on the second byte keep the value in range: F0 needs 90 or more to reach
            // 0x10000, and F4 allows at most 8F to stay within 0x10FFFF.
            len = 4;
            cp = ((b & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((static_cast<Byte>(s[i + 2]) & 0x3F) << 6) |
                 (static_cast<Byte>(s[i + 3]) & 0x3F);
        }
        cps.push_back(cp);
        i += len;
    }
    return cps;
}

std::vector<char32_t> CodePoints(std::u16string_view w) {
    std::vector<char32_t> cps;
    cps.reserve(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        char32_t c = w[i];
        // Joins a high and a low half and steps over the second: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600. A half without its partner is kept as a code point of its own.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (w[++i] - 0xDC00);
        cps.push_back(c);
    }
    return cps;
}

// The shortest text that reads back to the same value, in the library's exponent style
// ("1.5E-7"), with ".0" added where it would otherwise read as an integer.
template <class T>
String FloatText(T value, bool needsPoint) {
    // The text form has no number syntax for these values: NextToken would take "NaN" for an
    // identifier, so the conversion fails instead of writing it.
    if (!std::isfinite(value)) throw EWriteError(Fmt(rtl::SNoFloatText, {std::isnan(value) ? "NaN" : value > 0 ? "+Inf" : "-Inf"}));
    char buf[64];
    // Works on T itself, so a float of 0.1 gives "0.1" and not the longer digits of the double
    // nearest to it.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    String s(buf, r.ptr);
    const std::size_t e = s.find('e');
    if (e != String::npos) {
        String exponent = s.substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
        // Strips leading zeros but keeps at least one digit. With "1.5e-07" the sign has been
        // noted and "07" becomes "7", which gives "1.5E-7"; "1e+20" becomes "1E20".
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        s = s.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
    } else if (needsPoint && s.find('.') == String::npos) {
        // Without the point, 2.0 would be written as "2" and come back as an integer value. Text
        // with an exponent needs no point, since the exponent alone makes the parser see a float.
        s += ".0";
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Binary to text

class TBinaryToText {
public:
    explicit TBinaryToText(TStream* Input) : FReader(Input, 4096) {}

    // Reads the signature and one root object with all that it holds. The text is moved out at the
    // end, so a converter serves for one call.
    String Convert() {
        try {
            FReader.ReadSignature();
            ConvertObject();
        } catch (EStreamError& e) {  // a malformed stream, or a value the text form cannot hold
            // The exception is changed in place and rethrown with its own class. The offset is
            // that of the object or property begun last, which is where the fault was met or
            // shortly before it.
            e.SetMessage(PrintableText(e.Message()) + Fmt(rtl::SAtOffset, {IntToStr(FItem)}));
            throw;
        }
        return std::move(FOut);
    }

private:
    // Holds one level of nesting for the life of a call, so the count also comes down when an
    // exception leaves the call.
    class TDepth {
    public:
        explicit TDepth(Integer& d) : FDepth(d) {
            if (++FDepth > MaxNesting) throw EReadError(Fmt("%s: %s", {rtl::SInvalidImage, rtl::SNestingTooDeepText}));
        }
        ~TDepth() { --FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        Integer& FDepth;
    };

    void Indent() { FOut.append(static_cast<std::size_t>(FNesting) * 2, ' '); }
    void NewLine() {
        FOut += '\n';
        Indent();
    }
    // Names go into the text without quotes, so one that is no identifier could change the
    // structure when the text is parsed; it is refused here. An empty name is let through for an
    // unnamed object and for the end of a set.
    String Name(bool (*valid)(std::string_view), bool mayBeEmpty) {
        String s = FReader.ReadStr();
        if (!(mayBeEmpty && s.empty()) && !valid(s)) throw EReadError(String(rtl::SInvalidImage));
        return s;
    }

    // The stream holds a prefix, the class name, the object name, a list of properties and a list
    // of child objects, each list closed by its own end mark. The two ReadListEnd calls match
    // those marks.
    void ConvertObject() {
        TDepth depth(FDepth);
        // Taken before the prefix is read, so an error in the header is reported at the start of
        // the object.
        FItem = FReader.GetPosition();
        TFilerFlags flags;
        Integer position = 0;
        FReader.ReadPrefix(flags, position);
        const String className = Name(IsValidIdent, false);
        // The stream has the class name first while the text puts the object name first, so both
        // are read before either is written.
        const String objectName = Name(IsValidIdent, true);
        Indent();
        FOut += flags.Contains(ffInherited) ? "inherited " : flags.Contains(ffInline) ? "inline " : "object ";
        if (!objectName.empty()) FOut += objectName + ": ";
        FOut += className;
        if (flags.Contains(ffChildPos)) FOut += " [" + IntToStr(position) + "]";
        FOut += '\n';
        ++FNesting;
        while (!FReader.EndOfList()) ConvertProperty();
        FReader.ReadListEnd();
        while (!FReader.EndOfList()) ConvertObject();
        FReader.ReadListEnd();
        --FNesting;
        Indent();
        FOut += "end\n";
    }

    void ConvertProperty() {
        FItem = FReader.GetPosition();
        Indent();
        FOut += Name(IsDottedIdent, false) + " = ";
        ConvertValue();
        FOut += '\n';
    }

    // Writes one value without a line break after it. NextValue looks at the kind without taking
    // it: a case either calls a read method that takes kind and value together, or takes the kind
    // with ReadValue and then goes through the contents itself.
    void ConvertValue() {
        TDepth depth(FDepth);
        switch (FReader.NextValue()) {
            case vaList:
                FReader.ReadValue();
                FOut += '(';
                ++FNesting;
                // Elements stand on lines of their own with no separator, and the closing
                // parenthesis follows the last one directly. An empty list becomes "()".
                while (!FReader.EndOfList()) {
                    NewLine();
                    ConvertValue();
                }
                FReader.ReadListEnd();
                --FNesting;
                FOut += ')';
                break;
            case vaInt8:
            case vaInt16:
            case vaInt32:
            case vaInt64:
                // The text does not record the stored width: an 8-bit 5 and a 64-bit 5 both print
                // as "5".
                FOut += IntToStr(FReader.ReadInt64());
                break;
            case vaExtended:
                FOut += FloatText(FReader.ReadFloat(), true);
                break;
            case vaSingle:
                // The suffix already marks the number as a float, so 2 is written as "2s" without
                // ".0".
                FOut += FloatText(FReader.ReadSingle(), false) + "s";
                break;
            case vaCurrency:
                // Prints the scaled integer itself, not the amount, so no digits are lost;
                // ConvertFloat puts the same integer back for the suffix "c".
                FOut += IntToStr(FReader.ReadCurrency().Scaled) + "c";
                break;
            case vaDate:
                FOut += FloatText(FReader.ReadDate(), false) + "d";
                break;
            case vaString:
            case vaLString:
            case vaUTF8String:
                WriteString(CodePoints(FReader.ReadString()));
                break;
            case vaWString:
                WriteString(CodePoints(FReader.ReadWideString()));
                break;
            case vaIdent: {
                const String ident = FReader.ReadIdent();
                // An identifier value must come back as one symbol with dotted parts, so other
                // text is refused before it reaches the output.
                if (!IsDottedIdent(ident)) throw EReadError(String(rtl::SInvalidPropertyValue));
                FOut += ident;
                break;
            }
            case vaFalse:
            case vaTrue:
            case vaNil:
            case vaNull:
                FOut += FReader.ReadIdent();
                break;
            case vaBinary:
                ConvertBinary();
                break;
            case vaSet: {
                FReader.ReadValue();
                FOut += '[';
                bool first = true;
                // A set has no count: its element names run up to an empty name, which is why an
                // empty one is accepted here.
                for (String element = Name(IsValidIdent, true); !element.empty(); element = Name(IsValidIdent, true)) {
                    if (!first) FOut += ", ";
                    FOut += element;
                    first = false;
                }
                FOut += ']';
                break;
            }
            case vaCollection:
                ConvertCollection();
                break;
            default:
                FReader.ReadValue();
                throw EReadError(String(rtl::SInvalidImage));
        }
    }

    void ConvertBinary() {
        FReader.ReadValue();
        Byte size[4];
        FReader.Read(size, 4);
        // The length is stored low byte first: 20 01 00 00 is 0x120, or 288 bytes. The top byte is
        // shifted as unsigned so that it cannot run into the sign bit of an int.
        Integer count = static_cast<Integer>(size[0] | (size[1] << 8) | (size[2] << 16) | (static_cast<Cardinal>(size[3]) << 24));
        // A length with its top bit set turns negative in the conversion and is refused.
        if (count < 0) throw EReadError(String(rtl::SInvalidImage));
        static constexpr char digits[] = "0123456789ABCDEF";
        FOut += '{';
        ++FNesting;
        Byte line[BytesPerLine];
        while (count > 0) {
            // Data goes through in lines of 32 bytes or fewer, so the stated length is never
            // reserved in advance. 70 bytes make lines of 32, 32 and 6; none at all gives "{}".
            const Integer n = std::min<Integer>(count, BytesPerLine);
            FReader.Read(line, n);
            NewLine();
            for (Integer i = 0; i < n; ++i) {
                // High half first, the order HexToBinary reads: 0x3F becomes "3F".
                FOut += digits[line[i] >> 4];
                FOut += digits[line[i] & 15];
            }
            count -= n;
        }
        --FNesting;
        FOut += '}';
    }

    // Writes the items between "<" and ">", each as "item", its properties and "end". The last
    // "end" gets no line break, so ">" follows it directly.
    void ConvertCollection() {
        FReader.ReadValue();
        FOut += '<';
        ++FNesting;
        while (!FReader.EndOfList()) {
            NewLine();
            FOut += "item";
            const TValueType t = FReader.NextValue();
            // An integer ahead of the item's list is its optional index, written as "item [5]".
            // With no integer there, the list starts at once.
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) FOut += " [" + IntToStr(FReader.ReadInteger()) + "]";
            FOut += '\n';
            FReader.ReadListBegin();
            ++FNesting;
            while (!FReader.EndOfList()) ConvertProperty();
            FReader.ReadListEnd();
            --FNesting;
            Indent();
            FOut += "end";
        }
        FReader.ReadListEnd();
        --FNesting;
        FOut += '>';
    }

    // Printable ASCII goes into quoted runs and other characters become decimal codes such as
    // #233. Runs and codes stand next to each other without a space, since the parser joins them
    // into one string token.
    void WriteString(const std::vector<char32_t>& s) {
        // The loop below reads s[0] before it tests the length, so an empty string has to be dealt
        // with first.
        if (s.empty()) {
            FOut += "''";
            return;
        }
        auto printable = [](char32_t c) { return c >= ' ' && c < 0x7F; };
        ++FNesting;
        // A string that will not fit one line starts on a line of its own, which keeps its parts
        // aligned.
        if (s.size() > LineLength) NewLine();
        std::size_t i = 0, lineStart = 0;
        do {
            if (printable(s[i])) {
                FOut += '\'';
                do {
                    // A quote inside the run is doubled, as ReadStringToken expects, but counts as
                    // one character towards the line length.
                    if (s[i] == '\'') FOut += '\'';
                    FOut += static_cast<char>(s[i]);
                    ++i;
                } while (i < s.size() && printable(s[i]) && i - lineStart < LineLength);
                FOut += '\'';
            } else {
                FOut += '#' + IntToStr(s[i]);
                ++i;
            }
            // 100 letters give a part of 64, " +" and a part of 36. The test against the end keeps
            // a string of exactly 64 from ending in a "+" with nothing after it.
            if (i - lineStart >= LineLength && i < s.size()) {
                FOut += " +";
                NewLine();
                lineStart = i;
            }
        } while (i < s.size());
        --FNesting;
    }

    TReader FReader;
    String FOut;
    // Indentation level of the output, two spaces each. It is separate from FDepth, which counts
    // recursion and never affects the layout.
    Integer FNesting = 0;
    Integer FDepth = 0;
    // Stream offset of the object or property begun last, used for the offset in error messages.
    Integer FItem = 0;
};

// ---------------------------------------------------------------------------------------------
// Text to binary

using TLineMap = std::vector<std::pair<Integer, Integer>>;  // binary offset -> line, ascending

// Makes WriteValue callable from TTextToBinary, which is no writer itself but has to write the
// kinds of sets, binary data and collections, and a bare prefix byte, by hand.
class TTextWriter : public TWriter {
public:
    using TWriter::TWriter;
    using TWriter::WriteValue;
};

// Recursive descent over the tokens, writing the binary form as it goes. A convert method starts
// with the parser on the first token of its construct and leaves it on the token after, except
// ConvertFloat, whose caller moves on. New branches must keep to this or the next construct is
// read from the wrong place.
class TTextToBinary {
public:
    TTextToBinary(TStream* Input, TStream* Output, TLineMap* Lines)
        : FParser(Input), FWriter(Output, 4096), FLines(Lines) {}

    void Convert() {
        FWriter.WriteSignature();
        ConvertObject();
        // Text after the final "end" is an error, so a second root object is not silently dropped.
        if (FParser.GetToken() != toEOF) FParser.Error(rtl::SEndOfFileExpected);
        // The output is complete only after this; bytes may still sit in the writer's buffer
        // before it.
        FWriter.FlushBuffer();
    }

private:
    class TDepth {
    public:
        TDepth(Integer& d, TParser& p) : FDepth(d) {
            if (++FDepth > MaxNesting) {
                // The destructor does not run for an object whose constructor throws, so the level
                // is given back here.
                --FDepth;
                p.Error(rtl::SNestingTooDeepText);
            }
        }
        ~TDepth() { --FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        Integer& FDepth;
    };

    // Notes where the next item starts in the binary form and on which text line. It has to run
    // before the item's first byte is written, so that the offset is the item's own. Offsets never
    // fall, and the binary search of TTextFormReader relies on that.
    void Mark() {
        if (FLines) FLines->emplace_back(FWriter.GetPosition(), FParser.GetSourceLine());
    }
    // These words end the property list of an object, in any mix of case, so a property cannot
    // bear one of them as its name.
    bool IsObjectKeyword() const {
        return FParser.TokenSymbolIs("object") || FParser.TokenSymbolIs("inherited") || FParser.TokenSymbolIs("inline");
    }
    String ShortName(const String& s) {
        if (s.size() > 255) FParser.ErrorFmt(rtl::SNameTooLong, {s.substr(0, 32) + "..."});
        return s;
    }
    // Reads an integer that must fit 32 bits, for positions and item indexes, and moves past it.
    Integer SmallInt() {
        FParser.CheckToken(toInteger);
        const Int64 v = FParser.TokenInt();
        if (v < INT32_MIN || v > INT32_MAX) FParser.ErrorFmt(rtl::SNumberRange, {FParser.TokenString()});
        FParser.NextToken();
        return static_cast<Integer>(v);
    }

    void ConvertObject() {
        TDepth depth(FDepth, FParser);
        TFilerFlags flags;
        if (FParser.TokenSymbolIs("inherited"))
            flags.Include(ffInherited);
        else if (FParser.TokenSymbolIs("inline"))
            flags.Include(ffInline);
        else
            FParser.CheckTokenSymbol("object");
        // Called while the parser still stands on the keyword, so the object is tied to the line
        // its header starts on.
        Mark();
        FParser.NextToken();
        FParser.CheckToken(toSymbol);
        String className = FParser.TokenString(), objectName;
        if (FParser.NextToken() == ':') {
            FParser.NextToken();
            FParser.CheckToken(toSymbol);
            // The first symbol is taken for the class name until a colon shows otherwise. In
            // "Button1: TButton" the exchange moves "Button1" to the object name and puts
            // "TButton" in its place; "object TButton" leaves the object name empty.
            objectName = std::exchange(className, FParser.TokenString());
            FParser.NextToken();
        }
        Integer position = 0;
        if (FParser.GetToken() == '[') {
            FParser.NextToken();
            position = SmallInt();
            FParser.CheckToken(']');
            FParser.NextToken();
            flags.Include(ffChildPos);
        }
        // A name of 240 bytes has the length byte 0xF0, so lengths from 240 to 255 need the bare
        // prefix byte in front.
        if (flags.Empty() && className.size() >= 0xF0)
            FWriter.WriteValue(static_cast<TValueType>(0xF0));  // else its length reads as a prefix
        else
            FWriter.WritePrefix(flags, position);
        FWriter.WriteStr(ShortName(className));
        FWriter.WriteStr(ShortName(objectName));
        while (FParser.GetToken() == toSymbol && !IsObjectKeyword() && !FParser.TokenSymbolIs("end")) ConvertProperty();
        FWriter.WriteListEnd();
        while (!FParser.TokenSymbolIs("end")) {
            // Each pass must either convert an object or raise an error; without this test for the
            // end of the text, a missing "end" would be reported as a missing identifier.
            if (FParser.GetToken() == toEOF) FParser.ErrorFmt(rtl::SSymbolExpected, {"end"});
            if (!IsObjectKeyword()) FParser.CheckToken(toSymbol);
            // A symbol that opens no object is an error here. This also catches a property placed
            // after a child object, since properties must come first.
            if (!IsObjectKeyword()) FParser.ErrorFmt(rtl::SSymbolExpected, {"end"});
            ConvertObject();
        }
        FWriter.WriteListEnd();
        FParser.NextToken();
    }

    void ConvertProperty() {
        Mark();
        String name = FParser.TokenString();
        // The parts are read as separate tokens, so blanks around the dots are accepted, unlike in
        // TokenComponentIdent. Each part is checked as a symbol, and the joined name has to pass
        // ShortName as a whole.
        while (FParser.NextToken() == '.') {
            FParser.NextToken();
            FParser.CheckToken(toSymbol);
            name += "." + FParser.TokenString();
        }
        FWriter.WriteStr(ShortName(name));
        FParser.CheckToken('=');
        FParser.NextToken();
        ConvertValue();
    }

    // Most kinds leave the parser on their last token, and the NextToken at the end moves past it.
    // The string and binary branches have already moved on, so they return; a break there would
    // skip a token.
    void ConvertValue() {
        TDepth depth(FDepth, FParser);
        switch (FParser.GetToken()) {
            case toString: {
                String s = FParser.TokenString();
                // Joins the parts that WriteString spreads over several lines. A "+" must be
                // followed by another string.
                while (FParser.NextToken() == '+') {
                    FParser.NextToken();
                    FParser.CheckToken(toString);
                    s += FParser.TokenString();
                }
                FWriter.WriteString(s);
                return;
            }
            case toInteger:
                FWriter.WriteInt64(FParser.TokenInt());
                break;
            case toFloat:
                ConvertFloat();
                break;
            case toSymbol:
                FWriter.WriteIdent(ShortName(FParser.TokenComponentIdent()));
                break;
            case '[':
                FParser.NextToken();
                FWriter.WriteValue(vaSet);
                // The empty set "[]" is let through here. Once in the loop a name is required, so
                // "[a,]" is refused at the bracket.
                if (FParser.GetToken() != ']') {
                    for (;;) {
                        FParser.CheckToken(toSymbol);
                        FWriter.WriteStr(ShortName(FParser.TokenString()));
                        if (FParser.NextToken() == ']') break;
                        FParser.CheckToken(',');
                        FParser.NextToken();
                    }
                }
                // The empty name closes the set; readers of the stream stop at it.
                FWriter.WriteStr(String());
                break;
            case '(':
                FParser.NextToken();
                FWriter.WriteListBegin();
                while (FParser.GetToken() != ')') {
                    // The check is bound to fail at this point. It is there to report the missing
                    // parenthesis instead of an invalid value.
                    if (FParser.GetToken() == toEOF) FParser.CheckToken(')');
                    ConvertValue();
                }
                FWriter.WriteListEnd();
                break;
            case '{': {
                // The length stands in front of the bytes and is unknown until the closing brace,
                // so the data is gathered in memory first.
                TMemoryStream data;
                FParser.HexToBinary(&data);
                FWriter.WriteValue(vaBinary);
                const Integer size = data.GetSize();
                const Byte b[4] = {static_cast<Byte>(size), static_cast<Byte>(size >> 8), static_cast<Byte>(size >> 16),
                                   static_cast<Byte>(size >> 24)};
                FWriter.Write(b, 4);
                FWriter.Write(data.GetMemory(), size);
                return;  // HexToBinary has moved on
            }
            case '<':
                FParser.NextToken();
                FWriter.WriteValue(vaCollection);
                while (FParser.GetToken() != '>') {
                    FParser.CheckTokenSymbol("item");
                    FParser.NextToken();
                    if (FParser.GetToken() == '[') {
                        FParser.NextToken();
                        FWriter.WriteInteger(SmallInt());
                        FParser.CheckToken(']');
                        FParser.NextToken();
                    }
                    FWriter.WriteListBegin();
                    while (!FParser.TokenSymbolIs("end")) {
                        // The token is no symbol, so this raises the error that "end" was
                        // expected, at the end of the text too.
                        if (FParser.GetToken() != toSymbol) FParser.CheckTokenSymbol("end");
                        ConvertProperty();
                    }
                    FWriter.WriteListEnd();
                    FParser.NextToken();
                }
                FWriter.WriteListEnd();
                break;
            default:
                FParser.Error(rtl::SInvalidPropertyValue);
        }
        FParser.NextToken();
    }

    // The suffix picks the stored kind: s for single, c for currency, d for date, none for a plain
    // float. The token text no longer contains the suffix.
    void ConvertFloat() {
        const String& text = FParser.TokenString();
        switch (FParser.GetFloatType()) {
            case 's': {
                float f = 0;
                // Parsed straight to float, which avoids rounding twice by way of double. The
                // range is tested again because ReadNumberToken checked it for double: 1e39 passes
                // there and fails here.
                const auto r = std::from_chars(text.data(), text.data() + text.size(), f);
                if (r.ec != std::errc()) FParser.ErrorFmt(rtl::SNumberRange, {text});
                FWriter.WriteSingle(f);
                break;
            }
            case 'c': {
                Int64 scaled = 0;
                // A plain integer is taken exactly, over all 64 bits; a double would lose digits
                // above 2^53. Text such as "1E3" stops the integer scan early and goes by way of
                // double, giving 1000.
                const auto r = std::from_chars(text.data(), text.data() + text.size(), scaled);
                if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
                    const double d = std::round(FParser.TokenFloat());
                    // 9.2e18 lies just below 2^63, so the cast that follows is always defined. The
                    // negated comparison would refuse a NaN as well.
                    if (!(std::fabs(d) < 9.2e18)) FParser.ErrorFmt(rtl::SNumberRange, {text});
                    scaled = static_cast<Int64>(d);
                }
                FWriter.WriteCurrency(Currency{scaled});
                break;
            }
            case 'd':
                FWriter.WriteDate(FParser.TokenFloat());
                break;
            default:
                FWriter.WriteFloat(FParser.TokenFloat());
        }
    }

    TParser FParser;
    TTextWriter FWriter;
    // Not owned, and null when the caller wants no line map.
    TLineMap* FLines;
    Integer FDepth = 0;
};

// Converts into memory first, so Output receives nothing when the text has an error. The offsets
// in Lines count from the start of the binary form.
void ConvertTextToBinary(TStream* Input, TStream* Output, TLineMap* Lines) {
    TMemoryStream binary;
    TTextToBinary(Input, &binary, Lines).Convert();
    Output->WriteBuffer(binary.GetMemory(), binary.GetSize());
}

// The reader of a converted text form, whose messages name the line of the text.
class TTextFormReader : public TReader {
public:
    // Keeps a reference to Lines, so the map must outlive the reader.
    TTextFormReader(TStream* Stream, const TLineMap& Lines) : TReader(Stream, 4096), FLines(Lines) {}

protected:
    String DescribePosition(Integer Position) override {
        // Finds the first item that starts after Position; the one before it holds the position.
        // With items at 4, 20 and 31, position 25 stops at 31 and takes the line of 20.
        auto it = std::upper_bound(FLines.begin(), FLines.end(), Position,
                                   [](Integer p, const std::pair<Integer, Integer>& e) { return p < e.first; });
        // Nothing starts at or before the position, as within the signature, so there is no line
        // to name.
        if (it == FLines.begin()) return TReader::DescribePosition(Position);
        return Fmt(rtl::SOnLine, {IntToStr(std::prev(it)->second)});
    }

private:
    const TLineMap& FLines;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TParser

TParser::TParser(TStream* Stream) {
    char chunk[4096];
    // The whole text is loaded before parsing, which lets the scanner look ahead by index without
    // regard to chunk borders.
    for (Integer n; (n = Stream->Read(chunk, sizeof chunk)) > 0;) FSource.append(chunk, static_cast<std::size_t>(n));
    if (FSource.starts_with("\xEF\xBB\xBF")) FPos = 3;  // a byte-order mark
    // The first token is ready once the parser exists, so callers begin with GetToken. An error in
    // that token is raised from the constructor.
    NextToken();
}

// Always throws. The checks and scanners rely on this and go on without a return after reporting
// an error.
void TParser::ErrorAt(std::string_view Message, Integer Line) {
    throw EParserError(Fmt(rtl::SParseError, {PrintableText(Message), IntToStr(Line)}));
}

// Reports the line where the current token began, while ErrorAt lets scanning that has run on past
// the token name its own line.
void TParser::Error(std::string_view Message) {
    ErrorAt(Message, FTokenLine);
}

void TParser::ErrorFmt(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
    Error(Fmt(Pattern, Args));
}

// Tests the current token without moving on. The cases need no break because Error does not
// return.
void TParser::CheckToken(char T) {
    if (FToken == T) return;
    switch (T) {
        case toSymbol:
            Error(rtl::SIdentifierExpected);
        case toString:
        case toWString:
            Error(rtl::SStringExpected);
        case toInteger:
        case toFloat:
            Error(rtl::SNumberExpected);
        default:
            ErrorFmt(rtl::SCharExpected, {std::string_view(&T, 1)});
    }
}

void TParser::CheckTokenSymbol(std::string_view S) {
    if (!TokenSymbolIs(S)) ErrorFmt(rtl::SSymbolExpected, {S});
}

// The kind is tested as well as the text, so a quoted 'end' is not taken for the keyword. Case is
// ignored, so "END" closes an object too.
bool TParser::TokenSymbolIs(std::string_view S) const {
    return FToken == toSymbol && SameText(FTokenString, S);
}

Int64 TParser::TokenInt() const {
    if (FToken != toInteger) return static_cast<Int64>(TokenFloat());
    std::string_view t = FTokenString;
    if (t.starts_with('$')) {
        UInt64 v = 0;
        std::from_chars(t.data() + 1, t.data() + t.size(), v, 16);
        // Hexadecimal text gives the 64 bits as they are, so $FFFFFFFFFFFFFFFF is -1.
        return static_cast<Int64>(v);
    }
    Int64 v = 0;
    // The result code can be ignored, because ReadNumberToken refuses integers outside 64 bits.
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

double TParser::TokenFloat() const {
    if (FToken == toInteger) return static_cast<double>(TokenInt());
    double d = 0;
    std::from_chars(FTokenString.data(), FTokenString.data() + FTokenString.size(), d);
    return d;
}

void TParser::SkipBlanks() {
    while (FPos < FSource.size()) {
        const char c = FSource[FPos];
        // A "\r\n" pair counts once, at its "\n"; a "\r" on its own counts as a line end too.
        if (c == '\n' || (c == '\r' && (FPos + 1 >= FSource.size() || FSource[FPos + 1] != '\n')))
            ++FLine;
        else if (c != ' ' && c != '\t' && c != '\r')
            break;
        ++FPos;
    }
}

// Reads the next token and returns its kind, which for punctuation is the character itself. At the
// end of the text it gives toEOF, however often it is called.
char TParser::NextToken() {
    SkipBlanks();
    FTokenStart = FPos;
    FTokenLine = FLine;
    FFloatType = 0;
    FTokenString.clear();
    if (FPos >= FSource.size()) return FToken = toEOF;
    const char c = FSource[FPos];
    if (IsAlpha(c)) {
        while (FPos < FSource.size() && (IsAlpha(FSource[FPos]) || IsDigit(FSource[FPos]))) ++FPos;
        FTokenString.assign(FSource, FTokenStart, FPos - FTokenStart);
        return FToken = toSymbol;
    }
    if (c == '\'' || c == '#') {
        ReadStringToken();
        return FToken = toString;
    }
    // A minus belongs to a number when a digit follows directly; otherwise it is a token of its
    // own. A leading point starts no number, so ".5" is not one.
    if (IsDigit(c) || c == '$' || (c == '-' && FPos + 1 < FSource.size() && IsDigit(FSource[FPos + 1]))) {
        ReadNumberToken();
        return FToken;
    }
    // Outside strings, control characters and bytes from 0x7F up are refused, and the message
    // gives the code because the character itself may not show.
    if (static_cast<Byte>(c) < ' ' || static_cast<Byte>(c) >= 0x7F) ErrorFmt(rtl::SInvalidChar, {IntToStr(static_cast<Byte>(c))});
    ++FPos;
    FTokenString.assign(1, c);
    return FToken = c;
}

// Quoted runs and character codes that touch form one token: 'a'#13#10'b' is a string of four
// characters. A blank between them ends the token, and a "+" is then needed to go on.
void TParser::ReadStringToken() {
    for (;;) {
        if (FPos < FSource.size() && FSource[FPos] == '\'') {
            ++FPos;
            for (;;) {
                // A quoted run may not cross a line end, so a forgotten quote is reported on its
                // own line instead of swallowing the text below.
                if (FPos >= FSource.size() || FSource[FPos] == '\n' || FSource[FPos] == '\r') Error(rtl::SUnterminatedString);
                const char ch = FSource[FPos++];
                if (ch == '\'') {
                    // Two quotes in a row stand for one: 'it''s' reads as it's.
                    if (FPos < FSource.size() && FSource[FPos] == '\'') {
                        ++FPos;
                    } else {
                        break;
                    }
                }
                FTokenString += ch;
            }
        } else if (FPos < FSource.size() && FSource[FPos] == '#') {
            ++FPos;
            UInt64 code = 0;
            const bool hex = FPos < FSource.size() && FSource[FPos] == '$';
            if (hex) ++FPos;
            const std::size_t start = FPos;
            while (FPos < FSource.size() && (hex ? IsHex(FSource[FPos]) : IsDigit(FSource[FPos]))) {
                code = code * (hex ? 16 : 10) + static_cast<UInt64>(HexValue(FSource[FPos]));
                // Tested after each digit, so a long row of digits is stopped long before the
                // 64-bit value could overflow.
                if (code > 0x10FFFF) Error(rtl::SInvalidString);
                ++FPos;
            }
            if (FPos == start) Error(rtl::SInvalidString);
            AppendUtf8(FTokenString, static_cast<char32_t>(code));
        } else {
            return;
        }
    }
}

void TParser::ReadNumberToken() {
    const std::size_t start = FPos;
    bool isFloat = false;
    if (FSource[FPos] == '$') {
        ++FPos;
        while (FPos < FSource.size() && IsHex(FSource[FPos])) ++FPos;
        // Takes 1 to 16 digits, which is what 64 bits can hold, so hexadecimal numbers need no
        // range test further down.
        if (FPos == start + 1 || FPos - start - 1 > 16) ErrorFmt(rtl::SInvalidNumber, {std::string_view(FSource).substr(start, FPos - start)});
    } else {
        if (FSource[FPos] == '-') ++FPos;
        auto digits = [&] {
            const std::size_t from = FPos;
            while (FPos < FSource.size() && IsDigit(FSource[FPos])) ++FPos;
            return FPos > from;
        };
        digits();
        // The point belongs to the number only with a digit after it; in "1." it is left for the
        // next token.
        if (FPos + 1 < FSource.size() && FSource[FPos] == '.' && IsDigit(FSource[FPos + 1])) {
            ++FPos;
            digits();
            isFloat = true;
        }
        if (FPos < FSource.size() && (FSource[FPos] == 'e' || FSource[FPos] == 'E')) {
            ++FPos;
            if (FPos < FSource.size() && (FSource[FPos] == '+' || FSource[FPos] == '-')) ++FPos;
            if (!digits()) ErrorFmt(rtl::SInvalidNumber, {std::string_view(FSource).substr(start, FPos - start)});
            isFloat = true;
        }
    }
    // Stored before the suffix is looked at, so the text can go to from_chars whole.
    FTokenString.assign(FSource, start, FPos - start);
    // Numbers with "$" take no suffix, as c and d are digits there.
    if (FSource[start] != '$' && FPos < FSource.size()) {
        const char suffix = static_cast<char>(FSource[FPos] | 0x20);
        if (suffix == 's' || suffix == 'c' || suffix == 'd') {
            FFloatType = suffix;
            isFloat = true;
            ++FPos;
        }
    }
    // A letter or digit stuck to the number spoils it: "12abc" is reported as a whole instead of
    // being split into a number and a symbol.
    if (FPos < FSource.size() && (IsAlpha(FSource[FPos]) || IsDigit(FSource[FPos]))) {
        std::size_t end = FPos;
        while (end < FSource.size() && (IsAlpha(FSource[end]) || IsDigit(FSource[end]))) ++end;
        ErrorFmt(rtl::SInvalidNumber, {std::string_view(FSource).substr(start, end - start)});
    }
    // The value must be representable in its kind.
    const char* first = FTokenString.data();
    const char* last = first + FTokenString.size();
    if (!isFloat && FTokenString[0] != '$') {
        Int64 v = 0;
        if (std::from_chars(first, last, v).ec != std::errc()) ErrorFmt(rtl::SNumberRange, {FTokenString});
    } else if (isFloat) {
        double d = 0;
        if (std::from_chars(first, last, d).ec != std::errc()) ErrorFmt(rtl::SNumberRange, {FTokenString});
    }
    // Set after the checks above, where an exponent, a fraction or a suffix each make a float:
    // "5s" is one, "5" is not.
    FToken = isFloat ? toFloat : toInteger;
}

// Extends the current symbol by the dotted parts that follow it without blanks, so it must be
// called before NextToken. The parser stays on the lengthened symbol.
String TParser::TokenComponentIdent() {
    CheckToken(toSymbol);
    while (FPos + 1 < FSource.size() && FSource[FPos] == '.') {
        ++FPos;
        if (!IsAlpha(FSource[FPos])) ErrorAt(rtl::SIdentifierExpected, FLine);
        const std::size_t start = FPos;
        while (FPos < FSource.size() && (IsAlpha(FSource[FPos]) || IsDigit(FSource[FPos]))) ++FPos;
        FTokenString.append(1, '.').append(FSource, start, FPos - start);
    }
    return FTokenString;
}

// Starts with "{" as the current token and the position just behind it, and leaves the token after
// "}" as the current one. It reads the characters directly, because as tokens "3F" would be a
// malformed number.
void TParser::HexToBinary(TStream* Stream) {
    Byte chunk[256];
    std::size_t n = 0;
    SkipBlanks();
    // The loop is entered at the end of the text as well, so that a missing brace meets the error
    // inside.
    while (FPos >= FSource.size() || FSource[FPos] != '}') {
        // The two digits of a byte must touch; blanks and line ends may fall between bytes. The
        // line is the scanner's own, since the data can run over many lines after its "{".
        if (FPos + 1 >= FSource.size() || !IsHex(FSource[FPos]) || !IsHex(FSource[FPos + 1])) ErrorAt(rtl::SInvalidBinary, FLine);
        chunk[n++] = static_cast<Byte>(HexValue(FSource[FPos]) * 16 + HexValue(FSource[FPos + 1]));
        FPos += 2;
        if (n == sizeof chunk) {
            Stream->WriteBuffer(chunk, static_cast<Integer>(n));
            n = 0;
        }
        SkipBlanks();
    }
    Stream->WriteBuffer(chunk, static_cast<Integer>(n));
    ++FPos;
    NextToken();
}

// ---------------------------------------------------------------------------------------------

void ObjectBinaryToText(TStream* Input, TStream* Output) {
    // The text is finished before any of it is written, so a malformed stream leaves Output
    // untouched.
    const String text = TBinaryToText(Input).Convert();
    Output->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

void ObjectTextToBinary(TStream* Input, TStream* Output) {
    ConvertTextToBinary(Input, Output, nullptr);
}

String WriteComponentToText(TComponent* Root) {
    TMemoryStream binary;
    binary.WriteComponent(Root);
    // Writing left the position at the end; the conversion has to start at the signature.
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&binary, &text);
    return text.GetDataString();
}

TComponent* ReadComponentFromText(const String& Text, TComponent* Root) {
    TStringStream text(Text);
    TMemoryStream binary;
    TLineMap lines;
    ConvertTextToBinary(&text, &binary, &lines);
    binary.SetPosition(0);
    // Declared last so that it is destroyed first, while the stream and the line map it refers to
    // still exist.
    TTextFormReader reader(&binary, lines);
    return reader.ReadRootComponent(Root);
}

void WriteComponentToTextFile(const String& FileName, TComponent* Root) {
    // Converted before the file is created, so a component that cannot be written does not cost an
    // existing file its contents.
    const String text = WriteComponentToText(Root);
    TFileStream file(FileName, fmCreate);
    file.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

TComponent* ReadComponentFromTextFile(const String& FileName, TComponent* Root) {
    String text;
    {
        // The block closes the file before the text is parsed, so it is not held open while
        // components are read.
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        const Integer size = file.GetSize();
        text.resize(static_cast<std::size_t>(std::max(size, 0)));
        file.ReadBuffer(text.data(), static_cast<Integer>(text.size()));
    }
    return ReadComponentFromText(text, Root);
}
