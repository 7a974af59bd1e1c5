/*
 * Pins down the conversions between text and integers, floats and booleans, and the helpers that
 * compare, map, trim, quote and re-encode text. In the conversion tables an empty optional marks
 * text that must be refused. Each row then drives both the Try form and the throwing form, and for
 * Integer the Def form too, so that they accept the same texts. Comparison results pass through
 * Sign and error texts through MessageOf before they are checked.
 */
#include "platform/sysutils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The comparison tests look only at the direction of a result, so 5 and 1 must count as the same
// answer. For -5 the two tests give 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// Runs f and returns the message of the EConvertError it throws. If f returns normally, the marker
// text comes back, so the comparison at the caller fails with a readable reason. Exceptions of
// other types pass through.
template <class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "<no EConvertError>";
}

TEST(SysUtilsStrToInt, AcceptsDecimalAndHexWithinRange) {
    struct Case {
        const char* Text;
        std::optional<Integer> Expected;  // nullopt: refused
    };
    // A sign may stand before the hex prefix but not after it: -$10 is -16 and $-1 is refused. Hex
    // may fill all 32 bits, so $FFFFFFFF gives -1 where decimal 2147483648 is already too large;
    // $100000000 needs a 33rd bit and fails. Blanks are not skipped on either side.
    const Case cases[] = {
        {"0", 0},
        {"-0", 0},
        {"+17", 17},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<Integer>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"$FF", 255},
        {"$ff", 255},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},  // hex is the bit pattern
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"1.0", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$G", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"$-1", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Neither 12345 nor the default -99 is an expected value in the table, so a call that
        // reports success without storing a result, or falls back to the default by mistake, shows
        // up.
        Integer v = 12345;
        EXPECT_EQ(TryStrToInt(c.Text, v), c.Expected.has_value());
        if (c.Expected) {
            EXPECT_EQ(v, *c.Expected);
            EXPECT_EQ(StrToInt(c.Text), *c.Expected);
            EXPECT_EQ(StrToIntDef(c.Text, -99), *c.Expected);
        } else {
            EXPECT_EQ(MessageOf([&] { StrToInt(c.Text); }), "'" + std::string(c.Text) + "' is not a valid integer value");
            EXPECT_EQ(StrToIntDef(c.Text, -99), -99);
        }
    }
}

TEST(SysUtilsStrToInt, Int64HasItsOwnRange) {
    struct Case {
        const char* Text;
        std::optional<Int64> Expected;
    };
    // The same rules with 64 bits: 0x8000000000000000 sets just the top bit and gives the smallest
    // Int64, and $10000000000000000 needs a 65th bit.
    const Case cases[] = {
        {"2147483648", 2147483648LL},
        {"9223372036854775807", std::numeric_limits<Int64>::max()},
        {"-9223372036854775808", std::numeric_limits<Int64>::min()},
        {"9223372036854775808", std::nullopt},
        {"$FFFFFFFFFFFFFFFF", -1},
        {"0x8000000000000000", std::numeric_limits<Int64>::min()},
        {"$10000000000000000", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Int64 v = 0;
        ASSERT_EQ(TryStrToInt64(c.Text, v), c.Expected.has_value());
        if (c.Expected) EXPECT_EQ(StrToInt64(c.Text), *c.Expected);
        else EXPECT_THROW(StrToInt64(c.Text), EConvertError);
    }
}

TEST(SysUtilsIntToStr, WritesDecimalAndPaddedHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234ABCD, 2), "1234ABCD");  // never truncated
    // The second argument is a minimum width, and zero still writes one digit instead of an empty
    // text.
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(~UInt64(0), 1), "FFFFFFFFFFFFFFFF");
    // Hex written by IntToHex reads back through StrToInt's `$` form.
    EXPECT_EQ(StrToInt("$" + IntToHex(0xBEEF, 8)), 0xBEEF);
}

TEST(SysUtilsFloat, FloatToStrWritesShortestTextUpTo15Digits) {
    struct Case {
        double Value;
        const char* Expected;
    };
    // Plain notation is expected from 0.0001 up to 1e14 in these rows, exponent form at 1E-5 and
    // from 1E15 on, with no plus sign or padding in the exponent. Negative zero loses its sign.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},  // 0.30000000000000004 needs 17 digits: rounded to 15
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123.456, "123.456"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-1.5e20, "-1.5E20"},
        {1.2345678901234568e17, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {999999999999999.9, "1E15"},  // rounding to 15 digits carries into the exponent
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(FloatToStr(c.Value), c.Expected);
    }
}

