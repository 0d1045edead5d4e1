/*
 * Rectangle arithmetic on half-open sides: left and top belong to a rectangle, right and bottom do
 * not. IsEmpty counts inside-out rectangles as empty, and Intersection and Union build on that.
 * Widths and heights are computed as long long and then clamped.
 */
#include "drawing/Rects.h"

#include <algorithm>
#include <limits>

namespace tessak::platform {

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// Empty rectangles are skipped, or joining {0, 0, 0, 0} with {10, 10, 20, 20} would stretch the
// result to the origin. Callers can therefore start from an empty rectangle and add to it.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool Contains(const RECT& r, POINT point) {
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

LONG WidthOf(const RECT& r) {
    return ClampedCoordinate(0LL + r.right - r.left);
}

LONG HeightOf(const RECT& r) {
    return ClampedCoordinate(0LL + r.bottom - r.top);
}

SIZE ExtentOf(const RECT& r) {
    return SIZE{std::max<LONG>(WidthOf(r), 0), std::max<LONG>(HeightOf(r), 0)};
}

RECT Offset(const RECT& r, POINT by) {
    return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// Too large an inset turns the rectangle inside out: {0, 0, 4, 4} by 3 gives {3, 3, 1, 1}, which
// IsEmpty reports as empty.
RECT Inset(const RECT& r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

LONG ClampedCoordinate(long long value) {
    return static_cast<LONG>(std::clamp<long long>(value, std::numeric_limits<LONG>::min(),
                                                   std::numeric_limits<LONG>::max()));
}

// A rectangle wholly beyond one end of the range gets both sides at that end and so becomes empty.
RECT ClampedRect(long long left, long long top, long long right, long long bottom) {
    return RECT{ClampedCoordinate(left), ClampedCoordinate(top), ClampedCoordinate(right),
                ClampedCoordinate(bottom)};
}

OutlineEdges EdgesOf(const RECT& r) {
    return OutlineEdges{
        {RECT{r.left, r.top, r.right, r.top + 1}, RECT{r.left, r.top, r.left + 1, r.bottom}},
        {RECT{r.left, r.bottom - 1, r.right, r.bottom},
         RECT{r.right - 1, r.top, r.right, r.bottom}}};
}

} // namespace tessak::platform
