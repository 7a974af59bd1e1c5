// The BMP and ICO codecs. Every size and offset in a file is checked against the bytes given
// before anything is read or allocated for it.
#include <cstring>

#include "platform/graphics.h"

namespace {

[[noreturn]] void Bad(std::string_view Kind, std::string_view Why) {
    throw EInvalidGraphic(Fmt(rtl::SInvalidImageFile, {Kind, Why}));
}

struct TBytes {
    const Byte* Data;
    std::size_t Size;
    std::string_view Kind;

    void Need(std::size_t At, std::size_t N) const {
        if (At > Size || Size - At < N) Bad(Kind, String(rtl::SImageTruncated));
    }
    Word U16(std::size_t At) const {
        Need(At, 2);
        return Word(Data[At] | (Data[At + 1] << 8));
    }
    Cardinal U32(std::size_t At) const {
        Need(At, 4);
        return Cardinal(Data[At]) | (Cardinal(Data[At + 1]) << 8) | (Cardinal(Data[At + 2]) << 16) |
               (Cardinal(Data[At + 3]) << 24);
    }
    Integer I32(std::size_t At) const { return Integer(U32(At)); }
};

void Put16(std::string& Out, Word V) {
    Out += char(V & 0xFF);
    Out += char(V >> 8);
}
void Put32(std::string& Out, Cardinal V) {
    for (int S = 0; S < 32; S += 8) Out += char((V >> S) & 0xFF);
}

using Pixel = std::uint32_t;

Pixel Premultiplied(unsigned R, unsigned G, unsigned B, unsigned A) {
    if (A == 255) return 0xFF000000u | (R << 16) | (G << 8) | B;
    auto M = [A](unsigned C) { return (C * A + 127) / 255; };
    return (A << 24) | (M(R) << 16) | (M(G) << 8) | M(B);
}

// The lowest set bit and the width of a colour mask, for bit-field pixels.
struct TMaskShift {
    unsigned Shift = 0, Bits = 0;
    explicit TMaskShift(Cardinal Mask) {
        if (!Mask) return;
        while (!(Mask & 1)) {
            Mask >>= 1;
            ++Shift;
        }
        while (Mask & 1) {
            Mask >>= 1;
            ++Bits;
        }
    }
    unsigned Get(Cardinal V) const {
        if (!Bits) return 0;
        const Cardinal C = (V >> Shift) & ((Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1));
        return Bits >= 8 ? C >> (Bits - 8) : (C * 255 + ((1u << Bits) - 1) / 2) / ((1u << Bits) - 1);
    }
};

// Run-length encoded pixels (8 or 4 bits per pixel), bottom row first. Pixels the runs skip keep
// the first palette colour; runs past the right edge are cut there.
TDecodedImage DecodeRunLengths(const TBytes& F, std::size_t At, Integer Width, Integer Height, Word Bits,
                               const std::vector<Pixel>& Palette) {
    // Each two bytes cover at most a skip of 255 x 255 pixels: a bigger picture cannot come from them.
    if (Int64(Width) * Height > Int64(F.Size - At) * 255 * 255) Bad(F.Kind, String(rtl::SImagePixelsTruncated));
    TDecodedImage Result;
    Result.Format = Bits == 8 ? pf8bit : pf4bit;
    Result.Surface = CreateSurface(Width, Height);
    for (Integer Y = 0; Y < Height; ++Y) {
        auto* Row = reinterpret_cast<Pixel*>(SurfaceRow(Result.Surface, Y));
        std::fill(Row, Row + Width, Palette[0]);
    }
    Integer X = 0, Y = 0;  // Y counts rows from the bottom
    auto Put = [&](unsigned Index) {
        if (X < Width && Y < Height)
            reinterpret_cast<Pixel*>(SurfaceRow(Result.Surface, Height - 1 - Y))[X] = Palette[Index & 0xFF];
        ++X;
    };
    std::size_t P = At;
    try {
        while (Y < Height) {
            F.Need(P, 2);
            const Byte Count = F.Data[P], Value = F.Data[P + 1];
            P += 2;
            if (Count > 0) {
                for (unsigned I = 0; I < Count; ++I) Put(Bits == 8 ? Value : (I & 1) ? (Value & 15) : (Value >> 4));
            } else if (Value == 0) {
                X = 0;
                ++Y;
            } else if (Value == 1) {
                break;
            } else if (Value == 2) {
                F.Need(P, 2);
                X += F.Data[P];
                Y += F.Data[P + 1];
                P += 2;
            } else {
                const std::size_t Bytes = Bits == 8 ? Value : (std::size_t(Value) + 1) / 2;
                F.Need(P, Bytes);
                for (unsigned I = 0; I < Value; ++I) {
                    const Byte B = F.Data[P + (Bits == 8 ? I : I / 2)];
                    Put(Bits == 8 ? B : (I & 1) ? (B & 15) : (B >> 4));
                }
                P += (Bytes + 1) & ~std::size_t(1);
            }
        }
    } catch (...) {
        FreeSurface(Result.Surface);
        throw;
    }
    SurfaceChanged(Result.Surface);
    return Result;
}

// A device-independent bitmap at Base: its header, masks, palette and pixels. For an icon the
// header's height counts the picture and its mask, and the mask follows the picture.
TDecodedImage DecodeDIB(const TBytes& F, std::size_t Base, std::size_t PixelsAt, bool HasPixelsAt, bool Icon) {
    const Cardinal HeaderSize = F.U32(Base);
    const bool Core = HeaderSize == 12;
    if (!Core && HeaderSize != 40 && HeaderSize != 52 && HeaderSize != 56 && HeaderSize != 108 && HeaderSize != 124)
        Bad(F.Kind, Fmt(rtl::SImageHeaderSize, {IntToStr(HeaderSize)}));
    F.Need(Base, HeaderSize);
    const Integer Width = Core ? F.U16(Base + 4) : F.I32(Base + 4);
    Integer Height = Core ? Integer(F.U16(Base + 6)) : F.I32(Base + 8);
    const Word Bits = Core ? F.U16(Base + 10) : F.U16(Base + 14);
    const Cardinal Compression = Core ? 0 : F.U32(Base + 16);
    const Cardinal ColorsUsed = Core ? 0 : F.U32(Base + 32);
    const bool TopDown = Height < 0;
    if (Height == INT32_MIN) Bad(F.Kind, String(rtl::SImageHeight));
    if (TopDown) Height = -Height;
    if (Icon) Height /= 2;
    if (Width <= 0 || Height <= 0 || Width > MaxSurfaceSide || Height > MaxSurfaceSide ||
        Int64(Width) * Height > MaxSurfacePixels)
        Bad(F.Kind, Fmt(rtl::SImageDimensions, {IntToStr(Width), IntToStr(Height)}));
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
        Bad(F.Kind, Fmt(rtl::SImageBits, {IntToStr(Bits)}));
    const bool Fields = Compression == 3;
    const bool RunLengths = (Compression == 1 && Bits == 8) || (Compression == 2 && Bits == 4);
    if (Compression != 0 && !RunLengths && !(Fields && (Bits == 16 || Bits == 32)))
        Bad(F.Kind, Fmt(rtl::SImageCompression, {IntToStr(Compression)}));
    // Colour masks: in the header from version 2 on, else right after a 40-byte header.
    Cardinal Masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (Bits == 16 && !Fields) {
        Masks[0] = 0x7C00;
        Masks[1] = 0x03E0;
        Masks[2] = 0x001F;
    }
    std::size_t TableAt = Base + HeaderSize;
    if (Fields) {
        for (int I = 0; I < 3; ++I) Masks[I] = F.U32(Base + 40 + 4 * std::size_t(I));
        if (HeaderSize >= 56) Masks[3] = F.U32(Base + 52);
        if (HeaderSize == 40) TableAt += 12;
    }
    // The palette.
    std::vector<Pixel> Palette;
    if (Bits <= 8) {
        const Cardinal Max = 1u << Bits;
        const Cardinal Count = ColorsUsed ? ColorsUsed : Max;
        if (Count > Max) Bad(F.Kind, Fmt(rtl::SImagePalette, {IntToStr(Count), IntToStr(Bits)}));
        const std::size_t Entry = Core ? 3 : 4;
        F.Need(TableAt, Count * Entry);
        for (Cardinal I = 0; I < Count; ++I) {
            const Byte* E = F.Data + TableAt + I * Entry;
            Palette.push_back(Premultiplied(E[2], E[1], E[0], 255));
        }
        Palette.resize(Max, 0xFF000000u);  // indexes past the stored colours are black
        TableAt += Count * Entry;
    }
    const std::size_t Offset = HasPixelsAt ? PixelsAt : TableAt;
    if (Offset < TableAt && HasPixelsAt) Bad(F.Kind, String(rtl::SImagePixelsOverlap));
    if (RunLengths) {
        if (Icon || TopDown || Offset >= F.Size) Bad(F.Kind, String(rtl::SImagePixelsTruncated));
        return DecodeRunLengths(F, Offset, Width, Height, Bits, Palette);
    }
    const std::size_t Stride = ((std::size_t(Width) * Bits + 31) / 32) * 4;
    if (Offset > F.Size || (F.Size - Offset) / Stride < std::size_t(Height)) Bad(F.Kind, String(rtl::SImagePixelsTruncated));
    const std::size_t MaskStride = ((std::size_t(Width) + 31) / 32) * 4;
    const std::size_t MaskAt = Offset + Stride * std::size_t(Height);
    const bool HasMask = Icon && F.Size - MaskAt >= MaskStride * std::size_t(Height);
    if (Icon && !HasMask && Bits != 32) Bad(F.Kind, String(rtl::SImageMaskTruncated));

    TDecodedImage Result;
    Result.Format = Bits == 1 ? pf1bit : Bits == 4 ? pf4bit : Bits == 8 ? pf8bit : Bits == 16 ? pf16bit : Bits == 24 ? pf24bit : pf32bit;
    Result.Surface = CreateSurface(Width, Height);
    const TMaskShift R(Masks[0]), G(Masks[1]), B(Masks[2]), A(Masks[3]);
    bool AnyAlpha = false;
    for (Integer Y = 0; Y < Height; ++Y) {
        const Byte* Src = F.Data + Offset + Stride * std::size_t(TopDown ? Y : Height - 1 - Y);
        auto* Dst = reinterpret_cast<Pixel*>(SurfaceRow(Result.Surface, Y));
        for (Integer X = 0; X < Width; ++X) {
            switch (Bits) {
                case 1: Dst[X] = Palette[(Src[X >> 3] >> (7 - (X & 7))) & 1]; break;
                case 4: Dst[X] = Palette[(Src[X >> 1] >> ((X & 1) ? 0 : 4)) & 15]; break;
                case 8: Dst[X] = Palette[Src[X]]; break;
                case 16: {
                    const Cardinal V = Cardinal(Src[2 * X] | (Src[2 * X + 1] << 8));
                    Dst[X] = Premultiplied(R.Get(V), G.Get(V), B.Get(V), 255);
                    break;
                }
                case 24: Dst[X] = Premultiplied(Src[3 * X + 2], Src[3 * X + 1], Src[3 * X], 255); break;
                default: {
                    const Cardinal V = Cardinal(Src[4 * X]) | (Cardinal(Src[4 * X + 1]) << 8) |
                                       (Cardinal(Src[4 * X + 2]) << 16) | (Cardinal(Src[4 * X + 3]) << 24);
                    const unsigned Alpha = Fields ? (A.Bits ? A.Get(V) : 255) : (V >> 24);
                    AnyAlpha |= Alpha != 0;
                    Dst[X] = Premultiplied(R.Get(V), G.Get(V), B.Get(V), Alpha);
                }
            }
        }
    }
    // 32-bit pixels whose alpha is all zero carry no alpha: they are opaque.
    if (Bits == 32 && !AnyAlpha)
        for (Integer Y = 0; Y < Height; ++Y) {
            auto* Row = reinterpret_cast<Pixel*>(SurfaceRow(Result.Surface, Y));
            for (Integer X = 0; X < Width; ++X) Row[X] |= 0xFF000000u;
        }
    if (HasMask && !(Bits == 32 && AnyAlpha))
        for (Integer Y = 0; Y < Height; ++Y) {
            const Byte* M = F.Data + MaskAt + MaskStride * std::size_t(Height - 1 - Y);
            auto* Row = reinterpret_cast<Pixel*>(SurfaceRow(Result.Surface, Y));
            for (Integer X = 0; X < Width; ++X)
                if ((M[X >> 3] >> (7 - (X & 7))) & 1) Row[X] = 0;
        }
    SurfaceChanged(Result.Surface);
    return Result;
}

void PutInfoHeader(std::string& Out, Integer Width, Integer Height, Word Bits, Cardinal ImageSize) {
    Put32(Out, 40);
    Put32(Out, Cardinal(Width));
    Put32(Out, Cardinal(Height));
    Put16(Out, 1);
    Put16(Out, Bits);
    Put32(Out, 0);  // uncompressed
    Put32(Out, ImageSize);
    Put32(Out, 3780);  // 96 pixels per inch, in pixels per metre
    Put32(Out, 3780);
    Put32(Out, 0);
    Put32(Out, 0);
}

// The colour of a pixel without its premultiplication.
void Unpremultiply(Pixel P, Byte& R, Byte& G, Byte& B, Byte& A) {
    A = Byte(P >> 24);
    unsigned CR = (P >> 16) & 0xFF, CG = (P >> 8) & 0xFF, CB = P & 0xFF;
    if (A != 255 && A != 0) {
        CR = std::min(255u, (CR * 255 + A / 2) / A);
        CG = std::min(255u, (CG * 255 + A / 2) / A);
        CB = std::min(255u, (CB * 255 + A / 2) / A);
    }
    R = Byte(CR);
    G = Byte(CG);
    B = Byte(CB);
}

void PutPixels(std::string& Out, const TSurface* S, Word Bits) {
    const TSize Size = SurfaceSize(S);
    const std::size_t Stride = ((std::size_t(Size.cx) * Bits + 31) / 32) * 4;
    for (Integer Y = Size.cy - 1; Y >= 0; --Y) {
        const auto* Row = reinterpret_cast<const Pixel*>(SurfaceRow(S, Y));
        std::size_t Written = 0;
        for (Integer X = 0; X < Size.cx; ++X) {
            Byte R, G, B, A;
            Unpremultiply(Row[X], R, G, B, A);
            Out += char(B);
            Out += char(G);
            Out += char(R);
            if (Bits == 32) Out += char(A);
            Written += Bits / 8;
        }
        Out.append(Stride - Written, '\0');
    }
}

}  // namespace

