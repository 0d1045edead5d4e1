// One message box on an X server: a small window titled with the caption that shows the box's
// picture (MessageBoxPicture: its icon, its text and its buttons); its keys (Return for the default
// button, Escape), button clicks and the window manager's close request choose its answer.
//
// Threads: used by X11Display with its lock held, like every other call on its connection.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "display/MessageBoxPicture.h"
#include "tessak/platform/presenter.h"

namespace tessak::platform {

// The connection and the atoms a box needs of it.
struct X11BoxServer {
    Display* display;
    Atom deleteWindow; // WM_DELETE_WINDOW
    Atom windowType;   // _NET_WM_WINDOW_TYPE
    Atom dialogType;   // _NET_WM_WINDOW_TYPE_DIALOG
};

class X11MessageBox {
public:
    // Puts the box on the screen, centred over `over` (screen coordinates) and kept above
    // `transientFor` where that is not 0. Null when the machine has no font to draw with.
    static std::unique_ptr<X11MessageBox> Open(const X11BoxServer& server,
                                               const MessageBoxRequest& request, const RECT& over,
                                               ::Window transientFor);
    // Takes the box off the screen; call only while the connection lives.
    ~X11MessageBox();
    X11MessageBox(const X11MessageBox&) = delete;
    X11MessageBox& operator=(const X11MessageBox&) = delete;

    ::Window XWindow() const { return window_; }
    // Handles an event of the box's window; returns the button it chose, or 0.
    int Handle(const XEvent& event);

private:
    X11MessageBox(const X11BoxServer& server, MessageBoxPicture picture);
    void Create(const RECT& over, ::Window transientFor, const std::string& caption);
    void SetHints(int x, int y, ::Window transientFor);
    int Key(XKeyEvent key);
    int Click(const XButtonEvent& button);
    void Draw(const RECT& area);

    X11BoxServer server_;
    MessageBoxPicture picture_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
};

} // namespace tessak::platform
