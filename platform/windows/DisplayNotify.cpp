/*
 * Passes news of top-level windows to the current display back end. The placement calls copy
 * rectangles and caption out of the window table under its lock, then call the back end with the
 * copy once the lock is gone. NotifyCreated sets the `announced` flag that the later lookups test,
 * so it has to come first. A child that is moved or shown becomes a pixel change of its top-level
 * window, which NotifySurfaceChanged sends as the window's own surface or as an image composed
 * with its children.
 */
#include "windows/DisplayNotify.h"

#include <optional>

#include "drawing/DisplayBackend.h"
#include "windows/Composition.h"
#include "windows/Geometry.h"

namespace tessak::platform {
namespace {

struct Placement {
    RECT windowRect;
    RECT clientRect;
    std::string caption;
};

std::optional<Placement> TopLevelPlacement(WindowTable& table, HWND handle) {
    Window* window = table.Find(handle);
    if (!window || window->IsChild() || !window->announced) return std::nullopt;
    const RECT screen = ScreenRectOf(table, *window);
    const POINT origin = ClientOriginOnScreen(table, *window);
    const RECT client = ClientRectOf(*window);
    // The client rectangle starts at (0, 0), so its right and bottom are sizes: origin (104, 123)
    // with a 200 by 100 client gives {104, 123, 304, 223}.
    return Placement{screen,
                     RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                     window->text};
}

std::optional<Placement> PlacementOf(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    return TopLevelPlacement(table, handle);
}

bool IsChildWindow(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    return window && window->IsChild();
}

// A child that appears, goes or moves changes what its top-level window shows.
void ShowTopLevelAgain(HWND child) {
    if (auto place = PlaceInTopLevel(child)) {
        // The whole client area is redrawn, since the handle alone doesn't tell which part the
        // child covered before.
        RECT client{};
        GetClientRect(place->topLevel, &client);
        NotifySurfaceChanged(place->topLevel, client);
    }
}

bool IsAnnounced(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    return window && !window->IsChild() && window->announced;
}

} // namespace

void NotifyCreated(HWND window) {
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        Window* found = table.Find(window);
        if (!found || found->IsChild()) return;
        // Must be set before PlacementOf, which returns nothing for an unannounced window. The
        // block ends the lock before PlacementOf takes it.
        found->announced = true;
    }
    if (auto placement = PlacementOf(window))
        CurrentDisplayBackend()->WindowCreated(window, placement->windowRect, placement->clientRect,
                                               placement->caption);
}

void NotifyMoved(HWND window) {
    if (IsChildWindow(window)) return ShowTopLevelAgain(window);
    if (auto placement = PlacementOf(window))
        CurrentDisplayBackend()->WindowMoved(window, placement->windowRect, placement->clientRect);
}

void NotifyShown(HWND window, bool visible) {
    if (IsChildWindow(window)) return ShowTopLevelAgain(window);
    if (IsAnnounced(window)) CurrentDisplayBackend()->WindowShown(window, visible);
}

void NotifyCaptioned(HWND window) {
    if (auto placement = PlacementOf(window))
        CurrentDisplayBackend()->WindowCaptioned(window, placement->caption);
}

void NotifyDestroyed(HWND window) {
    // The window has left the table, so `announced` can't be checked here and the caller has to.
    CurrentDisplayBackend()->WindowDestroyed(window);
}

void NotifySurfaceChanged(HWND window, const RECT& area) {
    // Holding the pointer keeps this back end alive until the call ends, even if another becomes
    // current.
    const std::shared_ptr<DisplayBackend> backend = CurrentDisplayBackend();
    if (!backend->ShowsPixels()) return;
    const auto place = PlaceInTopLevel(window);
    if (!place) return;
    // Shared ownership keeps the window valid for OwnSurface after the lock is released.
    std::shared_ptr<Window> top;
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        top = table.FindShared(place->topLevel);
        if (!top || !top->announced || top->state != WindowState::Alive ||
            top->threadId != GetCurrentThreadId())
            return;
    }
    // Moves the area into the top-level window's surface: {0, 0, 10, 10} in a child at (30, 40)
    // becomes {30, 40, 40, 50}.
    const RECT shown{area.left + place->origin.x, area.top + place->origin.y,
                     area.right + place->origin.x, area.bottom + place->origin.y};
    // A window without children shows its own surface, which is the owning (calling) thread's.
    if (place->topLevel == window && !HasVisibleChildren(window))
        return backend->SurfaceChanged(window, top->OwnSurface(), shown);
    if (auto image = ComposedImage(place->topLevel))
        backend->SurfaceChanged(place->topLevel, *image, shown);
}

} // namespace tessak::platform