TEST(SysUtilsFloat, StrToFloatReadsPlainAndExponentForms) {
    struct Case {
        const char* Text;
        std::optional<double> Expected;
    };
    // One digit on either side of the point is enough, but a lone point is refused, and so is an
    // exponent without digits. Too small and too large differ: 1E-400 becomes 0, while 1e400 is an
    // error and not infinity, which must be spelled INF.
    const Case cases[] = {
        {"1.5", 1.5},
        {"-1e3", -1000.0},
        {"+2.5E-2", 0.025},
        {".5", 0.5},
        {"5.", 5.0},
        {"0001", 1.0},
        {"1E-400", 0.0},  // underflows to zero
        {"INF", std::numeric_limits<double>::infinity()},
        {"-inf", -std::numeric_limits<double>::infinity()},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1,5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"1e+", std::nullopt},
        {"0x10", std::nullopt},
        {"infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        double v = 0;
        ASSERT_EQ(TryStrToFloat(c.Text, v), c.Expected.has_value());
        if (c.Expected) {
            EXPECT_EQ(v, *c.Expected);
        } else {
            EXPECT_EQ(MessageOf([&] { StrToFloat(c.Text); }),
                      "'" + std::string(c.Text) + "' is not a valid floating point value");
        }
    }
    // NaN is unequal to itself, so it cannot be a row in the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(StrToFloat("NAN")));
}

TEST(SysUtilsFloat, TextReadsBackToTheSameDouble) {
    // Each of these is fixed by at most 15 significant digits, which is what FloatToStr writes.
    // 0.1 + 0.2 would not survive: it is written as 0.3 and reads back as a different double.
    const double values[] = {0.1, -123.456, 1e20, 1.5e-7, 6.02214076e23, 5e-324, 1e-5, 1234567.0};
    for (double v : values) {
        SCOPED_TRACE(FloatToStr(v));
        EXPECT_EQ(StrToFloat(FloatToStr(v)), v);
    }
}

TEST(SysUtilsBool, ReadsNamesAndIntegers) {
    struct Case {
        const char* Text;
        std::optional<bool> Expected;
    };
    // Text that is no name is read as an integer, hex included, and any value but zero is true.
    // That is why -5 is accepted and 1.5 is not.
    const Case cases[] = {
        {"True", true}, {"TRUE", true}, {"false", false}, {"0", false}, {"1", true},
        {"-5", true},   {"$0", false},  {"yes", std::nullopt}, {"", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        bool v = false;
        ASSERT_EQ(TryStrToBool(c.Text, v), c.Expected.has_value());
        if (c.Expected) EXPECT_EQ(StrToBool(c.Text), *c.Expected);
        else EXPECT_EQ(MessageOf([&] { StrToBool(c.Text); }), "'" + std::string(c.Text) + "' is not a valid boolean value");
    }
    EXPECT_EQ(BoolToStr(true), "True");
    EXPECT_EQ(BoolToStr(false), "False");
}

TEST(SysUtilsText, AnsiCompareTextIgnoresCaseOfAsciiAndLatin1) {
    struct Case {
        const char* A;
        const char* B;
        int Expected;  // sign
    };
    // Capital and small Latin-1 letters mostly lie 0x20 apart, as with É at C9 and é at E9, but
    // the rule has exceptions. × at D7 and ÷ at F7 have the same distance and must stay different,
    // and the partner of ÿ is Ÿ at U+0178, outside Latin-1. Literals are split after an escape
    // because a following c or e would be read as another hex digit.
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"", "", 0},
        {"a", "b", -1},
        {"B", "a", 1},
        {"abc", "abcd", -1},
        {"abcd", "ABC", 1},
        {"\xC3\x89", "\xC3\xA9", 0},                    // É / é
        {"\xC3\x89" "cole", "\xC3\xA9" "COLE", 0},      // École / éCOLE
        {"Stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", 0},    // ß has no capital of its own
        {"\xC3\x96l", "\xC3\xB6L", 0},                  // Öl / öL
        {"\xC5\xB8", "\xC3\xBF", 0},                    // Ÿ / ÿ
        {"e", "\xC3\xA9", -1},                          // by code point: e < é
        {"\xC3\xA9", "f", 1},
        {"Z", "\xC3\x80", -1},                          // Z < À
        {"\xC3\x97", "\xC3\xB7", -1},                   // × and ÷ are no letters
        {"\xE2\x82\xAC", "\xE2\x82\xAC", 0},            // €
        {"\xFF", "\xC3\xBF", 1},                        // a malformed byte sorts after letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " vs " + c.B);
        EXPECT_EQ(Sign(AnsiCompareText(c.A, c.B)), c.Expected);
        EXPECT_EQ(Sign(AnsiCompareText(c.B, c.A)), -c.Expected);
        EXPECT_EQ(SameText(c.A, c.B), c.Expected == 0);
        // Maps of names rely on it: texts that compare equal hash alike, and a map finds either.
        if (c.Expected == 0) {
            EXPECT_EQ(TTextHash{}(c.A), TTextHash{}(c.B));
        }
        TTextMap<int> map{{c.A, 1}};
        // The lookup uses the other spelling, so hash and equality must both ignore case. Rows
        // that differ must not be found.
        EXPECT_EQ(map.contains(std::string_view(c.B)), c.Expected == 0);
    }
}