TDecodedImage DecodeBMP(const std::string& Bytes, bool FileHeader) {
    const TBytes F{reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size(), "bitmap"};
    if (!FileHeader) return DecodeDIB(F, 0, 0, false, false);
    F.Need(0, 14);
    if (F.Data[0] != 'B' || F.Data[1] != 'M') Bad(F.Kind, String(rtl::SNoBitmapSignature));
    F.Need(14, F.U32(14));  // the whole info header
    const Cardinal PixelsAt = F.U32(10);
    if (PixelsAt >= F.Size) Bad(F.Kind, Fmt(rtl::SImagePixelOffset, {IntToStr(PixelsAt)}));
    return DecodeDIB(F, 14, PixelsAt, true, false);
}

std::string EncodeBMP(const TSurface* S, TPixelFormat Format, bool FileHeader) {
    const TSize Size = SurfaceSize(S);
    const Word Bits = Format == pf32bit ? 32 : 24;
    const std::size_t Stride = ((std::size_t(Size.cx) * Bits + 31) / 32) * 4;
    const Cardinal ImageSize = Cardinal(Stride * std::size_t(Size.cy));
    std::string Out;
    if (FileHeader) {
        Out += "BM";
        Put32(Out, 14 + 40 + ImageSize);
        Put32(Out, 0);
        Put32(Out, 14 + 40);
    }
    PutInfoHeader(Out, Size.cx, Size.cy, Bits, ImageSize);
    PutPixels(Out, S, Bits);
    return Out;
}

