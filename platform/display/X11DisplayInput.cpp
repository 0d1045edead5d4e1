// What the X11 display's windows take from the server: the pointer, keys and the close box.
#include "display/X11DisplayState.h"
#include "display/X11Keys.h"
#include "tessak/platform/input.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {

// The pointer's presses, releases and moves go to the window as input, at the point of its
// client area (the X window may hold the frame too). Buttons 1 and 3 are the left and right.
void X11Display::State::DeliverPointer(const XEvent& event) {
    const HWND window = WindowOf(event.xany.window);
    const Mirror* mirror = Find(window);
    if (!mirror) return;
    const int x = event.type == MotionNotify ? event.xmotion.x : event.xbutton.x;
    const int y = event.type == MotionNotify ? event.xmotion.y : event.xbutton.y;
    const POINT offset = ClientOffset(*mirror);
    const POINT point{x - offset.x, y - offset.y};
    if (event.type == MotionNotify) {
        DeliverMouseMove(window, point);
    } else if (event.xbutton.button == Button1 || event.xbutton.button == Button3) {
        DeliverMouseButton(window, point,
                           event.xbutton.button == Button1 ? MouseButton::Left : MouseButton::Right,
                           event.type == ButtonPress ? Press::Down : Press::Up);
    }
}

// A window without a system menu has no close command, so nothing can ask it to close.
void X11Display::State::HandleCloseRequest(HWND window) {
    if (window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_SYSMENU))
        PostMessageA(window, WM_CLOSE, 0, 0);
}

// The server repeats a held key as releases and presses at one time; the system tells only
// of the presses.
void X11Display::State::HandleKey(const XKeyEvent& key) {
    const HWND window = WindowOf(key.window);
    if (!window) return;
    if (key.type == KeyRelease && IsRepeat(key)) return;
    if (key.type == KeyPress)
        DeliverKeyDown(window, KeyStrokeOf(key));
    else
        DeliverKeyUp(window, KeyStrokeOf(key));
}

bool X11Display::State::IsRepeat(const XKeyEvent& release) {
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.window == release.window &&
           next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

} // namespace tessak::platform
