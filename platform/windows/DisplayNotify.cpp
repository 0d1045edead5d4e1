#include "windows/DisplayNotify.h"

#include <optional>

#include "drawing/DisplayBackend.h"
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
    return Placement{screen,
                     RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                     window->text};
}

std::optional<Placement> PlacementOf(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    return TopLevelPlacement(table, handle);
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
        found->announced = true;
    }
    if (auto placement = PlacementOf(window))
        CurrentDisplayBackend()->WindowCreated(window, placement->windowRect, placement->clientRect,
                                               placement->caption);
}

void NotifyMoved(HWND window) {
    if (auto placement = PlacementOf(window))
        CurrentDisplayBackend()->WindowMoved(window, placement->windowRect, placement->clientRect);
}

void NotifyShown(HWND window, bool visible) {
    if (IsAnnounced(window)) CurrentDisplayBackend()->WindowShown(window, visible);
}

void NotifyCaptioned(HWND window) {
    if (auto placement = PlacementOf(window))
        CurrentDisplayBackend()->WindowCaptioned(window, placement->caption);
}

void NotifyDestroyed(HWND window) {
    CurrentDisplayBackend()->WindowDestroyed(window);
}

void NotifySurfaceChanged(HWND window, const RECT& area) {
    std::shared_ptr<Window> found;
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        found = table.FindShared(window);
        if (!found || found->IsChild() || !found->announced) return;
    }
    // The surface is the owning thread's, which is the calling one.
    CurrentDisplayBackend()->SurfaceChanged(window, found->surface, area);
}

} // namespace tessak::platform