TSurface* DecodeICO(const std::string& Bytes) {
    const TBytes F{reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size(), "icon"};
    if (F.U16(0) != 0 || (F.U16(2) != 1 && F.U16(2) != 2)) Bad(F.Kind, String(rtl::SNoIconSignature));
    const Word Count = F.U16(4);
    if (Count == 0) Bad(F.Kind, String(rtl::SIconNoImage));
    F.Need(6, std::size_t(Count) * 16);
    // The largest image, the deepest of those.
    std::size_t Best = 0;
    Int64 BestArea = -1;
    Word BestBits = 0;
    for (Word I = 0; I < Count; ++I) {
        const std::size_t E = 6 + std::size_t(I) * 16;
        const Int64 W = F.Data[E] ? F.Data[E] : 256, H = F.Data[E + 1] ? F.Data[E + 1] : 256;
        const Word Bits = F.U16(E + 6);
        if (W * H > BestArea || (W * H == BestArea && Bits > BestBits)) {
            Best = E;
            BestArea = W * H;
            BestBits = Bits;
        }
    }
    const Cardinal Size = F.U32(Best + 8), Offset = F.U32(Best + 12);
    if (Offset > F.Size || F.Size - Offset < Size || Size < 12)
        Bad(F.Kind, Fmt(rtl::SImageEntryOffset, {IntToStr(Offset)}));
    static constexpr Byte PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (Size >= 8 && std::memcmp(F.Data + Offset, PngSignature, 8) == 0)
        return SurfaceFromPNG(Bytes.substr(Offset, Size));
    const TBytes Image{F.Data + Offset, Size, "icon"};
    return DecodeDIB(Image, 0, 0, false, true).Surface;
}

