// Regions: areas made of rectangles, for update regions, visible parts of windows and clipping.
// A region keeps its area as disjoint rectangles, so the area and the containment tests are plain
// sums and scans; the windows of a form give regions of a few dozen rectangles at most.
#pragma once

#include <vector>

#include "platform/types.h"

class TRegionData {
public:
    TRegionData() = default;
    explicit TRegionData(const TRect& R) { Union(R); }

    bool IsEmpty() const noexcept { return FRects.empty(); }
    const std::vector<TRect>& Rects() const noexcept { return FRects; }
    TRect Bounds() const noexcept;
    Int64 Area() const noexcept;
    bool Contains(TPoint P) const noexcept;
    bool Intersects(const TRect& R) const noexcept;

    void Clear() noexcept { FRects.clear(); }
    void Union(const TRect& R);
    void Union(const TRegionData& Other);
    void Subtract(const TRect& R);
    void Subtract(const TRegionData& Other);
    void Intersect(const TRect& R);
    void Intersect(const TRegionData& Other);
    void Offset(Integer DX, Integer DY) noexcept;

    // The same area, however it is cut into rectangles.
    bool SameArea(const TRegionData& Other) const;

private:
    std::vector<TRect> FRects;  // disjoint, none empty
};
