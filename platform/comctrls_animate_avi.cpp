// The AVI reader of the animation control: a RIFF walk that checks every size against what
// holds it, the first video stream's format, and its frames decoded into pixels (uncompressed
// 8, 16, 24 and 32 bits; RLE8 with its runs, literals, line ends and deltas).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/comctrls_animate.h"
#include "platform/rtlconsts.h"

namespace {

// Turns the bytes of an AVI file into a TAviClip in one pass from front to back. Walk goes through
// the nested chunks and hands the first video format to ReadFormat and that stream's frame chunks
// to ReadFrame, which decodes them as plain rows or RLE8. The header chunks leave state behind
// that later chunks depend on, so frames found before the format are skipped. Anything malformed
// ends in Fail, which raises, so a half-read clip never gets out.
constexpr Cardinal BI_RGB = 0;
constexpr Cardinal BI_RLE8 = 1;

// Good for one Read, which moves the clip out. The bytes and the source name are only referred to
// and must outlive the reader. Tag, U16 and U32 do not check their offsets; the caller has to make
// sure the bytes exist.
class TAviReader {
public:
    TAviReader(std::span<const Byte> Data, const String& Source) : FData(Data), FSource(Source) {}

    TAviClip Read() {
        if (FData.size() < 12 || Tag(0) != "RIFF" || Tag(8) != "AVI ") Fail("it does not start as a RIFF AVI file", 0);
        // The size at offset 4 counts from offset 8 and so includes the "AVI " tag: a file of 1000
        // bytes says 992. The chunks start after the tag, at 12.
        const std::size_t End = Within(8, FData.size(), 4, "the RIFF chunk");
        Walk(12, End, 0);
        if (!FFormatRead) Fail("it has no video stream", End);
        if (FClip.Frames.empty()) Fail("its video stream has no frames", End);
        return std::move(FClip);
    }

private:
    [[noreturn]] void Fail(std::string_view What, std::size_t At) const {
        throw EInvalidGraphic(Fmt(rtl::SAviMalformed, {FSource, What, IntToStr(static_cast<Int64>(At))}));
    }
    std::string_view Tag(std::size_t At) const { return {reinterpret_cast<const char*>(FData.data() + At), 4}; }
    // Little-endian, put together byte by byte, so neither alignment nor the machine's byte order
    // matters. The casts keep the top byte from being shifted into a sign bit.
    Cardinal U32(std::size_t At) const {
        return Cardinal(FData[At]) | Cardinal(FData[At + 1]) << 8 | Cardinal(FData[At + 2]) << 16 | Cardinal(FData[At + 3]) << 24;
    }
    Word U16(std::size_t At) const { return static_cast<Word>(FData[At] | FData[At + 1] << 8); }
    // The end of a chunk of Size bytes whose header ends at Start, checked to lie inside Limit.
    std::size_t Within(std::size_t Start, std::size_t Limit, std::size_t HeaderAt, std::string_view What) const {
        const std::size_t Size = U32(HeaderAt);
        // The size is compared with the room left instead of adding first, so a huge size cannot
        // wrap round. With Start 20 and Limit 100, 80 passes and 81 fails.
        if (Size > Limit - std::min(Start, Limit) || Start > Limit)
            Fail(String(What) + " is longer than the data that holds it (truncated)", HeaderAt);
        return Start + Size;
    }

    // The chunks between From and To; Depth keeps nested lists finite.
    void Walk(std::size_t From, std::size_t To, Integer Depth) {
        if (Depth > 8) Fail("its lists nest too deep", From);
        std::size_t At = From;
        while (At < To) {
            if (To - At < 8) Fail("a chunk header is cut off", At);
            const std::string_view Id = Tag(At);
            const std::size_t Start = At + 8;
            const std::size_t End = Within(Start, To, At + 4, "a chunk");
            if (Id == "LIST") {
                if (End - Start < 4) Fail("a list has no type", At);
                const std::string_view Type = Tag(Start);
                // Counted before its children are walked, so ReadFormat finds the number of the
                // stream it is in.
                if (Type == "strl") ++FStreamCount;
                // A list's size includes its four-byte type, so the children begin after it. Lists
                // of any type are entered, which is how frames inside them are found.
                Walk(Start + 4, End, Depth + 1);
            } else if (Id == "avih") {
                if (End - Start < 40) Fail("the main header is too short", At);
                FClip.MicroSecPerFrame = U32(Start);
            } else if (Id == "strh") {
                if (End - Start < 8) Fail("a stream header is too short", At);
                // Holds for the strf that follows, so a stream's header has to come before its
                // format.
                FLastStreamIsVideo = Tag(Start) == "vids";
            } else if (Id == "strf") {
                // Only the first video stream counts; the formats of later ones are passed over.
                if (FLastStreamIsVideo && !FFormatRead) ReadFormat(Start, End);
            } else if (FFormatRead && Id.size() == 4 && Id[0] == FVideoId[0] && Id[1] == FVideoId[1] &&
                       (Id.substr(2) == "db" || Id.substr(2) == "dc")) {
                // For the first stream these are "00db" and "00dc". Other chunks, such as sound or
                // an index, match nothing and are skipped by their size.
                ReadFrame(Start, End);
            }
            // Chunks are padded to an even length; a pad past the end is forgiven at the very end.
            At = End + ((End - Start) & 1);
            if (At > To) At = To;
        }
    }

