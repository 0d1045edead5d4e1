// Device contexts: a window's surface, reached from its own thread.
#pragma once

#include <atomic>
#include <memory>

#include "tessak/platform/wingdi.h"
#include "windows/Window.h"

namespace tessak::platform {

struct DeviceContext {
    std::shared_ptr<Window> window;
    RECT dirty{};                 // what changed since the context was handed out
    std::atomic<bool> open{true}; // false once released, from whichever thread
    void MarkDirty(const RECT& area);
};

// A new context on the window's client area; null (with the last error set) when the window is
// gone or belongs to another thread.
HDC OpenDeviceContext(HWND window);
// The context, if it is open, its window still exists and the caller is the window's thread;
// otherwise null with the last error set.
DeviceContext* UsableDeviceContext(HDC dc);
// Closes the context and tells the display back end what changed through it; false when the
// context is unknown or belongs to another window.
bool CloseDeviceContext(HWND window, HDC dc);

} // namespace tessak::platform
