/*
 * Text and date helpers working on UTF-8 strings and on day-count date values. The Try functions
 * report bad input through their result, and the throwing forms wrap them and raise EConvertError.
 * Case-insensitive comparing, case changing and text hashing share one small set of case mappings
 * and must agree on it. Dates are doubles: the whole part counts days from 1899-12-30 and the
 * fraction is the time of day, so calendar arithmetic runs on integer day numbers. Formatting
 * decodes a value into calendar and clock fields, builds tagged pieces and joins them into text.
 */
#include "platform/sysutils.h"

#include "platform/namehash.h"
#include "platform/rtlconsts.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

// Control never returns to the caller: the exception unwinds to whichever handler catches EAbort.
void Abort() { throw EAbort("Operation aborted"); }

// ---------------------------------------------------------------------------------------------
// Case folding. Only ASCII and the Latin-1 letters (plus the pair ÿ/Ÿ, whose capital lies just
// outside Latin-1) change case; every mapping keeps the UTF-8 byte length, which lets the
// comparisons and the case functions work in place on the bytes.

namespace {

constexpr unsigned char kLead2 = 0xC3;  // lead byte of U+00C0..U+00FF
constexpr unsigned char kLeadYUpper = 0xC5, kTrailYUpper = 0xB8;  // Ÿ U+0178
constexpr unsigned char kTrailYLower = 0xBF;                      // ÿ U+00FF

// Latin-1 capital letters U+00C0..U+00DE without × (U+00D7), as the second byte after 0xC3.
constexpr bool IsLatin1UpperTrail(unsigned char t) { return t >= 0x80 && t <= 0x9E && t != 0x97; }
// Latin-1 small letters U+00E0..U+00FE without ÷ (U+00F7); ß (U+00DF) has no one-letter capital.
constexpr bool IsLatin1LowerTrail(unsigned char t) { return t >= 0xA0 && t <= 0xBE && t != 0xB7; }

// Decodes one UTF-8 code point at `i` and advances `i`. A byte that starts no valid sequence
// decodes to a value above the Unicode range, so malformed text still has a total order.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // The caller must pass i below s.size(), since the lead byte is read without a check. Each
    // path advances i by at least one, so loops built on this function always end.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. The lead
    // byte fixes how many trail bytes follow and the smallest value that length may encode.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return 0x110000 + b0;
    }
    // A sequence cut off by the end of the text consumes only its lead byte. The trail bytes left
    // over are then decoded one by one as invalid, so E2 82 at the end gives two invalid values.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0x110000 + b0;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh. In
        // E2 41 42 the E2 is invalid, but 'A' and 'B' survive.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0x110000 + b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values above the Unicode range and surrogates. E0 80 80, for
    // example, decodes to 0, which is below the minimum of 0x800 for three bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0x110000 + b0;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Folds to the small letter, as ChangeCase does with upper == false. The two must change together:
// TTextHash hashes the AnsiLowerCase form while SameText compares folded code points, so a mapping
// present in one alone would give equal texts different hashes. Invalid-byte values from
// NextCodePoint pass through unchanged.
constexpr char32_t FoldCodePoint(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    return c;
}

