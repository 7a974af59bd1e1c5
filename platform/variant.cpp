/*
 * Implements Variant, a 16-byte value that starts with a two-byte type code and then holds a
 * scalar, a short string or a pointer to a reference-counted block. VariantAccess reads and writes
 * that layout. The conversion functions switch on the type code and raise an EVariantError
 * descendant when a value has no form in the wanted type; the public As and ConvertTo members are
 * thin calls into them, and ConvertTo in this namespace picks one by type code for array elements.
 * Blocks can be shared between Variants, so an array is copied just before a write if another
 * Variant holds it too.
 */
#include "platform/variant.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/rtlconsts.h"

// The integer kinds as one table: type code, display name, C++ type of the stored value.
#define ZEL_VARIANT_INTEGER_KINDS(X)   \
    X(varShortInt, "ShortInt", ShortInt) \
    X(varByte, "Byte", Byte)             \
    X(varSmallint, "SmallInt", SmallInt) \
    X(varWord, "Word", Word)             \
    X(varInteger, "Integer", Integer)    \
    X(varLongWord, "LongWord", LongWord) \
    X(varInt64, "Int64", Int64)

// The remaining kinds that carry a value of their own.
#define ZEL_VARIANT_OTHER_KINDS(X) \
    X(varEmpty, "Empty")           \
    X(varNull, "Null")             \
    X(varSingle, "Single")         \
    X(varDouble, "Double")         \
    X(varCurrency, "Currency")     \
    X(varDate, "Date")             \
    X(varOleStr, "OleStr")         \
    X(varBoolean, "Boolean")       \
    X(varVariant, "Variant")       \
    X(varString, "String")

namespace {

// Bytes 0 and 1 are the type code. Scalars and pointers start at byte 8, while an inline string
// keeps its length in byte 2 and its characters in bytes 3 to 15, so the two uses overlap and the
// code and length must be read first.
constexpr std::size_t kPayload = 8;        // offset of scalar values and block pointers
constexpr std::size_t kInlineLength = 2;   // offset of an inline string's length
constexpr std::size_t kInlineData = 3;     // offset of an inline string's bytes
constexpr std::size_t kInlineMax = Variant::RawSize - kInlineData;  // 13
// Inline lengths end at 13, so 0xFF cannot be one of them and a single byte tells the two forms of
// varString apart.
constexpr Byte kHeapString = 0xFF;         // length byte of a string kept in a block

static_assert(kInlineMax == 13);
static_assert(sizeof(void*) <= Variant::RawSize - kPayload);

// Also keeps the multiplication in CreateArray within Int64: a count of at most 2^27 times an
// extent of at most 2^32 gives 2^59.
constexpr Integer kMaxArrayElements = 1 << 27;
// Exact as a double, which the largest Int64 is not. Range checks therefore ask for a value below
// 2^63 instead of comparing with the maximum.
constexpr double kTwoPow63 = 9223372036854775808.0;

// Every heap block starts with its reference count.
struct Block {
    // Starts at 1 for the Variant that takes the new block. Block has no virtual destructor, so
    // the code that frees one must first cast it to its real type.
    std::atomic<std::int32_t> Refs{1};
};

// A string's characters follow the header in the same allocation.
template <class Ch>
struct TextBlock : Block {
    std::size_t Length = 0;

    // Good only for a block made by Create, which allocates the room behind the header.
    Ch* Data() noexcept { return static_cast<Ch*>(static_cast<void*>(reinterpret_cast<char*>(this) + sizeof(TextBlock))); }

    static TextBlock* Create(std::basic_string_view<Ch> text) {
        // The extra character is for the terminator: five char16_t characters need the header plus
        // 12 bytes.
        void* memory = ::operator new(sizeof(TextBlock) + (text.size() + 1) * sizeof(Ch));
        auto* block = new (memory) TextBlock;
        block->Length = text.size();
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!text.empty()) std::memcpy(block->Data(), text.data(), text.size() * sizeof(Ch));
        block->Data()[text.size()] = Ch();
        return block;
    }
    // Undoes Create in two steps, because the block was built by placement new in memory from
    // ::operator new and is larger than its type.
    static void Destroy(TextBlock* block) noexcept {
        block->~TextBlock();
        ::operator delete(block);
    }
};
using NarrowBlock = TextBlock<char>;
using WideBlock = TextBlock<char16_t>;

struct ArrayBlock : Block {
    // Unless this is varVariant, each element is a Variant of exactly this kind; PutElement
    // converts to it before storing. The number of elements is the product of the extents in
    // Bounds.
    Word ElementType = varVariant;
    std::vector<TVarArrayBound> Bounds;
    std::vector<Variant> Elements;  // last index varies fastest
};

// The raise helpers are noreturn, so a case that ends in one needs no break and cannot run into
// the next case.
[[noreturn]] void RaiseCast(Word from, Word to) {
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(from) + ") into type (" +
                                VarTypeName(to) + ")");
}

[[noreturn]] void RaiseOverflow(Word from, Word to) {
    throw EVariantOverflowError("Arithmetic overflow converting variant of type (" + VarTypeName(from) +
                                ") into type (" + VarTypeName(to) + ")");
}

[[noreturn]] void RaiseInvalidArg(const String& detail) { throw EVariantInvalidArgError("Invalid argument: " + detail); }

[[noreturn]] void RaiseNotAnArray() { throw EVariantNotAnArrayError("Variant is not an array"); }

[[noreturn]] void RaiseArrayCreate(const String& detail) {
    throw EVariantArrayCreateError("Could not create a variant array: " + detail);
}

constexpr bool IsIntegerKind(Word code) {
    switch (code) {
#define ZEL_CASE(code, name, type) case code:
        ZEL_VARIANT_INTEGER_KINDS(ZEL_CASE)
#undef ZEL_CASE
        return true;
    default:
        return false;
    }
}

