/*
 * Turns untrusted bytes from the page into a TServedInput and builds the byte strings that go back
 * to it. Decoding checks the common three-byte head first, then branches by kind, so each later
 * read rests on a size already checked. A message that breaks a rule ends in EServedMessageError,
 * and the caller gets no half-filled input. The functions share no state between calls, so
 * messages can be handled in any order.
 */
#include "tools/zelserve/zelservewire.h"

#include <array>
#include <limits>
#include <utility>

namespace {

[[noreturn]] void Refuse(const std::string& Why) {
    throw EServedMessageError("Malformed input message: " + Why);
}

// Reads two bytes, low one first; the caller must have checked that At + 1 is inside B. The bytes
// FE FF give 0xFFFE, which the outer cast turns into -2.
std::int16_t Int16At(std::string_view B, std::size_t At) {
    // Going through uint8 keeps a byte of 0x80 or more from sign-extending where char is signed,
    // which would flood the high bits.
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(B[At]) |
                                     static_cast<std::uint8_t>(B[At + 1]) << 8);
}

// The whole message size for a kind, head included. Text has no fixed size, so its 0 must not be
// compared with a real length; the decoder returns before that.
std::size_t ExpectedSize(TServedInputKind Kind) {
    switch (Kind) {
        case TServedInputKind::PointerMove:
        case TServedInputKind::PointerDown:
        case TServedInputKind::PointerUp:
        case TServedInputKind::DoubleClick: return 7;
        case TServedInputKind::Wheel: return 9;
        case TServedInputKind::KeyDown:
        case TServedInputKind::KeyUp: return 4;
        case TServedInputKind::Text: return 0;  // variable
    }
    return 0;
}

