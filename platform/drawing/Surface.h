// The pixels of one window's client area. Not thread-safe: a surface belongs to its window's
// thread.
#pragma once

#include <vector>

#include "drawing/Rects.h"
#include "tessak/platform/types.h"

namespace tessak::platform {

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, COLORREF background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The surface's own rectangle, (0, 0, width, height).
    RECT Bounds() const { return RECT{0, 0, width_, height_}; }

    // Both take coordinates inside the surface.
    COLORREF Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, COLORREF colour) { pixels_[Index(x, y)] = colour & 0x00FFFFFF; }
    const COLORREF* Row(int y) const { return pixels_.data() + Index(0, y); }

    // Fills the part of the rectangle that lies on the surface.
    void Fill(const RECT& area, COLORREF colour);
    // Moves the pixels of `source` by dx, dy; only destination pixels inside `clip` (and the
    // surface) change. Overlapping moves read every source pixel before it is overwritten.
    void Move(const RECT& source, int dx, int dy, const RECT& clip);
    // Keeps the pixels that still fit at their place; new ones get the background.
    void Resize(int width, int height, COLORREF background);

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};

// The outline of `r` inside `clip`, one pixel wide (EdgesOf): a raised bevel with `lit` light and
// `shaded` dark, a sunken one the other way round, a frame with both the same.
void DrawOutline(Surface& surface, const RECT& r, COLORREF lit, COLORREF shaded, const RECT& clip);

} // namespace tessak::platform