constexpr bool IsFloatKind(Word code) { return code == varSingle || code == varDouble || code == varDate; }

// The element types a Variant array may hold.
constexpr bool IsArrayElementKind(Word code) {
    // Empty and Null are not element kinds, but an array of varVariant can hold them as values.
    return IsIntegerKind(code) || IsFloatKind(code) || code == varCurrency || code == varBoolean ||
           code == varOleStr || code == varString || code == varVariant;
}

// Rounds half to even; NaN has no integer, values outside Int64 overflow.
Int64 RoundToInt64(double value, Word from, Word to) {
    if (std::isnan(value)) RaiseCast(from, to);
    // The cast at the end is undefined for a double outside Int64, so the range is tested first.
    // Infinities end here as an overflow.
    if (!(value >= -kTwoPow63 && value < kTwoPow63)) RaiseOverflow(from, to);
    double f = std::floor(value);
    const double diff = value - f;
    // 2.5 has floor 2 and stays 2 because 2 is even; 3.5 goes from 3 to 4; -2.5 has floor -3,
    // which is odd, and becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0)) f += 1;
    if (!(f < kTwoPow63)) RaiseOverflow(from, to);
    return static_cast<Int64>(f);
}

// Rounds half to even in integer arithmetic, so no digit is lost. 25000 gives quotient 2 and
// remainder 5000, exactly half, and stays 2; 35000 becomes 4. Division truncates toward zero, so a
// negative remainder moves the quotient down: -35000 becomes -4.
Int64 CurrencyToInt64(Int64 scaled) {
    Int64 q = scaled / Currency::Scale;
    const Int64 r = scaled % Currency::Scale;
    const Int64 half = Currency::Scale / 2;
    const Int64 absR = r < 0 ? -r : r;
    if (absR > half || (absR == half && (q % 2) != 0)) q += r < 0 ? -1 : 1;
    return q;
}

Int64 DoubleToScaled(double value, Word from) {
    if (std::isnan(value)) RaiseCast(from, varCurrency);
    return RoundToInt64(value * static_cast<double>(Currency::Scale), from, varCurrency);
}

String CurrencyToString(Int64 scaled) {
    const bool negative = scaled < 0;
    // Negated as unsigned, because the smallest Int64 has no positive counterpart.
    const UInt64 magnitude = negative ? UInt64(0) - static_cast<UInt64>(scaled) : static_cast<UInt64>(scaled);
    String r = negative ? "-" : "";
    r += std::to_string(magnitude / Currency::Scale);
    UInt64 fraction = magnitude % Currency::Scale;
    if (fraction != 0) {
        // Adding the scale keeps the leading zeros: a fraction of 50 becomes "10050", then "0050",
        // and after trimming "005". The trimming loop ends because the fraction is not zero.
        String digits = std::to_string(fraction + Currency::Scale).substr(1);  // four digits
        while (digits.back() == '0') digits.pop_back();
        r += '.';
        r += digits;
    }
    return r;
}

enum class ParseResult { Ok, Overflow, NotPlain };

// Exact decimal text ([sign] digits [. digits]) to currency, rounding half to even on the
// fifth decimal; binary floating point would round "0.00005" unpredictably.
ParseResult ParseCurrencyText(std::string_view s, Int64& scaled) {
    // Collects the digits as an integer of ten-thousandths: "1.23456" gives 12345 with 6 as the
    // rounding digit, and ends as 12346. scaled is written only when the result is Ok.
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    UInt64 magnitude = 0;
    bool overflow = false;
    std::size_t digits = 0;
    auto push = [&](int d) {
        // The flag stays set once a step overflows, but scanning goes on, so an overlong number
        // followed by other characters is still reported as NotPlain.
        if (__builtin_mul_overflow(magnitude, UInt64(10), &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<UInt64>(d), &magnitude))
            overflow = true;
    };
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) push(s[i] - '0');
    int fractionDigits = 0;
    int roundDigit = -1;
    bool stickyNonZero = false;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
            const int d = s[i] - '0';
            if (fractionDigits < 4) {
                push(d);
                ++fractionDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                stickyNonZero = true;
            }
        }
    }
    // "5." and ".5" pass, while a lone "." has no digits. Anything left over, such as an exponent
    // or a blank, is NotPlain, and the caller may try other parsers.
    if (digits == 0 || i != s.size()) return ParseResult::NotPlain;
    // Missing decimals are filled up, so "5" becomes 50000.
    for (; fractionDigits < 4; ++fractionDigits) push(0);
    // "0.00015" is half way with an odd magnitude of 1 and becomes 2; "0.00005" stays at 0, which
    // is even; "0.000051" lies past the half because of the later digit and becomes 1.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyNonZero || (magnitude & 1) != 0))) {
        if (__builtin_add_overflow(magnitude, UInt64(1), &magnitude)) overflow = true;
    }
    // The negative side reaches one step further than the positive, as Int64 does.
    const UInt64 limit = negative ? UInt64(1) << 63 : (UInt64(1) << 63) - 1;
    if (overflow || magnitude > limit) return ParseResult::Overflow;
    scaled = negative ? static_cast<Int64>(UInt64(0) - magnitude) : static_cast<Int64>(magnitude);
    return ParseResult::Ok;
}

// ---------------------------------------------------------------------------------------------
// Dates: the text of a date Variant, and back.

