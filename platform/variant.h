// Variant: the library's 16-byte tagged value, with its conversions and Variant arrays.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/sysutils.h"

// Fixed-point currency: the value times 10,000 in 64 bits.
struct Currency {
    Int64 Scaled = 0;
    static constexpr Int64 Scale = 10000;
    static Currency FromDouble(double value);  // EVariantOverflowError when out of range
    constexpr double ToDouble() const noexcept { return static_cast<double>(Scaled) / Scale; }
    constexpr bool operator==(const Currency&) const noexcept = default;
};

// The type codes, in the library's numbering. Arrays are `varArray | element type`.
enum TVarType : Word {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,  // 16-bit signed
    varInteger = 0x0003,   // 32-bit signed
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,  // wide string
    varBoolean = 0x000B,
    varVariant = 0x000C,  // element type of arrays of Variant only
    varShortInt = 0x0010, // 8-bit signed
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varString = 0x0100,  // UTF-8 string
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
};

struct TVarArrayBound {
    Integer LowBound = 0;
    Integer HighBound = -1;  // inclusive; HighBound = LowBound - 1 is an empty dimension
};

class Variant {
public:
    // Copying, moving and clearing a value without a heap block are inline: they are on every
    // property read, write and event parameter.
    Variant() noexcept { FRaw.fill(0); }
    [[gnu::always_inline]] Variant(const Variant& other) noexcept {
        CopyWords(other);
        if (HasBlock()) AddRefBlock();
    }
    [[gnu::always_inline]] Variant(Variant&& other) noexcept {
        CopyWords(other);
        other.FRaw.fill(0);
    }
    [[gnu::always_inline]] Variant& operator=(const Variant& other) noexcept {
        // Take the new reference first: `other` may share our block or be ourselves.
        if (other.HasBlock()) other.AddRefBlock();
        if (HasBlock()) ReleaseBlock();
        CopyWords(other);
        return *this;
    }
    [[gnu::always_inline]] Variant& operator=(Variant&& other) noexcept {
        if (this != &other) {
            if (HasBlock()) ReleaseBlock();
            CopyWords(other);
            other.FRaw.fill(0);
        }
        return *this;
    }
    [[gnu::always_inline]] ~Variant() {
        if (HasBlock()) ReleaseBlock();
    }

    // Construction from library values. Integers keep their width's type code.
    Variant(bool value) noexcept { Store<std::int16_t>(varBoolean, value ? -1 : 0); }
    Variant(ShortInt value) noexcept { Store(varShortInt, value); }
    Variant(Byte value) noexcept { Store(varByte, value); }
    Variant(SmallInt value) noexcept { Store(varSmallint, value); }
    Variant(Word value) noexcept { Store(varWord, value); }
    Variant(Integer value) noexcept { Store(varInteger, value); }
    Variant(LongWord value) noexcept { Store(varLongWord, value); }
    Variant(Int64 value) noexcept { Store(varInt64, value); }
    Variant(long long value) noexcept : Variant(static_cast<Int64>(value)) {}
    Variant(float value) noexcept { Store(varSingle, value); }
    Variant(double value) noexcept { Store(varDouble, value); }
    Variant(Currency value) noexcept { Store(varCurrency, value.Scaled); }
    Variant(const char* value);
    Variant(std::string_view value) {
        if (value.size() <= InlineMax)
            StoreInline(value);
        else
            StoreBlock(value);
    }
    Variant(const String& value) : Variant(std::string_view(value)) {}
    Variant(const char16_t* value);
    Variant(std::u16string_view value);
    Variant(const WideString& value) : Variant(std::u16string_view(value)) {}
    Variant(char value) = delete;  // characters travel as one-character strings: say which
    // Any other pointer would silently become a Boolean; addresses go through FromAddress.
    Variant(const void* value) = delete;

    static Variant Null() noexcept;
    static Variant FromDate(TDateTime value) noexcept;
    // An address (object, class, pointer, interface, buffer) travels as a 64-bit integer.
    static Variant FromAddress(const void* address) noexcept {
        return Variant(static_cast<Int64>(reinterpret_cast<std::uintptr_t>(address)));
    }

    // The raw 16 bytes, for untyped parameters. FromRawBytes validates: bytes that form a value
    // without heap parts are taken as they are; anything else (an unknown code, or a string or
    // array whose pointer cannot be trusted) becomes a byte array of the 16 bytes, so the result
    // is always safe to copy and to clear.
    static constexpr std::size_t RawSize = 16;
    std::array<Byte, RawSize> RawBytes() const noexcept { return FRaw; }
    static Variant FromRawBytes(std::span<const Byte, RawSize> bytes);

