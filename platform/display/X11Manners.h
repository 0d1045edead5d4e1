// How a window introduces itself to a window manager: its class (WM_CLASS, from the program's
// name), the decorations and functions its styles allow (Motif hints: no close box without
// WS_SYSMENU, no resizing without WS_THICKFRAME, no title bar without WS_CAPTION), that it
// takes the keyboard, and where it stands. Whether a manager is running decides who draws the
// frame and caption: the manager where there is one, the layer itself otherwise.
#pragma once

#include <X11/Xlib.h>

#include "tessak/platform/types.h"

namespace tessak::platform {

// Who draws a window's frame and caption: the layer itself, into the X window, or a window
// manager around it.
enum class X11Framing { Own, ByManager };

class X11Manners {
public:
    static X11Manners Of(Display* display);

    // A manager owns the screen's WM_S selection or names itself on the root window.
    bool ManagerRunning() const;
    X11Framing Framing() const {
        return ManagerRunning() ? X11Framing::ByManager : X11Framing::Own;
    }
    void Introduce(::Window window, DWORD style) const;
    // Keeps the window at `placed` (screen coordinates) under a manager: a managed window is
    // the client area, which stays where it is put (static gravity) with the frame around it;
    // a window without a thick frame keeps its size.
    void Place(::Window window, const RECT& placed, DWORD style, X11Framing framing) const;

private:
    Display* display_ = nullptr;
    Atom screenManager_ = 0;   // WM_Sn
    Atom supportingCheck_ = 0; // _NET_SUPPORTING_WM_CHECK
    Atom motifHints_ = 0;      // _MOTIF_WM_HINTS
};

// The Motif hints of a window of that style: flags, functions, decorations, input mode,
// status.
struct MotifHints {
    long flags;
    long functions;
    long decorations;
    long inputMode;
    long status;
};
MotifHints MotifHintsOf(DWORD style);

} // namespace tessak::platform
