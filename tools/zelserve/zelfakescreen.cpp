/*
 * Paints an in-memory Cairo image in answer to input and hands out what changed. Input turns a
 * press into a Fill, which clips the square, draws it and queues its rectangle; TakeChangedRects
 * empties that queue, and PNGOf encodes a requested part of the image. Resize replaces the surface
 * and FSize together, and the bounds checks in Fill and PixelAt rely on the two matching.
 */
#include "tools/zelserve/zelfakescreen.h"

#include <cairo.h>

#include <array>
#include <utility>

namespace {

// Cairo hands over the PNG in pieces, in order, so each one is appended to the string behind
// Closure.
cairo_status_t AppendToString(void* Closure, const unsigned char* Data, unsigned int Length) {
    static_cast<std::string*>(Closure)->append(reinterpret_cast<const char*>(Data), Length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

struct TzelFakeScreen::TPixels {
    cairo_surface_t* Surface = nullptr;
    explicit TPixels(TSize S) : Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, S.cx, S.cy)) {}
    ~TPixels() { cairo_surface_destroy(Surface); }
    TPixels(const TPixels&) = delete;
    TPixels& operator=(const TPixels&) = delete;
};

TzelFakeScreen::TzelFakeScreen(TSize Size) { Resize(Size); }
TzelFakeScreen::~TzelFakeScreen() = default;

void TzelFakeScreen::Resize(TSize Size) {
    FPixels = std::make_unique<TPixels>(Size);
    // Must be set before Fill, which clips to it. The new surface holds nothing of the old
    // picture, and this Fill also queues the whole area as changed.
    FSize = Size;
    Fill(Rect(0, 0, Size.cx, Size.cy), Grey);
}

void TzelFakeScreen::Fill(const TRect& R, Cardinal Color) {
    // A press at 2,3 asks for the square from -2,-1 to 7,8; the part from 0,0 to 7,8 is painted
    // and queued.
    const TRect Inside = IntersectRect(R, Rect(0, 0, FSize.cx, FSize.cy));
    if (IsRectEmpty(Inside)) return;
    cairo_t* Cr = cairo_create(FPixels->Surface);
    cairo_set_source_rgb(Cr, (Color >> 16 & 255) / 255.0, (Color >> 8 & 255) / 255.0, (Color & 255) / 255.0);
    cairo_rectangle(Cr, Inside.Left, Inside.Top, Inside.Width(), Inside.Height());
    cairo_fill(Cr);
    cairo_destroy(Cr);
    FChanged.push_back(Inside);
}

Cardinal TzelFakeScreen::PixelAt(TPoint P) const {
    if (!PtInRect(Rect(0, 0, FSize.cx, FSize.cy), P)) return 0;
    // Drawing that Cairo still holds back must reach the memory before it is read directly. Rows
    // are a stride apart, counted in bytes, and the mask drops the unused top byte of each pixel.
    cairo_surface_flush(FPixels->Surface);
    const unsigned char* Row = cairo_image_surface_get_data(FPixels->Surface) +
                               static_cast<std::ptrdiff_t>(P.Y) * cairo_image_surface_get_stride(FPixels->Surface);
    return reinterpret_cast<const std::uint32_t*>(Row)[P.X] & 0xFFFFFF;
}

std::vector<TRect> TzelFakeScreen::TakeChangedRects() { return std::exchange(FChanged, {}); }

std::string TzelFakeScreen::PNGOf(const TRect& R) {
    cairo_surface_t* Part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, R.Width(), R.Height());
    cairo_t* Cr = cairo_create(Part);
    // The negative offset moves the corner of R to 0,0 of the new image.
    cairo_set_source_surface(Cr, FPixels->Surface, -R.Left, -R.Top);
    cairo_paint(Cr);
    cairo_destroy(Cr);
    std::string PNG;
    cairo_surface_write_to_png_stream(Part, AppendToString, &PNG);
    cairo_surface_destroy(Part);
    return PNG;
}

Cardinal TzelFakeScreen::SquareColor(const TServedInput& E) {
    if (E.Kind == TServedInputKind::DoubleClick) return 0x000000;
    switch (E.Button) {
        case TServedButton::Right: return 0xFF0000;
        case TServedButton::Middle: return 0x00FF00;
        default: return 0x0000FF;
    }
}

void TzelFakeScreen::Input(const TServedInput& E) {
    switch (E.Kind) {
        case TServedInputKind::PointerDown:
        case TServedInputKind::DoubleClick:
            Fill(Bounds(E.Pos.X - SquareSide / 2, E.Pos.Y - SquareSide / 2, SquareSide, SquareSide), SquareColor(E));
            break;
        case TServedInputKind::Text: FTypedText += E.Text; break;
        case TServedInputKind::KeyDown:
            if (E.Key == 27) FFinished = true;  // Escape
            break;
        default: break;
    }
    // Keys and text carry no place, so the pointer stays where it was. The test relies on the
    // pointer kinds coming before KeyDown in the enumeration.
    if (E.Kind != TServedInputKind::Text && E.Kind < TServedInputKind::KeyDown) FPointer = E.Pos;
    if (FOnInput) FOnInput(DescribeServedInput(E));
}

int TzelFakeScreen::CursorShape() { return FPointer.X >= FSize.cx / 2 ? -4 : 0; }

std::string DescribeServedInput(const TServedInput& E) {
    // Indexed by the enumeration's value, so the order here must follow TServedInputKind; Buttons
    // likewise follows TServedButton.
    static constexpr std::array<const char*, 9> Kinds{"", "move", "down", "up", "dblclick", "wheel",
                                                      "keydown", "keyup", "text"};
    static constexpr std::array<const char*, 4> Buttons{"", "left", "right", "middle"};
    std::string Line = Kinds[static_cast<std::size_t>(E.Kind)];
    const auto Add = [&Line](std::string_view Part) { (Line += ' ') += Part; };
    if (E.Kind == TServedInputKind::Text) {
        Add(E.Text);
        return Line;
    }
    if (E.Kind != TServedInputKind::KeyDown && E.Kind != TServedInputKind::KeyUp) {
        if (E.Button != TServedButton::None) Add(Buttons[static_cast<std::size_t>(E.Button)]);
        Add(std::to_string(E.Pos.X) + "," + std::to_string(E.Pos.Y));
        if (E.Kind == TServedInputKind::Wheel) Add("delta " + std::to_string(E.WheelDelta));
    } else {
        Add(std::to_string(E.Key));
    }
    Add("shift " + std::to_string(E.Shift));
    return Line;
}