    // The type code, with varArray set for arrays.
    Word VType() const noexcept {
        Word code;
        std::memcpy(&code, FRaw.data(), sizeof code);
        return code;
    }
    bool IsEmpty() const noexcept { return VType() == varEmpty; }
    bool IsNull() const noexcept { return VType() == varNull; }
    bool IsArray() const noexcept { return (VType() & varArray) != 0; }
    bool IsString() const noexcept;   // varString or varOleStr
    bool IsOrdinal() const noexcept;  // an integer kind or Boolean
    bool IsNumeric() const noexcept;  // an integer kind, float, currency or date
    void Clear() noexcept {  // back to Empty
        if (HasBlock()) ReleaseBlock();
        FRaw.fill(0);
    }

    // The library's conversions. They raise EVariantTypeCastError
    // "Could not convert variant of type (<from>) into type (<to>)" when there is none,
    // EVariantOverflowError when the value does not fit.
    // Empty converts to 0, false, 0.0 and ""; Null converts to nothing but raises.
    // Strings convert to numbers by StrToInt/StrToFloat rules and to Booleans by "True"/"False"
    // (any case) or a number; Booleans convert to -1/0 as integers (the library's rule) and to
    // "True"/"False" as strings; floats convert to integers by rounding half to even.
    Integer AsInteger() const { return VType() == varInteger ? Load<Integer>() : ConvertToInteger(); }
    Int64 AsInt64() const;
    bool AsBoolean() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    TDateTime AsDate() const;
    String AsString() const {
        if (VType() == varString && FRaw[InlineLength] <= InlineMax)
            return String(reinterpret_cast<const char*>(FRaw.data() + InlineData), FRaw[InlineLength]);
        return ConvertToString();
    }
    WideString AsWideString() const;
    // The integer taken as an address; no check is made here (see the checked conversions of
    // the object model).
    std::uintptr_t AsAddress() const {
        return VType() == varInt64 ? static_cast<std::uintptr_t>(Load<Int64>()) : ConvertToAddress();
    }

    // Direct access without conversion; only valid for the matching type code.
    std::string_view StringView() const noexcept;  // varString only, else empty

    // Equality after the library's conversion: numbers compare as numbers, strings as strings
    // (case-sensitive), a string against a number by converting the string; Empty equals Empty;
    // arrays element-wise. A comparison that has no conversion is false.
    bool SameValue(const Variant& other) const;
    bool operator==(const Variant& other) const { return SameValue(other); }

    // Arrays. Element access takes one index per dimension and raises EVariantBadIndexError
    // outside the bounds, EVariantNotAnArrayError on a non-array.
    static Variant CreateArray(std::span<const TVarArrayBound> bounds, Word elementType = varVariant);
    static Variant CreateArray(std::initializer_list<TVarArrayBound> bounds, Word elementType = varVariant) {
        return CreateArray(std::span<const TVarArrayBound>(bounds.begin(), bounds.size()), elementType);
    }
    static Variant ArrayOf(std::span<const Variant> values);  // one dimension, bounds 0…n-1
    static Variant ArrayOf(std::initializer_list<Variant> values) {
        return ArrayOf(std::span<const Variant>(values.begin(), values.size()));
    }
    Integer ArrayDimCount() const noexcept;  // 0 for a non-array
    Integer ArrayLowBound(Integer dim) const;  // dims counted from 1; EVariantInvalidArgError
    Integer ArrayHighBound(Integer dim) const;
    Variant GetElement(std::span<const Integer> indices) const;
    Variant GetElement(std::initializer_list<Integer> indices) const {
        return GetElement(std::span<const Integer>(indices.begin(), indices.size()));
    }
    void PutElement(std::span<const Integer> indices, const Variant& value);
    void PutElement(std::initializer_list<Integer> indices, const Variant& value) {
        PutElement(std::span<const Integer>(indices.begin(), indices.size()), value);
    }

private:
    // Layout: bytes 0-1 the type code; scalars keep their value at byte 8 in their own width
    // (Boolean as a 16-bit 0/-1). A varString keeps its length in byte 2: 0-13 means the bytes
    // follow inline in bytes 3-15, 0xFF means bytes 8-15 hold the pointer to a reference-counted
    // block. Wide strings and arrays always live in such a block (at bytes 8-15); arrays are
    // copied on write. Copying a string is a reference-count increment.
    static constexpr std::size_t Payload = 8;
    static constexpr std::size_t InlineLength = 2;
    static constexpr std::size_t InlineData = 3;
    static constexpr std::size_t InlineMax = RawSize - InlineData;  // 13
    static constexpr Byte HeapString = 0xFF;

