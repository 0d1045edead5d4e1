// The X11 display back end: every top-level window appears on the X server as a window of its
// own at its screen position and size, with a caption bar that shows its caption; showing and
// hiding map and unmap it; the client area shows the window's surface, and areas the server
// exposes are repainted from a copy of it. Chosen when DISPLAY names a server that answers.
#pragma once

#include <memory>

#include "drawing/DisplayBackend.h"

namespace tessak::platform {

class X11Display : public DisplayBackend {
public:
    // Null when the server cannot be reached (or `displayName` is null).
    static std::unique_ptr<X11Display> Open(const char* displayName);
    ~X11Display() override;

    void WindowCreated(HWND window, const RECT& windowRect, const RECT& clientRect,
                       const std::string& caption) override;
    void WindowDestroyed(HWND window) override;
    void WindowMoved(HWND window, const RECT& windowRect, const RECT& clientRect) override;
    void WindowShown(HWND window, bool visible) override;
    void WindowCaptioned(HWND window, const std::string& caption) override;
    void SurfaceChanged(HWND window, const Surface& surface, const RECT& area) override;

    // Returns once the server has carried out everything asked of it so far.
    void Sync();

    struct State;

private:
    explicit X11Display(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace tessak::platform