TEST(SysUtilsText, CompareStrIsOrdinal) {
    // Compares by byte value, where a is 97 and B is 66. AnsiCompareText orders the same pair the
    // other way round.
    EXPECT_GT(CompareStr("a", "B"), 0);
    EXPECT_LT(CompareStr("B", "a"), 0);
    EXPECT_EQ(CompareStr("abc", "abc"), 0);
    EXPECT_LT(CompareStr("ab", "abc"), 0);
}

TEST(SysUtilsText, CaseMappingCoversLatin1) {
    struct Case {
        const char* Text;
        const char* Upper;
        const char* Lower;
    };
    // ß stays as it is in both directions, so the upper-case text can keep a small letter. ÿ and Ÿ
    // map to each other, although Ÿ is not in Latin-1.
    const Case cases[] = {
        {"Hello, World 1", "HELLO, WORLD 1", "hello, world 1"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xC3\x89t\xC3\xA9", "GR\xC3\x9C\xC3\x9F" "E \xC3\x89T\xC3\x89",
         "gr\xC3\xBC\xC3\x9F" "e \xC3\xA9t\xC3\xA9"},
        {"\xC3\x97\xC3\xB7", "\xC3\x97\xC3\xB7", "\xC3\x97\xC3\xB7"},
        {"\xC3\xBF", "\xC5\xB8", "\xC3\xBF"},
        {"\xC5\xB8", "\xC5\xB8", "\xC3\xBF"},
        {"\xE2\x82\xAC" "a", "\xE2\x82\xAC" "A", "\xE2\x82\xAC" "a"},
        {"\xC3" "a", "\xC3" "A", "\xC3" "a"},  // a stray lead byte leaves the next letter alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(AnsiUpperCase(c.Text), c.Upper);
        EXPECT_EQ(AnsiLowerCase(c.Text), c.Lower);
    }
}

TEST(SysUtilsText, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim("\x01x"), "x");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    // The bytes C3 and A9 are negative where char is signed, so a signed comparison with the blank
    // would strip them as control characters.
    EXPECT_EQ(Trim("\xC3\xA9 "), "\xC3\xA9");
}

TEST(SysUtilsText, Utf8AndUtf16ConvertBothWays) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";  // Grüße € 😀
    const WideString wide = u"Gr\u00FC\u00DFe \u20AC \U0001F600";
    EXPECT_EQ(Utf8ToWide(text), wide);
    EXPECT_EQ(WideToUtf8(wide), text);
    // Malformed input never fails: each bad unit becomes U+FFFD.
    EXPECT_EQ(Utf8ToWide("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utf8ToWide("\xE2\x82"), u"\uFFFD\uFFFD");  // truncated sequence
    // C0 AF would decode to a slash if its bits were simply joined; each of its two bytes is
    // replaced instead.
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong form
    // A lone surrogate cannot be written in a u"" literal, so the string is built from the code
    // unit.
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(SysUtilsText, AnsiQuotedStrDoublesEmbeddedQuotes) {
    EXPECT_EQ(AnsiQuotedStr("It's", '\''), "'It''s'");
    EXPECT_EQ(AnsiQuotedStr("", '"'), "\"\"");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
}

TEST(SysUtilsAbort, RaisesEAbort) { EXPECT_THROW(Abort(), EAbort); }

}  // namespace
