/*
 * Copies a clipped rectangle of a surface into a temporary buffer of server pixels and sends that
 * to a drawable.
 */
#include "display/X11Image.h"

#include <X11/Xutil.h>

#include <vector>

namespace tessak::platform {

void PutSurface(Display* display, Drawable drawable, GC gc, const Surface& surface,
                const RECT& area, int x, int y) {
    // Clipping does not shift the picture, as the target is offset by the clipped corner: with x =
    // 10 and part.left = 5, the first column lands at 15.
    const RECT part = Intersection(area, surface.Bounds());
    if (IsEmpty(part)) return;
    const int width = part.right - part.left, height = part.bottom - part.top;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const COLORREF* from = surface.Row(part.top + row) + part.left;
        for (int column = 0; column < width; ++column)
            pixels[static_cast<std::size_t>(row) * width + column] = ToServerPixel(from[column]);
    }
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    XImage* image =
        XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), width,
                     height, 32, width * 4);
    if (image == nullptr) return;
    XPutImage(display, drawable, gc, image, 0, 0, x + part.left, y + part.top, width, height);
    // XDestroyImage frees the data it finds, and this memory belongs to the vector.
    image->data = nullptr; // the vector's
    XDestroyImage(image);
}

} // namespace tessak::platform
