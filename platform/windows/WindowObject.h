// The framework object attached to a window, kept in the window's record as well as in the
// framework's handle map: the window's own thread, which calls its procedure and so looks the
// object up on every message, reads it there without a lock. Other threads go through the map.
#pragma once

#include "windows/ThreadContext.h"

namespace tessak::platform {

// Records the window's object (null: none), from any thread; nothing happens when there is no
// such window.
void RecordWindowObject(HWND window, CWnd* object);

// For a window of the calling thread, true with its object (null when none); false for any other.
inline bool FindOwnWindowObject(HWND window, CWnd*& object) {
    ThreadContext* context = currentContext;
    Window* own = context ? context->windows.Find(window) : nullptr;
    if (!own) return false;
    object = own->object.load(std::memory_order_acquire);
    return true;
}

} // namespace tessak::platform