    void ReadFormat(std::size_t Start, std::size_t End) {
        if (End - Start < 40) Fail("the video format is too short", Start);
        const Cardinal HeaderSize = U32(Start);
        const auto Width = static_cast<Integer>(U32(Start + 4));
        // Read as signed: a negative height marks rows stored top down.
        const auto Height = static_cast<Integer>(U32(Start + 8));
        const Word BitCount = U16(Start + 14);
        const Cardinal Compression = U32(Start + 16);
        Cardinal Colors = U32(Start + 32);
        // The header may be longer than 40 bytes, and the palette follows its real end. This check
        // also keeps PaletteAt from passing End.
        if (HeaderSize < 40 || HeaderSize > End - Start) Fail("the video format's header size is wrong", Start);
        // Has to come before std::abs below, which has no valid result for the lowest Integer.
        if (Width <= 0 || Width > AviMaxSide || Height == 0 || Height < -AviMaxSide || Height > AviMaxSide)
            Fail("the frame size is outside 1 .. 4096 pixels", Start + 4);
        if (!(BitCount == 8 || BitCount == 16 || BitCount == 24 || BitCount == 32)) Fail("the frames' bit count is not 8, 16, 24 or 32", Start + 14);
        if (Compression != BI_RGB && !(Compression == BI_RLE8 && BitCount == 8))
            Fail("the frames are compressed in a way this player does not decode (only RLE8)", Start + 16);
        if (Compression == BI_RLE8 && Height < 0) Fail("an RLE8 clip cannot be stored top down", Start + 8);
        FWidth = Width;
        FHeight = std::abs(Height);
        FTopDown = Height < 0;
        FBitCount = BitCount;
        FCompression = Compression;
        if (BitCount == 8) {
            // Zero stands for the full palette.
            if (Colors == 0) Colors = 256;
            if (Colors > 256) Fail("the palette has more than 256 colours", Start + 32);
            const std::size_t PaletteAt = Start + HeaderSize;
            if ((End - PaletteAt) / 4 < Colors) Fail("the palette is cut off", PaletteAt);
            // Always 256 entries, so any byte of a frame is a valid index; those the file does not
            // define are black.
            FPalette.assign(256, 0xFF000000u);
            // Entries are stored blue, green, red and an unused byte: 30 20 10 00 (hex) gives
            // 0xFF102030.
            for (Cardinal I = 0; I < Colors; ++I) FPalette[I] = 0xFF000000u | (U32(PaletteAt + 4 * I) & 0xFFFFFFu);
        }
        FClip.Width = FWidth;
        FClip.Height = FHeight;
        // Streams are numbered from 0 in chunk names, so the second strl has frames named "01".
        const Integer Stream = FStreamCount - 1;
        FVideoId[0] = static_cast<char>('0' + Stream / 10 % 10);
        FVideoId[1] = static_cast<char>('0' + Stream % 10);
        FFormatRead = true;
    }

    void ReadFrame(std::size_t Start, std::size_t End) {
        const Int64 Pixels = Int64(FWidth) * FHeight;
        // Tested before the frame is allocated. At 320 x 240, 76800 pixels each, 109 frames fit
        // within 8388608 and the 110th raises.
        if ((Int64(FClip.Frames.size()) + 1) * Pixels > AviMaxPixels || Int64(FClip.Frames.size()) >= AviMaxFrames)
            Fail("the clip has more frames than this player holds", Start - 8);
        // A frame starts as the one before it: an empty chunk repeats it, RLE8 draws over it.
        std::vector<Cardinal> Frame = FClip.Frames.empty() ? std::vector<Cardinal>(static_cast<std::size_t>(Pixels), 0xFF000000u)
                                                           : FClip.Frames.back();
        if (End > Start) {
            if (FCompression == BI_RLE8)
                DecodeRle8(Start, End, Frame);
            else
                DecodeRgb(Start, End, Frame);
        }
        FClip.Frames.push_back(std::move(Frame));
    }

