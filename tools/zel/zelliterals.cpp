/*
 * Reads the values written in scripts and writes values back in the same notation. TzelScanner
 * walks one line of text and raises errors with the column. TzelLiterals uses it to turn strings,
 * numbers, sets and names into Variants, guided by an optional type, and asks two callbacks to
 * translate between names and objects. A parsed set is handed out as an address into memory that
 * the TzelLiterals object keeps, so such a value is good only as long as that object. Format and
 * Same do the reverse work, showing and comparing values by what they mean.
 */
#include "tools/zel/zelliterals.h"

#include <charconv>
#include <cstring>

namespace {

// Only ASCII letters count, whatever the locale, so bytes of UTF-8 characters cannot be part of a
// name.
bool IsIdentStart(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_';
}
bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsHexDigit(char C) {
    return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}
bool IsIdentChar(char C) {
    return IsIdentStart(C) || IsDigit(C);
}

// The UTF-8 bytes of a code point given as #n.
void AppendCodePoint(String& Out, UInt64 Code) {
    // The caller has already limited Code to 0x10FFFF, so four bytes are enough. The first byte
    // tells the length, and each later one carries six bits: #233 is 0xE9 and becomes C3 A9, while
    // #$20AC becomes E2 82 AC.
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

bool IsEnumType(const TTypeInfo* Type) {
    // Boolean is an enumeration by kind too, but its values are written True and False and are
    // handled as Booleans.
    return Type && Type->Kind == tkEnumeration && Type->Name != "Boolean";
}
bool IsSetType(const TTypeInfo* Type) {
    // A set can be read or written only when its element type, which supplies the names, and its
    // size in bytes are both known.
    return Type && Type->Kind == tkSet && Type->CompType && Type->SetSize > 0;
}

String EnumNames(const TTypeInfo* Type) {
    String names;
    for (const String& n : Type->EnumNames) names += (names.empty() ? "" : ", ") + n;
    return names;
}

String FormatFloat(double Value) {
    char buf[64];
    // to_chars gives the shortest text that reads back as the same double, which fits well within
    // the buffer. A value of 3 comes out as "3" and gets ".0" below. The letter n in the search
    // keeps inf and nan from getting it.
    const auto r = std::to_chars(buf, buf + sizeof buf, Value);
    String text(buf, r.ptr);
    // A float stays a float when read back.
    if (text.find_first_of(".eEn") == String::npos) text += ".0";
    return text;
}

// varBoolean is left out, because Format writes it as a word before it asks this.
bool IsIntegerKind(Word VType) {
    switch (VType) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TzelScanner::SkipBlanks() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r')) ++FPos;
}

// Gives 0 at the end of the text, which starts no kind of value. It moves past blanks, so
// afterwards FPos stands on the character it returned.
char TzelScanner::Peek() {
    SkipBlanks();
    return FPos < FText.size() ? FText[FPos] : 0;
}

bool TzelScanner::Take(char C) {
    // On a mismatch only blanks have been passed, so the caller can try another character.
    if (Peek() != C) return false;
    ++FPos;
    return true;
}

void TzelScanner::Expect(char C, std::string_view What) {
    if (!Take(C)) Error(String("'") + C + "' expected " + String(What));
}

bool TzelScanner::AtIdent() {
    return IsIdentStart(Peek());
}

String TzelScanner::Ident(std::string_view What) {
    if (!AtIdent()) Error(String(What) + " expected");
    // AtIdent has skipped the blanks, so the name starts exactly here.
    const std::size_t start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
    return String(FText.substr(start, FPos - start));
}

std::string_view TzelScanner::Rest() {
    SkipBlanks();
    // The result is a view into the scanned text, not a copy, and must not outlive it.
    std::string_view rest = FText.substr(FPos);
    // The scanner is moved to the end even though the trailing blanks are trimmed from the result,
    // so a following ExpectEnd passes.
    FPos = FText.size();
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
    return rest;
}

void TzelScanner::ExpectEnd() {
    if (!AtEnd()) Error("unexpected '" + String(FText.substr(FPos)) + "'");
}

void TzelScanner::Error(std::string_view Message) const {
    // Columns count from 1. After a failed Take or Peek the blanks are already behind, so the
    // column is that of the offending character.
    String where = FPos < FText.size() ? " at column " + IntToStr(static_cast<Int64>(FPos) + 1) : " at the end";
    throw EConvertError(String(Message) + where);
}

// ---------------------------------------------------------------------------------------------

// A set value handed to an adapter by address: library memory of the set's size.
struct TzelLiterals::TSetBlock {
    std::vector<Byte> Bytes;
    // Declared after Bytes and so destroyed before it, while the memory it refers to still exists.
    TRegisteredBlock Block;
};

TzelLiterals::TzelLiterals(TFindObject FindObject, TNameOf NameOf)
    : FFindObject(std::move(FindObject)), FNameOf(std::move(NameOf)) {}

// Defined here because the blocks are held through unique_ptr, whose destructor needs the complete
// TSetBlock, and that is known only in this place.
TzelLiterals::~TzelLiterals() = default;

Variant TzelLiterals::Parse(TzelScanner& Scanner, const TTypeInfo* Type, std::string_view What) {
    // One character decides the kind of value. The type is passed on only for sets and
    // identifiers, since strings and numbers read the same whatever is expected.
    const char c = Scanner.Peek();
    if (c == '\'' || c == '#') return Variant(ParseString(Scanner));
    if (c == '-' || c == '$' || IsDigit(c)) return ParseNumber(Scanner);
    if (c == '[') return ParseSet(Scanner, Type, What);
    if (IsIdentStart(c)) return ParseIdent(Scanner.Ident("a value"), Type, What);
    Scanner.Error("a value expected for " + String(What));
}

std::vector<Variant> TzelLiterals::ParseList(TzelScanner& Scanner, char Close, std::string_view What) {
    std::vector<Variant> values;
    // The caller has already taken the opening bracket, so the closing one at once means an empty
    // list. After a comma a value must follow, which refuses a trailing comma.
    if (Scanner.Take(Close)) return values;
    do {
        // The elements have no known type, so a set among them is refused, and an enumeration
        // value has to be given as its ordinal.
        values.push_back(Parse(Scanner, nullptr, What));
    } while (Scanner.Take(','));
    Scanner.Expect(Close, "after the values of " + String(What));
    return values;
}

String TzelLiterals::ParseString(TzelScanner& Scanner) {
    String value;
    const std::string_view text = Scanner.FText;
    // A reference to the scanner's own position: reading moves the scanner, and an error reports
    // the place that was reached.
    std::size_t& pos = Scanner.FPos;
    Scanner.SkipBlanks();
    // Pieces that touch form one string, so 'a'#13#10'b' is four characters. A blank between
    // pieces ends it.
    while (pos < text.size() && (text[pos] == '\'' || text[pos] == '#')) {
        if (text[pos] == '\'') {
            ++pos;
            for (;;) {
                if (pos >= text.size()) Scanner.Error("unterminated string");
                if (text[pos] == '\'') {
                    // Two quotes in a row stand for one inside the string, so 'it''s' gives it's.
                    // A single quote closes the piece.
                    if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                        value += '\'';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
        } else {
            ++pos;
            // A code is decimal, as #13, or hexadecimal after a dollar sign, as #$0D.
            const bool hex = pos < text.size() && text[pos] == '$';
            if (hex) ++pos;
            const std::size_t start = pos;
            while (pos < text.size() && (hex ? IsHexDigit(text[pos]) : IsDigit(text[pos]))) ++pos;
            UInt64 code = 0;
            const auto r = std::from_chars(text.data() + start, text.data() + pos, code, hex ? 16 : 10);
            // Refuses a # with no digits, a number too large to hold, and a code past the end of
            // Unicode.
            if (start == pos || r.ec != std::errc() || code > 0x10FFFF) Scanner.Error("a character code expected after #");
            AppendCodePoint(value, code);
        }
    }
    return value;
}

Variant TzelLiterals::ParseNumber(TzelScanner& Scanner) {
    const std::string_view text = Scanner.FText;
    std::size_t& pos = Scanner.FPos;
    Scanner.SkipBlanks();
    const std::size_t start = pos;
    // Parse has already seen a digit, a minus or a dollar sign, so there is a character to look at
    // here.
    const bool negative = text[pos] == '-';
    if (negative) ++pos;
    if (pos < text.size() && text[pos] == '$') {
        const std::size_t digits = ++pos;
        while (pos < text.size() && IsHexDigit(text[pos])) ++pos;
        UInt64 magnitude = 0;
        const auto r = std::from_chars(text.data() + digits, text.data() + pos, magnitude, 16);
        if (digits == pos || r.ec != std::errc()) Scanner.Error("a hexadecimal number expected");
        // A letter directly after the digits is an error and not the start of a new word, so $1G
        // is refused.
        if (pos < text.size() && IsIdentChar(text[pos])) Scanner.Error("a hexadecimal number expected");
        const Int64 value = negative ? -static_cast<Int64>(magnitude) : static_cast<Int64>(magnitude);
        // The smallest fitting type is chosen: $10 is an Integer, while $FFFFFFFF is 4294967295,
        // too large for 32 bits, and becomes an Int64.
        if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<Integer>(value));
        return Variant(value);
    }
    bool isFloat = false;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    // A dot belongs to the number only when a digit follows it; otherwise it stays for whoever
    // reads next.
    if (pos < text.size() && text[pos] == '.' && pos + 1 < text.size() && IsDigit(text[pos + 1])) {
        isFloat = true;
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // Looks ahead with a separate position, so an e without digits after it is not consumed.
        // In "2em" the number ends at 2, and the check for a following letter then refuses it.
        std::size_t p = pos + 1;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
        if (p < text.size() && IsDigit(text[p])) {
            isFloat = true;
            pos = p;
            while (pos < text.size() && IsDigit(text[pos])) ++pos;
        }
    }
    const std::string_view number = text.substr(start, pos - start);
    if (number.empty() || number == "-" || (pos < text.size() && IsIdentChar(text[pos]))) {
        // Back to the start, so that the error's column points at the number and not somewhere
        // inside it.
        pos = start;
        Scanner.Error("a number expected");
    }
    if (isFloat) {
        double value = 0;
        const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
        // This catches values outside the range of a double, such as 1e999.
        if (r.ec != std::errc()) Scanner.Error("'" + String(number) + "' is not a valid floating point value");
        return Variant(value);
    }
    Int64 value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc()) Scanner.Error("'" + String(number) + "' is not a valid integer value");
    if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<Integer>(value));
    return Variant(value);
}

Variant TzelLiterals::ParseIdent(const String& Text, const TTypeInfo* Type, std::string_view What) {
    // The fixed words come first and without regard to case, so an object with one of these names
    // cannot be reached by it.
    if (SameText(Text, "True")) return Variant(true);
    if (SameText(Text, "False")) return Variant(false);
    if (SameText(Text, "nil")) return Variant(Integer(0));
    if (SameText(Text, "Null")) return Variant::Null();
    if (SameText(Text, "Unassigned")) return Variant();
    if (IsEnumType(Type)) {
        // When an enumeration is expected, only its own names are tried. An object of the same
        // name is not considered, and the error lists the choices.
        const Integer ordinal = Type->EnumValue(Text);
        if (ordinal < 0)
            throw EConvertError("'" + Text + "' is not a value of " + Type->Name + " (" + EnumNames(Type) + "), the type of " +
                                String(What));
        return Variant(ordinal);
    }
    // An object travels as its address in the Variant, which Format turns back into a name.
    if (TObject* object = FFindObject(Text)) return Variant::FromAddress(object);
    // Nothing matched from here on, and the three errors differ by what is known of the type, so
    // each can say how to write the value instead.
    if (IsSetType(Type))
        throw EConvertError(String(What) + " is a set of " + Type->CompType->Name + ": write it as [" + EnumNames(Type->CompType) +
                            "]");
    if (!Type)
        throw EConvertError("'" + Text + "' is no object of the form, and the type of " + String(What) +
                            " is unknown: give an enumeration value as its ordinal");
    throw EConvertError("'" + Text + "' is no object of the form and no value of " + Type->Name + ", the type of " +
                        String(What));
}

Variant TzelLiterals::ParseSet(TzelScanner& Scanner, const TTypeInfo* Type, std::string_view What) {
    if (!IsSetType(Type))
        Scanner.Error("a set needs a member whose type is known (a published set property), and " + String(What) +
                      (Type ? " is a " + Type->Name : " has no published type"));
    Scanner.Expect('[', "");
    auto block = std::make_unique<TSetBlock>();
    // One bit per ordinal, all clear at first, so [] leaves a valid empty set.
    block->Bytes.assign(Type->SetSize, 0);
    if (!Scanner.Take(']')) {
        do {
            const String element = Scanner.Ident("an element of " + Type->CompType->Name);
            const Integer ordinal = Type->CompType->EnumValue(element);
            // Besides an unknown name, this refuses an ordinal with no bit in the set: a set of
            // one byte holds 0 to 7.
            if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= block->Bytes.size() * 8)
                throw EConvertError("'" + element + "' is not a value of " + Type->CompType->Name + " (" +
                                    EnumNames(Type->CompType) + ")");
            // Ordinal 10 goes to byte 1, bit 2, which is the value 4 there. Naming an element
            // twice changes nothing.
            block->Bytes[static_cast<std::size_t>(ordinal) / 8] |= static_cast<Byte>(1u << (ordinal % 8));
        } while (Scanner.Take(','));
        Scanner.Expect(']', "after the elements of the set");
    }
    // Registered once the bytes have their final size, because resizing the vector later could
    // move them away from the registered address.
    block->Block.Reset(block->Bytes.data(), block->Bytes.size());
    const Variant address = Variant::FromAddress(block->Bytes.data());
    // Moving the pointer leaves the bytes where they are, so the address taken above stays valid
    // for as long as FSets keeps the block.
    FSets.push_back(std::move(block));
    return address;
}

