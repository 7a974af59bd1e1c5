// Points, sizes, rectangles and the handle types of the visual half: the small value types that
// the drawing layer, the window system and every control share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/sysutils.h"

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    Integer cx = 0;
    Integer cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and Bottom are exclusive, as the library's rectangles are.
struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;

    Integer Width() const noexcept { return Right - Left; }
    Integer Height() const noexcept { return Bottom - Top; }
    TPoint TopLeft() const noexcept { return {Left, Top}; }
    TPoint BottomRight() const noexcept { return {Right, Bottom}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

static_assert(sizeof(TPoint) == 8 && sizeof(TSize) == 8 && sizeof(TRect) == 16,
              "the records travel by address, so their sizes are the library's");

inline TPoint Point(Integer X, Integer Y) noexcept { return {X, Y}; }
inline TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom) noexcept {
    return {Left, Top, Right, Bottom};
}
inline TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height) noexcept {
    return {Left, Top, Left + Width, Top + Height};
}

inline bool IsRectEmpty(const TRect& R) noexcept { return R.Right <= R.Left || R.Bottom <= R.Top; }
inline bool PtInRect(const TRect& R, TPoint P) noexcept {
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
inline TRect OffsetRect(TRect R, Integer DX, Integer DY) noexcept {
    return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
inline TRect InflateRect(TRect R, Integer DX, Integer DY) noexcept {
    return {R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY};
}
// The common part; an empty rectangle (all zero) when there is none.
inline TRect IntersectRect(const TRect& A, const TRect& B) noexcept {
    TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
    return IsRectEmpty(R) ? TRect{} : R;
}
// The smallest rectangle holding both; an empty one does not count.
inline TRect UnionRect(const TRect& A, const TRect& B) noexcept {
    if (IsRectEmpty(A)) return IsRectEmpty(B) ? TRect{} : B;
    if (IsRectEmpty(B)) return A;
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

// Handles of the window system and the drawing layer: 32-bit numbers from handle tables, never
// addresses. 0 is "no handle".
using HDC = THandle;
using HGDIOBJ = THandle;
using HFONT = THandle;
using HPEN = THandle;
using HBRUSH = THandle;
using HBITMAP = THandle;
using HICON = THandle;
using HCURSOR = THandle;
using HPALETTE = THandle;
using HRGN = THandle;
using HMENU = THandle;
using HGLOBAL = THandle;
using HENHMETAFILE = THandle;
using HINSTANCE = THandle;

using TColorRef = Cardinal;  // $00BBGGRR

// The standard clipboard formats, shared by the clipboard and the graphics that travel through it.
enum : Word {
    CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8, CF_PALETTE = 9, CF_UNICODETEXT = 13,
    CF_ENHMETAFILE = 14,
};
