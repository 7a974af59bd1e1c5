// Basic types, the exception hierarchy and the string helpers of the class library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

// The library's scalar type names, used on its public surface.
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using SmallInt = std::int16_t;
using ShortInt = std::int8_t;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using LongWord = std::uint32_t;
using String = std::string;          // UTF-8
using WideString = std::u16string;
using TDateTime = double;            // days since 1899-12-30, fraction is the time of day
using HRESULT = std::int32_t;
using THandle = std::uint32_t;       // window, device-context and thread handles are 32-bit
using HWND = THandle;

// ---------------------------------------------------------------------------------------------
// Exceptions. Every failure of the library is an Exception carrying its message.

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define ZEL_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {            \
    public:                               \
        using Base::Base;                 \
    }

ZEL_DECLARE_EXCEPTION(EAbort, Exception);            // silent abort of an operation
ZEL_DECLARE_EXCEPTION(EConvertError, Exception);     // text that is no number, bad format
ZEL_DECLARE_EXCEPTION(EInvalidCast, Exception);      // an object or address of the wrong class
ZEL_DECLARE_EXCEPTION(EInvalidPointer, Exception);   // an address that is no live object
ZEL_DECLARE_EXCEPTION(EInvalidOperation, Exception); // an operation that cannot be done now
ZEL_DECLARE_EXCEPTION(EIntfCastError, Exception);    // an interface the object does not support
ZEL_DECLARE_EXCEPTION(EAbstractError, Exception);    // a class that cannot be instantiated
ZEL_DECLARE_EXCEPTION(EOSError, Exception);          // a failing operating-system call
ZEL_DECLARE_EXCEPTION(ERangeError, Exception);       // a value outside its type's range

ZEL_DECLARE_EXCEPTION(EVariantError, Exception);
ZEL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);  // no conversion between the kinds
ZEL_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);  // value too large for the target
ZEL_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);  // array index outside its bounds
ZEL_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError);
ZEL_DECLARE_EXCEPTION(EVariantNotAnArrayError, EVariantError);
ZEL_DECLARE_EXCEPTION(EVariantInvalidArgError, EVariantError);

// Raises EAbort: ends the current operation without an error message.
[[noreturn]] void Abort();

// ---------------------------------------------------------------------------------------------
// Sets: the library's `set of` an enumeration, stored in `Storage` (its size is observable,
// because sets travel by address).

template <class E, class Storage = std::uint32_t>
class TSet {
    static_assert(std::is_enum_v<E>);

public:
    using Element = E;
    using StorageType = Storage;

    constexpr TSet() noexcept = default;
    constexpr TSet(std::initializer_list<E> elements) noexcept {
        for (E e : elements) Include(e);
    }
    static constexpr TSet FromBits(Storage bits) noexcept {
        TSet s;
        s.FBits = bits;
        return s;
    }

    constexpr Storage Bits() const noexcept { return FBits; }
    constexpr bool Contains(E e) const noexcept { return (FBits & Mask(e)) != 0; }
    constexpr bool Empty() const noexcept { return FBits == 0; }
    constexpr TSet& Include(E e) noexcept {
        FBits = static_cast<Storage>(FBits | Mask(e));
        return *this;
    }
    constexpr TSet& Exclude(E e) noexcept {
        FBits = static_cast<Storage>(FBits & ~Mask(e));
        return *this;
    }
    constexpr TSet operator+(TSet o) const noexcept { return FromBits(static_cast<Storage>(FBits | o.FBits)); }
    constexpr TSet operator-(TSet o) const noexcept { return FromBits(static_cast<Storage>(FBits & ~o.FBits)); }
    constexpr TSet operator*(TSet o) const noexcept { return FromBits(static_cast<Storage>(FBits & o.FBits)); }
    constexpr bool operator==(const TSet&) const noexcept = default;

private:
    static constexpr Storage Mask(E e) noexcept {
        return static_cast<Storage>(Storage{1} << static_cast<unsigned>(e));
    }
    Storage FBits = 0;
};

// ---------------------------------------------------------------------------------------------
// String helpers.

// Lines are written with "\n"; readers accept "\r\n", "\r" and "\n".
inline constexpr std::string_view sLineBreak = "\n";

// Case-insensitive comparison by the user's locale rules: <0, 0 or >0. Letters compare by their
// lower-case form (ASCII and the Latin-1 range of UTF-8), other characters by code point.
int AnsiCompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
int CompareStr(std::string_view a, std::string_view b);  // ordinal, case-sensitive
String AnsiUpperCase(std::string_view s);
String AnsiLowerCase(std::string_view s);
// Hash and equality of names without regard to case, exactly as SameText compares them. Both are
// transparent, so a map of names (`TTextMap`) finds a string_view without making a folded copy.
struct TTextHash {
    using is_transparent = void;
    // Deliberately not noexcept: standard maps then keep each key's hash beside it instead of
    // hashing the keys of a bucket again on every lookup.
    std::size_t operator()(std::string_view s) const;
};
struct TTextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b || SameText(a, b); }
};
template <class V>
using TTextMap = std::unordered_map<String, V, TTextHash, TTextEqual>;
String Trim(std::string_view s);

