// Small AVI files made for the animation tests and the reader's fuzz seeds: 8-bit frames stored
// plain or RLE8 (runs only) and 24-bit frames, each frame given top row first.
#pragma once

#include <string>
#include <vector>

#include "platform/sysutils.h"

namespace avi_test {

using TBytes = std::vector<Byte>;

inline void Put32(TBytes& B, Cardinal V) {
    for (int I = 0; I < 4; ++I) B.push_back(static_cast<Byte>(V >> (8 * I)));
}
inline void Put16(TBytes& B, Word V) {
    B.push_back(static_cast<Byte>(V));
    B.push_back(static_cast<Byte>(V >> 8));
}
inline void PutTag(TBytes& B, const char* Tag) { B.insert(B.end(), Tag, Tag + 4); }
inline TBytes Chunk(const char* Id, const TBytes& Body) {
    TBytes B;
    PutTag(B, Id);
    Put32(B, static_cast<Cardinal>(Body.size()));
    B.insert(B.end(), Body.begin(), Body.end());
    if (Body.size() & 1) B.push_back(0);
    return B;
}
inline TBytes List(const char* Id, const char* Type, const TBytes& Body) {
    TBytes Inner;
    PutTag(Inner, Type);
    Inner.insert(Inner.end(), Body.begin(), Body.end());
    return Chunk(Id, Inner);
}
inline TBytes Join(std::initializer_list<TBytes> Parts) {
    TBytes B;
    for (const TBytes& P : Parts) B.insert(B.end(), P.begin(), P.end());
    return B;
}

// The file around the frames' chunks: headers for one video stream of Width x Height at
// BitCount bits, Compression 0 (plain) or 1 (RLE8), with the palette given (8 bits).
inline TBytes AviFile(Integer Width, Integer Height, Word BitCount, Cardinal Compression,
                      const std::vector<Cardinal>& Palette, const std::vector<TBytes>& FrameChunks,
                      Cardinal MicroSecPerFrame = 50000) {
    TBytes Avih;
    for (Cardinal V : {MicroSecPerFrame, 0u, 0u, 0u, static_cast<Cardinal>(FrameChunks.size()), 0u, 1u, 0u,
                       static_cast<Cardinal>(Width), static_cast<Cardinal>(Height), 0u, 0u, 0u, 0u})
        Put32(Avih, V);
    TBytes Strh;
    PutTag(Strh, "vids");
    PutTag(Strh, Compression ? "mrle" : "DIB ");
    for (int I = 0; I < 10; ++I) Put32(Strh, 0);
    TBytes Strf;
    Put32(Strf, 40);
    Put32(Strf, static_cast<Cardinal>(Width));
    Put32(Strf, static_cast<Cardinal>(Height));
    Put16(Strf, 1);
    Put16(Strf, BitCount);
    Put32(Strf, Compression);
    for (Cardinal V : {0u, 0u, 0u, static_cast<Cardinal>(Palette.size()), 0u}) Put32(Strf, V);
    for (Cardinal C : Palette) Put32(Strf, C);
    TBytes Movi;
    for (const TBytes& F : FrameChunks) Movi.insert(Movi.end(), F.begin(), F.end());
    const TBytes Body = Join({List("LIST", "hdrl", Join({Chunk("avih", Avih), List("LIST", "strl", Join({Chunk("strh", Strh), Chunk("strf", Strf)}))})),
                              List("LIST", "movi", Movi)});
    return List("RIFF", "AVI ", Body);
}

// 8-bit frames (palette indexes, top row first), plain or RLE8.
inline TBytes Avi8(Integer Width, Integer Height, const std::vector<Cardinal>& Palette,
                   const std::vector<TBytes>& Frames, bool Rle) {
    std::vector<TBytes> Chunks;
    for (const TBytes& F : Frames) {
        TBytes Data;
        for (Integer Y = Height - 1; Y >= 0; --Y) {  // bottom row first
            const Byte* Row = F.data() + Y * Width;
            if (Rle) {
                for (Integer X = 0; X < Width;) {
                    Integer N = 1;
                    while (X + N < Width && N < 255 && Row[X + N] == Row[X]) ++N;
                    Data.push_back(static_cast<Byte>(N));
                    Data.push_back(Row[X]);
                    X += N;
                }
                Data.push_back(0);
                Data.push_back(Y == 0 ? 1 : 0);
            } else {
                Data.insert(Data.end(), Row, Row + Width);
                while (Data.size() % 4) Data.push_back(0);
            }
        }
        Chunks.push_back(Chunk(Rle ? "00dc" : "00db", Data));
    }
    return AviFile(Width, Height, 8, Rle ? 1 : 0, Palette, Chunks);
}

// 24-bit frames of 0x00RRGGBB pixels, top row first.
inline TBytes Avi24(Integer Width, Integer Height, const std::vector<std::vector<Cardinal>>& Frames) {
    std::vector<TBytes> Chunks;
    for (const auto& F : Frames) {
        TBytes Data;
        for (Integer Y = Height - 1; Y >= 0; --Y) {
            for (Integer X = 0; X < Width; ++X) {
                const Cardinal P = F[static_cast<std::size_t>(Y * Width + X)];
                Data.push_back(static_cast<Byte>(P));
                Data.push_back(static_cast<Byte>(P >> 8));
                Data.push_back(static_cast<Byte>(P >> 16));
            }
            while (Data.size() % 4) Data.push_back(0);
        }
        Chunks.push_back(Chunk("00db", Data));
    }
    return AviFile(Width, Height, 24, 0, {}, Chunks);
}

// Four frames of 6 x 4 pixels, 8 bits: frame N has column N in colour 1 on colour 0 (white).
inline const std::vector<Cardinal>& BarPalette() {
    static const std::vector<Cardinal> P{0xFFFFFF, 0x0000FF, 0xFF0000};
    return P;
}
inline std::vector<TBytes> BarFrames() {
    std::vector<TBytes> Frames;
    for (Integer N = 0; N < 4; ++N) {
        TBytes F(24, 0);
        for (Integer Y = 0; Y < 4; ++Y) F[static_cast<std::size_t>(Y * 6 + N)] = 1;
        F[23] = 2;  // the bottom right pixel
        Frames.push_back(F);
    }
    return Frames;
}

}  // namespace avi_test