    // Row Y of the file (bottom up unless stored top down) as a row of the frame (top first).
    std::size_t RowOf(Integer Y) const { return static_cast<std::size_t>(FTopDown ? Y : FHeight - 1 - Y); }

    void DecodeRgb(std::size_t Start, std::size_t End, std::vector<Cardinal>& Frame) const {
        // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16.
        const std::size_t Stride = (static_cast<std::size_t>(FWidth) * FBitCount + 31) / 32 * 4;
        // Only too little data is an error; bytes after the last row are ignored.
        if ((End - Start) / Stride < static_cast<std::size_t>(FHeight)) Fail("a frame is shorter than its rows (truncated)", Start);
        for (Integer Y = 0; Y < FHeight; ++Y) {
            const std::size_t Row = Start + static_cast<std::size_t>(Y) * Stride;
            Cardinal* Out = Frame.data() + RowOf(Y) * static_cast<std::size_t>(FWidth);
            for (Integer X = 0; X < FWidth; ++X) {
                const std::size_t P = Row + static_cast<std::size_t>(X) * FBitCount / 8;
                Cardinal Pixel;
                switch (FBitCount) {
                    case 8: Pixel = FPalette[FData[P]]; break;
                    case 16: {
                        const Word V = U16(P);  // 5-5-5
                        const Cardinal R = (V >> 10) & 31, G = (V >> 5) & 31, B = V & 31;
                        // Five bits widen to eight by repeating their top bits, so 31 becomes 255
                        // and 16 becomes 132. The sixteenth bit is ignored.
                        Pixel = 0xFF000000u | (R << 3 | R >> 2) << 16 | (G << 3 | G >> 2) << 8 | (B << 3 | B >> 2);
                        break;
                    }
                    // Serves 24 and 32 bits, both stored blue, green, red; a fourth byte is
                    // ignored and the pixel made opaque.
                    default: Pixel = 0xFF000000u | FData[P] | FData[P + 1] << 8 | Cardinal(FData[P + 2]) << 16; break;
                }
                Out[X] = Pixel;
            }
        }
    }

    // X and Y follow the file's row order, and RowOf turns Y over when drawing. Pixels the codes
    // pass over keep what the previous frame showed.
    void DecodeRle8(std::size_t Start, std::size_t End, std::vector<Cardinal>& Frame) const {
        Integer X = 0, Y = 0;
        std::size_t At = Start;
        // Relies on At never passing End, or the subtraction would wrap.
        auto Need = [&](std::size_t Count) {
            if (End - At < Count) Fail("an RLE8 frame is cut off", At);
        };
        auto Put = [&](Byte Index) {
            // Checked when drawing, not when moving: after a full row X equals FWidth, which is
            // fine as long as a line end or delta comes next. Runs do not wrap to the next row.
            if (X >= FWidth || Y >= FHeight) Fail("an RLE8 frame draws outside the frame", At);
            Frame[RowOf(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X)] = FPalette[Index];
            ++X;
        };
        while (At < End) {
            Need(2);
            const Byte Count = FData[At], Value = FData[At + 1];
            At += 2;
            if (Count > 0) {
                // A run: 05 02 draws palette index 2 five times.
                for (Integer I = 0; I < Count; ++I) Put(Value);
            } else if (Value == 0) {
                X = 0;
                ++Y;
            } else if (Value == 1) {
                // End of the frame; any bytes left are ignored.
                return;
            } else if (Value == 2) {
                Need(2);
                // 00 02 03 01 moves three pixels right and one row on, drawing nothing.
                X += FData[At];
                Y += FData[At + 1];
                At += 2;
                if (X > FWidth || Y > FHeight) Fail("an RLE8 delta moves outside the frame", At - 2);
            } else {
                Need(Value);
                // Literals: 00 03 07 08 09 00 draws indexes 7, 8 and 9, and the last byte pads the
                // odd count.
                for (Integer I = 0; I < Value; ++I) Put(FData[At + static_cast<std::size_t>(I)]);
                At += Value + (Value & 1u);
                // A missing pad byte at the very end is accepted, and At stays within End.
                At = std::min(At, End);
            }
        }
    }

    std::span<const Byte> FData;
    const String& FSource;
    TAviClip FClip;
    Integer FStreamCount = 0;
    bool FLastStreamIsVideo = false;
    bool FFormatRead = false;
    char FVideoId[2] = {'0', '0'};
    Integer FWidth = 0;
    Integer FHeight = 0;
    bool FTopDown = false;
    Word FBitCount = 0;
    Cardinal FCompression = BI_RGB;
    // Filled only for 8-bit clips, the only ones that look colours up.
    std::vector<Cardinal> FPalette;
};

}  // namespace

TAviClip ReadAviClip(std::span<const Byte> Data, const String& Source) { return TAviReader(Data, Source).Read(); }
