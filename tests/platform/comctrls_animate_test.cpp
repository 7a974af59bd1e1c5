// The animation control and its AVI reader: clips of each kind read to their pixels, malformed
// and truncated clips refused with the control left as it was, clips played on the virtual clock
// (frames, repetitions, OnStart and OnStop), a clip from a module's resources, and a frame as
// the control paints it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "comctrls_animate_clips.h"
#include "golden.h"
#include "platform/comctrls.h"
#include "platform/streams.h"
#include "test_support.h"

namespace {

using namespace avi_test;

// Clips are built in memory by the avi_test helpers and reach the code under test in two ways. The
// reader tests hand the bytes straight to ReadAviClip and compare the pixels or the error text.
// The control tests save them as files or register them as resources, open them through TAnimate
// and move time on with Pass. The recorder turns the control's four events into strings in one
// list, so a single comparison checks their order and the frame showing at each start and stop. It
// reads the frame through its Animate pointer, which must be set before a clip plays.
class TAnimateRecorder : public TObject {
    ZEL_CLASS(TAnimateRecorder, TObject)
public:
    std::vector<String> Events;
    TAnimate* Animate = nullptr;
    void Opened(TObject*) { Events.push_back("open"); }
    void Closed(TObject*) { Events.push_back("close"); }
    void Started(TObject*) { Events.push_back("start " + IntToStr(Animate->GetFrame())); }
    void Stopped(TObject*) { Events.push_back("stop " + IntToStr(Animate->GetFrame())); }
};

// Both encodings hold the same four pictures, so a test can expect identical pixels whichever way
// the clip was stored.
TBytes BarClip(bool Rle) { return Avi8(6, 4, BarPalette(), BarFrames(), Rle); }

TEST(AviReader, ReadsPlainRle8And24BitFramesToTheirPixels) {
    const std::vector<std::vector<Cardinal>> Colours{{0x112233, 0x445566, 0x778899, 0xAABBCC}};
    struct TCase {
        const char* Name;
        TBytes File;
        Integer Frames;
        // Expected pixels carry 0xFF in the top byte, though the clips store none: palette entry
        // 0x0000FF comes back as 0xFF0000FF. A Column of 0 means "not checked"; the 24-bit frame
        // is 2 x 2, so its index 3 is already the bottom right pixel.
        Cardinal TopLeft, Column, BottomRight;  // of the last frame; Column is the pixel at (3, 0)
    } Cases[] = {
        {"8 bits", BarClip(false), 4, 0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000},
        {"RLE8", BarClip(true), 4, 0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000},
        {"24 bits", Avi24(2, 2, Colours), 1, 0xFF112233, 0, 0xFFAABBCC},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TAviClip Clip = ReadAviClip(C.File, "clip");
        // An ASSERT rather than an EXPECT, because back() below needs at least one frame.
        ASSERT_EQ(static_cast<Integer>(Clip.Frames.size()), C.Frames);
        const auto& Last = Clip.Frames.back();
        EXPECT_EQ(Last.front(), C.TopLeft);
        EXPECT_EQ(Last.back(), C.BottomRight);
        if (C.Column) {
            // The last bar frame has its bar in column 3, so index 3 of the top row must be colour
            // 1. A reader that left the rows upside down would pass here, as the bar is in every
            // row, but would fail on the bottom right pixel.
            EXPECT_EQ(Last[3], C.Column);
        }
        EXPECT_EQ(Clip.MicroSecPerFrame, 50000u);
    }
}

TEST(AviReader, AnRle8FrameDrawsOverTheOneBeforeWithLiteralsAndDeltas) {
    // Frame 1: all colour 0. Frame 2: a delta to (2, 1) from the bottom, then a literal of three.
    const TBytes First = Chunk("00dc", {4, 0, 0, 0, 4, 0, 0, 1});
    // Read in pairs: 0,2 is a delta, moving by 1,1 to x = 1 in the next file row. 0,3 starts a
    // literal of the three indexes 1, 2, 1, followed by a 0 that pads it to an even length. 0,1
    // ends the frame. Pixels that were skipped must keep the colour of the first frame.
    const TBytes Second = Chunk("00dc", {0, 2, 1, 1, 0, 3, 1, 2, 1, 0, 0, 1});
    const TAviClip Clip = ReadAviClip(AviFile(4, 2, 8, 1, BarPalette(), {First, Second}), "clip");
    ASSERT_EQ(Clip.Frames.size(), 2u);
    // The second file row is the top row of the frame: pixels 1, 2, 3 are the literal.
    EXPECT_EQ(Clip.Frames[1], (std::vector<Cardinal>{0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFFFFFF,
                                                     0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST(AviReader, RefusesMalformedAndTruncatedClipsSayingWhatAndWhere) {
    const TBytes Good = BarClip(false);
    // Only the data is shortened. The size in the RIFF header still states the full length, and
    // that mismatch is what the reader has to notice.
    auto Cut = [&](std::size_t N) { return TBytes(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(N)); };
    // Overwrites bytes in a copy without changing the length, so each case differs from a good
    // clip in one field. At must leave room for all of Bytes.
    auto Patched = [&](std::size_t At, std::initializer_list<Byte> Bytes) {
        TBytes B = Good;
        std::copy(Bytes.begin(), Bytes.end(), B.begin() + static_cast<std::ptrdiff_t>(At));
        return B;
    };
    // Where the format lies: RIFF(12) LIST hdrl(12) avih(8 + 56) LIST strl(12) strh(8 + 48) strf(8) = 164.
    constexpr std::size_t Format = 164;
    // Patches at Format + n land in the 40-byte bitmap header: width at 4, height at 8, bit count
    // at 14, compression at 16, palette count at 32. The huge height {0, 0, 1, 0} is little-endian
    // 65536, above the limit of 4096, and a palette count of 200 is claimed where three entries
    // are stored. Format - 56 = 108 is the stream type, the first field in the body of strh.
    struct TCase {
        const char* Name;
        TBytes File;
        const char* Message;
    } Cases[] = {
        {"empty", {}, "clip is no AVI clip that can be played: it does not start as a RIFF AVI file at offset 0"},
        {"a wave file", Patched(8, {'W', 'A', 'V', 'E'}), "it does not start as a RIFF AVI file at offset 0"},
        {"cut in the frames", Cut(Good.size() - 10), "the RIFF chunk is longer than the data that holds it (truncated) at offset 4"},
        {"cut in a header", Cut(40), "the RIFF chunk is longer than the data that holds it"},
        {"a chunk longer than its list", Patched(28, {0xFF, 0xFF, 0, 0}), "a chunk is longer than the data that holds it (truncated) at offset 28"},
        {"no width", Patched(Format + 4, {0, 0, 0, 0}), "the frame size is outside 1 .. 4096 pixels"},
        {"a huge height", Patched(Format + 8, {0, 0, 1, 0}), "the frame size is outside 1 .. 4096 pixels"},
        {"4 bits", Patched(Format + 14, {4, 0}), "the frames' bit count is not 8, 16, 24 or 32"},
        {"another codec", Patched(Format + 16, {'c', 'v', 'i', 'd'}), "compressed in a way this player does not decode"},
        {"a palette longer than the format", Patched(Format + 32, {200, 0, 0, 0}), "the palette is cut off"},
        {"no video stream", Patched(Format - 56, {'a', 'u', 'd', 's'}), "it has no video stream"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const String Message = MessageOf<EInvalidGraphic>([&] { ReadAviClip(C.File, "clip"); });
        // Only part of the text is compared, so most cases leave out the opening words with the
        // clip's name; the first case covers those.
        EXPECT_NE(Message.find(C.Message), String::npos) << Message;
    }
    // RLE8 data that runs past a row or stops half way.
    struct TRleCase {
        // The frame is 6 x 4. A run of 7 is one pixel too wide, and a delta of 9 leaves the row.
        // {2, 1, 0} ends after the first byte of an escape, and {0, 5, 1, 1} promises five literal
        // pixels but holds two.
        TBytes Data;
        const char* Message;
    } RleCases[] = {
        {{7, 1, 0, 1}, "an RLE8 frame draws outside the frame"},
        {{2, 1, 0}, "an RLE8 frame is cut off"},
        {{0, 2, 9, 0}, "an RLE8 delta moves outside the frame"},
        {{0, 5, 1, 1}, "an RLE8 frame is cut off"},
    };
    for (const auto& C : RleCases) {
        SCOPED_TRACE(C.Message);
        // The container is well formed and its sizes agree with the data, so the error can only
        // come from decoding the frame.
        const TBytes File = AviFile(6, 4, 8, 1, BarPalette(), {Chunk("00dc", C.Data)});
        const String Message = MessageOf<EInvalidGraphic>([&] { ReadAviClip(File, "clip"); });
        EXPECT_NE(Message.find(C.Message), String::npos) << Message;
    }
}

class AnimateTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        // Reset first, so that the root and the control are made in a fresh window system.
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 200, 120));
        Animate = new TAnimate(Root);
        Animate->SetName("Animate1");
        Animate->SetParent(Root);
        // Set before the handlers are bound, since Started and Stopped dereference this pointer.
        Rec.Animate = Animate;
        Animate->SetOnOpen(TNotifyEvent::Bind<&TAnimateRecorder::Opened>(&Rec));
        Animate->SetOnClose(TNotifyEvent::Bind<&TAnimateRecorder::Closed>(&Rec));
        Animate->SetOnStart(TNotifyEvent::Bind<&TAnimateRecorder::Started>(&Rec));
        Animate->SetOnStop(TNotifyEvent::Bind<&TAnimateRecorder::Stopped>(&Rec));
        // The seed is the same for all tests of one run, so they share this directory name; each
        // TearDown removes the directory and the next SetUp makes it again.
        Dir = std::filesystem::temp_directory_path() / ("zel-animate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        RootedControlsTest::TearDown();
        std::filesystem::remove_all(Dir);
    }
    String Save(const char* Name, const TBytes& Bytes) {
        const auto Path = Dir / Name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned. Binary mode keeps bytes of value 10 from
        // being expanded on Windows.
        std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        return Path.string();
    }
    static void Pass(Integer Ms) {
        // The clock moves first and the messages are handled after it, so a frame change that has
        // become due is done when Pass returns.
        GetVirtualClock()->Advance(Ms);
        ProcessPendingMessages();
    }
    TAnimate* Animate = nullptr;
    TAnimateRecorder Rec;
    std::filesystem::path Dir;
};

TEST_F(AnimateTest, AClipPlaysOnTheClockForItsRepetitionsBetweenOnStartAndOnStop) {
    Animate->SetFileName(Save("bars.avi", BarClip(true)));
    EXPECT_EQ(Animate->GetFrameCount(), 4);
    EXPECT_EQ(Animate->GetFrameWidth(), 6);
    EXPECT_EQ(Animate->GetFrameHeight(), 4);
    EXPECT_EQ(Animate->GetWidth(), 6);  // AutoSize: the frame's size
    struct TCase {
        const char* Name;
        // In the first case frame 2 shows at once, so the samples read 3, 2, 3: the second pass
        // ends on frame 3 at 150 ms and the control stays there. In the Seek case the event is
        // "stop 1", not "stop 3", because OnStop runs before the new frame is shown.
        std::function<void(TAnimate*)> Start;
        std::vector<Integer> Frames;  // the frame showing after each 50 ms (the clip's rate)
        std::vector<String> Events;
        bool ActiveAfter;
    } Cases[] = {
        {"frames 2 to 3 twice", [](TAnimate* A) { A->Play(2, 3, 2); }, {3, 2, 3, 3, 3}, {"start 2", "stop 3"}, false},
        {"Active plays StartFrame to StopFrame Repetitions times",
         [](TAnimate* A) {
             A->SetStartFrame(3);
             A->SetStopFrame(0);  // the last
             A->SetRepetitions(1);
             A->SetActive(true);
         },
         {4, 4, 4, 4, 4}, {"start 3", "stop 4"}, false},
        {"no repetitions: until stopped", [](TAnimate* A) { A->Play(1, 4, 0); }, {2, 3, 4, 1, 2}, {"start 1"}, true},
        {"Seek stops and shows the frame", [](TAnimate* A) { A->Play(1, 4, 0); A->Seek(3); }, {3, 3, 3, 3, 3},
         {"start 1", "stop 1"}, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Drops the "open" from loading the file, and later the events that the clean-up of the
        // case before may have added.
        Rec.Events.clear();
        C.Start(Animate);
        std::vector<Integer> Frames;
        for (Integer I = 0; I < 5; ++I) {
            Pass(50);
            Frames.push_back(Animate->GetFrame());
        }
        EXPECT_EQ(Frames, C.Frames);
        EXPECT_EQ(Rec.Events, C.Events);
        EXPECT_EQ(Animate->GetActive(), C.ActiveAfter);
        // Done after the checks, because the case without repetitions is still playing and would
        // otherwise run on into the next one.
        Animate->Stop();
        Animate->Reset();
    }
}

TEST_F(AnimateTest, AClipKeepsPlayingWhenTheWindowIsMadeAgain) {
    Animate->SetCommonAVI(aviFindComputer);
    Animate->Play(1, 3, 0);
    Pass(100);
    EXPECT_EQ(Animate->GetFrame(), 2);
    Animate->RecreateWnd();
    Pass(100);
    // Frame 3 proves that playing went on from frame 2. A restart from frame 1 would show 2 after
    // the same 100 ms, and a stopped clip would still show 2.
    EXPECT_EQ(Animate->GetFrame(), 3);
}

TEST_F(AnimateTest, AMalformedClipRaisesAndLeavesTheClipThatWasOpen) {
    Animate->SetCommonAVI(aviFindFile);
    Animate->Play(1, 2, 0);
    const Integer Frames = Animate->GetFrameCount();
    // Forgets the events of opening and starting, so that the empty list below proves the failed
    // load raised no close, open or stop.
    Rec.Events.clear();
    TBytes Broken = BarClip(false);
    // The loss of seven bytes leaves the RIFF size larger than the file, which is refused as
    // truncated.
    Broken.resize(Broken.size() - 7);
    const String Path = Save("broken.avi", Broken);
    const String Message = MessageOf<EInvalidGraphic>([&] { Animate->SetFileName(Path); });
    EXPECT_EQ(Message.find(Path + " is no AVI clip that can be played: "), 0u) << Message;
    EXPECT_EQ(Animate->GetCommonAVI(), aviFindFile);
    // The open clip is a common one and has no file name; the path that failed must not be kept as
    // if it were open.
    EXPECT_EQ(Animate->GetFileName(), "");
    EXPECT_EQ(Animate->GetFrameCount(), Frames);
    EXPECT_TRUE(Animate->GetActive());
    EXPECT_TRUE(Rec.Events.empty());
    // A file that is not there: the stream's own error, and still nothing changes.
    EXPECT_THROW(Animate->SetFileName((Dir / "missing.avi").string()), EFOpenError);
    EXPECT_EQ(Animate->GetCommonAVI(), aviFindFile);
}

TEST_F(AnimateTest, SourcesOpenAndCloseWithTheirEvents) {
    // A module's AVI resource, by name and by number.
    const HINSTANCE Module = 0x00AB0000;
    RegisterResource(Module, "BARS", RT_AVI, BarClip(true));
    // The name "#7" is how a resource numbered 7 is registered, and SetResId(7) finds it below.
    RegisterResource(Module, "#7", RT_AVI, Avi24(3, 2, {{1, 2, 3, 4, 5, 6}}));
    Animate->SetResHandle(Module);
    Animate->SetResName("BARS");
    EXPECT_EQ(Animate->GetFrameCount(), 4);
    Animate->SetResId(7);
    EXPECT_EQ(Animate->GetFrameWidth(), 3);
    EXPECT_EQ(Animate->GetResName(), "");
    // The failed name must leave resource 7 open and add no events. The message gives the module
    // handle as eight hexadecimal digits.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Animate->SetResName("NONE"); }),
              "There is no AVI resource NONE in module 00AB0000");
    EXPECT_EQ(Animate->GetResId(), 7);
    Animate->SetOpen(false);
    EXPECT_FALSE(Animate->GetOpen());
    EXPECT_EQ(Animate->GetFrameCount(), 0);
    // Closing dropped the frames but not the source, so opening again loads resource 7 with its
    // single frame.
    Animate->SetOpen(true);
    EXPECT_EQ(Animate->GetFrameCount(), 1);
    Animate->SetCommonAVI(aviCopyFiles);
    // In order: BARS opens; resource 7 replaces it (close, open); SetOpen closes and opens it; the
    // common clip replaces it (close, open). That makes seven events, with none from the failed
    // name.
    EXPECT_EQ(Rec.Events, (std::vector<String>{"open", "close", "open", "close", "open", "close", "open"}));
    EXPECT_EQ(Animate->GetResId(), 0);
    UnregisterResources(Module);
    TAnimate Lone(nullptr);
    Lone.SetName("Lone");
    // With no source ever set there is nothing to open, and the error names the control.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Lone.SetOpen(true); }), "Lone has no clip open");
}

TEST_F(AnimateTest, AFrameOfACommonAnimationAsPainted) {
    Root->SetBounds(0, 0, 236, 64);
    Animate->SetCommonAVI(aviCopyFiles);
    Animate->SetLeft(8);
    Animate->SetTop(8);
    // Seek shows a fixed frame without playing, so the picture does not depend on the clock.
    Animate->Seek(5);
    auto* Second = new TAnimate(Root);
    Second->SetParent(Root);
    Second->SetBounds(120, 8, 100, 48);
    Second->SetCommonAVI(aviFindFolder);
    // The second control is painted with Transparent off, next to the first, which keeps its
    // default, so one golden picture covers both controls.
    Second->SetTransparent(false);
    Second->Seek(3);
    ProcessPendingMessages();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_animate"));
}

}  // namespace