// Rewrites `s` in place: upper == true maps small letters to capitals, otherwise the reverse.
String ChangeCase(std::string_view s, bool upper) {
    String r(s);
    // Walks bytes rather than code points. Trail bytes of longer sequences lie in 0x80..0xBF and
    // so can't be mistaken for the lead bytes 0xC3 or 0xC5 tested below.
    for (std::size_t i = 0; i < r.size(); ++i) {
        auto c = static_cast<unsigned char>(r[i]);
        if (c < 0x80) {
            if (upper && c >= 'a' && c <= 'z') r[i] = static_cast<char>(c - 0x20);
            if (!upper && c >= 'A' && c <= 'Z') r[i] = static_cast<char>(c + 0x20);
            continue;
        }
        // A non-ASCII byte at the very end has no trail byte to look at and stays as it is.
        if (i + 1 >= r.size()) break;
        const auto t = static_cast<unsigned char>(r[i + 1]);
        if (c == kLead2 && (t & 0xC0) == 0x80) {
            // Within the 0xC3 block, capital and small letters differ by 0x20 in the second byte:
            // É is C3 89 and é is C3 A9. The pair ÿ/Ÿ needs its own branch because its lead byte
            // changes too.
            if (upper && IsLatin1LowerTrail(t)) r[i + 1] = static_cast<char>(t - 0x20);
            else if (!upper && IsLatin1UpperTrail(t)) r[i + 1] = static_cast<char>(t + 0x20);
            else if (upper && t == kTrailYLower) {
                r[i] = static_cast<char>(kLeadYUpper);
                r[i + 1] = static_cast<char>(kTrailYUpper);
            }
            // Steps over the trail byte, which has already been dealt with.
            ++i;
        } else if (c == kLeadYUpper && t == kTrailYUpper) {
            if (!upper) {
                r[i] = static_cast<char>(kLead2);
                r[i + 1] = static_cast<char>(kTrailYLower);
            }
            ++i;
        }
    }
    return r;
}

}  // namespace

// Orders by folded code point, not by the rules of a language, and returns -1, 0 or 1. Each side
// keeps its own index because matching positions may have sequences of different lengths. Invalid
// bytes sort after every real character.
int AnsiCompareText(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // ASCII fast path; multi-byte sequences are decoded.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        char32_t x, y;
        if (ca < 0x80) {
            x = FoldCodePoint(ca);
            ++i;
        } else {
            x = FoldCodePoint(NextCodePoint(a, i));
        }
        if (cb < 0x80) {
            y = FoldCodePoint(cb);
            ++j;
        } else {
            y = FoldCodePoint(NextCodePoint(b, j));
        }
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is a prefix of the other at this point, and the shorter one sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool SameText(std::string_view a, std::string_view b) {
    // Folding keeps byte lengths, so texts of different lengths never match.
    if (a.size() != b.size()) return false;
    // Names are mostly ASCII: compare those bytes folded, and decode only from the first byte
    // beyond it on.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Everything before i was ASCII in both texts, so i is a code point boundary in each and
        // the rest can be decoded from there.
        if ((ca | cb) >= 0x80) return AnsiCompareText(a.substr(i), b.substr(i)) == 0;
        if (ca != cb && FoldCodePoint(ca) != FoldCodePoint(cb)) return false;
    }
    return true;
}

// Case-sensitive comparison by unsigned byte value, which for valid UTF-8 is also code point
// order. The result of compare may be any negative or positive number, so it is reduced to -1, 0
// or 1.
int CompareStr(std::string_view a, std::string_view b) {
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::size_t TTextHash::operator()(std::string_view s) const {
    // Texts SameText finds equal have equal AnsiLowerCase forms; ASCII ones (nearly every name)
    // are hashed in that form eight bytes at a time without it being made.
    std::uint64_t seen = 0;
    const std::size_t h = zel_detail::HashNameWords(s, seen, zel_detail::TFoldAsciiCapitals{});
    // The mask picks the top bit of each of the eight bytes, which is set only in non-ASCII bytes.
    // Folding never turns ASCII into non-ASCII or back, so two texts that SameText finds equal
    // take the same branch here.
    if (!(seen & 0x8080808080808080ull)) return h;
    return zel_detail::HashNameWords(AnsiLowerCase(s), seen, zel_detail::TFoldAsciiCapitals{});
}

String AnsiUpperCase(std::string_view s) { return ChangeCase(s, true); }
String AnsiLowerCase(std::string_view s) { return ChangeCase(s, false); }

// Strips control characters as well as spaces, from both ends. The cast to unsigned keeps UTF-8
// bytes from 0x80 up from comparing as negative and being cut off. Text made up only of such
// characters gives an empty string.
String Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return String(s.substr(b, e - b));
}

// ---------------------------------------------------------------------------------------------
// Integers.

