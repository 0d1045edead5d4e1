// A window to draw text on and ways to read back where ink landed.
#pragma once

#include <algorithm>

#include "TestWindow.h"

namespace testing_text {

// A borderless window whose client area is exactly width x height, white, with a context.
class TextCanvas {
public:
    TextCanvas(int width, int height)
        : window_(testing_windows::CreateTestWindow(&handler_, WS_POPUP, nullptr,
                                                    {0, 0, width, height})),
          dc_(GetDC(window_)), width_(width), height_(height) {}
    ~TextCanvas() {
        ReleaseDC(window_, dc_);
        DestroyWindow(window_);
    }
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    HWND Window() const { return window_; }
    HDC Dc() const { return dc_; }
    RECT Bounds() const { return RECT{0, 0, width_, height_}; }

    void Fill(COLORREF colour) {
        const RECT all = Bounds();
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }

    // The smallest rectangle holding every pixel that is not `background`; empty when none.
    RECT InkBox(COLORREF background) const {
        RECT box{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (GetPixel(dc_, x, y) != background) {
                    box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                               std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
                }
        return box.right > box.left ? box : RECT{0, 0, 0, 0};
    }
    int CountOf(COLORREF colour) const {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                count += GetPixel(dc_, x, y) == colour;
        return count;
    }

private:
    testing_windows::Handler handler_;
    HWND window_;
    HDC dc_;
    int width_, height_;
};

// How many pixels of two canvases of one size differ.
inline int DifferingPixels(const TextCanvas& a, const TextCanvas& b) {
    const RECT bounds = a.Bounds();
    int differing = 0;
    for (int y = 0; y < bounds.bottom; ++y)
        for (int x = 0; x < bounds.right; ++x)
            differing += GetPixel(a.Dc(), x, y) != GetPixel(b.Dc(), x, y);
    return differing;
}

inline bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace testing_text
