/*
 * Keeps pixels row after row in one vector and clips each fill and move to the surface before
 * touching it. Colours are stored with their top byte cleared. Clipping goes through Intersection,
 * whose all-zero result for rectangles that do not meet makes the loops run zero times.
 */
#include "drawing/Surface.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tessak::platform {

void DrawOutline(Surface& surface, const RECT& r, COLORREF lit, COLORREF shaded, const RECT& clip) {
    const OutlineEdges edges = EdgesOf(r);
    for (const RECT& edge : edges.lit)
        surface.Fill(Intersection(edge, clip), lit);
    for (const RECT& edge : edges.shaded)
        surface.Fill(Intersection(edge, clip), shaded);
}

// The pixel count uses the clamped members, which are declared before `pixels_` and so set first;
// a negative side gives a surface without pixels.
Surface::Surface(int width, int height, COLORREF background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              background & 0x00FFFFFF) {}

void Surface::Fill(const RECT& area, COLORREF colour) {
    const RECT r = Intersection(area, Bounds());
    for (int y = r.top; y < r.bottom; ++y)
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(Index(r.left, y)),
                    r.right - r.left, colour & 0x00FFFFFF);
}

// The destination is clipped and each source row is then found by going back dx, dy. On a 10 x 10
// surface moved whole by dy = 3, rows 9 down to 3 are written from rows 6 down to 0; going upwards
// in number would read row 3 after it was overwritten.
void Surface::Move(const RECT& source, int dx, int dy, const RECT& clip) {
    const RECT from = Intersection(source, Bounds());
    if (IsEmpty(from)) return;
    RECT to{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy};
    to = Intersection(Intersection(to, clip), Bounds());
    if (IsEmpty(to)) return;
    const auto width = static_cast<std::size_t>(to.right - to.left);
    // Rows are copied in the order that never reads a row already overwritten; memmove takes
    // care of overlap within a row.
    auto copyRow = [&](int y) {
        std::memmove(&pixels_[Index(to.left, y)], &pixels_[Index(to.left - dx, y - dy)],
                     width * sizeof(COLORREF));
    };
    if (dy > 0)
        for (int y = to.bottom - 1; y >= to.top; --y)
            copyRow(y);
    else
        for (int y = to.top; y < to.bottom; ++y)
            copyRow(y);
}

// Rows are copied one by one because a new width changes where each row starts. Pointers from Row
// do not survive a change of size.
void Surface::Resize(int width, int height, COLORREF background) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    Surface resized(width, height, background);
    const int keepWidth = std::min(width, width_);
    for (int y = 0; y < std::min(height, height_); ++y)
        std::copy_n(Row(y), keepWidth,
                    resized.pixels_.begin() + static_cast<std::ptrdiff_t>(resized.Index(0, y)));
    *this = std::move(resized);
}

} // namespace tessak::platform
