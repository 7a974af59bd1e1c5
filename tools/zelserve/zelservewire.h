// The messages between the served page and the server: input from the page, frames and the cursor
// to it. Every message is one binary WebSocket message, numbers little-endian.
//
// Page to server (at most MaxInputMessage bytes):
//   byte 0 kind (TServedInputKind), byte 1 button (TServedButton), byte 2 shift bits (ServedShift)
//   pointer move, press, release, double click:  int16 x, int16 y                  7 bytes
//   wheel:                                       int16 x, int16 y, int16 delta      9 bytes
//   key down, key up:                            uint8 virtual key (1..254)         4 bytes
//   typed text:                                  1..MaxTextBytes bytes of UTF-8     4..67 bytes
// The button is set for presses, releases and double clicks only. A double click stands for the
// second press of the pair (the page sends press, release, double click, release). Key downs carry
// no characters: what a key types comes as text.
//
// Server to page:
//   frame:  uint8 1, uint16 screen width, uint16 screen height, uint16 rectangle count, then per
//           rectangle uint16 left, top, width, height, uint32 PNG length, the PNG
//   cursor: uint8 2, uint8 length, the CSS cursor name (ASCII)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysutils.h"
#include "platform/types.h"

enum class TServedInputKind : std::uint8_t {
    PointerMove = 1,
    PointerDown = 2,
    PointerUp = 3,
    DoubleClick = 4,
    Wheel = 5,
    KeyDown = 6,
    KeyUp = 7,
    Text = 8,
};

enum class TServedButton : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

// The modifier keys and mouse buttons held during an input.
namespace ServedShift {
constexpr std::uint8_t Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32;
constexpr std::uint8_t All = Shift | Alt | Ctrl | Left | Right | Middle;
}  // namespace ServedShift

struct TServedInput {
    TServedInputKind Kind = TServedInputKind::PointerMove;
    TServedButton Button = TServedButton::None;
    std::uint8_t Shift = 0;
    TPoint Pos;                // pointer events and the wheel, in screen pixels
    Integer WheelDelta = 0;    // 120 a notch; positive turns away from the user
    std::uint8_t Key = 0;      // key downs and ups: the virtual key code
    std::string Text;          // typed text, UTF-8
    friend bool operator==(const TServedInput&, const TServedInput&) = default;
};

// A message from the page that breaks the format above.
ZEL_DECLARE_EXCEPTION(EServedMessageError, Exception);

namespace ServedWire {
constexpr std::size_t MaxTextBytes = 64;
constexpr std::size_t MaxInputMessage = 3 + MaxTextBytes;
constexpr Integer MaxWheelDelta = 120 * 100;
constexpr Integer MaxScreenSide = 32767;  // coordinates travel as int16
constexpr std::uint8_t FrameMessage = 1;
constexpr std::uint8_t CursorMessage = 2;
}  // namespace ServedWire

// Decodes one message from the page; EServedMessageError says what is wrong with it.
TServedInput DecodeServedInput(std::string_view Bytes);

// A screen picture ready to travel: where it goes and its PNG bytes.
struct TServedTile {
    TRect Bounds;
    std::string PNG;
};
std::string EncodeServedFrame(TSize Screen, const std::vector<TServedTile>& Tiles);
std::string EncodeServedCursor(std::string_view CSSName);

// The CSS name of a cursor number of the library (crDefault 0, crArrow -2, crIBeam -4, ...);
// "default" for a number it does not know.
std::string_view CursorCSSName(int Cursor);
