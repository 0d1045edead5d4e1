// The rectangle helpers: what they give at the edges a caller meets, rectangles turned inside
// out, empty and at the ends of a LONG's range, and the outline every bevel and frame is drawn by.
#include "drawing/Rects.h"

#include <gtest/gtest.h>

#include <limits>

#include "drawing/Surface.h"

using namespace tessak::platform;

namespace {

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr LONG kMin = std::numeric_limits<LONG>::min(), kMax = std::numeric_limits<LONG>::max();

TEST(Rects, SidesOfInsideOutAndWholeRangeRectangles) {
    struct Case {
        RECT r;
        LONG width, height;
        SIZE extent;
        bool empty;
    } cases[] = {
        {{2, 3, 12, 8}, 10, 5, {10, 5}, false},
        {{12, 8, 2, 3}, -10, -5, {0, 0}, true},
        {{4, 4, 4, 9}, 0, 5, {0, 5}, true},
        {{kMin, kMin, kMax, kMax}, kMax, kMax, {kMax, kMax}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidthOf(c.r), c.width) << c.r.left;
        EXPECT_EQ(HeightOf(c.r), c.height) << c.r.left;
        EXPECT_EQ(ExtentOf(c.r).cx, c.extent.cx) << c.r.left;
        EXPECT_EQ(ExtentOf(c.r).cy, c.extent.cy) << c.r.left;
        EXPECT_EQ(IsEmpty(c.r), c.empty) << c.r.left;
    }
}

TEST(Rects, UnionAndIntersectionLeaveEmptyRectanglesOut) {
    const RECT a{0, 0, 10, 10}, b{5, 5, 20, 8}, empty{30, 30, 30, 40};
    EXPECT_TRUE(Union(a, b) == (RECT{0, 0, 20, 10}));
    EXPECT_TRUE(Union(empty, b) == b);
    EXPECT_TRUE(Union(a, empty) == a);
    EXPECT_TRUE(Intersection(a, b) == (RECT{5, 5, 10, 8}));
    EXPECT_TRUE(Intersection(a, empty) == (RECT{0, 0, 0, 0}));
}

TEST(Rects, ContainsTheLeftAndTopSidesOnly) {
    const RECT r{1, 2, 4, 6};
    EXPECT_TRUE(Contains(r, POINT{1, 2}));
    EXPECT_TRUE(Contains(r, POINT{3, 5}));
    EXPECT_FALSE(Contains(r, POINT{4, 5}));
    EXPECT_FALSE(Contains(r, POINT{3, 6}));
    EXPECT_TRUE(Offset(Inset(r, -1), POINT{10, 20}) == (RECT{10, 21, 15, 27}));
}

// A raised bevel: light on the top and left, dark on the bottom and right, which take both
// corners they share with the light sides; the clip keeps the rest of the surface as it was.
TEST(Rects, AnOutlineGivesTheSharedCornersToTheShadedSides) {
    constexpr COLORREF kBack = 0x777777, kLit = 0xFFFFFF, kShaded = 0x000000;
    Surface surface(6, 5, kBack);
    DrawOutline(surface, RECT{1, 1, 5, 4}, kLit, kShaded, RECT{0, 0, 6, 4});
    const char* const expected[] = {
        "......", ".LLLS.", ".L..S.", ".SSSS.", "......",
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const char want = expected[y][x];
            const COLORREF colour = want == 'L' ? kLit : want == 'S' ? kShaded : kBack;
            EXPECT_EQ(surface.Pixel(x, y), colour) << x << ", " << y;
        }
    Surface clipped(6, 5, kBack);
    DrawOutline(clipped, RECT{1, 1, 5, 4}, kLit, kShaded, RECT{0, 0, 6, 3});
    EXPECT_EQ(clipped.Pixel(2, 3), kBack) << "the bottom side lies outside the clip";
    EXPECT_EQ(clipped.Pixel(4, 1), kShaded);
}

} // namespace
