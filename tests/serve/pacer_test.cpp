/*
 * Drives TzelFramePacer with a fake screen and checks the frames it hands out. Each test calls
 * Restart, then asks Next for a frame at a time it passes in, so seconds go by without any
 * waiting. DecodeFrame turns the message's bytes back into a screen size and tiles, and PNGPixel
 * has cairo read a tile's picture to check its size and a colour. The tests cover what a frame
 * contains, how often one may come, and how untidy rectangles are tidied.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "tools/zelserve/zelfakescreen.h"

namespace {

using TClock = TzelFramePacer::TClock;
using namespace std::chrono_literals;

struct TDecodedFrame {
    TSize Screen;
    std::vector<TServedTile> Tiles;
};

// Reads a little-endian number, starting from its last byte: 2C 01 gives 1, then 1 * 256 + 0x2C =
// 300. The cast keeps a byte above 0x7F from being sign-extended, and at() throws if the message
// is too short. Bytes may be at most 4.
unsigned UInt(const std::string& B, std::size_t At, int Bytes) {
    unsigned V = 0;
    for (int I = Bytes - 1; I >= 0; --I) V = V << 8 | static_cast<std::uint8_t>(B.at(At + I));
    return V;
}

// Reads a frame message back, checking its lengths add up.
TDecodedFrame DecodeFrame(const std::string& B) {
    TDecodedFrame F;
    EXPECT_EQ(B.at(0), ServedWire::FrameMessage);
    F.Screen = {static_cast<Integer>(UInt(B, 1, 2)), static_cast<Integer>(UInt(B, 3, 2))};
    // The head takes 7 bytes: the kind, then two each for width, height and the number of tiles.
    std::size_t At = 7;
    for (unsigned I = 0, Count = UInt(B, 5, 2); I < Count; ++I) {
        const auto Left = static_cast<Integer>(UInt(B, At, 2)), Top = static_cast<Integer>(UInt(B, At + 2, 2));
        const TRect R = Bounds(Left, Top, static_cast<Integer>(UInt(B, At + 4, 2)), static_cast<Integer>(UInt(B, At + 6, 2)));
        // A tile's head takes 12 bytes: left, top, width and height in two each, then the PNG's
        // length in four. The PNG follows directly.
        const unsigned Length = UInt(B, At + 8, 4);
        F.Tiles.push_back({R, B.substr(At + 12, Length)});
        At += 12 + Length;
    }
    // substr shortens a PNG that runs past the end without complaint, but At still moves by the
    // stated length, so the mismatch shows here. Bytes left over show too.
    EXPECT_EQ(At, B.size());
    return F;
}

// Holds the place in the PNG between cairo's calls. The string is only referred to and must
// outlive the reader.
struct TPNGReader {
    const std::string& PNG;
    std::size_t At = 0;
    static cairo_status_t Read(void* Self, unsigned char* Data, unsigned int Length) {
        auto& R = *static_cast<TPNGReader*>(Self);
        // cairo needs exactly Length bytes, so a short remainder is an error and not a partial
        // read.
        if (R.At + Length > R.PNG.size()) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(R.PNG.data() + R.At, Length, Data);
        R.At += Length;
        return CAIRO_STATUS_SUCCESS;
    }
};

// The size of a PNG and the colour ($RRGGBB) of one of its pixels.
std::pair<TSize, Cardinal> PNGPixel(const std::string& PNG, TPoint P) {
    TPNGReader Reader{PNG};
    cairo_surface_t* S = cairo_image_surface_create_from_png_stream(TPNGReader::Read, &Reader);
    EXPECT_EQ(cairo_surface_status(S), CAIRO_STATUS_SUCCESS);
    const TSize Size{cairo_image_surface_get_width(S), cairo_image_surface_get_height(S)};
    // Rows are a stride apart, which may be more than the width times four bytes.
    const unsigned char* Row = cairo_image_surface_get_data(S) + P.Y * cairo_image_surface_get_stride(S);
    // Each pixel is a 32-bit number in the machine's byte order; the mask drops the top byte, so
    // 0xFF123456 becomes 0x123456.
    const Cardinal Pixel = reinterpret_cast<const std::uint32_t*>(Row)[P.X] & 0xFFFFFF;
    cairo_surface_destroy(S);
    return {Size, Pixel};
}

class FramePacer : public ::testing::Test {
protected:
    // Declared before Pacer, which is built on it and so must be destroyed first.
    TzelFakeScreen Screen{{64, 48}};
    TzelFramePacer Pacer{Screen};
    TClock::time_point T0 = TClock::now();
};

TEST_F(FramePacer, SendsTheWholeScreenAtOnceThenOnlyChanges) {
    Pacer.Restart();
    auto First = Pacer.Next(T0);
    ASSERT_TRUE(First);
    TDecodedFrame F = DecodeFrame(*First);
    EXPECT_EQ(F.Screen, (TSize{64, 48}));
    ASSERT_EQ(F.Tiles.size(), 1u);
    EXPECT_EQ(F.Tiles[0].Bounds, Rect(0, 0, 64, 48));
    EXPECT_EQ(PNGPixel(F.Tiles[0].PNG, {63, 47}), std::make_pair(TSize{64, 48}, TzelFakeScreen::Grey));

    EXPECT_FALSE(Pacer.Next(T0 + 1s)) << "nothing changed";

    Screen.Fill(Rect(10, 10, 13, 12), 0x123456);
    F = DecodeFrame(Pacer.Next(T0 + 2s).value());
    ASSERT_EQ(F.Tiles.size(), 1u);
    EXPECT_EQ(F.Tiles[0].Bounds, Rect(10, 10, 13, 12));
    // The tile is 3 by 2, so {2, 1} is its last pixel, counted from the tile's own corner and not
    // the screen's.
    EXPECT_EQ(PNGPixel(F.Tiles[0].PNG, {2, 1}), std::make_pair(TSize{3, 2}, Cardinal{0x123456}));

    // A new page gets the whole screen again, even right after a frame.
    Pacer.Restart();
    F = DecodeFrame(Pacer.Next(T0 + 2s).value());
    ASSERT_EQ(F.Tiles.size(), 1u);
    EXPECT_EQ(F.Tiles[0].Bounds, Rect(0, 0, 64, 48));
}

TEST_F(FramePacer, KeepsToSixtyFramesASecondAndLosesNoChange) {
    Pacer.Restart();
    ASSERT_TRUE(Pacer.Next(T0));
    // A pixel changes every 100 microseconds for 1.5 seconds; the server asks as often.
    std::vector<TClock::time_point> Sent;
    // Marks the pixels covered by tiles. The opening whole-screen frame is left out, or it would
    // mark them all at once.
    std::vector<bool> Seen(64 * 48);
    for (int Step = 1; Step <= 15000; ++Step) {
        const TClock::time_point Now = T0 + Step * 100us;
        // The screen has 3072 pixels, so 15000 steps go over it more than four times; step 3071 is
        // the corner 63, 47 and step 3072 starts again at 0, 0.
        const int Pixel = Step % (64 * 48);
        Screen.Fill(Bounds(Pixel % 64, Pixel / 64, 1, 1), 0xFF0000);
        if (auto Frame = Pacer.Next(Now)) {
            Sent.push_back(Now);
            for (const auto& T : DecodeFrame(*Frame).Tiles)
                for (Integer Y = T.Bounds.Top; Y < T.Bounds.Bottom; ++Y)
                    for (Integer X = T.Bounds.Left; X < T.Bounds.Right; ++X) Seen[static_cast<std::size_t>(Y * 64 + X)] = true;
        }
    }
    // 1.5 seconds at sixty a second allow about 90 frames; 80 leaves some room.
    ASSERT_GE(Sent.size(), 80u) << "frames keep coming while the screen changes";
    for (std::size_t I = 1; I < Sent.size(); ++I) ASSERT_GE(Sent[I] - Sent[I - 1], TzelFramePacer::MinInterval);
    EXPECT_LE(std::count_if(Sent.begin(), Sent.end(), [&](auto T) { return T < T0 + 1s; }), 60);
    // What changed after the last frame goes in the next one.
    ASSERT_TRUE(Pacer.Next(Sent.back() + TzelFramePacer::MinInterval));
    EXPECT_FALSE(Pacer.Next(Sent.back() + 1s));
    EXPECT_TRUE(std::all_of(Seen.begin(), Seen.end(), [](bool B) { return B; }));
}

// Reports rectangles a real screen might: past its edges, and many at once.
class TUntidyScreen : public TzelFakeScreen {
public:
    using TzelFakeScreen::TzelFakeScreen;
    std::vector<TRect> Extra;
    std::vector<TRect> TakeChangedRects() override {
        auto R = TzelFakeScreen::TakeChangedRects();
        R.insert(R.end(), Extra.begin(), Extra.end());
        // Extra is reported once, as a change is; otherwise each later frame would repeat it.
        Extra.clear();
        return R;
    }
};

TEST(FramePacerRects, ClipsToTheScreenMergesManyAndFollowsTheSize) {
    TUntidyScreen Screen{{64, 48}};
    TzelFramePacer Pacer{Screen};
    auto T = TClock::now();
    Pacer.Restart();
    ASSERT_TRUE(Pacer.Next(T));

    // The first is cut at the right and bottom edges. The second ends at x = 0, so nothing of it
    // is on the screen and it yields no tile. The third keeps its 2 by 3 corner.
    Screen.Extra = {Rect(60, 40, 100, 100), Rect(-5, -5, 0, 10), Rect(-5, -5, 2, 3)};
    TDecodedFrame F = DecodeFrame(Pacer.Next(T += 1s).value());
    ASSERT_EQ(F.Tiles.size(), 2u);
    EXPECT_EQ(F.Tiles[0].Bounds, Rect(60, 40, 64, 48));
    EXPECT_EQ(F.Tiles[1].Bounds, Rect(0, 0, 2, 3));

    Screen.Extra.clear();
    // The <= makes one rectangle more than the limit, which is what forces the merge.
    for (Integer I = 0; I <= static_cast<Integer>(TzelFramePacer::MaxRectsPerFrame); ++I)
        Screen.Extra.push_back(Bounds(1 + I, 2 + I / 2, 1, 1));
    F = DecodeFrame(Pacer.Next(T += 1s).value());
    ASSERT_EQ(F.Tiles.size(), 1u);
    // The box around them all, for a limit of 32: the last one, I = 32, lies at 33, 18 and ends at
    // 34, 19.
    EXPECT_EQ(F.Tiles[0].Bounds, Rect(1, 2, 34, 19));

    // A new size brings the whole screen again without a Restart.
    Screen.Resize({20, 10});
    F = DecodeFrame(Pacer.Next(T += 1s).value());
    EXPECT_EQ(F.Screen, (TSize{20, 10}));
    ASSERT_EQ(F.Tiles.size(), 1u);
    EXPECT_EQ(F.Tiles[0].Bounds, Rect(0, 0, 20, 10));
}

}  // namespace