namespace {

// Parses [sign] digits | [sign] ($|0x) hexdigits. Decimal text must lie in [min, max]; hex text
// may use the full unsigned width and is taken as the two's-complement bit pattern, so
// "$FFFFFFFF" is -1 as a 32-bit integer.
template <class T>
bool ParseInteger(std::string_view s, T& value) {
    using U = std::make_unsigned_t<T>;
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Covers empty text, a lone sign and a bare "$" or "0x". Blanks are not skipped either, so
    // callers must trim first.
    if (i >= s.size()) return false;
    U magnitude = 0;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    // Unsigned from_chars takes no sign, so "+-5" or "$-5" fail here.
    auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
    // Fails on overflow of the unsigned type and on trailing characters alike; value is written
    // only on success.
    if (ec != std::errc() || ptr != last) return false;
    // Negation wraps in unsigned arithmetic, so "-$1" has the same bit pattern as "$FFFFFFFF" for
    // a 32-bit integer.
    if (base == 16) {
        value = static_cast<T>(negative ? static_cast<U>(U(0) - magnitude) : magnitude);
        return true;
    }
    const U maxPositive = static_cast<U>(std::numeric_limits<T>::max());
    if (negative) {
        // The negative range reaches one further than the positive one. For 32 bits, "-2147483648"
        // passes with a magnitude of maxPositive + 1, while "2147483648" is refused below.
        if (magnitude > maxPositive + U(1)) return false;
        value = static_cast<T>(U(0) - magnitude);
    } else {
        if (magnitude > maxPositive) return false;
        value = static_cast<T>(magnitude);
    }
    return true;
}

[[noreturn]] void RaiseNotInteger(std::string_view s) {
    throw EConvertError("'" + String(s) + "' is not a valid integer value");
}

}  // namespace

bool TryStrToInt(std::string_view s, Integer& value) { return ParseInteger<Integer>(s, value); }
bool TryStrToInt64(std::string_view s, Int64& value) { return ParseInteger<Int64>(s, value); }

Integer StrToInt(std::string_view s) {
    Integer v = 0;
    if (!TryStrToInt(s, v)) RaiseNotInteger(s);
    return v;
}

Int64 StrToInt64(std::string_view s) {
    Int64 v = 0;
    if (!TryStrToInt64(s, v)) RaiseNotInteger(s);
    return v;
}

// Malformed and out-of-range text both give the fallback.
Integer StrToIntDef(std::string_view s, Integer fallback) {
    Integer v = 0;
    return TryStrToInt(s, v) ? v : fallback;
}

String IntToStr(Int64 value) {
    // The longest Int64 text has 20 characters, sign included, so to_chars can't run out of room
    // and its error code needs no check.
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return String(buf, ptr);
}

// Gives capital hex digits; digits is a minimum width, not a limit. 255 with digits 4 gives
// "00FF", and with digits 1 still "FF".
String IntToHex(UInt64 value, int digits) {
    char buf[17];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
    (void)ec;
    String r(buf, ptr);
    for (char& c : r)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    if (digits > 0 && r.size() < static_cast<std::size_t>(digits))
        r.insert(0, static_cast<std::size_t>(digits) - r.size(), '0');
    return r;
}

// ---------------------------------------------------------------------------------------------
// Floats.

