/*
 * Pins down what a Variant gives back: conversions and their error texts, type codes, comparison,
 * arrays, string storage and the 16-byte raw form. Tables of cases drive much of it, with
 * SCOPED_TRACE naming the entry that failed, and Failure turns an expected exception into a string
 * that can sit in such a table. The storage and raw byte tests share one layout rule: strings of
 * up to 13 bytes live inside the Variant and survive a trip through raw bytes, while values that
 * need a heap block come back as a byte array. The order of the tests doesn't matter, as they
 * share no state.
 */
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

// NaN equals nothing, not even itself, so tests that use it as a marker have to ask std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Int64 kInt64Max = std::numeric_limits<Int64>::max();

// Takes the stored integer, which counts ten-thousandths: Cur(15000) is 1.5 and Cur(1) is 0.0001.
Variant Cur(Int64 scaled) { return Variant(Currency{scaled}); }

// Runs `f` and returns "<exception class>: <message>", so one string checks both.
std::string Failure(const std::function<void()>& f) {
    // The first matching handler wins, so the specific classes have to stay above Exception. A
    // class without a handler of its own is reported as "other" with its type name and fails the
    // comparison visibly.
    try {
        f();
    } catch (const EVariantTypeCastError& e) {
        return "TypeCast: " + e.Message();
    } catch (const EVariantOverflowError& e) {
        return "Overflow: " + e.Message();
    } catch (const EVariantBadIndexError& e) {
        return "BadIndex: " + e.Message();
    } catch (const EVariantNotAnArrayError& e) {
        return "NotAnArray: " + e.Message();
    } catch (const EVariantInvalidArgError& e) {
        return "InvalidArg: " + e.Message();
    } catch (const EVariantArrayCreateError& e) {
        return "ArrayCreate: " + e.Message();
    } catch (const Exception& e) {
        return std::string("other ") + typeid(e).name() + ": " + e.Message();
    }
    // Reached when `f` returned normally, so a failure that didn't happen also shows up as a text
    // mismatch.
    return "no exception";
}

// ---------------------------------------------------------------------------------------------
// Conversions

TEST(VariantConvert, ToInteger) {
    struct Case {
        const char* Name;
        Variant Value;
        Int64 Expected;
    };
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.6 is no half and
    // gives 3. Currency follows the same rule: 25000 is 2.5 and gives 2, but 15001 lies just above
    // 1.5 and gives 2 because it is nearer. Text with a fraction is rounded like a number, and
    // True counts as -1.
    const Case cases[] = {
        {"Empty", Variant(), 0},
        {"ShortInt", Variant(ShortInt(-8)), -8},
        {"Byte", Variant(Byte(200)), 200},
        {"SmallInt", Variant(SmallInt(-300)), -300},
        {"Word", Variant(Word(65535)), 65535},
        {"LongWord", Variant(LongWord(7)), 7},
        {"Int64", Variant(Int64(42)), 42},
        {"True", Variant(true), -1},
        {"False", Variant(false), 0},
        {"Double 2.5 to even", Variant(2.5), 2},
        {"Double 3.5 to even", Variant(3.5), 4},
        {"Double -2.5 to even", Variant(-2.5), -2},
        {"Double 2.6", Variant(2.6), 3},
        {"Double -2.4", Variant(-2.4), -2},
        {"Single 1.5", Variant(1.5f), 2},
        {"Date", Variant::FromDate(43831.75), 43832},
        {"Currency 1.5 to even", Cur(15000), 2},
        {"Currency 2.5 to even", Cur(25000), 2},
        {"Currency -1.5 to even", Cur(-15000), -2},
        {"Currency 1.5001", Cur(15001), 2},
        {"String", Variant("123"), 123},
        {"String negative", Variant("-77"), -77},
        {"String hex", Variant("$FF"), 255},
        {"String float rounds to even", Variant("2.5"), 2},
        {"WideString", Variant(u"-12"), -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Value.AsInt64(), c.Expected);
        // The expected values all fit into Integer, so one table serves both widths.
        EXPECT_EQ(c.Value.AsInteger(), static_cast<Integer>(c.Expected));
    }
}