bool HasButton(TServedInputKind Kind) {
    return Kind == TServedInputKind::PointerDown || Kind == TServedInputKind::PointerUp ||
           Kind == TServedInputKind::DoubleClick;
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) without control
// characters: typed text is what a person can type, keys like Enter and Tab come as key downs.
void CheckTypedText(std::string_view S) {
    std::size_t I = 0;
    while (I < S.size()) {
        auto Lead = static_cast<std::uint8_t>(S[I]);
        std::size_t Length = Lead < 0x80 ? 1 : (Lead & 0xE0) == 0xC0 ? 2 : (Lead & 0xF0) == 0xE0 ? 3
                                             : (Lead & 0xF8) == 0xF0 ? 4 : 0;
        if (Length == 0 || I + Length > S.size()) Refuse("the text is not valid UTF-8");
        // The mask drops the length marker from the lead byte: 0x1F, 0x0F and 0x07 for lengths 2,
        // 3 and 4. For E2 82 AC the code grows from 2 to 0x82 to 0x20AC.
        std::uint32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
        for (std::size_t K = 1; K < Length; ++K) {
            auto Next = static_cast<std::uint8_t>(S[I + K]);
            if ((Next & 0xC0) != 0x80) Refuse("the text is not valid UTF-8");
            Code = Code << 6 | (Next & 0x3F);
        }
        // Indexed by length, the lowest code point that needs that many bytes. C0 AF decodes to
        // 0x2F, below 0x80, and is refused as overlong.
        constexpr std::array<std::uint32_t, 5> Smallest{0, 0, 0x80, 0x800, 0x10000};
        if (Code < Smallest[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
            Refuse("the text is not valid UTF-8");
        if (Code < 0x20 || (Code >= 0x7F && Code < 0xA0))
            Refuse("the text holds a control character");
        I += Length;
    }
}

void AppendUInt16(std::string& Out, std::uint32_t V) {
    Out.push_back(static_cast<char>(V & 0xFF));
    Out.push_back(static_cast<char>(V >> 8 & 0xFF));
}

// Low half first, so 0x00012345 goes out as 45 23 01 00.
void AppendUInt32(std::string& Out, std::uint32_t V) {
    AppendUInt16(Out, V & 0xFFFF);
    AppendUInt16(Out, V >> 16);
}

// Checks before the value becomes unsigned, since AppendUInt16 keeps just the low 16 bits and
// would silently send another number.
std::uint32_t Side(Integer V) {
    if (V < 0 || V > ServedWire::MaxScreenSide)
        throw EServedMessageError("A screen coordinate is out of range: " + std::to_string(V));
    return static_cast<std::uint32_t>(V);
}

}  // namespace

TServedInput DecodeServedInput(std::string_view B) {
    if (B.size() < 3) Refuse("it has " + std::to_string(B.size()) + " bytes, at least 3 are needed");
    if (B.size() > ServedWire::MaxInputMessage)
        Refuse("it has " + std::to_string(B.size()) + " bytes, at most " +
               std::to_string(ServedWire::MaxInputMessage) + " are allowed");
    auto KindByte = static_cast<std::uint8_t>(B[0]);
    // Must come before the cast below, so that the switches on the kind meet only named
    // enumerators.
    if (KindByte < 1 || KindByte > 8) Refuse("unknown kind " + std::to_string(KindByte));
    TServedInput E;
    E.Kind = static_cast<TServedInputKind>(KindByte);
    auto ButtonByte = static_cast<std::uint8_t>(B[1]);
    // A button is required for the kinds that have one and must be 0 for the others: a press with
    // 0 and a pointer move with 1 are both refused.
    if (HasButton(E.Kind) ? ButtonByte < 1 || ButtonByte > 3 : ButtonByte != 0)
        Refuse("button " + std::to_string(ButtonByte) + " does not fit kind " + std::to_string(KindByte));
    E.Button = static_cast<TServedButton>(ButtonByte);
    E.Shift = static_cast<std::uint8_t>(B[2]);
    if ((E.Shift & ~ServedShift::All) != 0) Refuse("unknown shift bits " + std::to_string(E.Shift));

    if (E.Kind == TServedInputKind::Text) {
        if (B.size() == 3) Refuse("the text is empty");
        E.Text.assign(B.substr(3));
        CheckTypedText(E.Text);
        return E;
    }
    // An exact match, so trailing bytes are refused too, and the fixed offsets read below are in
    // range.
    if (B.size() != ExpectedSize(E.Kind))
        Refuse("kind " + std::to_string(KindByte) + " takes " + std::to_string(ExpectedSize(E.Kind)) +
               " bytes, not " + std::to_string(B.size()));
    if (E.Kind == TServedInputKind::KeyDown || E.Kind == TServedInputKind::KeyUp) {
        E.Key = static_cast<std::uint8_t>(B[3]);
        if (E.Key == 0 || E.Key == 255) Refuse("virtual key " + std::to_string(E.Key) + " does not exist");
        return E;
    }
    E.Pos = {Int16At(B, 3), Int16At(B, 5)};
    if (E.Kind == TServedInputKind::Wheel) {
        E.WheelDelta = Int16At(B, 7);
        if (E.WheelDelta == 0 || E.WheelDelta > ServedWire::MaxWheelDelta ||
            E.WheelDelta < -ServedWire::MaxWheelDelta)
            Refuse("wheel delta " + std::to_string(E.WheelDelta) + " is out of range");
    }
    return E;
}

std::string EncodeServedFrame(TSize Screen, const std::vector<TServedTile>& Tiles) {
    if (Tiles.size() > std::numeric_limits<std::uint16_t>::max())
        throw EServedMessageError("A frame holds too many rectangles");
    // The head takes 7 bytes (kind, two sides, count) and each rectangle 12 (four uint16 and a
    // uint32) before its PNG. Pictures of 100 and 50 bytes make 7 + 112 + 62 = 181.
    std::size_t Size = 7;
    for (const auto& T : Tiles) Size += 12 + T.PNG.size();
    std::string Out;
    Out.reserve(Size);
    Out.push_back(static_cast<char>(ServedWire::FrameMessage));
    AppendUInt16(Out, Side(Screen.cx));
    AppendUInt16(Out, Side(Screen.cy));
    AppendUInt16(Out, static_cast<std::uint32_t>(Tiles.size()));
    for (const auto& T : Tiles) {
        if (T.PNG.size() > std::numeric_limits<std::uint32_t>::max())
            throw EServedMessageError("A frame's picture is too large");
        AppendUInt16(Out, Side(T.Bounds.Left));
        AppendUInt16(Out, Side(T.Bounds.Top));
        AppendUInt16(Out, Side(T.Bounds.Width()));
        AppendUInt16(Out, Side(T.Bounds.Height()));
        AppendUInt32(Out, static_cast<std::uint32_t>(T.PNG.size()));
        Out += T.PNG;
    }
    return Out;
}

std::string EncodeServedCursor(std::string_view CSSName) {
    std::string Out;
    Out.push_back(static_cast<char>(ServedWire::CursorMessage));
    Out.push_back(static_cast<char>(CSSName.size()));
    Out += CSSName;
    return Out;
}

std::string_view CursorCSSName(int Cursor) {
    // Indexed by minus the cursor number: crDefault 0 down to crSizeAll -22.
    static constexpr std::array<std::string_view, 23> Names{
        "default",     "none",        "default",    "crosshair", "text",      "move",
        "nesw-resize", "ns-resize",   "nwse-resize", "ew-resize", "n-resize",  "wait",
        "grabbing",    "no-drop",     "col-resize", "row-resize", "copy",     "wait",
        "not-allowed", "progress",    "help",       "pointer",   "move"};
    // The number is negated to get the index, so -4 picks entry 4, "text". Positive numbers and
    // those below -22 fall back to "default".
    return Cursor <= 0 && -Cursor < static_cast<int>(Names.size()) ? Names[static_cast<std::size_t>(-Cursor)]
                                                                  : "default";
}