void AppendPadded(String& out, Int64 value, int width) {
    String digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

// "yyyy-mm-dd", "hh:nn:ss" or both; milliseconds as ".zzz" when there are any. A value belongs to
// the calendar by its day (a negative date counts its time away from zero, so the first day's
// evening lies below MinDateTime). Other finite values have no calendar form and are written as
// numbers, which the date conversion reads back as well; NaN and the infinities are no date.
String DateToString(double value) {
    if (!std::isfinite(value)) throw EVariantTypeCastError(Fmt(rtl::SDateNotFinite, {FloatToStr(value)}));
    if (!IsCalendarDate(value)) return FloatToStr(value);
    // Truncation, not floor, splits the value: -2.25 is day -2 at a quarter of a day, which prints
    // as 06:00:00.
    auto day = static_cast<Int64>(std::trunc(value));
    // Rounding to whole milliseconds can yield a full day, which the clock fields below could not
    // show; the next step carries it over.
    Int64 ms = std::llround(std::fabs(value - static_cast<double>(day)) * static_cast<double>(MSecsPerDay));
    if (ms >= MSecsPerDay) {
        // Rounded up to the next day, unless that leaves the calendar: the last millisecond then.
        const Int64 next = day + (value < 0 ? -1 : 1);
        if (IsCalendarDate(static_cast<double>(next))) {
            ms = 0;
            day = next;
        } else {
            ms = MSecsPerDay - 1;
        }
    }
    String r;
    // Day 0 with a time is written as the time alone, so 0.25 gives "06:00:00". With no time
    // either, the date is written so that the text is not empty.
    if (day != 0 || ms == 0) {
        Int64 y = 0;
        Word m = 0, d = 0;
        DecodeDayNumber(day, y, m, d);
        AppendPadded(r, y, 4);
        r += '-';
        AppendPadded(r, m, 2);
        r += '-';
        AppendPadded(r, d, 2);
    }
    if (ms != 0) {
        if (!r.empty()) r += ' ';
        AppendPadded(r, ms / 3600000, 2);
        r += ':';
        AppendPadded(r, ms / 60000 % 60, 2);
        r += ':';
        AppendPadded(r, ms / 1000 % 60, 2);
        if (ms % 1000 != 0) {
            r += '.';
            AppendPadded(r, ms % 1000, 3);
        }
    }
    return r;
}

// Reads minDigits..maxDigits decimal digits at `i`.
bool ReadNumber(std::string_view s, std::size_t& i, int minDigits, int maxDigits, Int64& value) {
    // Stops at maxDigits even if more digits follow. The index then rests on the surplus digit,
    // which the callers reject because they expect a separator or the end.
    value = 0;
    int n = 0;
    while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    return n >= minDigits;
}

bool ParseTime(std::string_view s, std::size_t& i, Int64& ms) {
    Int64 h = 0, n = 0, sec = 0, frac = 0;
    if (!ReadNumber(s, i, 1, 2, h) || i >= s.size() || s[i] != ':') return false;
    ++i;
    if (!ReadNumber(s, i, 2, 2, n)) return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!ReadNumber(s, i, 2, 2, sec)) return false;
        if (i < s.size() && s[i] == '.') {
            ++i;
            const std::size_t start = i;
            if (!ReadNumber(s, i, 1, 3, frac)) return false;
            // The digits are a fraction, so they are scaled by how many were read: ".5" gives 5,
            // then 500 milliseconds.
            for (std::size_t k = i - start; k < 3; ++k) frac *= 10;
        }
    }
    if (h > 23 || n > 59 || sec > 59) return false;
    // "8:30" gives 510 minutes, 30600 seconds and so 30600000 milliseconds. Text after the time is
    // left to the caller, which compares the index with the size.
    ms = ((h * 60 + n) * 60 + sec) * 1000 + frac;
    return true;
}

enum class TDateText { NotADate, Date, OutsideCalendar };

// "yyyy-mm-dd" with an optional time after a blank or "T", or a time alone. A text in that form
// whose year is not one of the calendar's (0000, or more than four digits) is OutsideCalendar.
TDateText ParseDateText(std::string_view s, double& value) {
    std::size_t i = 0;
    Int64 ms = 0;
    // For text of digits alone the search returns npos; min turns that into the size, so the test
    // for a dash below fails without reading past the end.
    const std::size_t yearDigits = std::min(s.find_first_not_of("0123456789"), s.size());
    if (yearDigits >= 4 && yearDigits < s.size() && s[yearDigits] == '-') {
        Int64 y = 0, m = 0, d = 0;
        if (yearDigits > 4) return TDateText::OutsideCalendar;
        // Four digits and a dash are known to be there, so the result needs no check and the
        // increment steps over the dash.
        ReadNumber(s, i, 4, 4, y);
        ++i;
        if (!ReadNumber(s, i, 1, 2, m) || i >= s.size() || s[i] != '-') return TDateText::NotADate;
        ++i;
        if (!ReadNumber(s, i, 1, 2, d)) return TDateText::NotADate;
        if (i < s.size()) {
            if (s[i] != ' ' && s[i] != 'T') return TDateText::NotADate;
            ++i;
            if (!ParseTime(s, i, ms)) return TDateText::NotADate;
        }
        if (i != s.size()) return TDateText::NotADate;
        if (y == 0) return TDateText::OutsideCalendar;
        double days = 0;
        // The digit counts alone would let month 13 through; whether the day exists is decided
        // here. The values have at most four digits, so they fit a Word.
        if (!TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), days))
            return TDateText::NotADate;
        const double time = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
        // The counterpart of DateToString: day -2 at 06:00 is -2.25, since the time counts away
        // from zero.
        value = days >= 0 ? days + time : days - time;
        return TDateText::Date;
    }
    if (!ParseTime(s, i, ms) || i != s.size()) return TDateText::NotADate;
    value = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    return TDateText::Date;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Raw access to the 16 bytes; the only code that knows the layout.

struct VariantAccess {
    // memcpy avoids the alignment and aliasing trouble of reading a Word through a pointer into
    // the byte array.
    static Word Code(const Variant& v) noexcept {
        Word code;
        std::memcpy(&code, v.FRaw.data(), sizeof code);
        return code;
    }
    static void SetCode(Variant& v, Word code) noexcept { std::memcpy(v.FRaw.data(), &code, sizeof code); }

