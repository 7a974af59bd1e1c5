/*
 * Checks the set operations on a region held as a list of rectangles through its area, its bounds
 * and point tests. Each expected area is worked out by hand, so a part counted twice or lost shows
 * up as a wrong number.
 */
#include <gtest/gtest.h>

#include "platform/region.h"

namespace {

TEST(Region, UnionKeepsRectanglesDisjoint) {
    TRegionData R;
    R.Union(Rect(0, 0, 10, 10));
    R.Union(Rect(5, 5, 15, 15));  // overlaps by 25
    R.Union(Rect(2, 2, 4, 4));    // inside, adds nothing
    EXPECT_EQ(R.Area(), 100 + 100 - 25);
    EXPECT_EQ(R.Bounds(), Rect(0, 0, 15, 15));
    // Each pair is compared once, because j starts after i.
    for (size_t i = 0; i < R.Rects().size(); ++i)
        for (size_t j = i + 1; j < R.Rects().size(); ++j)
            EXPECT_TRUE(IsRectEmpty(IntersectRect(R.Rects()[i], R.Rects()[j])));
    EXPECT_TRUE(R.Contains({12, 12}));
    // This point is inside the bounds but in neither square, so Contains must look at the
    // rectangles themselves.
    EXPECT_FALSE(R.Contains({12, 2}));
    EXPECT_FALSE(R.Contains({15, 15}));  // right and bottom are outside
}

TEST(Region, SubtractAndIntersect) {
    struct Case {
        TRect Hole;
        Int64 AreaLeft;
    } Cases[] = {
        {Rect(2, 2, 8, 8), 100 - 36},    // a hole in the middle
        {Rect(-5, -5, 20, 20), 0},       // all of it
        {Rect(20, 20, 30, 30), 100},     // nothing of it
        {Rect(0, 0, 10, 5), 50},         // the top half
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.AreaLeft);
        TRegionData R(Rect(0, 0, 10, 10));
        R.Subtract(C.Hole);
        EXPECT_EQ(R.Area(), C.AreaLeft);
        // The hole is clipped to the square first. For the hole that misses it, this asks about an
        // empty rectangle, which must intersect nothing.
        EXPECT_FALSE(R.Intersects(IntersectRect(C.Hole, Rect(0, 0, 10, 10))));
    }
    TRegionData A(Rect(0, 0, 10, 10)), B(Rect(5, 0, 20, 10));
    A.Intersect(B);
    EXPECT_TRUE(A.SameArea(TRegionData(Rect(5, 0, 10, 10))));
    A.Offset(1, 2);
    EXPECT_EQ(A.Bounds(), Rect(6, 2, 11, 12));
}

}  // namespace