std::string EncodeICO(const TSurface* S) {
    const TSize Size = SurfaceSize(S);
    if (Size.cx <= 0 || Size.cy <= 0 || Size.cx > 256 || Size.cy > 256)
        throw EInvalidGraphicOperation(Fmt(rtl::SIconWriteSize, {IntToStr(Size.cx), IntToStr(Size.cy)}));
    const std::size_t MaskStride = ((std::size_t(Size.cx) + 31) / 32) * 4;
    std::string Image;
    PutInfoHeader(Image, Size.cx, Size.cy * 2, 32, Cardinal(std::size_t(Size.cx) * 4 * std::size_t(Size.cy)));
    PutPixels(Image, S, 32);
    for (Integer Y = Size.cy - 1; Y >= 0; --Y) {
        std::string Row(MaskStride, '\0');
        const auto* P = reinterpret_cast<const Pixel*>(SurfaceRow(S, Y));
        for (Integer X = 0; X < Size.cx; ++X)
            if ((P[X] >> 24) == 0) Row[std::size_t(X >> 3)] = char(Byte(Row[std::size_t(X >> 3)]) | (0x80 >> (X & 7)));
        Image += Row;
    }
    std::string Out;
    Put16(Out, 0);
    Put16(Out, 1);
    Put16(Out, 1);
    Out += char(Size.cx == 256 ? 0 : Size.cx);
    Out += char(Size.cy == 256 ? 0 : Size.cy);
    Out += '\0';
    Out += '\0';
    Put16(Out, 1);
    Put16(Out, 32);
    Put32(Out, Cardinal(Image.size()));
    Put32(Out, 22);
    return Out + Image;
}