    template <class T>
    static T Load(const Variant& v) noexcept {
        // T has to be the type stored for the current code; nothing here compares the two.
        T value;
        std::memcpy(&value, v.FRaw.data() + kPayload, sizeof value);
        return value;
    }
    template <class T>
    static void Store(Variant& v, Word code, T value) noexcept {
        SetCode(v, code);
        std::memcpy(v.FRaw.data() + kPayload, &value, sizeof value);
    }

    static Block* BlockOf(const Variant& v) noexcept { return Load<Block*>(v); }
    // Takes over a reference the caller already holds and overwrites the old contents without
    // releasing them, so v must not own a block that still has to be released.
    static void SetBlock(Variant& v, Word code, Block* block) noexcept {
        Store<Block*>(v, code, block);
        if (code == varString) v.FRaw[kInlineLength] = kHeapString;
    }
    static ArrayBlock* ArrayOf(const Variant& v) noexcept { return static_cast<ArrayBlock*>(BlockOf(v)); }

    // Our own Variants keep these invariants; FromRawBytes never admits a block it did not make.
    static bool HasBlock(const Variant& v) noexcept {
        // For a short varString the payload bytes are characters, so the length byte must be
        // checked before they are taken for a pointer.
        const Word code = Code(v);
        return (code & varArray) != 0 || code == varOleStr || (code == varString && v.FRaw[kInlineLength] == kHeapString);
    }