// Decimal (or `$`/`0x` hexadecimal) text to an integer; EConvertError
// "'<text>' is not a valid integer value" otherwise. Leading and trailing blanks are refused.
Integer StrToInt(std::string_view s);
Int64 StrToInt64(std::string_view s);
bool TryStrToInt(std::string_view s, Integer& value);
bool TryStrToInt64(std::string_view s, Int64& value);
Integer StrToIntDef(std::string_view s, Integer fallback);
String IntToStr(Int64 value);
String IntToHex(UInt64 value, int digits);

// Floats use '.' as the decimal separator; FloatToStr writes the shortest text that reads back
// to the same double (at most 15 significant digits, as the library does).
double StrToFloat(std::string_view s);  // EConvertError "'<text>' is not a valid floating point value"
bool TryStrToFloat(std::string_view s, double& value);
String FloatToStr(double value);

// "True"/"False"; StrToBool also takes any integer (non-zero is true), EConvertError otherwise.
String BoolToStr(bool value);
bool StrToBool(std::string_view s);
bool TryStrToBool(std::string_view s, bool& value);

// Wide strings and UTF-8.
WideString Utf8ToWide(std::string_view s);
String WideToUtf8(std::u16string_view s);

// Quotes `s` with `quote`, doubling embedded quotes.
String AnsiQuotedStr(std::string_view s, char quote);

// Moves the item at From to position To (clamped to the vector), the others keeping their order;
// false when nothing moved. Child lists (actions of a list, items of a menu) reorder this way.
template <class T>
bool MoveVectorItem(std::vector<T>& Items, Integer From, Integer To) {
    if (Items.empty() || From < 0 || From >= static_cast<Integer>(Items.size())) return false;
    To = std::clamp<Integer>(To, 0, static_cast<Integer>(Items.size()) - 1);
    if (To == From) return false;
    const auto from = Items.begin() + From, to = Items.begin() + To;
    if (From < To)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dates and times on TDateTime: days since 1899-12-30, the fraction the time of day (a negative
// date counts its fraction away from zero as well). Years 1 to 9999 of the proleptic Gregorian
// calendar are the calendar; Variants, the calendars and the date-time picker all convert here.

inline constexpr Int64 MSecsPerDay = 86400000;
inline constexpr TDateTime MinDateTime = -693593.0;  // 0001-01-01
inline constexpr TDateTime MaxDateTime = 2958466.0;  // 10000-01-01, just past the calendar

// The civil date of a day number (days since 1899-12-30) of any year, the calendar's or not.
void DecodeDayNumber(Int64 DayNumber, Int64& Year, Word& Month, Word& Day) noexcept;

bool IsLeapYear(Word Year) noexcept;
// 0 for a month outside 1..12.
Word DaysInAMonth(Word Year, Word Month) noexcept;
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) noexcept;
// EConvertError for a date the calendar does not have.
TDateTime EncodeDate(Word Year, Word Month, Word Day);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) noexcept;
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
// The date part of a value of the calendar (EConvertError for one outside it, NaN included).
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
// The time of day rounded to the millisecond, never to the next day.
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
// 1 for Sunday to 7 for Saturday.
Integer DayOfWeek(TDateTime Date);
// The whole day and the time of day of a value, and the two put together again.
TDateTime DateOf(TDateTime Value) noexcept;
TDateTime TimeOf(TDateTime Value) noexcept;
TDateTime CombineDateTime(TDateTime Date, TDateTime Time) noexcept;
// Whether the value is a date of the calendar (finite, years 1 to 9999), judged by its day.
bool IsCalendarDate(TDateTime Value) noexcept;

// The formats of this system's locale (English, United States, with a 24-hour clock).
inline String ShortDateFormat = "m/d/yyyy";
inline String LongDateFormat = "dddd, mmmm d, yyyy";
inline String LongTimeFormat = "hh:nn:ss";
inline const char* const ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline const char* const LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
inline const char* const ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
inline const char* const LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// What a piece of formatted date text shows.
enum class TDateField : Byte { None, Day, Month, Year, Hour, Minute, Second, DayName };
struct TDateTextPiece {
    String Text;
    TDateField Field = TDateField::None;
};
// The text of a value in a format, in pieces: d dd ddd dddd (day, day name), m mm mmm mmmm
// (month), yy yyyy, h hh, n nn, s ss, text in quotes as it is; other characters stand for
// themselves. EConvertError for a value outside the calendar.
std::vector<TDateTextPiece> FormatDateTimePieces(const String& Format, TDateTime Value);
String FormatDateTime(const String& Format, TDateTime Value);
String DateToStr(TDateTime Value);  // ShortDateFormat
