// Where top-level windows appear. The headless back end (always there) shows nothing; another
// back end (an X11 one when DISPLAY is set) mirrors windows on a real screen.
//
// The window layer tells the back end of each change to a top-level window, on the thread that
// owns the window and outside every lock of the window layer; a back end serving windows of
// several threads therefore guards its own state. The surface passed to SurfaceChanged may be
// read during the call only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "drawing/Surface.h"
#include "tessak/platform/types.h"

namespace tessak::platform {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // `windowRect` is in screen coordinates, `clientRect` is the client area in screen
    // coordinates too.
    virtual void WindowCreated(HWND window, const RECT& windowRect, const RECT& clientRect,
                               const std::string& caption) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    virtual void WindowMoved(HWND window, const RECT& windowRect, const RECT& clientRect) = 0;
    virtual void WindowShown(HWND window, bool visible) = 0;
    virtual void WindowCaptioned(HWND window, const std::string& caption) = 0;
    // `area` (surface coordinates) holds the pixels that changed: told when a device context
    // that drew is released, and for the whole surface after a resize (once WindowMoved has
    // told the new size).
    virtual void SurfaceChanged(HWND window, const Surface& surface, const RECT& area) = 0;
    // Whether the back end shows pixels at all; one that does not is told of no pixel changes,
    // so that nothing composes a picture for it.
    virtual bool ShowsPixels() const { return true; }
};

// Shows nothing; every notification is accepted and forgotten.
class HeadlessDisplay : public DisplayBackend {
public:
    void WindowCreated(HWND, const RECT&, const RECT&, const std::string&) override {}
    void WindowDestroyed(HWND) override {}
    void WindowMoved(HWND, const RECT&, const RECT&) override {}
    void WindowShown(HWND, bool) override {}
    void WindowCaptioned(HWND, const std::string&) override {}
    void SurfaceChanged(HWND, const Surface&, const RECT&) override {}
    bool ShowsPixels() const override { return false; }
};

// A back end that may serve: returns null when it cannot (no display, say).
using DisplayBackendFactory = std::function<std::unique_ptr<DisplayBackend>()>;

// Offers a back end to the choice made when the first window appears; the first factory that
// yields one wins, the headless display when none does. Call from a static initialiser.
void RegisterDisplayBackendFactory(DisplayBackendFactory factory);

// The back end in use (chosen on first use).
std::shared_ptr<DisplayBackend> CurrentDisplayBackend();
// Replaces the back end in use and returns the previous one; null puts back the headless one.
std::shared_ptr<DisplayBackend> SetDisplayBackend(std::shared_ptr<DisplayBackend> backend);

} // namespace tessak::platform
