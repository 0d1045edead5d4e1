// What a user sees of a top-level window's client area: its own surface with each visible child
// of the same thread laid over it in z-order, each child's frame (border, client edge, dialog
// frame) drawn around its client area, clipped to its parent's client area.
#pragma once

#include <optional>

#include "drawing/Surface.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {

// On the window's own thread. Null when the window is gone; `window` may be a child, whose
// picture then includes its own children.
std::optional<Surface> ComposedImage(HWND window);
// Whether the window has visible children whose pixels lie over its own.
bool HasVisibleChildren(HWND window);
// The top-level window a child lies in (the window itself for a top-level one), and where the
// child's client area starts in that window's client coordinates.
struct TopLevelPlace {
    HWND topLevel = nullptr;
    POINT origin{0, 0};
};
std::optional<TopLevelPlace> PlaceInTopLevel(HWND window);

} // namespace tessak::platform
