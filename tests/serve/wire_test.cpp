/*
 * Pins down a binary message format from both sides: raw bytes are decoded into TServedInput
 * values, and frames and cursor names are encoded into bytes. An input message opens with three
 * bytes for kind, button and shift bits, and the kind decides what payload follows. Multi-byte
 * numbers are little-endian in both directions. Input that breaks the format, and frames whose
 * numbers do not fit it, must raise EServedMessageError instead of giving a result. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "tools/zelserve/zelservewire.h"

namespace {

using namespace std::string_literals;

TEST(ServedInputDecoding, ReadsEveryKind) {
    struct Case {
        const char* Name;
        // A std::string built with the s suffix keeps its full length. As a plain C string, a
        // message would end at its first zero byte, often the button.
        std::string Bytes;
        TServedInput Expected;
    };
    // In "wheel" the payload is x, y and turn: 01 00 is 1, 02 00 is 2, and 88 ff is 0xff88, which
    // as a signed 16-bit number is -120.
    const Case Cases[] = {
        {"move", "\x01\x00\x09\x10\x00\xff\xff"s,
         {TServedInputKind::PointerMove, TServedButton::None, 9, {16, -1}, 0, 0, ""}},
        {"press", "\x02\x01\x08\x2c\x01\xc8\x00"s,
         {TServedInputKind::PointerDown, TServedButton::Left, 8, {300, 200}, 0, 0, ""}},
        {"release", "\x03\x02\x00\x00\x80\xff\x7f"s,
         {TServedInputKind::PointerUp, TServedButton::Right, 0, {-32768, 32767}, 0, 0, ""}},
        {"double click", "\x04\x03\x20\x05\x00\x06\x00"s,
         {TServedInputKind::DoubleClick, TServedButton::Middle, 32, {5, 6}, 0, 0, ""}},
        {"wheel", "\x05\x00\x04\x01\x00\x02\x00\x88\xff"s,
         {TServedInputKind::Wheel, TServedButton::None, 4, {1, 2}, -120, 0, ""}},
        {"key down", "\x06\x00\x01\x41"s, {TServedInputKind::KeyDown, TServedButton::None, 1, {}, 0, 0x41, ""}},
        {"key up", "\x07\x00\x00\xfe"s, {TServedInputKind::KeyUp, TServedButton::None, 0, {}, 0, 254, ""}},
        {"text", "\x08\x00\x00h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"s,
         {TServedInputKind::Text, TServedButton::None, 0, {}, 0, 0, "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"}},
        {"longest text", "\x08\x00\x00"s + std::string(ServedWire::MaxTextBytes, 'x'),
         {TServedInputKind::Text, TServedButton::None, 0, {}, 0, 0, std::string(ServedWire::MaxTextBytes, 'x')}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(DecodeServedInput(C.Bytes), C.Expected);
    }
}

TEST(ServedInputDecoding, RefusesMalformedMessages) {
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Says;
    };
    // The limit of 67 is the 3 header bytes plus MaxTextBytes, so 64 bytes of text pass and 65 do
    // not. "line feed" splits its literal because a hex escape takes every hex digit after it, and
    // would swallow the a.
    const Case Cases[] = {
        {"empty", ""s, "0 bytes"},
        {"too short for a header", "\x01\x00"s, "at least 3"},
        {"oversized", "\x08\x00\x00"s + std::string(ServedWire::MaxTextBytes + 1, 'x'), "at most 67"},
        {"huge", std::string(1 << 20, '\x01'), "at most 67"},
        {"unknown kind 0", "\x00\x00\x00\x00"s, "unknown kind 0"},
        {"unknown kind 9", "\x09\x00\x00\x00"s, "unknown kind 9"},
        {"press without a button", "\x02\x00\x00\x01\x00\x01\x00"s, "button 0"},
        {"press with button 4", "\x02\x04\x00\x01\x00\x01\x00"s, "button 4"},
        {"move with a button", "\x01\x01\x00\x01\x00\x01\x00"s, "button 1"},
        {"key with a button", "\x06\x02\x00\x41"s, "button 2"},
        {"unknown shift bits", "\x06\x00\x40\x41"s, "shift bits 64"},
        {"short move", "\x01\x00\x00\x01\x00\x01"s, "takes 7"},
        {"long move", "\x01\x00\x00\x01\x00\x01\x00\x00"s, "takes 7"},
        {"short wheel", "\x05\x00\x00\x01\x00\x01\x00"s, "takes 9"},
        {"long key", "\x06\x00\x00\x41\x00"s, "takes 4"},
        {"key 0", "\x06\x00\x00\x00"s, "virtual key 0"},
        {"key 255", "\x07\x00\x00\xff"s, "virtual key 255"},
        {"wheel without a turn", "\x05\x00\x00\x01\x00\x01\x00\x00\x00"s, "wheel delta 0"},
        {"wheel too far", "\x05\x00\x00\x01\x00\x01\x00\x00\x7f"s, "wheel delta 32512"},
        {"empty text", "\x08\x00\x00"s, "empty"},
        {"text with a button", "\x08\x01\x00x"s, "button 1"},
        {"stray continuation byte", "\x08\x00\x00\x80"s, "UTF-8"},
        {"cut sequence", "\x08\x00\x00\xe2\x82"s, "UTF-8"},
        {"overlong slash", "\x08\x00\x00\xc0\xaf"s, "UTF-8"},
        {"surrogate", "\x08\x00\x00\xed\xa0\x80"s, "UTF-8"},
        {"past U+10FFFF", "\x08\x00\x00\xf4\x90\x80\x80"s, "UTF-8"},
        {"five-byte lead", "\x08\x00\x00\xf8\x88\x80\x80\x80"s, "UTF-8"},
        {"NUL", "\x08\x00\x00\x00"s, "control character"},
        {"line feed", "\x08\x00\x00" "a\nb"s, "control character"},
        {"C1 control", "\x08\x00\x00\xc2\x85"s, "control character"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        try {
            DecodeServedInput(C.Bytes);
            // Reached only when the decoder returned normally. The explicit try is there because
            // the message has to be inspected as well as the exception type.
            ADD_FAILURE() << "accepted";
        } catch (const EServedMessageError& E) {
            EXPECT_NE(E.Message().find(C.Says), std::string::npos) << E.Message();
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(E.Message().rfind("Malformed input message: ", 0), 0u) << E.Message();
        }
    }
}

TEST(ServedFrameEncoding, LaysOutTilesAndRefusesWhatCannotTravel) {
    const std::string Frame = EncodeServedFrame({640, 480}, {{Rect(1, 2, 4, 6), "PNG1"}, {Rect(300, 400, 301, 401), "P"}});
    // Header: type 1, 640 (80 02), 480 (e0 01), then the tile count 2. Each tile is left, top,
    // width, height and a four-byte data length before its data, so Rect(1, 2, 4, 6) travels as 1,
    // 2, 3, 4.
    EXPECT_EQ(Frame, "\x01\x80\x02\xe0\x01\x02\x00"
                     "\x01\x00\x02\x00\x03\x00\x04\x00\x04\x00\x00\x00PNG1"
                     "\x2c\x01\x90\x01\x01\x00\x01\x00\x01\x00\x00\x00P"s);
    // 40000 is below 65535, so the accepted range is narrower than an unsigned 16-bit field.
    EXPECT_THROW(EncodeServedFrame({40000, 10}, {}), EServedMessageError);
    EXPECT_THROW(EncodeServedFrame({10, 10}, {{Rect(-1, 0, 2, 2), ""}}), EServedMessageError);
    // Type 2, then the length of the name in one byte, then the name.
    EXPECT_EQ(EncodeServedCursor("text"), "\x02\x04text"s);
}

TEST(ServedCursor, MapsTheLibraryCursorsToCSS) {
    EXPECT_EQ(CursorCSSName(0), "default");
    EXPECT_EQ(CursorCSSName(-2), "default");
    EXPECT_EQ(CursorCSSName(-4), "text");
    EXPECT_EQ(CursorCSSName(-11), "wait");
    EXPECT_EQ(CursorCSSName(-21), "pointer");
    EXPECT_EQ(CursorCSSName(-22), "move");
    // Numbers without a mapping, here -23 and the positive 1, fall back to the default cursor.
    EXPECT_EQ(CursorCSSName(-23), "default");
    EXPECT_EQ(CursorCSSName(1), "default");
}

}  // namespace