// ---------------------------------------------------------------------------------------------

bool TzelLiterals::ReadSet(const Variant& Value, const TTypeInfo* Type, std::vector<Byte>& Bits) const {
    if (!IsSetType(Type) || !IsIntegerKind(Value.VType())) return false;
    try {
        // The number may be no usable address at all. The exception raised then becomes false, and
        // the callers treat the value as an ordinary one.
        const void* memory = MemoryFromAddress(Value.AsAddress(), Type->SetSize);
        Bits.assign(static_cast<const Byte*>(memory), static_cast<const Byte*>(memory) + Type->SetSize);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

String TzelLiterals::FormatSet(const Variant& Value, const TTypeInfo* Type) const {
    std::vector<Byte> bits;
    // An empty string means the value could not be read as a set. An empty set gives [] instead,
    // so Format can tell the two apart.
    if (!ReadSet(Value, Type, bits)) return String();
    String text = "[";
    bool first = true;
    for (std::size_t i = 0; i < bits.size() * 8; ++i) {
        if (!(bits[i / 8] & (1u << (i % 8)))) continue;
        const String name = Type->CompType->EnumName(static_cast<Int64>(i));
        // A bit without a name is shown by its number, so nothing in the set is hidden.
        text += (first ? "" : ", ") + (name.empty() ? IntToStr(static_cast<Int64>(i)) : name);
        first = false;
    }
    return text + "]";
}

String TzelLiterals::Format(const Variant& Value, const TTypeInfo* Type) const {
    const Word vtype = Value.VType();
    if (Value.IsArray()) {
        // Only arrays of one dimension are written out, as in (1, 2, 3). Others show just the name
        // of their type in brackets.
        if (Value.ArrayDimCount() != 1) return String("(").append(VarTypeName(vtype)).append(")");
        String text = "(";
        // The low bound need not be 0, so both the loop and the test for the first separator start
        // from it.
        for (Integer i = Value.ArrayLowBound(1); i <= Value.ArrayHighBound(1); ++i)
            text += (i == Value.ArrayLowBound(1) ? "" : ", ") + Format(Value.GetElement({i}));
        return text + ")";
    }
    switch (vtype) {
        case varEmpty:
            return "Unassigned";
        case varNull:
            return "Null";
        case varBoolean:
            return Value.AsBoolean() ? "True" : "False";
        case varSingle:
        case varDouble:
        case varCurrency:
        case varDate:
            return FormatFloat(Value.AsDouble());
        case varString:
        case varOleStr:
            return zelQuoteString(Value.AsString());
        default:
            break;
    }
    // Kinds of value not named above are shown as quoted text.
    if (!IsIntegerKind(vtype)) return zelQuoteString(Value.AsString());
    const Int64 number = Value.AsInt64();
    if (IsEnumType(Type)) {
        const String name = Type->EnumName(number);
        // An ordinal without a name falls through and is written as a number.
        if (!name.empty()) return name;
    }
    if (IsSetType(Type)) {
        const String set = FormatSet(Value, Type);
        if (!set.empty()) return set;
    }
    // Addresses of objects are written as the objects' names where they have one.
    const auto* address = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(number));
    // Small numbers are ruled out before the lookup, so ordinary counts and ordinals are not taken
    // for addresses.
    if (number > 0xFFFF && IsLiveObject(address)) {
        const String name = FNameOf(static_cast<TObject*>(const_cast<void*>(address)));
        // A live object without a name is shown as its address in hexadecimal, in the $ form that
        // ParseNumber reads.
        return name.empty() ? String("$").append(IntToHex(static_cast<UInt64>(number), 1)) : name;
    }
    return IntToStr(number);
}

bool TzelLiterals::Same(const Variant& Expected, const Variant& Actual, const TTypeInfo* Type) const {
    std::vector<Byte> expected, actual;
    // Equal sets usually lie at different addresses, so when both can be read their bits are
    // compared, not the numbers.
    if (ReadSet(Expected, Type, expected) && ReadSet(Actual, Type, actual)) return expected == actual;
    try {
        return Expected.SameValue(Actual);
    } catch (const Exception&) {
        // Values that cannot be compared with each other count as different, so a check fails in
        // the ordinary way and raises no conversion error.
        return false;
    }
}

String zelQuoteString(std::string_view Value) {
    String text;
    bool quoted = false;
    for (const char c : Value) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters cannot be shown inside quotes, so they are written as codes between
        // quoted pieces, the form ParseString joins again: a, a line feed and b become 'a'#10'b'.
        if (byte < 0x20 || byte == 0x7F) {
            // The open piece is closed before the code. The next ordinary character opens a new
            // one, so a digit after #1 is not read as part of the code.
            if (quoted) text += '\'';
            quoted = false;
            text += '#' + IntToStr(byte);
            continue;
        }
        if (!quoted) text += '\'';
        quoted = true;
        text += c;
        if (c == '\'') text += '\'';
    }
    if (quoted) text += '\'';
    // The text is still empty only when Value was, and an empty string needs its two quotes to be
    // readable.
    return text.empty() ? "''" : text;
}
