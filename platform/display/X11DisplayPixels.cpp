// The X11 display's mirrors of client areas: their pixels in the server's layout, and how they
// reach the server.
#include <X11/Xutil.h>

#include <algorithm>

#include "display/X11DisplayState.h"
#include "display/X11Image.h"
#include "windows/Composition.h"

namespace tessak::platform {

RECT PlacedRect(const Mirror& mirror) {
    return mirror.framing == X11Framing::ByManager ? mirror.clientRect : mirror.windowRect;
}

POINT ClientOffset(const Mirror& mirror) {
    if (mirror.framing == X11Framing::ByManager) return POINT{0, 0};
    return POINT{mirror.clientRect.left - mirror.windowRect.left,
                 mirror.clientRect.top - mirror.windowRect.top};
}

void X11Display::State::Resize(Mirror& mirror, const RECT& windowRect, const RECT& clientRect) {
    mirror.windowRect = windowRect;
    mirror.clientRect = clientRect;
    const auto [width, height] = ExtentOf(clientRect);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height,
                                      ToServerPixel(kFrameColour));
    for (int y = 0; y < std::min(height, mirror.height); ++y)
        for (int x = 0; x < std::min(width, mirror.width); ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                mirror.pixels[static_cast<size_t>(y) * mirror.width + x];
    mirror.pixels = std::move(pixels);
    mirror.width = width;
    mirror.height = height;
}

RECT X11Display::State::CopyPixels(Mirror& mirror, const Surface& surface, const RECT& area) {
    const RECT copied =
        Intersection(Intersection(area, surface.Bounds()), RECT{0, 0, mirror.width, mirror.height});
    for (LONG y = copied.top; y < copied.bottom; ++y) {
        const COLORREF* row = surface.Row(y);
        std::uint32_t* to = mirror.pixels.data() + static_cast<size_t>(y) * mirror.width;
        for (LONG x = copied.left; x < copied.right; ++x)
            to[x] = ToServerPixel(row[x]);
    }
    return copied;
}

// The window layer reports changes to a surface, not its first content nor what a resize
// adds, so the whole surface is read where a window appears or changes size. The calls
// come on the window's own thread, which is the one allowed to read its surface.
void X11Display::State::CopyWholeSurface(HWND window, Mirror& mirror) {
    if (auto image = ComposedImage(window)) CopyPixels(mirror, *image, image->Bounds());
}

void X11Display::State::DrawClient(Mirror& mirror, RECT area) {
    area = Intersection(area, RECT{0, 0, mirror.width, mirror.height});
    if (IsEmpty(area)) return;
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    XImage* image =
        XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(mirror.pixels.data()),
                     mirror.width, mirror.height, 32, mirror.width * 4);
    if (image == nullptr) return;
    const POINT offset = ClientOffset(mirror);
    XPutImage(display, mirror.xWindow, gc, image, area.left, area.top, area.left + offset.x,
              area.top + offset.y, WidthOf(area), HeightOf(area));
    image->data = nullptr; // the pixels are the mirror's
    XDestroyImage(image);
}

} // namespace tessak::platform
