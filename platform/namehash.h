// The hash of member and class names: eight bytes at a time, each word passed through a
// transform first (the identity, or the folding of ASCII capitals where names compare without
// regard to case). Names are short, so this is a few instructions where a general byte hash
// spends dozens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zel_detail {

struct TSameWord {
    std::uint64_t operator()(std::uint64_t Chunk) const noexcept { return Chunk; }
};

// Lower-cases the ASCII capitals of eight bytes; the others are unchanged.
struct TFoldAsciiCapitals {
    std::uint64_t operator()(std::uint64_t W) const noexcept {
        constexpr std::uint64_t High = 0x8080808080808080ull;
        const std::uint64_t Low = W & ~High;  // no carry between bytes below
        const std::uint64_t AtLeastA = Low + 0x3F3F3F3F3F3F3F3Full;
        const std::uint64_t AboveZ = Low + 0x2525252525252525ull;
        const std::uint64_t Capital = AtLeastA & ~AboveZ & ~W & High;
        return W | (Capital >> 2);
    }
};

// Seen collects the bits of every byte, so a caller can tell whether all were ASCII. The bytes
// past the last whole word are read as overlapping pieces, never one at a time.
template <class Transform = TSameWord>
std::size_t HashNameWords(std::string_view Text, std::uint64_t& Seen, Transform Change = {}) noexcept {
    const auto Mix = [&](std::uint64_t H, std::uint64_t Chunk) {
        Seen |= Chunk;
        H = (H ^ Change(Chunk)) * 0xFF51AFD7ED558CCDull;
        return H ^ (H >> 32);
    };
    const auto Load = [](const char* At, auto Piece) {
        std::memcpy(&Piece, At, sizeof Piece);
        return static_cast<std::uint64_t>(Piece);
    };
    const char* const P = Text.data();
    const std::size_t N = Text.size();
    std::uint64_t H = 0x9E3779B97F4A7C15ull ^ N;
    if (N >= 8) {
        std::size_t At = 0;
        for (; At + 8 <= N; At += 8) H = Mix(H, Load(P + At, std::uint64_t{}));
        if (At < N) H = Mix(H, Load(P + N - 8, std::uint64_t{}));  // the last eight, overlapping
    } else if (N >= 4) {
        H = Mix(H, Load(P, std::uint32_t{}) | Load(P + N - 4, std::uint32_t{}) << 32);
    } else if (N > 0) {
        const auto ByteAt = [&](std::size_t I) { return std::uint64_t{static_cast<unsigned char>(P[I])}; };
        H = Mix(H, ByteAt(0) | ByteAt(N / 2) << 8 | ByteAt(N - 1) << 16);
    }
    return static_cast<std::size_t>(H);
}

inline std::size_t HashName(std::string_view Name) noexcept {
    std::uint64_t Seen = 0;
    return HashNameWords(Name, Seen);
}

// Whether two names are the same bytes, compared a word at a time as the hash reads them.
inline bool SameName(std::string_view A, std::string_view B) noexcept {
    const std::size_t N = A.size();
    if (N != B.size()) return false;
    const char* const P = A.data();
    const char* const Q = B.data();
    const auto Differ = [](const char* X, const char* Y, auto Piece) {
        decltype(Piece) U, V;
        std::memcpy(&U, X, sizeof U);
        std::memcpy(&V, Y, sizeof V);
        return U != V;
    };
    if (N >= 8) {
        for (std::size_t At = 0; At + 8 <= N; At += 8)
            if (Differ(P + At, Q + At, std::uint64_t{})) return false;
        return !Differ(P + N - 8, Q + N - 8, std::uint64_t{});
    }
    if (N >= 4) return !Differ(P, Q, std::uint32_t{}) && !Differ(P + N - 4, Q + N - 4, std::uint32_t{});
    for (std::size_t I = 0; I < N; ++I)
        if (P[I] != Q[I]) return false;
    return true;
}

}  // namespace zel_detail
