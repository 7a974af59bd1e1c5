/*
 * Set operations on a region held as disjoint rectangles. Union, Subtract and SameArea rest on
 * AppendDifference, which cuts one rectangle around another; Intersect works on pairwise overlaps.
 * Because the rectangles stay disjoint and non-empty, Area is a plain sum and an empty list means
 * an empty area. Touching rectangles are not merged, so the cut depends on the order of calls and
 * only SameArea compares the areas themselves.
 */
#include "platform/region.h"

namespace {

// The parts of A outside B: at most four rectangles, appended to Out.
void AppendDifference(const TRect& A, const TRect& B, std::vector<TRect>& Out) {
    const TRect Common = IntersectRect(A, B);
    if (IsRectEmpty(Common)) {
        Out.push_back(A);
        return;
    }
    // The bands above and below take A's full width and the sides only the height of Common, so no
    // two pieces overlap. A = (0,0,10,10) and B = (4,4,6,6) give areas 40 + 40 + 8 + 8 = 96.
    if (A.Top < Common.Top) Out.push_back({A.Left, A.Top, A.Right, Common.Top});
    if (Common.Bottom < A.Bottom) Out.push_back({A.Left, Common.Bottom, A.Right, A.Bottom});
    if (A.Left < Common.Left) Out.push_back({A.Left, Common.Top, Common.Left, Common.Bottom});
    if (Common.Right < A.Right) Out.push_back({Common.Right, Common.Top, A.Right, Common.Bottom});
}

}  // namespace

TRect TRegionData::Bounds() const noexcept {
    TRect R;
    for (const TRect& E : FRects) R = UnionRect(R, E);
    return R;
}

Int64 TRegionData::Area() const noexcept {
    Int64 Sum = 0;
    // Widened before multiplying, so a large rectangle does not overflow Integer.
    for (const TRect& E : FRects) Sum += Int64(E.Width()) * E.Height();
    return Sum;
}

bool TRegionData::Contains(TPoint P) const noexcept {
    for (const TRect& E : FRects)
        if (PtInRect(E, P)) return true;
    return false;
}

bool TRegionData::Intersects(const TRect& R) const noexcept {
    for (const TRect& E : FRects)
        if (!IsRectEmpty(IntersectRect(E, R))) return true;
    return false;
}

void TRegionData::Union(const TRect& R) {
    if (IsRectEmpty(R)) return;
    // Pieces holds what is left of R after each stored rectangle is cut away; only that remainder
    // is added, which keeps FRects disjoint.
    std::vector<TRect> Pieces{R}, Next;
    for (const TRect& E : FRects) {
        Next.clear();
        for (const TRect& P : Pieces) AppendDifference(P, E, Next);
        Pieces.swap(Next);
        if (Pieces.empty()) return;  // already covered
    }
    FRects.insert(FRects.end(), Pieces.begin(), Pieces.end());
}

void TRegionData::Union(const TRegionData& Other) {
    if (&Other == this) return;
    for (const TRect& R : Other.FRects) Union(R);
}

void TRegionData::Subtract(const TRect& R) {
    if (IsRectEmpty(R)) return;
    std::vector<TRect> Result;
    Result.reserve(FRects.size());
    for (const TRect& E : FRects) AppendDifference(E, R, Result);
    FRects.swap(Result);
}

void TRegionData::Subtract(const TRegionData& Other) {
    // Subtract(R) swaps FRects, so looping over this region's own list would walk a replaced
    // buffer.
    if (&Other == this) {
        Clear();
        return;
    }
    for (const TRect& R : Other.FRects) Subtract(R);
}

void TRegionData::Intersect(const TRect& R) {
    std::vector<TRect> Result;
    for (const TRect& E : FRects) {
        const TRect Common = IntersectRect(E, R);
        if (!IsRectEmpty(Common)) Result.push_back(Common);
    }
    FRects.swap(Result);
}

void TRegionData::Intersect(const TRegionData& Other) {
    if (&Other == this) return;
    // Both sets are disjoint, so the pairwise intersections are too.
    std::vector<TRect> Result;
    for (const TRect& E : FRects)
        for (const TRect& R : Other.FRects) {
            const TRect Common = IntersectRect(E, R);
            if (!IsRectEmpty(Common)) Result.push_back(Common);
        }
    FRects.swap(Result);
}

void TRegionData::Offset(Integer DX, Integer DY) noexcept {
    for (TRect& E : FRects) E = OffsetRect(E, DX, DY);
}

bool TRegionData::SameArea(const TRegionData& Other) const {
    // With equal areas, an empty rest one way proves equality; no second subtraction is needed.
    if (Area() != Other.Area()) return false;
    TRegionData Rest = *this;
    Rest.Subtract(Other);
    return Rest.IsEmpty();
}
