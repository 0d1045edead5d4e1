// The X11 display back end: every top-level window appears on the X server as a window of its
// own at its screen position and size, with a caption bar that shows its caption; showing and
// hiding map and unmap it; the client area shows the window's surface, and areas the server
// exposes are repainted from a copy of it. Message boxes appear as small windows of their own
// (see X11MessageBox.h). Chosen when DISPLAY names a server that answers.
#pragma once

#include <memory>

#include "drawing/DisplayBackend.h"
#include "windows/MessageBoxScreen.h"

namespace tessak::platform {

class X11Display : public DisplayBackend, public MessageBoxScreen {
public:
    // Null when the server cannot be reached (or `displayName` is null), or when no wake-up
    // descriptor is left for its event thread (the last error set then).
    static std::unique_ptr<X11Display> Open(const char* displayName);
    ~X11Display() override;

    void WindowCreated(HWND window, const RECT& windowRect, const RECT& clientRect,
                       const std::string& caption) override;
    void WindowDestroyed(HWND window) override;
    void WindowMoved(HWND window, const RECT& windowRect, const RECT& clientRect) override;
    void WindowShown(HWND window, bool visible) override;
    void WindowCaptioned(HWND window, const std::string& caption) override;
    void SurfaceChanged(HWND window, const Surface& surface, const RECT& area) override;
    // Centred over the owner's window where that is on this display, over the screen
    // otherwise. A server lost while the box is up answers with its default button; nothing
    // when the display is lost already or the server has no font.
    std::optional<int> ShowMessageBox(const MessageBoxRequest& request) override;

    // Returns once the server has carried out everything asked of it so far.
    void Sync();

    struct State;

private:
    explicit X11Display(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace tessak::platform