TEST(VariantConvert, ToBoolean) {
    struct Case {
        const char* Name;
        Variant Value;
        bool Expected;
    };
    // A number is true when it isn't zero, and it isn't rounded first: 0.25 and the smallest
    // Currency step would both round to 0, yet are true. Text may be one of the words, in either
    // case, or a number judged by the same rule.
    const Case cases[] = {
        {"Empty", Variant(), false},        {"0", Variant(0), false},
        {"5", Variant(5), true},            {"-1", Variant(-1), true},
        {"0.0", Variant(0.0), false},       {"0.25", Variant(0.25), true},
        {"Currency 0", Cur(0), false},      {"Currency 0.0001", Cur(1), true},
        {"'TRUE'", Variant("TRUE"), true},  {"'false'", Variant("false"), false},
        {"'0'", Variant("0"), false},       {"'-1'", Variant("-1"), true},
        {"'0.5'", Variant("0.5"), true},    {"wide 'True'", Variant(u"True"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Value.AsBoolean(), c.Expected);
    }
}

// Dates count days from 1899-12-30, with the fraction as the time of day. Midnight leaves out the
// time and day zero leaves out the date, except that 0.0 prints the date. The fraction counts
// forward even below zero: -1.25 is the day before day zero plus a quarter of a day, 06:00.
// Outside the years 1 to 9999 the plain number is printed.
TEST(VariantConvert, ToString) {
    struct Case {
        const char* Name;
        Variant Value;
        const char* Expected;
    };
    // A Single prints the digits that its own precision needs, so 0.1f gives "0.1" and not the
    // longer digits of the double it widens to. The Currency limits have 19 digits, more than a
    // double can hold, so they can't be printed by way of one.
    const Case cases[] = {
        {"Empty", Variant(), ""},
        {"Integer", Variant(42), "42"},
        {"Int64 min", Variant(std::numeric_limits<Int64>::min()), "-9223372036854775808"},
        {"LongWord max", Variant(LongWord(4294967295u)), "4294967295"},
        {"True", Variant(true), "True"},
        {"False", Variant(false), "False"},
        {"Double", Variant(0.1), "0.1"},
        {"Double large", Variant(1e20), "1E20"},
        {"Double NaN", Variant(kNaN), "NAN"},
        {"Single keeps its own digits", Variant(0.1f), "0.1"},
        {"Currency", Cur(15000), "1.5"},
        {"Currency smallest", Cur(-1), "-0.0001"},
        {"Currency whole", Cur(120000), "12"},
        {"Currency max", Cur(kInt64Max), "922337203685477.5807"},
        {"Currency min", Cur(std::numeric_limits<Int64>::min()), "-922337203685477.5808"},
        {"Date only", Variant::FromDate(43831.0), "2020-01-01"},
        {"Date and time", Variant::FromDate(43831.5), "2020-01-01 12:00:00"},
        {"Day zero", Variant::FromDate(0.0), "1899-12-30"},
        {"Time only", Variant::FromDate(0.75), "18:00:00"},
        {"Milliseconds", Variant::FromDate(36526.0 + 1.5 / 86400), "2000-01-01 00:00:01.500"},
        {"Before day zero", Variant::FromDate(-1.25), "1899-12-29 06:00:00"},
        {"Leap day", Variant::FromDate(43890.0), "2020-02-29"},
        {"Rounds up to next day", Variant::FromDate(43831.9999999999), "2020-01-02"},
        {"Year 1", Variant::FromDate(-693593.0), "0001-01-01"},
        {"Before year 1", Variant::FromDate(-693594.0), "-693594"},
        {"Beyond year 9999", Variant::FromDate(3e6), "3000000"},
        {"WideString", Variant(u"Gr\u00FC\u00DFe"), "Gr\xC3\xBC\xC3\x9F" "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Value.AsString(), c.Expected);
        // The same UTF-8 text, widened, is the expected result of the wide conversion.
        EXPECT_EQ(c.Value.AsWideString(), Utf8ToWide(c.Expected));
    }
    // VarToStr gives empty text for Null, where AsString raises, as FailuresNameBothKinds checks.
    EXPECT_EQ(VarToStr(Variant::Null()), "");
}

TEST(VariantConvert, DateTextReadsBack) {
    // The list crosses the special forms of the text: day zero, a bare time, milliseconds,
    // negative dates, and -693594 and 3e6, which are written as plain numbers.
    const double dates[] = {0.0,    1.0,          0.75,         -1.25,        43831.5, 36526.0 + 1.5 / 86400,
                            43890.0, 2958465.0,  -693593.0,  -693594.0,    12345.678,    3e6,     -0.5};
    for (double d : dates) {
        const Variant date = Variant::FromDate(d);
        const String text = date.AsString();
        SCOPED_TRACE(text);
        // The tolerance of 1e-8 days below is about 0.86 ms, so the right millisecond has to come
        // back.
        const Variant back = Variant(text).AsDate();
        // Same point in time to the millisecond; -0.5 and 0.5 both mean 12:00 on day zero.
        EXPECT_NEAR(std::fabs(back.AsDouble()), std::fabs(d), 1e-8);
        // Compares the texts as well, because the absolute values above would let a date with the
        // wrong sign pass.
        EXPECT_EQ(Variant::FromDate(Variant(text).AsDate()).AsString(), text);
    }
}

TEST(VariantConvert, DateFromText) {
    struct Case {
        const char* Text;
        double Expected;  // NaN: refused
    };
    // Month and day may have one digit, and a blank or a T separates date and time. Days the
    // calendar lacks are refused, such as February 29 in 2019, which is no leap year, and so are
    // 24:00:00 and minute 60. Nothing may follow the text, not even a blank.
    const Case cases[] = {
        {"2020-01-01", 43831.0},
        {"2020-01-01 06:00", 43831.25},
        {"2020-01-01T18:00:00", 43831.75},
        {"2020-1-2", 43832.0},
        {"12:00:00", 0.5},
        {"00:00:00.250", 0.25 / 86400},
        {"43831.5", 43831.5},  // a plain number counts days
        {"2020-02-30", kNaN},
        {"2019-02-29", kNaN},
        {"2020-13-01", kNaN},
        {"24:00:00", kNaN},
        {"12:60", kNaN},
        {"2020-01-01 ", kNaN},
        {"2020-01-01x", kNaN},
        {"noon", kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        if (std::isnan(c.Expected)) {
            // An impossible date such as 2020-02-30 gives the same type cast error as a word; it
            // doesn't count as an overflow.
            EXPECT_EQ(Failure([&] { (void)Variant(c.Text).AsDate(); }),
                      "TypeCast: Could not convert variant of type (String) into type (Date)");
        } else {
            // A tolerance of 1e-9 days is about 86 microseconds, fine enough to check the quarter
            // second of "00:00:00.250".
            EXPECT_NEAR(Variant(c.Text).AsDate(), c.Expected, 1e-9);
        }
    }
}

TEST(VariantConvert, ToCurrencyRoundsHalfToEven) {
    struct Case {
        const char* Name;
        Variant Value;
        // In ten-thousandths, so 15000 stands for 1.5.
        Int64 ExpectedScaled;
    };
    // Ties are decided at the fourth decimal: 1.23445 is 12344.5 steps and goes to the even 12344,
    // 1.23455 is 12345.5 and goes to 12346. Any digit beyond the half breaks the tie, so
    // 1.234450001 gives 12345. The limit texts have more digits than a double can hold, so text
    // must be read digit by digit to reach them exactly.
    const Case cases[] = {
        {"Empty", Variant(), 0},
        {"Integer", Variant(3), 30000},
        {"True", Variant(true), -10000},
        {"Double exact", Variant(0.125), 1250},
        {"Double 1.5", Variant(1.5), 15000},
        {"'1.23456' up", Variant("1.23456"), 12346},
        {"'1.23445' half stays even", Variant("1.23445"), 12344},
        {"'1.23455' half goes even", Variant("1.23455"), 12346},
        {"'1.234450001' above half", Variant("1.234450001"), 12345},
        {"'-0.00005' half to zero", Variant("-0.00005"), 0},
        {"'-0.00015' half to even", Variant("-0.00015"), -2},
        {"'12'", Variant("12"), 120000},
        {"'.5'", Variant(".5"), 5000},
        {"'$10'", Variant("$10"), 160000},
        {"'1e3'", Variant("1e3"), 10000000},
        {"Max text", Variant("922337203685477.5807"), kInt64Max},
        {"Min text", Variant("-922337203685477.5808"), std::numeric_limits<Int64>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Value.AsCurrency().Scaled, c.ExpectedScaled);
    }
    // In ten-thousandths this is -27182.8, which rounds away from zero to the nearer -27183.
    EXPECT_EQ(Currency::FromDouble(-2.71828).Scaled, -27183);
    EXPECT_DOUBLE_EQ(Cur(15000).AsDouble(), 1.5);
}

TEST(VariantConvert, ToDouble) {
    EXPECT_EQ(Variant().AsDouble(), 0.0);
    EXPECT_EQ(Variant(true).AsDouble(), -1.0);
    // Up to 2^53 each integer has an exact double, so nothing may be lost here.
    EXPECT_EQ(Variant(Int64(1) << 53).AsDouble(), 9007199254740992.0);
    EXPECT_EQ(Variant("1.5e3").AsDouble(), 1500.0);
    // The dollar sign marks hexadecimal, so this is 16 and not 10.
    EXPECT_EQ(Variant("$10").AsDouble(), 16.0);
    EXPECT_EQ(Variant(0.5f).AsDouble(), 0.5);
    EXPECT_EQ(Variant::FromDate(2.25).AsDouble(), 2.25);
}

TEST(VariantConvert, FailuresNameBothKinds) {
    struct Case {
        const char* Name;
        // A std::function and not a function pointer, because the array cases capture `array`.
        std::function<void()> Op;
        // The message names the source kind first and the target second; wide strings appear as
        // OleStr, and an array together with its element type.
        const char* Expected;
    };
    const Variant array = Variant::ArrayOf({1, 2});
    // TypeCast means that the value has no counterpart in the target kind, Overflow that it has
    // one outside the range; so NaN is the first and 1e300 the second. 2^63 is the tight case: the
    // largest Int64, 2^63 - 1, rounds up to it as a double, so a comparison with that limit made
    // in doubles would let it through. The text 922337203685477.5808 is one step above the largest
    // Currency.
    const Case cases[] = {
        {"text that is no integer", [] { (void)Variant("abc").AsInteger(); },
         "TypeCast: Could not convert variant of type (String) into type (Integer)"},
        {"blank around digits", [] { (void)Variant(" 1").AsInteger(); },
         "TypeCast: Could not convert variant of type (String) into type (Integer)"},
        {"big Int64 into Integer", [] { (void)Variant(Int64(1) << 40).AsInteger(); },
         "Overflow: Arithmetic overflow converting variant of type (Int64) into type (Integer)"},
        {"LongWord max into Integer", [] { (void)Variant(LongWord(4294967295u)).AsInteger(); },
         "Overflow: Arithmetic overflow converting variant of type (LongWord) into type (Integer)"},
        {"big text into Integer", [] { (void)Variant("99999999999").AsInteger(); },
         "Overflow: Arithmetic overflow converting variant of type (String) into type (Integer)"},
        {"text beyond Int64", [] { (void)Variant("99999999999999999999").AsInt64(); },
         "Overflow: Arithmetic overflow converting variant of type (String) into type (Int64)"},
        {"huge Double into Int64", [] { (void)Variant(1e300).AsInt64(); },
         "Overflow: Arithmetic overflow converting variant of type (Double) into type (Int64)"},
        {"2^63 into Int64", [] { (void)Variant(9223372036854775808.0).AsInt64(); },
         "Overflow: Arithmetic overflow converting variant of type (Double) into type (Int64)"},
        {"NaN into Integer", [] { (void)Variant(kNaN).AsInteger(); },
         "TypeCast: Could not convert variant of type (Double) into type (Integer)"},
        {"Null into Integer", [] { (void)Variant::Null().AsInteger(); },
         "TypeCast: Could not convert variant of type (Null) into type (Integer)"},
        {"Null into String", [] { (void)Variant::Null().AsString(); },
         "TypeCast: Could not convert variant of type (Null) into type (String)"},
        {"Null into Boolean", [] { (void)Variant::Null().AsBoolean(); },
         "TypeCast: Could not convert variant of type (Null) into type (Boolean)"},
        {"Null into Double", [] { (void)Variant::Null().AsDouble(); },
         "TypeCast: Could not convert variant of type (Null) into type (Double)"},
        {"Null into WideString", [] { (void)Variant::Null().AsWideString(); },
         "TypeCast: Could not convert variant of type (Null) into type (OleStr)"},
        {"Null into Currency", [] { (void)Variant::Null().AsCurrency(); },
         "TypeCast: Could not convert variant of type (Null) into type (Currency)"},
        {"Null into Date", [] { (void)Variant::Null().AsDate(); },
         "TypeCast: Could not convert variant of type (Null) into type (Date)"},
        {"word into Boolean", [] { (void)Variant("maybe").AsBoolean(); },
         "TypeCast: Could not convert variant of type (String) into type (Boolean)"},
        {"wide text into Integer", [] { (void)Variant(u"x").AsInteger(); },
         "TypeCast: Could not convert variant of type (OleStr) into type (Integer)"},
        {"text into Double", [] { (void)Variant("1,5").AsDouble(); },
         "TypeCast: Could not convert variant of type (String) into type (Double)"},
        {"array into String", [&] { (void)array.AsString(); },
         "TypeCast: Could not convert variant of type (Array of Variant) into type (String)"},
        {"array into Integer", [&] { (void)array.AsInteger(); },
         "TypeCast: Could not convert variant of type (Array of Variant) into type (Integer)"},
        {"Double into Currency", [] { (void)Variant(1e20).AsCurrency(); },
         "Overflow: Arithmetic overflow converting variant of type (Double) into type (Currency)"},
        {"Int64 into Currency", [] { (void)Variant(kInt64Max).AsCurrency(); },
         "Overflow: Arithmetic overflow converting variant of type (Int64) into type (Currency)"},
        {"text into Currency", [] { (void)Variant("922337203685477.5808").AsCurrency(); },
         "Overflow: Arithmetic overflow converting variant of type (String) into type (Currency)"},
        {"exponent text into Currency", [] { (void)Variant("1e30").AsCurrency(); },
         "Overflow: Arithmetic overflow converting variant of type (String) into type (Currency)"},
        {"Currency::FromDouble", [] { (void)Currency::FromDouble(-1e19); },
         "Overflow: Arithmetic overflow converting variant of type (Double) into type (Currency)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Failure(c.Op), c.Expected);
    }
}

TEST(VariantConvert, BooleanRoundTripsThroughIntegerAndString) {
    for (bool b : {true, false}) {
        SCOPED_TRACE(b);
        const Variant v(b);
        // True becomes -1 on the way, or the word "True" in the next check, and each form has to
        // read back as true.
        EXPECT_EQ(Variant(v.AsInteger()).AsBoolean(), b);
        EXPECT_EQ(Variant(v.AsString()).AsBoolean(), b);
        EXPECT_EQ(Variant(v.AsDouble()).AsBoolean(), b);
    }
}

TEST(VariantConvert, AddressesTravelAsInt64) {
    int object = 0;
    // Any address will do, as the test compares its number and doesn't follow it.
    const Variant v = Variant::FromAddress(&object);
    EXPECT_EQ(v.VType(), varInt64);
    EXPECT_EQ(v.AsAddress(), reinterpret_cast<std::uintptr_t>(&object));
    EXPECT_EQ(Variant::FromAddress(nullptr).AsAddress(), 0u);
    // An Empty variant reads as address 0, just like a stored null pointer.
    EXPECT_EQ(Variant().AsAddress(), 0u);
}

TEST(VariantKinds, TypeCodesAndPredicates) {
    struct Case {
        Variant Value;
        Word Code;
        bool Ordinal, Numeric, IsString;
    };
    // Ordinal and numeric are separate questions. Boolean is ordinal but not numeric, the integer
    // kinds are both, and Single, Double, Currency and Date are numeric but not ordinal. Empty,
    // Null, strings and arrays are neither.
    const Case cases[] = {
        {Variant(), varEmpty, false, false, false},
        {Variant::Null(), varNull, false, false, false},
        {Variant(true), varBoolean, true, false, false},
        {Variant(ShortInt(1)), varShortInt, true, true, false},
        {Variant(Byte(1)), varByte, true, true, false},
        {Variant(SmallInt(1)), varSmallint, true, true, false},
        {Variant(Word(1)), varWord, true, true, false},
        {Variant(1), varInteger, true, true, false},
        {Variant(LongWord(1)), varLongWord, true, true, false},
        {Variant(Int64(1)), varInt64, true, true, false},
        {Variant(1LL), varInt64, true, true, false},
        {Variant(1.0f), varSingle, false, true, false},
        {Variant(1.0), varDouble, false, true, false},
        {Cur(1), varCurrency, false, true, false},
        {Variant::FromDate(1), varDate, false, true, false},
        {Variant("s"), varString, false, false, true},
        {Variant(u"w"), varOleStr, false, false, true},
        {Variant::ArrayOf({1}), varArray | varVariant, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VarTypeName(c.Code));
        EXPECT_EQ(c.Value.VType(), c.Code);
        EXPECT_EQ(c.Value.IsOrdinal(), c.Ordinal);
        EXPECT_EQ(c.Value.IsNumeric(), c.Numeric);
        EXPECT_EQ(c.Value.IsString(), c.IsString);
        // varArray is a flag combined with the element's code, so masking it finds arrays whatever
        // they hold.
        EXPECT_EQ(c.Value.IsArray(), (c.Code & varArray) != 0);
    }
    EXPECT_EQ(VarTypeName(varArray | varByte), "Array of Byte");
    EXPECT_EQ(VarTypeName(varSmallint), "SmallInt");
    // A code without a name is shown as four hexadecimal digits instead of raising, so it can
    // still appear in messages.
    EXPECT_EQ(VarTypeName(0x0042), "Unknown ($0042)");
}

// ---------------------------------------------------------------------------------------------
// SameValue

TEST(VariantSameValue, ComparesAfterConversion) {
    struct Case {
        const char* Name;
        Variant A, B;
        bool Expected;
    };
    // The two sides are brought to a common kind without losing digits: 2^53 + 1 would turn into
    // 2^53 as a double and wrongly equal it. Text meets Currency as Currency, so "1.23456" rounds
    // to 12346 steps and matches. Text that doesn't convert makes the values differ instead of
    // raising. Empty and Null equal themselves, but Empty equals neither 0 nor "", and Null isn't
    // Empty. Arrays compare element by element under the same rules, so 1 matches 1.0.
    const Case cases[] = {
        {"Integer and Double", Variant(1), Variant(1.0), true},
        {"Integer and fractional Double", Variant(1), Variant(1.5), false},
        {"Byte and Int64", Variant(Byte(200)), Variant(Int64(200)), true},
        {"Int64 beyond double precision", Variant((Int64(1) << 53) + 1), Variant(9007199254740992.0), false},
        {"text and number", Variant("1"), Variant(1), true},
        {"padded text and number", Variant("01"), Variant(1), true},
        {"float text and Integer", Variant("1.5"), Variant(2), false},
        {"float text and Double", Variant("1.5"), Variant(1.5), true},
        {"word and number", Variant("abc"), Variant(1), false},
        {"strings are case-sensitive", Variant("a"), Variant("A"), false},
        {"equal strings", Variant("abc"), Variant("abc"), true},
        {"string and wide string", Variant("Gr\xC3\xBC\xC3\x9F" "e"), Variant(u"Gr\u00FC\u00DFe"), true},
        {"Empty and Empty", Variant(), Variant(), true},
        {"Empty and 0", Variant(), Variant(0), false},
        {"Empty and ''", Variant(), Variant(""), false},
        {"Null and Null", Variant::Null(), Variant::Null(), true},
        {"Null and Empty", Variant::Null(), Variant(), false},
        {"True and -1", Variant(true), Variant(-1), true},
        {"True and 1", Variant(true), Variant(1), false},
        {"True and 'true'", Variant(true), Variant("true"), true},
        {"False and 'abc'", Variant(false), Variant("abc"), false},
        {"Currency and Double", Cur(15000), Variant(1.5), true},
        {"Currency and Integer", Cur(20000), Variant(2), true},
        {"Currency fraction and Integer", Cur(20001), Variant(2), false},
        {"Currency and text", Cur(12346), Variant("1.23456"), true},
        {"Date and Double", Variant::FromDate(2.5), Variant(2.5), true},
        {"Date and its text", Variant::FromDate(43831.5), Variant("2020-01-01 12:00:00"), true},
        {"NaN and NaN", Variant(kNaN), Variant(kNaN), false},
        {"equal arrays", Variant::ArrayOf({1, "a"}), Variant::ArrayOf({1.0, "a"}), true},
        {"arrays differ in an element", Variant::ArrayOf({1, "a"}), Variant::ArrayOf({1, "b"}), false},
        {"arrays differ in length", Variant::ArrayOf({1}), Variant::ArrayOf({1, 1}), false},
        {"array and scalar", Variant::ArrayOf({1}), Variant(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.A.SameValue(c.B), c.Expected);
        // Asked from both sides, because the kinds differ in many cases and the answer must not
        // depend on which one is on the left.
        EXPECT_EQ(c.B.SameValue(c.A), c.Expected);
        EXPECT_EQ(c.A == c.B, c.Expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Arrays

TEST(VariantArray, TwoDimensionsKeepBoundsAndElements) {
    // Each pair holds the low and high bound of one dimension, giving 3 by 2 elements here. The
    // bound functions count dimensions from 1.
    Variant a = Variant::CreateArray({{1, 3}, {-1, 0}});
    EXPECT_EQ(a.VType(), varArray | varVariant);
    EXPECT_EQ(VarArrayDimCount(a), 2);
    EXPECT_EQ(VarArrayLowBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    EXPECT_EQ(VarArrayLowBound(a, 2), -1);
    EXPECT_EQ(VarArrayHighBound(a, 2), 0);
    for (Integer i = 1; i <= 3; ++i)
        for (Integer j = -1; j <= 0; ++j) {
            // Elements of an array of Variant start out Empty.
            EXPECT_TRUE(a.GetElement({i, j}).IsEmpty());
            // Gives each element its own value: 9, 10, 19, 20, 29 and 30. Two index pairs that
            // shared one slot would show up when read back.
            a.PutElement({i, j}, Variant(i * 10 + j));
        }
    // Reads in a second pass, after the last write, so that an element overwritten by a later one
    // is caught.
    for (Integer i = 1; i <= 3; ++i)
        for (Integer j = -1; j <= 0; ++j) EXPECT_EQ(a.GetElement({i, j}).AsInteger(), i * 10 + j);
}

TEST(VariantArray, AccessErrors) {
    struct Case {
        const char* Name;
        std::function<void()> Op;
        const char* Expected;
    };
    // The bounds are 1..3 and 0..1, so the cases below use the nearest indices outside them: 0 and
    // 4 in the first dimension, 2 in the second.
    Variant a = Variant::CreateArray({{1, 3}, {0, 1}});
    Variant scalar(5);
    // The kind of mistake decides the class: an index outside its bounds is BadIndex, a wrong
    // number of indices or an unknown dimension is InvalidArg, and a value without elements is
    // NotAnArray. Dimensions are counted from 1 in the messages too, so the second pair, {5, 3},
    // is reported as dimension 2.
    const Case cases[] = {
        {"index below", [&] { (void)a.GetElement({0, 0}); }, "BadIndex: Variant array index out of bounds"},
        {"index above", [&] { (void)a.GetElement({4, 0}); }, "BadIndex: Variant array index out of bounds"},
        {"second index above", [&] { a.PutElement({1, 2}, Variant(1)); }, "BadIndex: Variant array index out of bounds"},
        {"too few indices", [&] { (void)a.GetElement({1}); },
         "InvalidArg: Invalid argument: 1 indices for an array of 2 dimensions"},
        {"too many indices", [&] { a.PutElement({1, 0, 0}, Variant(1)); },
         "InvalidArg: Invalid argument: 3 indices for an array of 2 dimensions"},
        {"dimension 0", [&] { (void)a.ArrayLowBound(0); },
         "InvalidArg: Invalid argument: dimension 0 of an array with 2 dimensions"},
        {"dimension 3", [&] { (void)a.ArrayHighBound(3); },
         "InvalidArg: Invalid argument: dimension 3 of an array with 2 dimensions"},
        {"get on scalar", [&] { (void)scalar.GetElement({0}); }, "NotAnArray: Variant is not an array"},
        {"put on scalar", [&] { scalar.PutElement({0}, Variant(1)); }, "NotAnArray: Variant is not an array"},
        {"bound of scalar", [&] { (void)scalar.ArrayLowBound(1); }, "NotAnArray: Variant is not an array"},
        {"no dimensions", [] { (void)Variant::CreateArray(std::span<const TVarArrayBound>()); },
         "ArrayCreate: Could not create a variant array: no dimensions given"},
        {"inverted bounds", [] { (void)Variant::CreateArray({{0, 1}, {5, 3}}); },
         "ArrayCreate: Could not create a variant array: dimension 2 has bounds 5..3"},
        {"Null elements", [] { (void)Variant::CreateArray({{0, 1}}, varNull); },
         "ArrayCreate: Could not create a variant array: elements of type (Null) are not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Failure(c.Op), c.Expected);
    }
    // Asking a scalar for its dimension count gives 0 and doesn't raise, unlike asking for its
    // bounds. The failed writes must have left its value alone.
    EXPECT_EQ(scalar.ArrayDimCount(), 0);
    EXPECT_EQ(scalar.AsInteger(), 5);
}

TEST(VariantArray, EmptyDimensionIsAllowed) {
    const Variant a = Variant::ArrayOf(std::span<const Variant>());
    EXPECT_EQ(a.ArrayDimCount(), 1);
    EXPECT_EQ(a.ArrayLowBound(1), 0);
    // An empty dimension has its high bound one below its low bound, here 0..-1. That is accepted,
    // while a wider gap such as 5..3 is refused in AccessErrors.
    EXPECT_EQ(a.ArrayHighBound(1), -1);
    EXPECT_EQ(Failure([&] { (void)a.GetElement({0}); }), "BadIndex: Variant array index out of bounds");
}

TEST(VariantArray, TypedElementsAreConverted) {
    Variant bytes = Variant::CreateArray({{0, 2}}, varByte);
    EXPECT_EQ(bytes.VType(), varArray | varByte);
    // A typed array starts with zero values of its element type, not with Empty as an array of
    // Variant does.
    EXPECT_EQ(bytes.GetElement({0}).VType(), varByte);
    EXPECT_EQ(bytes.GetElement({0}).AsInteger(), 0);
    // Values are converted when they are written, so the text is stored as the Byte 7.
    bytes.PutElement({1}, Variant("7"));
    EXPECT_EQ(bytes.GetElement({1}).VType(), varByte);
    EXPECT_EQ(bytes.GetElement({1}).AsInteger(), 7);
    // 300 doesn't fit into a Byte, whose largest value is 255, and must raise instead of being cut
    // to its low bits.
    EXPECT_EQ(Failure([&] { bytes.PutElement({2}, Variant(300)); }),
              "Overflow: Arithmetic overflow converting variant of type (Integer) into type (Byte)");
    EXPECT_EQ(Failure([&] { bytes.PutElement({2}, Variant("x")); }),
              "TypeCast: Could not convert variant of type (String) into type (Byte)");
    EXPECT_EQ(bytes.GetElement({2}).AsInteger(), 0);  // failed writes change nothing

    Variant strings = Variant::CreateArray({{0, 0}}, varString);
    EXPECT_EQ(strings.GetElement({0}).VType(), varString);
    strings.PutElement({0}, Variant(2.5));
    // The number was stored as its text; StringView would give an empty view if the element had
    // stayed a Double.
    EXPECT_EQ(strings.GetElement({0}).StringView(), "2.5");
}

TEST(VariantArray, CopiesAreIndependent) {
    Variant a = Variant::ArrayOf({1, 2, 3});
    // One copy is made by the constructor and one by assignment, since each has to keep its
    // elements apart from the source.
    Variant b = a;
    Variant c;
    c = a;
    b.PutElement({0}, Variant("changed"));
    EXPECT_EQ(a.GetElement({0}).AsInteger(), 1);
    EXPECT_EQ(c.GetElement({0}).AsInteger(), 1);
    EXPECT_EQ(b.GetElement({0}).AsString(), "changed");
    // The earlier write went through a copy; this one goes through the source, which must not
    // reach the copies either.
    a.PutElement({2}, Variant(30));
    EXPECT_EQ(c.GetElement({2}).AsInteger(), 3);
    EXPECT_EQ(b.GetElement({2}).AsInteger(), 3);

    // An array stored into itself holds its old value, not a cycle.
    a.PutElement({1}, a);
    const Variant inner = a.GetElement({1});
    ASSERT_TRUE(inner.IsArray());
    // `inner` is the array as it was before the store: element 1 is still the number 2, and
    // element 2 is the 30 written above.
    EXPECT_EQ(inner.GetElement({1}).AsInteger(), 2);
    EXPECT_EQ(inner.GetElement({2}).AsInteger(), 30);
}

TEST(VariantArray, NestedArraysAreValues) {
    Variant inner = Variant::ArrayOf({1, 2});
    Variant outer = Variant::ArrayOf({inner, "x"});
    // Written after `inner` was put into `outer`, which holds its own value and must still show 1.
    inner.PutElement({0}, Variant(99));
    EXPECT_EQ(outer.GetElement({0}).GetElement({0}).AsInteger(), 1);
}

// ---------------------------------------------------------------------------------------------
// Copy, move and string storage

TEST(VariantStorage, ShortStringsInlineLongOnesShared) {
    // A Variant has 16 bytes; two go to the type code and one to the length of an inline string,
    // which leaves 13 for the text. With 14 bytes a string needs a block on the heap.
    const std::string inline13(13, 'a');
    const std::string heap14(14, 'b');
    const Variant s13(inline13), s14(heap14);
    const Variant c13 = s13, c14 = s14;
    EXPECT_EQ(c13.StringView(), inline13);
    EXPECT_EQ(c14.StringView(), heap14);
    EXPECT_NE(c13.StringView().data(), s13.StringView().data());  // inline: own bytes
    EXPECT_EQ(c14.StringView().data(), s14.StringView().data());  // shared block

    // The 13 bytes sit in the Variant itself, so its raw bytes carry the whole text.
    const auto raw = s13.RawBytes();
    // The text starts at offset 3, behind the two bytes of type code and the length byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.data()) + 3, 13), inline13);
    EXPECT_EQ(Variant::FromRawBytes(raw).StringView(), inline13);
    // 14 bytes need a block, whose pointer is never trusted from raw bytes.
    EXPECT_EQ(Variant::FromRawBytes(s14.RawBytes()).VType(), varArray | varByte);

    // StringView raises for none of these: empty text, a null pointer and a value that is no
    // string all give an empty view.
    EXPECT_EQ(Variant("").StringView(), "");
    EXPECT_EQ(Variant(static_cast<const char*>(nullptr)).StringView(), "");
    EXPECT_EQ(Variant(42).StringView(), "");
}

TEST(VariantStorage, CopyMoveAndAssignKeepValues) {
    // One value for each way of storing: a shared string block, a wide string, an array, an inline
    // string and a plain number.
    const Variant values[] = {Variant(std::string(40, 'x')), Variant(u"wide text"), Variant::ArrayOf({1, "two"}),
                              Variant("short"), Variant(3.25)};
    for (const Variant& original : values) {
        SCOPED_TRACE(VarTypeName(original.VType()));
        // An array has no text form and AsString would raise, so arrays are compared with
        // SameValue only.
        const String text = original.IsArray() ? "" : original.AsString();
        Variant copy(original);
        Variant moved(std::move(copy));
        EXPECT_TRUE(copy.IsEmpty());  // a moved-from Variant is Empty
        EXPECT_TRUE(moved.SameValue(original));
        // Starts with another value, so that the assignment also has to replace something.
        Variant assigned = Variant(7);
        assigned = moved;
        // Assigning through the alias is a real self-assignment. Letting go of the old value
        // before taking the new one would drop the content that is still to be copied.
        Variant& alias = assigned;
        assigned = alias;  // self-assignment keeps the value
        EXPECT_TRUE(assigned.SameValue(original));
        assigned = std::move(moved);
        EXPECT_TRUE(assigned.SameValue(original));
        assigned.Clear();
        EXPECT_TRUE(assigned.IsEmpty());
        // The copies have been cleared or overwritten by now, and the original must not have lost
        // a block it shared with them.
        if (!original.IsArray()) {
            EXPECT_EQ(original.AsString(), text);
        }
    }
}

TEST(VariantStorage, CopiesMayCrossThreads) {
    // 100 bytes are beyond the inline limit, so the threads share one block and take and drop
    // references to it at the same time.
    const Variant shared(std::string(100, 's'));
    const Variant array = Variant::ArrayOf({shared, 1});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                Variant a = shared;
                Variant b = array;
                // Writes to this thread's own copy, which has to part from the common array first.
                b.PutElement({1}, Variant(i));
                ASSERT_EQ(a.StringView().size(), 100u);
                // Parting from the common array copies the elements, but the string in element 0
                // must still point to the very block of `shared`.
                ASSERT_EQ(b.GetElement({0}).StringView().data(), shared.StringView().data());
            }
        });
    // The threads use locals by reference, so they must end before the test returns.
    for (auto& t : threads) t.join();
    // Four threads wrote 2000 times each, and none of it may have reached the array they copied
    // from.
    EXPECT_EQ(array.GetElement({1}).AsInteger(), 1);
}

// ---------------------------------------------------------------------------------------------
// Raw bytes

std::array<Byte, Variant::RawSize> Bytes(Word code, std::initializer_list<std::pair<std::size_t, Byte>> at) {
    // Bytes that aren't listed stay 0. The type code fills the first two, in the machine's byte
    // order, and the listed positions are written last, so they would override it.
    std::array<Byte, Variant::RawSize> raw{};
    std::memcpy(raw.data(), &code, sizeof code);
    for (auto [i, b] : at) raw[i] = b;
    return raw;
}

// Expects the fallback form of raw bytes: a one-dimensional byte array with bounds 0..15 that
// repeats them unchanged. The ASSERT lines leave only this helper, so the calling test goes on
// after a failure.
void ExpectByteArrayOf(const Variant& v, const std::array<Byte, Variant::RawSize>& raw) {
    ASSERT_EQ(v.VType(), varArray | varByte);
    ASSERT_EQ(v.ArrayDimCount(), 1);
    ASSERT_EQ(v.ArrayLowBound(1), 0);
    ASSERT_EQ(v.ArrayHighBound(1), 15);
    for (Integer i = 0; i < 16; ++i) EXPECT_EQ(v.GetElement({i}).AsInteger(), raw[static_cast<std::size_t>(i)]);
}

TEST(VariantRawBytes, ValuesWithoutHeapPartsRoundTrip) {
    const Variant values[] = {Variant(),         Variant::Null(),     Variant(true),      Variant(false),
                              Variant(-5),       Variant(Byte(9)),    Variant(Word(77)),  Variant(-1234567890123LL),
                              Variant(2.5),      Variant(0.25f),      Cur(-123456),       Variant::FromDate(43831.5),
                              Variant("hello"),  Variant(std::string(13, 'z')), Variant(LongWord(4000000000u))};
    for (const Variant& v : values) {
        // Uses VarToStr and not AsString, because Null is among the values and AsString would
        // raise for it.
        SCOPED_TRACE(VarTypeName(v.VType()) + " " + VarToStr(v));
        const auto raw = v.RawBytes();
        const Variant back = Variant::FromRawBytes(raw);
        EXPECT_EQ(back.VType(), v.VType());
        // Compares all 16 bytes, including those the value doesn't use, so these have to come back
        // unchanged as well.
        EXPECT_EQ(back.RawBytes(), raw);
        EXPECT_EQ(VarToStr(back), VarToStr(v));
        EXPECT_TRUE(back.SameValue(v));
    }
}

TEST(VariantRawBytes, HeapValuesBecomeByteArraysWithoutTakingOwnership) {
    // A single wide letter is enough here, as wide strings have no inline form, while a narrow
    // string has to be longer than 13 bytes.
    const Variant values[] = {Variant(std::string(30, 'q')), Variant(u"w"), Variant::ArrayOf({1, 2})};
    for (const Variant& v : values) {
        SCOPED_TRACE(VarTypeName(v.VType()));
        const String before = v.IsArray() ? "" : v.AsString();
        {
            const auto raw = v.RawBytes();
            // The raw bytes contain the address of a block that `v` owns. If it were taken as a
            // live value, this variant and its copy would release that block a second time.
            Variant bytes = Variant::FromRawBytes(raw);
            ExpectByteArrayOf(bytes, raw);
            Variant copy = bytes;
            bytes.Clear();
        }
        // The original still owns its block (ASan reports any double free or stale read).
        if (v.IsArray()) EXPECT_EQ(v.GetElement({1}).AsInteger(), 2);
        else EXPECT_EQ(v.AsString(), before);
    }
}

TEST(VariantRawBytes, UntrustedBytesAreNeverDereferenced) {
    // Pointers that point nowhere: a string block, a wide string, an array, a by-reference value.
    const std::array<Byte, Variant::RawSize> cases[] = {
        Bytes(varString, {{2, 0xFF}, {8, 0xEF}, {9, 0xBE}, {10, 0xAD}, {11, 0xDE}}),
        Bytes(varString, {{2, 14}, {3, 'x'}}),  // length beyond the inline room
        Bytes(varOleStr, {{8, 0x10}}),
        Bytes(varArray | varVariant, {{8, 0x01}, {15, 0x7F}}),
        Bytes(varArray | varInteger, {}),
        Bytes(0x4000 | varInteger, {{8, 0x20}}),  // by-reference flag
        Bytes(varVariant, {{8, 0x30}}),
        Bytes(0x0042, {}),
        Bytes(0xFFFF, {{8, 0xFF}, {9, 0xFF}}),
    };
    for (const auto& raw : cases) {
        // Prints the type code with its high byte first; on a little-endian machine byte 0 holds
        // the low half.
        SCOPED_TRACE(IntToHex(raw[1], 2) + IntToHex(raw[0], 2));
        const Variant v = Variant::FromRawBytes(raw);
        ExpectByteArrayOf(v, raw);
        Variant copy = v;
        // Copying and comparing go through the stored value, so a pointer taken over from the raw
        // bytes would be followed here.
        EXPECT_TRUE(copy.SameValue(v));
    }
}

TEST(VariantRawBytes, RandomBytesAreAlwaysSafe) {
    // Mixes kinds that fit into the Variant, kinds that need a heap block, arrays, and codes
    // outside the named ones.
    static constexpr Word kCodes[] = {varEmpty, varNull,     varSmallint, varInteger, varSingle, varDouble,
                                      varCurrency, varDate,  varOleStr,   varBoolean, varVariant, varShortInt,
                                      varByte,  varWord,     varLongWord, varInt64,   varString, varArray | varVariant,
                                      varArray | varString, 0x4008, 0x0009, 0x000D};
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 4000; ++i) {
        std::array<Byte, Variant::RawSize> raw{};
        for (Byte& b : raw) b = static_cast<Byte>(rng());
        const Word code = kCodes[rng() % std::size(kCodes)];
        // Replaces the random type code with one from the list, because two random bytes would
        // seldom name a known kind.
        std::memcpy(raw.data(), &code, sizeof code);
        // A random length byte is at most 13 in only 14 of 256 cases. In even rounds it is set to
        // 0..13, so that inline strings with random content are tried as well.
        if (code == varString && (i % 2) == 0) raw[2] = static_cast<Byte>(rng() % 14);  // valid inline length
        Variant v = Variant::FromRawBytes(raw);
        Variant copy = v;
        // Every conversion either succeeds or raises a library exception.
        for (auto convert : {+[](const Variant& x) { (void)x.AsString(); }, +[](const Variant& x) { (void)x.AsInt64(); },
                             +[](const Variant& x) { (void)x.AsBoolean(); }, +[](const Variant& x) { (void)x.AsDate(); },
                             +[](const Variant& x) { (void)x.AsCurrency(); }}) {
            // Random content may well refuse to convert, so variant errors are expected and
            // dropped. Any other exception escapes and fails the test.
            try {
                convert(copy);
            } catch (const EVariantError&) {
            }
        }
        (void)copy.SameValue(v);
        v = copy;
        copy.Clear();
        // Even when the code in the bytes said array, the only array that may come out is the byte
        // array that stands in for refused content.
        EXPECT_EQ(v.IsArray(), v.VType() == (varArray | varByte));
    }
}

}  // namespace

// Goes through lengths 0 to 20, which covers empty text and both sides of the limit, with 13 still
// inline and 14 on the heap.
TEST(VariantStorage, StringsOfEveryShortLengthRoundTrip) {
    // Around the inline limit: copies, conversions and raw bytes keep every length intact.
    for (std::size_t n = 0; n <= 20; ++n) {
        SCOPED_TRACE(n);
        std::string text;
        // Uses a different letter at each position, so that text shifted or cut by one byte is
        // noticed.
        for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i);
        const Variant v(text);
        const Variant copy = v;
        EXPECT_EQ(copy.AsString(), text);
        EXPECT_EQ(copy.StringView(), text);
        // A separate copy that isn't const, because moving from a const Variant would only copy
        // it.
        Variant source(copy);
        Variant moved = std::move(source);
        EXPECT_EQ(moved.AsString(), text);
        EXPECT_TRUE(moved.SameValue(v));
        const Variant fromBytes = Variant::FromRawBytes(v.RawBytes());
        if (n <= 13) EXPECT_EQ(fromBytes.AsString(), text);  // inline strings are plain bytes
        else EXPECT_TRUE(fromBytes.IsArray());                // a heap pointer is never trusted
    }
}
