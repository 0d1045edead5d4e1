/*
 * Keeps the active window and the sibling lists in step. Activation climbs to the top-level
 * ancestor, records it and moves it to the front of its list, where the front is the top of the
 * z-order. Replacing a leaving window picks a successor from that order without moving it.
 */
#include "windows/Activation.h"

#include <algorithm>

namespace tessak::platform {
namespace {

Window* TopLevelAncestor(WindowTable& table, HWND handle) {
    Window* window = table.Find(handle);
    while (window && window->IsChild()) {
        Window* parent = table.Find(window->parent);
        if (!parent) break;
        window = parent;
    }
    return window;
}

} // namespace

void PlaceInZOrderLocked(WindowTable& table, Window& window, HWND insertAfter) {
    std::vector<HWND>& siblings = table.SiblingsOf(window);
    // Erasing comes first so the handle stays in the list once, and because it invalidates
    // iterators.
    std::erase(siblings, window.handle);
    auto at = siblings.begin();
    if (insertAfter == HWND_BOTTOM)
        at = siblings.end();
    else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST &&
             insertAfter != HWND_NOTOPMOST) {
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        // A handle that is no sibling puts the window in front. In A, B, C, placing C after A
        // gives A, C, B.
        at = after == siblings.end() ? siblings.begin() : after + 1;
    }
    siblings.insert(at, window.handle);
}

void PlaceJoiningWindowLocked(WindowTable& table, Window& window) {
    PlaceInZOrderLocked(table, window, window.IsChild() ? HWND_BOTTOM : HWND_TOP);
}

HWND ActivateLocked(WindowTable& table, HWND handle) {
    const HWND previous = table.active;
    Window* window = TopLevelAncestor(table, handle);
    // An unknown handle leaves the active window unchanged.
    if (!window) return previous;
    table.active = window->handle;
    PlaceInZOrderLocked(table, *window, HWND_TOP);
    return previous;
}

void ReplaceActiveLocked(WindowTable& table, HWND leaving) {
    if (table.active != leaving) return;
    table.active = nullptr;
    for (HWND candidate : table.TopLevel()) {
        Window* window = table.Find(candidate);
        if (candidate != leaving && window && window->state == WindowState::Alive &&
            (window->style & WS_VISIBLE)) {
            table.active = candidate;
            return;
        }
    }
}

} // namespace tessak::platform
