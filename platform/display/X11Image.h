// Putting pixels of a surface on an X server (a true-colour visual of 8 bits a channel).
#pragma once

#include <X11/Xlib.h>

#include "drawing/Surface.h"

namespace tessak::platform {

// A colour as the server's 32-bit pixels hold it (0x00RRGGBB).
inline std::uint32_t ToServerPixel(COLORREF colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// Puts the part `area` of the surface at (x, y) + area's top left in the drawable.
void PutSurface(Display* display, Drawable drawable, GC gc, const Surface& surface,
                const RECT& area, int x, int y);

} // namespace tessak::platform