namespace {

// Folds ASCII letters only, which is enough for the fixed words it is compared with.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 0x20);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 0x20);
        if (x != y) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TryStrToFloat(std::string_view s, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // The sign is taken off here because from_chars accepts no leading '+'. A second sign then
    // fails the grammar check, which wants a digit or a point first.
    const std::string_view body = s.substr(i);
    if (EqualsNoCase(body, "INF")) {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    // A sign before NAN is accepted and dropped.
    if (EqualsNoCase(body, "NAN")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // Check the grammar ourselves: digits [. digits] [e [sign] digits], with a digit somewhere
    // in the mantissa; from_chars would also take "inf", hex floats and the like.
    std::size_t j = 0;
    // The zero counts exist for the out-of-range case further down, where they locate the first
    // significant digit. Zeros count as leading only until a non-zero digit has been seen, across
    // the decimal point.
    std::size_t intDigits = 0, leadingZeros = 0, fracDigits = 0, fracLeadingZeros = 0;
    bool seenNonZero = false;
    while (j < body.size() && IsDigit(body[j])) {
        if (!seenNonZero && body[j] == '0') ++leadingZeros;
        else seenNonZero = true;
        ++intDigits;
        ++j;
    }
    if (j < body.size() && body[j] == '.') {
        ++j;
        while (j < body.size() && IsDigit(body[j])) {
            if (!seenNonZero && body[j] == '0') ++fracLeadingZeros;
            else seenNonZero = true;
            ++fracDigits;
            ++j;
        }
    }
    // Lets "5." and ".5" through but refuses a lone ".".
    if (intDigits + fracDigits == 0) return false;
    long long exponent = 0;
    if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
        ++j;
        bool expNegative = false;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) {
            expNegative = body[j] == '-';
            ++j;
        }
        if (j >= body.size() || !IsDigit(body[j])) return false;
        while (j < body.size() && IsDigit(body[j])) {
            // Stops growing once it reaches 100000, so a long run of exponent digits can't
            // overflow. The remaining digits are still consumed as part of the grammar.
            if (exponent < 100000) exponent = exponent * 10 + (body[j] - '0');
            ++j;
        }
        if (expNegative) exponent = -exponent;
    }
    if (j != body.size()) return false;

    double parsed = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), parsed);
    if (ptr != body.data() + body.size()) return false;
    // from_chars reports the same error for too large and too small, so the decimal exponent of
    // the first significant digit decides. "1e400" gives 400 and is refused; "0.001e-400" gives -2
    // - 1 - 400 = -403 and becomes zero.
    if (ec == std::errc::result_out_of_range) {
        // Tiny values flush to zero; huge ones are no valid value.
        const long long magnitude = intDigits > leadingZeros
                                        ? static_cast<long long>(intDigits - leadingZeros) - 1 + exponent
                                        : -static_cast<long long>(fracLeadingZeros) - 1 + exponent;
        if (magnitude >= 0 || !seenNonZero) return false;
        parsed = 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

double StrToFloat(std::string_view s) {
    double v = 0;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + String(s) + "' is not a valid floating point value");
    return v;
}

String FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Also catches negative zero, which is thus written without a sign.
    if (value == 0) return "0";

    // Shortest round-tripping digits; when they need more than 15, round to 15.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t ePos = text.find('e');
    // Counts the characters before the 'e' less the sign and the point. If there is no point, find
    // returns npos, which is not below ePos, so nothing is taken off.
    std::size_t mantissaDigits = ePos - (text[0] == '-' ? 1 : 0) - (text.find('.') < ePos ? 1 : 0);
    if (mantissaDigits > 15) {
        // Precision 14 means 14 digits after the point, 15 in total. The sum 0.1 + 0.2 needs 17
        // digits, is rounded to 3.00000000000000e-01 and ends up as "0.3". Rounding can also raise
        // the exponent, so the text is parsed again from this result.
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        text = std::string_view(buf, static_cast<std::size_t>(res.ptr - buf));
        ePos = text.find('e');
    }
    const bool negative = text[0] == '-';
    String digits;
    for (std::size_t k = negative ? 1 : 0; k < ePos; ++k)
        if (text[k] != '.') digits += text[k];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    {
        std::string_view e = text.substr(ePos + 1);
        // to_chars writes a '+' before non-negative exponents, which from_chars would not accept.
        if (!e.empty() && e[0] == '+') e.remove_prefix(1);
        std::from_chars(e.data(), e.data() + e.size(), exponent);
    }

    String r = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    // Plain notation serves exponents from -4 to 14; outside that, the form is like "1E15" or
    // "1.5E-7". The branches below only place the point among the digits: "125" with exponent 1
    // gives "12.5", "15" with exponent 3 gives "1500", and "12" with exponent -4 gives "0.00012".
    if (exponent >= 15 || exponent < -4) {
        r += digits[0];
        if (n > 1) {
            r += '.';
            r.append(digits, 1);
        }
        r += 'E';
        r += std::to_string(exponent);
    } else if (exponent < 0) {
        r += "0.";
        r.append(static_cast<std::size_t>(-exponent - 1), '0');
        r += digits;
    } else if (n <= exponent + 1) {
        r += digits;
        r.append(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
        r.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        r += '.';
        r.append(digits, static_cast<std::size_t>(exponent + 1));
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Booleans.

String BoolToStr(bool value) { return value ? "True" : "False"; }

// Besides the two words in any letter case, it takes whatever TryStrToInt64 takes: zero is false,
// any other number true.
bool TryStrToBool(std::string_view s, bool& value) {
    if (EqualsNoCase(s, "TRUE")) {
        value = true;
        return true;
    }
    if (EqualsNoCase(s, "FALSE")) {
        value = false;
        return true;
    }
    Int64 n = 0;
    if (TryStrToInt64(s, n)) {
        value = n != 0;
        return true;
    }
    return false;
}

bool StrToBool(std::string_view s) {
    bool v = false;
    if (!TryStrToBool(s, v)) throw EConvertError("'" + String(s) + "' is not a valid boolean value");
    return v;
}

// ---------------------------------------------------------------------------------------------
// UTF-8 and UTF-16. Malformed input becomes U+FFFD rather than failing: text from files and
// untyped buffers must always convert.

WideString Utf8ToWide(std::string_view s) {
    WideString r;
    // UTF-16 never needs more units than UTF-8 needs bytes, so one reservation is enough.
    r.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const char32_t cp = NextCodePoint(s, i);
        if (cp > 0x10FFFF) {
            r += u'\uFFFD';
        } else if (cp >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves of ten. U+1F600 leaves 0xF600,
            // which gives the pair D83D DE00.
            const char32_t v = cp - 0x10000;
            r += static_cast<char16_t>(0xD800 + (v >> 10));
            r += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            r += static_cast<char16_t>(cp);
        }
    }
    return r;
}

String WideToUtf8(std::u16string_view s) {
    String r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Joins a high surrogate with the low one right after it. A surrogate without its partner
        // falls to the next branch and becomes U+FFFD, since UTF-8 may not encode it.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            r += static_cast<char>(cp);
        } else if (cp < 0x800) {
            r += static_cast<char>(0xC0 | (cp >> 6));
            r += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            r += static_cast<char>(0xE0 | (cp >> 12));
            r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            r += static_cast<char>(0xF0 | (cp >> 18));
            r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return r;
}

// Doubles each quote inside the text, so it's with a single quote as the quote character becomes
// 'it''s'.
String AnsiQuotedStr(std::string_view s, char quote) {
    String r;
    r.reserve(s.size() + 2);
    r += quote;
    for (char c : s) {
        r += c;
        if (c == quote) r += quote;
    }
    r += quote;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Dates

namespace {

// Day numbers and civil dates of the proleptic Gregorian calendar, counted in eras of 400 years
// (146097 days) from 0000-03-01, so leap days fall at the end of each counted year.
constexpr Int64 DayNumberOfEraStart = 693899;  // 0000-03-01 lies this many days before 1899-12-30

// Expects a valid month and day; TryEncodeDate checks them first. January and February count as
// months 10 and 11 of the previous year, which puts the leap day last.
Int64 DayNumberFromCivil(Int64 Y, unsigned M, unsigned D) noexcept {
    Y -= M <= 2;
    // Rounds towards minus infinity, so that YearOfEra stays in 0..399 for negative years too.
    const Int64 Era = (Y >= 0 ? Y : Y - 399) / 400;
    const auto YearOfEra = static_cast<unsigned>(Y - Era * 400);
    // (153 * m + 2) / 5 gives the days before month m, counted from March as 0. For April it is
    // 155 / 5 = 31. For 1899-12-30 it is 275, and the whole sum comes to 693899 - 693899 = 0.
    const unsigned DayOfYear = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
    const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + static_cast<Int64>(DayOfEra) - DayNumberOfEraStart;
}

String Padded(Integer Value, std::size_t Width) {
    String S = IntToStr(Value);
    if (S.size() < Width) S.insert(0, Width - S.size(), '0');
    return S;
}

}  // namespace

// Inverse of DayNumberFromCivil. It does no range check, and Year is wide so that day numbers far
// outside the supported calendar still decode.
void DecodeDayNumber(Int64 DayNumber, Int64& Year, Word& Month, Word& Day) noexcept {
    const Int64 Z = DayNumber + DayNumberOfEraStart;
    const Int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const auto DayOfEra = static_cast<unsigned>(Z - Era * 146097);
    // Takes out the leap days passed so far before dividing by 365, so the last day of a leap year
    // isn't counted into the next one. The era's last day, 146096, gives 145999 / 365 = 399.
    const unsigned YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const unsigned DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const unsigned MP = (5 * DayOfYear + 2) / 153;
    Day = static_cast<Word>(DayOfYear - (153 * MP + 2) / 5 + 1);
    Month = static_cast<Word>(MP < 10 ? MP + 3 : MP - 9);
    Year = static_cast<Int64>(YearOfEra) + Era * 400 + (Month <= 2);
}

bool IsLeapYear(Word Year) noexcept { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

Word DaysInAMonth(Word Year, Word Month) noexcept {
    static constexpr Word Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 for an invalid month makes TryEncodeDate refuse it, since any day is greater than 0.
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) noexcept {
    if (Year < 1 || Year > 9999 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
    Date = static_cast<TDateTime>(DayNumberFromCivil(Year, Month, Day));
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
    TDateTime D = 0;
    if (!TryEncodeDate(Year, Month, Day, D))
        throw EConvertError(Fmt(rtl::SNotCalendarDate, {Padded(Year, 4) + "-" + Padded(Month, 2) + "-" + Padded(Day, 2)}));
    return D;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) noexcept {
    if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
    // The largest sum, for 23:59:59.999, is 86399999, so the result stays below one full day.
    Time = static_cast<double>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
    TDateTime T = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, T))
        throw EConvertError(Fmt(rtl::SNotTimeOfDay, {IntToStr(Hour), IntToStr(Min), IntToStr(Sec), IntToStr(MSec)}));
    return T;
}

bool IsCalendarDate(TDateTime Value) noexcept {
    // By its day: the first day's evening lies below MinDateTime, as negative dates count away from 0.
    const TDateTime Day = std::trunc(Value);
    // NaN and infinities fail these comparisons and so count as no calendar date.
    return Day >= MinDateTime && Day < MaxDateTime;
}

TDateTime DateOf(TDateTime Value) noexcept { return std::trunc(Value); }

TDateTime TimeOf(TDateTime Value) noexcept { return std::fabs(Value - std::trunc(Value)); }

// Before day 0 the fraction is subtracted, because the time is stored as distance from the whole
// day. Day -1 at 06:00 is -1.25, from which DateOf and TimeOf get back -1 and 0.25.
TDateTime CombineDateTime(TDateTime Date, TDateTime Time) noexcept {
    const TDateTime Day = std::trunc(Date), Fraction = std::fabs(Time - std::trunc(Time));
    return Day < 0 ? Day - Fraction : Day + Fraction;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
    // The check must come before the casts: it keeps the day within the calendar range, so it
    // converts to Int64 and the year fits a Word.
    if (!IsCalendarDate(Date)) throw EConvertError(Fmt(rtl::SNotCalendarDate, {FloatToStr(Date)}));
    Int64 Y = 0;
    DecodeDayNumber(static_cast<Int64>(std::trunc(Date)), Y, Month, Day);
    Year = static_cast<Word>(Y);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
    // Rounding can reach a full day for a time just before midnight. The cap turns that into
    // 23:59:59.999 instead of hour 24, as the date is decoded separately and would not move on.
    const Int64 Ms = std::min<Int64>(std::llround(TimeOf(Time) * static_cast<double>(MSecsPerDay)), MSecsPerDay - 1);
    Hour = static_cast<Word>(Ms / 3600000);
    Min = static_cast<Word>(Ms / 60000 % 60);
    Sec = static_cast<Word>(Ms / 1000 % 60);
    MSec = static_cast<Word>(Ms % 1000);
}

Integer DayOfWeek(TDateTime Date) {
    if (!IsCalendarDate(Date)) throw EConvertError(Fmt(rtl::SNotCalendarDate, {FloatToStr(Date)}));
    // 1899-12-30 was a Saturday.
    const auto Day = static_cast<Int64>(std::trunc(Date));
    // Returns 1 for Sunday to 7 for Saturday. The added 7 handles negative days, where % gives a
    // negative remainder: day 0 gives (-1 + 7) % 7 + 1 = 7.
    return static_cast<Integer>(((Day - 1) % 7 + 7) % 7) + 1;
}

// Splits the text by field so that a caller can tell which part shows what. Raises EConvertError
// through DecodeDate if Value is no calendar date.
std::vector<TDateTextPiece> FormatDateTimePieces(const String& Format, TDateTime Value) {
    Word Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
    DecodeDate(Value, Y, M, D);
    DecodeTime(Value, H, N, S, Ms);
    std::vector<TDateTextPiece> Pieces;
    // Adjoining literal text is merged into one piece, so separators and quoted parts don't split
    // needlessly.
    auto Literal = [&](const String& Text) {
        if (!Pieces.empty() && Pieces.back().Field == TDateField::None) Pieces.back().Text += Text;
        else Pieces.push_back({Text, TDateField::None});
    };
    for (std::size_t I = 0; I < Format.size();) {
        const char C = Format[I];
        if (C == '"' || C == '\'') {
            // Quoted text is copied without its quotes and its letters are not read as fields.
            // Without a closing quote, it runs to the end of the format.
            const std::size_t End = Format.find(C, I + 1);
            Literal(Format.substr(I + 1, (End == String::npos ? Format.size() : End) - I - 1));
            I = End == String::npos ? Format.size() : End + 1;
            continue;
        }
        const char L = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        // A field is a run of the same letter in either case, and its length picks the form: for
        // the 5th, "d" gives 5 and "dd" gives 05, while longer runs give the day's name.
        std::size_t Run = 1;
        while (I + Run < Format.size() && std::tolower(static_cast<unsigned char>(Format[I + Run])) == L) ++Run;
        switch (L) {
            case 'd':
                if (Run <= 2) Pieces.push_back({Padded(D, Run), TDateField::Day});
                else Pieces.push_back({(Run == 3 ? ShortDayNames : LongDayNames)[DayOfWeek(Value) - 1], TDateField::DayName});
                break;
            case 'm':
                if (Run <= 2) Pieces.push_back({Padded(M, Run), TDateField::Month});
                else Pieces.push_back({(Run == 3 ? ShortMonthNames : LongMonthNames)[M - 1], TDateField::Month});
                break;
            // One or two letters give the last two digits of the year, longer runs at least four
            // digits.
            case 'y': Pieces.push_back({Run <= 2 ? Padded(Y % 100, 2) : Padded(Y, 4), TDateField::Year}); break;
            case 'h': Pieces.push_back({Padded(H, std::min<std::size_t>(Run, 2)), TDateField::Hour}); break;
            // Minutes use 'n' because 'm' is always the month, even next to hours.
            case 'n': Pieces.push_back({Padded(N, std::min<std::size_t>(Run, 2)), TDateField::Minute}); break;
            case 's': Pieces.push_back({Padded(S, std::min<std::size_t>(Run, 2)), TDateField::Second}); break;
            default: Literal(Format.substr(I, Run)); break;
        }
        I += Run;
    }
    return Pieces;
}

String FormatDateTime(const String& Format, TDateTime Value) {
    String Text;
    for (const TDateTextPiece& P : FormatDateTimePieces(Format, Value)) Text += P.Text;
    return Text;
}

String DateToStr(TDateTime Value) { return FormatDateTime(ShortDateFormat, Value); }
