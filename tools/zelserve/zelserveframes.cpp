/*
 * Turns the screen's changed rectangles into at most one encoded frame per interval, clipping and
 * merging them before each is fetched as a PNG.
 */
#include "tools/zelserve/zelserve.h"

#include <algorithm>

namespace {

TSize Clamped(TSize S) {
    return {std::clamp<Integer>(S.cx, 0, ServedWire::MaxScreenSide),
            std::clamp<Integer>(S.cy, 0, ServedWire::MaxScreenSide)};
}

// The changed rectangles within the screen, as few as the frame allows.
std::vector<TRect> Tidied(const std::vector<TRect>& Changed, TSize Screen) {
    const TRect Whole = Rect(0, 0, Screen.cx, Screen.cy);
    std::vector<TRect> Out;
    for (const auto& R : Changed)
        if (TRect Inside = IntersectRect(R, Whole); !IsRectEmpty(Inside)) Out.push_back(Inside);
    // With 33 rectangles the frame holds one that surrounds them all, which may include unchanged
    // parts.
    if (Out.size() > TzelFramePacer::MaxRectsPerFrame) {
        TRect Around;
        for (const auto& R : Out) Around = UnionRect(Around, R);
        Out.assign(1, Around);
    }
    return Out;
}

}  // namespace

void TzelFramePacer::Restart() {
    FWhole = true;
    FLastFrame.reset();
}

std::optional<std::string> TzelFramePacer::Next(TClock::time_point Now) {
    // Returns before TakeChangedRects, which would empty the screen's list and lose the changes.
    if (FLastFrame && Now - *FLastFrame < MinInterval) return std::nullopt;
    const TSize Size = Clamped(FScreen.Size());
    std::vector<TRect> Changed = FScreen.TakeChangedRects();
    if (FWhole || Size != FSize) {
        FWhole = false;
        FSize = Size;
        Changed.assign(1, Rect(0, 0, Size.cx, Size.cy));
    }
    Changed = Tidied(Changed, Size);
    if (Changed.empty()) return std::nullopt;
    std::vector<TServedTile> Tiles;
    Tiles.reserve(Changed.size());
    for (const auto& R : Changed) Tiles.push_back({R, FScreen.PNGOf(R)});
    // Set only when a frame goes out, so the first change after a quiet time is not held back.
    FLastFrame = Now;
    return EncodeServedFrame(Size, Tiles);
}