    static void AddRef(const Variant& v) noexcept {
        // Relaxed order is enough, because v already holds a reference and the block cannot vanish
        // meanwhile.
        if (HasBlock(v)) BlockOf(v)->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(Variant& v) noexcept {
        if (!HasBlock(v)) return;
        Block* block = BlockOf(v);
        // Acquire and release order lets the last holder see what the others did before it
        // destroys the block. The bytes of v still contain the old pointer afterwards, so the
        // caller must overwrite or abandon v.
        if (block->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        const Word code = Code(v);
        if (code & varArray) delete static_cast<ArrayBlock*>(block);
        else if (code == varOleStr) WideBlock::Destroy(static_cast<WideBlock*>(block));
        else NarrowBlock::Destroy(static_cast<NarrowBlock*>(block));
    }

    // v must be a varString. For an inline string the view points into v itself, so it lasts no
    // longer than v and its present contents.
    static std::string_view Narrow(const Variant& v) noexcept {
        if (v.FRaw[kInlineLength] == kHeapString) {
            auto* block = static_cast<NarrowBlock*>(BlockOf(v));
            return {block->Data(), block->Length};
        }
        return {reinterpret_cast<const char*>(v.FRaw.data() + kInlineData), v.FRaw[kInlineLength]};
    }
    static std::u16string_view Wide(const Variant& v) noexcept {
        auto* block = static_cast<WideBlock*>(BlockOf(v));
        return {block->Data(), block->Length};
    }

    // Makes the array block of `v` its own before a write.
    static ArrayBlock* UniqueArray(Variant& v) {
        ArrayBlock* block = ArrayOf(v);
        // With a count of 1, v is the sole holder and may be changed in place.
        if (block->Refs.load(std::memory_order_acquire) == 1) return block;
        auto* copy = new ArrayBlock;
        copy->ElementType = block->ElementType;
        copy->Bounds = block->Bounds;
        try {
            // Copying can throw. v still refers to the old block at this point, so a failure
            // leaves it unchanged.
            copy->Elements = block->Elements;
        } catch (...) {
            delete copy;
            throw;
        }
        const Word code = Code(v);
        // Release reads the pointer that SetBlock is about to overwrite, so it must come first.
        Release(v);
        SetBlock(v, code, copy);
        return copy;
    }

    // Cannot throw, so the block passes from the caller's raw pointer to the new Variant with no
    // gap in ownership.
    static Variant FromBlock(Word code, Block* block) noexcept {
        Variant v;
        SetBlock(v, code, block);
        return v;
    }

    static bool LoadBoolean(const Variant& v) noexcept { return Load<std::int16_t>(v) != 0; }
};

namespace {

using VA = VariantAccess;

// v must be a string: any code but varOleStr is read as a varString.
String TextOf(const Variant& v) {
    return VA::Code(v) == varOleStr ? WideToUtf8(VA::Wide(v)) : String(VA::Narrow(v));
}

Int64 LoadInteger(const Variant& v) noexcept {
    switch (VA::Code(v)) {
#define ZEL_CASE(code, name, type) \
    case code:                     \
        return static_cast<Int64>(VA::Load<type>(v));
        ZEL_VARIANT_INTEGER_KINDS(ZEL_CASE)
#undef ZEL_CASE
    default:
        return 0;
    }
}

double LoadFloat(const Variant& v) noexcept {
    return VA::Code(v) == varSingle ? static_cast<double>(VA::Load<float>(v)) : VA::Load<double>(v);
}

// target serves the error messages; the range checked here is that of Int64. Empty counts as 0 and
// True as -1, while Null and arrays reach the default case and raise.
Int64 ToInt64(const Variant& v, Word target) {
    const Word code = VA::Code(v);
    if (IsIntegerKind(code)) return LoadInteger(v);
    switch (code) {
    case varEmpty:
        return 0;
    case varBoolean:
        return VA::LoadBoolean(v) ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate:
        return RoundToInt64(LoadFloat(v), code, target);
    case varCurrency:
        return CurrencyToInt64(VA::Load<Int64>(v));
    case varString:
    case varOleStr: {
        const String text = TextOf(v);
        Int64 i = 0;
        // The integer parser goes first because a double cannot hold every Int64: 9007199254740993
        // would come back as 9007199254740992. Text with a fraction falls to the float parser and
        // is rounded.
        if (TryStrToInt64(text, i)) return i;
        double d = 0;
        if (TryStrToFloat(text, d)) return RoundToInt64(d, code, target);
        RaiseCast(code, target);
    }
    default:
        RaiseCast(code, target);
    }
}

template <class T>
T ToIntegerOf(const Variant& v, Word target) {
    // Every integer kind goes through Int64 and is narrowed here, so 300 as a Byte raises an
    // overflow and does not wrap to 44.
    const Int64 value = ToInt64(v, target);
    if (value < static_cast<Int64>(std::numeric_limits<T>::min()) ||
        value > static_cast<Int64>(std::numeric_limits<T>::max()))
        RaiseOverflow(VA::Code(v), target);
    return static_cast<T>(value);
}

bool ToBoolean(const Variant& v) {
    const Word code = VA::Code(v);
    if (IsIntegerKind(code)) return LoadInteger(v) != 0;
    switch (code) {
    case varEmpty:
        return false;
    case varBoolean:
        return VA::LoadBoolean(v);
    case varSingle:
    case varDouble:
    case varDate:
        return LoadFloat(v) != 0;
    case varCurrency:
        return VA::Load<Int64>(v) != 0;
    case varString:
    case varOleStr: {
        const String text = TextOf(v);
        bool b = false;
        // Text that is not a Boolean word may still be a number, and then anything but zero is
        // true.
        if (TryStrToBool(text, b)) return b;
        double d = 0;
        if (TryStrToFloat(text, d)) return d != 0;
        RaiseCast(code, varBoolean);
    }
    default:
        RaiseCast(code, varBoolean);
    }
}

double ToDouble(const Variant& v, Word target) {
    const Word code = VA::Code(v);
    if (IsIntegerKind(code)) return static_cast<double>(LoadInteger(v));
    switch (code) {
    case varEmpty:
        return 0;
    case varBoolean:
        return VA::LoadBoolean(v) ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate:
        return LoadFloat(v);
    case varCurrency:
        return Currency{VA::Load<Int64>(v)}.ToDouble();
    case varString:
    case varOleStr: {
        const String text = TextOf(v);
        double d = 0;
        // The reverse order of ToInt64: the result is a double anyway, so the integer parser is
        // kept for text that it alone accepts.
        if (TryStrToFloat(text, d)) return d;
        Int64 i = 0;
        if (TryStrToInt64(text, i)) return static_cast<double>(i);
        RaiseCast(code, target);
    }
    default:
        RaiseCast(code, target);
    }
}

TDateTime ToDate(const Variant& v) {
    const Word code = VA::Code(v);
    if (code == varString || code == varOleStr) {
        const String text = TextOf(v);
        double d = 0;
        // Date text is tried before a plain number. A year outside the calendar raises at once and
        // is not tried as a number.
        switch (ParseDateText(text, d)) {
            case TDateText::Date: return d;
            case TDateText::OutsideCalendar:
                throw EVariantTypeCastError(Fmt(rtl::SDateTextOutsideCalendar, {"'" + PrintableText(text) + "'"}));
            case TDateText::NotADate: break;
        }
        if (TryStrToFloat(text, d)) return d;
        RaiseCast(code, varDate);
    }
    return ToDouble(v, varDate);
}

Int64 ToCurrencyScaled(const Variant& v) {
    const Word code = VA::Code(v);
    auto fromInteger = [code](Int64 i) {
        Int64 scaled = 0;
        // Scaling by 10000 leaves room for whole numbers up to 922337203685477; larger ones raise
        // and do not wrap.
        if (__builtin_mul_overflow(i, Currency::Scale, &scaled)) RaiseOverflow(code, varCurrency);
        return scaled;
    };
    if (IsIntegerKind(code)) return fromInteger(LoadInteger(v));
    switch (code) {
    case varEmpty:
        return 0;
    case varBoolean:
        return VA::LoadBoolean(v) ? -Currency::Scale : 0;
    case varSingle:
    case varDouble:
    case varDate:
        return DoubleToScaled(LoadFloat(v), code);
    case varCurrency:
        return VA::Load<Int64>(v);
    case varString:
    case varOleStr: {
        const String text = TextOf(v);
        Int64 scaled = 0;
        // The exact parser goes first so that decimal text does not pass through binary floating
        // point. Its overflow is final; only text it cannot read as plain decimals goes on to the
        // other parsers.
        switch (ParseCurrencyText(text, scaled)) {
        case ParseResult::Ok:
            return scaled;
        case ParseResult::Overflow:
            RaiseOverflow(code, varCurrency);
        case ParseResult::NotPlain:
            break;
        }
        Int64 i = 0;
        if (TryStrToInt64(text, i)) return fromInteger(i);
        double d = 0;
        if (TryStrToFloat(text, d)) return DoubleToScaled(d, code);
        RaiseCast(code, varCurrency);
    }
    default:
        RaiseCast(code, varCurrency);
    }
}

// Single values print with the digits that identify the float, not the double it widens to.
String SingleToString(float value) {
    // NaN and the infinities have no digits to shorten, so they skip the detour through text.
    if (!std::isfinite(value)) return FloatToStr(value);
    char buf[32];
    // The float nearest 0.1 widens to about 0.100000001490116. to_chars writes the shortest text
    // that identifies the float, "0.1", and reading that back gives FloatToStr the double 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return FloatToStr(StrToFloat(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf))));
}

// target is used only in the error message. Empty becomes an empty string, but Null and arrays
// raise.
String ToString(const Variant& v, Word target) {
    const Word code = VA::Code(v);
    if (IsIntegerKind(code)) return IntToStr(LoadInteger(v));
    switch (code) {
    case varEmpty:
        return String();
    case varBoolean:
        return BoolToStr(VA::LoadBoolean(v));
    case varSingle:
        return SingleToString(VA::Load<float>(v));
    case varDouble:
        return FloatToStr(VA::Load<double>(v));
    case varCurrency:
        return CurrencyToString(VA::Load<Int64>(v));
    case varDate:
        return DateToString(VA::Load<double>(v));
    case varString:
        return String(VA::Narrow(v));
    case varOleStr:
        return WideToUtf8(VA::Wide(v));
    default:
        RaiseCast(code, target);
    }
}

// The value of `v` as a Variant of kind `target` (a scalar kind or varVariant).
Variant ConvertTo(const Variant& v, Word target) {
    // Equal codes need no conversion, which also covers Null and arrays. For varVariant any value
    // passes unchanged, so an element of a Variant array may itself be an array.
    if (VA::Code(v) == target || target == varVariant) return v;
    switch (target) {
#define ZEL_CASE(code, name, type) \
    case code:                     \
        return Variant(ToIntegerOf<type>(v, code));
        ZEL_VARIANT_INTEGER_KINDS(ZEL_CASE)
#undef ZEL_CASE
    case varSingle: {
        const double d = ToDouble(v, varSingle);
        // Casting a finite double beyond the float range is undefined, so it is reported as an
        // overflow. NaN and the infinities exist as floats and pass.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            RaiseOverflow(VA::Code(v), varSingle);
        return Variant(static_cast<float>(d));
    }
    case varDouble:
        return Variant(ToDouble(v, varDouble));
    case varCurrency:
        return Variant(Currency{ToCurrencyScaled(v)});
    case varDate:
        return Variant::FromDate(ToDate(v));
    case varBoolean:
        return Variant(ToBoolean(v));
    case varString:
        return Variant(ToString(v, varString));
    case varOleStr:
        return Variant(Utf8ToWide(ToString(v, varOleStr)));
    default:
        RaiseCast(VA::Code(v), target);
    }
}

// Numbers reduced to one of three comparable forms.
struct Number {
    enum Form { Int, Cur, Float };
    // Tells how to read I: the number 2 is I = 2 as Int but I = 20000 as Cur.
    Form Kind;
    Int64 I = 0;  // Int: the value; Cur: the scaled value
    double F = 0;
};

Number NumberOf(const Variant& v) {
    // Expects a scalar value kind: whatever is not an integer, Boolean or currency is read as a
    // float. True counts as -1, so it equals the integer -1 and not 1.
    const Word code = VA::Code(v);
    if (IsIntegerKind(code)) return {Number::Int, LoadInteger(v), 0};
    if (code == varBoolean) return {Number::Int, VA::LoadBoolean(v) ? -1 : 0, 0};
    if (code == varCurrency) return {Number::Cur, VA::Load<Int64>(v), 0};
    return {Number::Float, 0, LoadFloat(v)};
}

bool IntEqualsDouble(Int64 i, double d) {
    // Compares as integers, since converting i to double would make 9007199254740993 equal to
    // 9007199254740992.0. The range test precedes the cast, which is undefined outside Int64, and
    // also turns NaN away.
    return d >= -kTwoPow63 && d < kTwoPow63 && std::trunc(d) == d && static_cast<Int64>(d) == i;
}

bool SameNumber(const Number& a, const Number& b) {
    if (a.Kind == b.Kind) return a.Kind == Number::Float ? a.F == b.F : a.I == b.I;
    if (a.Kind == Number::Float || b.Kind == Number::Float) {
        const Number& f = a.Kind == Number::Float ? a : b;
        const Number& o = a.Kind == Number::Float ? b : a;
        if (o.Kind == Number::Int) return IntEqualsDouble(o.I, f.F);
        return Currency{o.I}.ToDouble() == f.F;
    }
    const Number& c = a.Kind == Number::Cur ? a : b;
    const Number& i = a.Kind == Number::Cur ? b : a;
    // Dividing the currency avoids the overflow that scaling the integer up could cause. 20000
    // matches 2; 25000 has a remainder and matches no integer.
    return c.I % Currency::Scale == 0 && c.I / Currency::Scale == i.I;
}

// A string against a non-string scalar: the string is read as the other side's kind.
bool SameStringAndScalar(const Variant& s, const Variant& x) {
    const Word code = VA::Code(x);
    const String text = TextOf(s);
    // Text that cannot be read as the other side's kind is simply unequal, so the conversion error
    // ends here.
    try {
        switch (code) {
        case varBoolean:
            return ToBoolean(s) == VA::LoadBoolean(x);
        case varDate:
            return ToDate(s) == VA::Load<double>(x);
        case varCurrency:
            return ToCurrencyScaled(s) == VA::Load<Int64>(x);
        default:
            break;
        }
    } catch (const EVariantError&) {
        return false;
    }
    Int64 i = 0;
    // Integer first, to keep all digits of long numbers. "2.0" goes on as a float and still equals
    // Integer 2 through SameNumber.
    if (TryStrToInt64(text, i)) return SameNumber({Number::Int, i, 0}, NumberOf(x));
    double d = 0;
    if (TryStrToFloat(text, d)) return SameNumber({Number::Float, 0, d}, NumberOf(x));
    return false;
}

bool IsScalarValueKind(Word code) {
    return IsIntegerKind(code) || IsFloatKind(code) || code == varCurrency || code == varBoolean;
}

std::size_t ElementOffset(const ArrayBlock& block, std::span<const Integer> indices) {
    if (indices.size() != block.Bounds.size())
        RaiseInvalidArg(std::to_string(indices.size()) + " indices for an array of " +
                        std::to_string(block.Bounds.size()) + " dimensions");
    std::size_t offset = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const TVarArrayBound& b = block.Bounds[k];
        if (indices[k] < b.LowBound || indices[k] > b.HighBound)
            throw EVariantBadIndexError("Variant array index out of bounds");
        // Computed in Int64 because the distance between two Integer bounds can exceed the Integer
        // range.
        const auto extent = static_cast<std::size_t>(static_cast<Int64>(b.HighBound) - b.LowBound + 1);
        // With bounds 0..2 and 0..3, the indices (1, 2) give 1 after the first step and 1 * 4 + 2
        // = 6 after the second. A dimension without elements rejects every index above, so no
        // offset into an empty array results.
        offset = offset * extent + static_cast<std::size_t>(static_cast<Int64>(indices[k]) - b.LowBound);
    }
    return offset;
}

const TVarArrayBound& BoundOf(const Variant& v, Integer dim) {
    if (!v.IsArray()) RaiseNotAnArray();
    const ArrayBlock& block = *VA::ArrayOf(v);
    // Dimensions count from 1, while Bounds counts from 0.
    if (dim < 1 || static_cast<std::size_t>(dim) > block.Bounds.size())
        RaiseInvalidArg("dimension " + std::to_string(dim) + " of an array with " +
                        std::to_string(block.Bounds.size()) + " dimensions");
    return block.Bounds[static_cast<std::size_t>(dim) - 1];
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Currency Currency::FromDouble(double value) { return Currency{DoubleToScaled(value, varDouble)}; }

String VarTypeName(Word vtype) {
    // The mask takes the array flag off, so the recursion names the element type.
    if (vtype & varArray) return "Array of " + VarTypeName(vtype & varTypeMask);
    switch (vtype) {
#define ZEL_CASE(code, name, ...) \
    case code:                    \
        return name;
        ZEL_VARIANT_INTEGER_KINDS(ZEL_CASE)
        ZEL_VARIANT_OTHER_KINDS(ZEL_CASE)
#undef ZEL_CASE
    default:
        return "Unknown ($" + IntToHex(vtype, 4) + ")";
    }
}

// Unlike VariantAccess::AddRef this does not test for a block, so it may be called only when there
// is one; otherwise scalar bytes would be taken for a pointer.
void Variant::AddRefBlock() const noexcept { VA::BlockOf(*this)->Refs.fetch_add(1, std::memory_order_relaxed); }

void Variant::ReleaseBlock() noexcept { VA::Release(*this); }

// A null pointer gives an empty string, not a Null Variant.
Variant::Variant(const char* value) : Variant(std::string_view(value ? value : "")) {}

void Variant::StoreBlock(std::string_view value) {
    // Clears the bytes without releasing anything, so it is meant for a Variant that holds no
    // block. SetBlock then sets the length byte that marks the string as kept in a block.
    FRaw.fill(0);
    VA::SetBlock(*this, varString, NarrowBlock::Create(value));
}

Variant::Variant(const char16_t* value) : Variant(std::u16string_view(value ? value : u"")) {}

// Wide text has no inline form: even an empty string gets a block, which is why HasBlock can go by
// the varOleStr code alone.
Variant::Variant(std::u16string_view value) : Variant() { VA::SetBlock(*this, varOleStr, WideBlock::Create(value)); }

Variant Variant::Null() noexcept {
    Variant v;
    VA::SetCode(v, varNull);
    return v;
}

Variant Variant::FromDate(TDateTime value) noexcept {
    Variant v;
    VA::Store(v, varDate, value);
    return v;
}

Variant Variant::FromRawBytes(std::span<const Byte, RawSize> bytes) {
    Word code;
    std::memcpy(&code, bytes.data(), sizeof code);
    // These kinds carry their whole value in the 16 bytes. A string is accepted with an inline
    // length of 0 to 13, so the block marker 0xFF is turned away along with varOleStr, arrays and
    // unknown codes.
    const bool plain = IsScalarValueKind(code) || code == varEmpty || code == varNull ||
                       (code == varString && bytes[kInlineLength] <= kInlineMax);
    if (plain) {
        Variant v;
        std::memcpy(v.FRaw.data(), bytes.data(), RawSize);
        return v;
    }
    // A pointer we did not hand out: keep the bytes, never the pointer.
    auto* block = new ArrayBlock;
    block->ElementType = varByte;
    // The result is an array indexed 0 to 15 with one element for each byte, the type code
    // included.
    block->Bounds = {TVarArrayBound{0, static_cast<Integer>(RawSize) - 1}};
    try {
        block->Elements.reserve(RawSize);
        for (Byte b : bytes) block->Elements.emplace_back(b);
    } catch (...) {
        delete block;
        throw;
    }
    return VA::FromBlock(varArray | varByte, block);
}

bool Variant::IsString() const noexcept {
    const Word code = VType();
    return code == varString || code == varOleStr;
}

bool Variant::IsOrdinal() const noexcept {
    const Word code = VType();
    return IsIntegerKind(code) || code == varBoolean;
}

bool Variant::IsNumeric() const noexcept {
    const Word code = VType();
    return IsIntegerKind(code) || IsFloatKind(code) || code == varCurrency;
}

Integer Variant::ConvertToInteger() const { return ToIntegerOf<Integer>(*this, varInteger); }
Int64 Variant::AsInt64() const { return ToInt64(*this, varInt64); }
bool Variant::AsBoolean() const { return ToBoolean(*this); }
double Variant::AsDouble() const { return ToDouble(*this, varDouble); }
Currency Variant::AsCurrency() const { return Currency{ToCurrencyScaled(*this)}; }
TDateTime Variant::AsDate() const { return ToDate(*this); }
String Variant::ConvertToString() const { return ToString(*this, varString); }

WideString Variant::AsWideString() const {
    // Taken straight from the block, which spares wide text the way through UTF-8 and back.
    if (VType() == varOleStr) return WideString(VA::Wide(*this));
    return Utf8ToWide(ToString(*this, varOleStr));
}

std::uintptr_t Variant::ConvertToAddress() const { return static_cast<std::uintptr_t>(ToInt64(*this, varInt64)); }

std::string_view Variant::StringView() const noexcept {
    // Other kinds, varOleStr included, give an empty view. The view may point into this Variant,
    // so it must not outlive it or a change to it.
    return VType() == varString ? VA::Narrow(*this) : std::string_view();
}

bool Variant::SameValue(const Variant& other) const {
    const Word a = VType(), b = other.VType();
    if ((a & varArray) || (b & varArray)) {
        if (!(a & varArray) || !(b & varArray)) return false;
        const ArrayBlock& x = *VA::ArrayOf(*this);
        const ArrayBlock& y = *VA::ArrayOf(other);
        // Besides saving time, this makes an array that contains NaN equal to itself, although NaN
        // elements in two separate blocks compare unequal.
        if (&x == &y) return true;
        if (x.Bounds.size() != y.Bounds.size()) return false;
        for (std::size_t k = 0; k < x.Bounds.size(); ++k)
            if (x.Bounds[k].LowBound != y.Bounds[k].LowBound || x.Bounds[k].HighBound != y.Bounds[k].HighBound)
                return false;
        // Equal bounds mean equal element counts, so one index serves both. The element types are
        // not compared: an Integer array and a Double array with the same numbers are the same
        // value.
        for (std::size_t k = 0; k < x.Elements.size(); ++k)
            if (!x.Elements[k].SameValue(y.Elements[k])) return false;
        return true;
    }
    // Empty and Null equal only their own kind, so Empty is not the same as 0 or "" here although
    // it converts to them.
    if (a == varEmpty || b == varEmpty || a == varNull || b == varNull) return a == b;
    const bool sa = IsString(), sb = other.IsString();
    if (sa && sb) {
        // Two strings are compared as text, never as numbers: "1" and "1.0" differ, though each
        // equals Integer 1. Mixed narrow and wide strings meet as UTF-8 below.
        if (a == varString && b == varString) return VA::Narrow(*this) == VA::Narrow(other);
        return TextOf(*this) == TextOf(other);
    }
    if (sa && IsScalarValueKind(b)) return SameStringAndScalar(*this, other);
    if (sb && IsScalarValueKind(a)) return SameStringAndScalar(other, *this);
    if (IsScalarValueKind(a) && IsScalarValueKind(b)) return SameNumber(NumberOf(*this), NumberOf(other));
    return false;
}

Variant Variant::CreateArray(std::span<const TVarArrayBound> bounds, Word elementType) {
    if (bounds.empty()) RaiseArrayCreate("no dimensions given");
    if (!IsArrayElementKind(elementType))
        RaiseArrayCreate("elements of type (" + VarTypeName(elementType) + ") are not supported");
    Int64 count = 1;
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        // Bounds 0..-1 give an extent of 0, an allowed empty dimension; 0..-2 gives -1 and raises.
        const Int64 extent = static_cast<Int64>(bounds[k].HighBound) - bounds[k].LowBound + 1;
        if (extent < 0)
            RaiseArrayCreate("dimension " + std::to_string(k + 1) + " has bounds " +
                             std::to_string(bounds[k].LowBound) + ".." + std::to_string(bounds[k].HighBound));
        count *= extent;
        if (count > kMaxArrayElements) RaiseArrayCreate("more than " + std::to_string(kMaxArrayElements) + " elements");
    }
    // Converts Empty to the element kind, so an Integer array starts with zeros, a string array
    // with empty strings and a Variant array with Empty. Done before the block is allocated, so an
    // error here has nothing to free.
    const Variant initial = ConvertTo(Variant(), elementType);
    auto* block = new ArrayBlock;
    block->ElementType = elementType;
    try {
        block->Bounds.assign(bounds.begin(), bounds.end());
        block->Elements.assign(static_cast<std::size_t>(count), initial);
    } catch (...) {
        delete block;
        throw;
    }
    return VA::FromBlock(varArray | elementType, block);
}

Variant Variant::ArrayOf(std::span<const Variant> values) {
    // The size is limited before it is cast to Integer below.
    if (values.size() > static_cast<std::size_t>(kMaxArrayElements))
        RaiseArrayCreate("more than " + std::to_string(kMaxArrayElements) + " elements");
    // No values give the bounds 0..-1, which CreateArray accepts as an empty array.
    const TVarArrayBound bound{0, static_cast<Integer>(values.size()) - 1};
    Variant v = CreateArray(std::span<const TVarArrayBound>(&bound, 1), varVariant);
    // Written directly, without UniqueArray, because the new block has no other holder yet.
    std::copy(values.begin(), values.end(), VA::ArrayOf(v)->Elements.begin());
    return v;
}

Integer Variant::ArrayDimCount() const noexcept {
    return IsArray() ? static_cast<Integer>(VA::ArrayOf(*this)->Bounds.size()) : 0;
}

Integer Variant::ArrayLowBound(Integer dim) const { return BoundOf(*this, dim).LowBound; }
Integer Variant::ArrayHighBound(Integer dim) const { return BoundOf(*this, dim).HighBound; }

Variant Variant::GetElement(std::span<const Integer> indices) const {
    if (!IsArray()) RaiseNotAnArray();
    const ArrayBlock& block = *VA::ArrayOf(*this);
    // ElementOffset has checked every index, so the unchecked subscript stays within Elements. The
    // caller gets a Variant of its own and changes the array only through PutElement.
    return block.Elements[ElementOffset(block, indices)];
}

void Variant::PutElement(std::span<const Integer> indices, const Variant& value) {
    if (!IsArray()) RaiseNotAnArray();
    // Bad indices raise here, before anything is converted or copied.
    const std::size_t offset = ElementOffset(*VA::ArrayOf(*this), indices);
    // Converting (or copying) first keeps us unchanged on failure, and a copy of this very
    // array forces the write below onto a fresh block, so an array never contains itself.
    Variant stored = ConvertTo(value, VA::ArrayOf(*this)->ElementType);
    // If other Variants share the block, they keep the old element and this one goes on with a
    // copy. The offset remains right because the copy has the same bounds.
    VA::UniqueArray(*this)->Elements[offset] = std::move(stored);
}