    [[gnu::always_inline]] bool HasBlock() const noexcept {
        const Word code = VType();
        if ((code & (varArray | varString | varOleStr)) == 0) return false;  // most scalars, in one test
        return (code & varArray) != 0 || code == varOleStr ||
               (code == varString && FRaw[InlineLength] == HeapString);
    }
    void AddRefBlock() const noexcept;
    void ReleaseBlock() noexcept;
    // A value is written and copied as two 8-byte words, never in smaller pieces followed by a
    // 16-byte read: a Variant is usually copied right after it is made, and a wide read of
    // narrow recent writes stalls the processor (no store forwarding).
    template <class T>
    void Store(Word code, T value) noexcept {
        static_assert(sizeof(T) <= 8);
        std::uint64_t head = code, payload = 0;
        std::memcpy(&payload, &value, sizeof value);
        std::memcpy(FRaw.data(), &head, 8);
        std::memcpy(FRaw.data() + Payload, &payload, 8);
    }
    void CopyWords(const Variant& other) noexcept {
        std::uint64_t head, payload;
        std::memcpy(&head, other.FRaw.data(), 8);
        std::memcpy(&payload, other.FRaw.data() + Payload, 8);
        asm("" : "+r"(head));  // keeps the compiler from merging the two into one 16-byte move
        std::memcpy(FRaw.data(), &head, 8);
        std::memcpy(FRaw.data() + Payload, &payload, 8);
    }
    template <class T>
    T Load() const noexcept {
        T value;
        std::memcpy(&value, FRaw.data() + Payload, sizeof value);
        return value;
    }
    // Up to 13 bytes, also as two words: the text's bytes are gathered with loads that stay
    // inside the text.
    void StoreInline(std::string_view value) noexcept {
        const std::size_t n = value.size();
        const auto* p = reinterpret_cast<const unsigned char*>(value.data());
        std::uint64_t lo = 0, hi = 0;  // the text's bytes 0-7 and 8-12
        if (n >= 8) {
            std::memcpy(&lo, p, 8);
            if (n > 8) {
                std::memcpy(&hi, p + n - 8, 8);
                hi >>= 8 * (16 - n);
            }
        } else if (n >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            lo = a | (std::uint64_t{b} << (8 * (n - 4)));
        } else if (n > 0) {
            lo = p[0] | (std::uint64_t{p[n / 2]} << (8 * (n / 2))) | (std::uint64_t{p[n - 1]} << (8 * (n - 1)));
        }
        const std::uint64_t head = varString | (std::uint64_t{n} << 16) | (lo << 24);
        const std::uint64_t payload = (lo >> 40) | (hi << 24);
        std::memcpy(FRaw.data(), &head, 8);
        std::memcpy(FRaw.data() + Payload, &payload, 8);
    }
    void StoreBlock(std::string_view value);
    Integer ConvertToInteger() const;
    String ConvertToString() const;
    std::uintptr_t ConvertToAddress() const;

    alignas(8) std::array<Byte, RawSize> FRaw;
    friend struct VariantAccess;
};

static_assert(sizeof(Variant) == 16, "a Variant is 16 bytes");
static_assert(std::endian::native == std::endian::little, "the inline members write a Variant's words little-endian");

inline const Variant Unassigned{};

// The library's free-function spellings.
inline Word VarType(const Variant& v) noexcept { return v.VType(); }
inline bool VarIsEmpty(const Variant& v) noexcept { return v.IsEmpty(); }
inline bool VarIsNull(const Variant& v) noexcept { return v.IsNull(); }
inline bool VarIsArray(const Variant& v) noexcept { return v.IsArray(); }
inline Integer VarArrayDimCount(const Variant& v) noexcept { return v.ArrayDimCount(); }
inline Integer VarArrayLowBound(const Variant& v, Integer dim) { return v.ArrayLowBound(dim); }
inline Integer VarArrayHighBound(const Variant& v, Integer dim) { return v.ArrayHighBound(dim); }
inline String VarToStr(const Variant& v) { return v.IsNull() ? String() : v.AsString(); }
String VarTypeName(Word vtype);  // "Integer", "String", "Array of Variant", ...
