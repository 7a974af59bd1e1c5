// The binary stream's encoding of numbers, shared by the reader and the writer: little-endian
// integers and 10-byte extended reals. Internal to the filer; not a public header.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/filer.h"

namespace filerformat {

inline bool IsIntTag(TValueType t) {
    return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64;
}

// 10-byte x87 extended reals: a 64-bit mantissa with explicit integer bit, then 15 bits of
// exponent (bias 16383) and the sign.
inline void DoubleToExtended(double d, Byte out[10]) {
    std::uint64_t mant = 0;
    std::uint16_t se = std::signbit(d) ? 0x8000 : 0;
    if (std::isnan(d)) {
        se |= 0x7FFF;
        mant = 0xC000000000000000ull;
    } else if (std::isinf(d)) {
        se |= 0x7FFF;
        mant = 0x8000000000000000ull;
    } else if (d != 0) {
        int ex = 0;
        const double m = std::frexp(std::fabs(d), &ex);  // [0.5, 1): exact in 64 bits
        mant = static_cast<std::uint64_t>(std::ldexp(m, 64));
        se |= static_cast<std::uint16_t>(ex + 16382);
    }
    for (int i = 0; i < 8; ++i) out[i] = static_cast<Byte>(mant >> (8 * i));
    out[8] = static_cast<Byte>(se);
    out[9] = static_cast<Byte>(se >> 8);
}

inline double ExtendedToDouble(const Byte in[10]) {
    std::uint64_t mant = 0;
    for (int i = 0; i < 8; ++i) mant |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    const std::uint16_t se = static_cast<std::uint16_t>(in[8] | (in[9] << 8));
    const bool negative = (se & 0x8000) != 0;
    const int e = se & 0x7FFF;
    double r;
    if (e == 0x7FFF)
        r = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
    else
        r = std::ldexp(static_cast<double>(mant), (e == 0 ? 1 : e) - 16383 - 63);
    return negative ? -r : r;
}

template <class T>
inline T FromLE(const Byte* b) {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | (static_cast<U>(b[i]) << (8 * i)));
    return static_cast<T>(v);
}

template <class T>
inline void ToLE(T value, Byte* b) {
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<Byte>(v >> (8 * i));
}

}  // namespace filerformat
