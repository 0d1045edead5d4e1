// Device contexts: a window's surface, reached from its own thread.
#pragma once

#include <atomic>
#include <memory>

#include "tessak/platform/wingdi.h"
#include "windows/Window.h"

namespace tessak::platform {

class FontFace;

struct DeviceContext {
    std::shared_ptr<Window> window;
    RECT dirty{};                 // what changed since the context was handed out
    std::atomic<bool> open{true}; // false once released, from whichever thread
    void MarkDirty(const RECT& area);

    // What a new context draws text with; the owning thread's alone.
    HGDIOBJ font = GetStockObject(SYSTEM_FONT);
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    std::shared_ptr<const FontFace> face; // the font's, found when text first needs it
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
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
