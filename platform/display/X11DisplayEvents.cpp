// The X11 display's event thread: it sleeps on the connection and its wake-up, and hands each
// event to the part it concerns.
#include <poll.h>

#include <cerrno>

#include "display/X11DisplayState.h"

namespace tessak::platform {

// Exposed windows are redrawn from their mirrors; the close box of a window manager asks
// a window with a system menu to close, as the system's does (WM_CLOSE, posted); keys
// typed reach the window. A box's events are its own.
void X11Display::State::HandleEvent(const XEvent& event) {
    if (auto box = boxes.find(event.xany.window); box != boxes.end())
        Answer(*box->second, box->second->box->Handle(event));
    else if (event.type == ButtonPress || event.type == ButtonRelease || event.type == MotionNotify)
        DeliverPointer(event);
    else if (event.type == Expose && event.xexpose.count == 0) {
        if (Mirror* mirror = Find(WindowOf(event.xexpose.window))) Redraw(*mirror);
    } else if (event.type == ClientMessage &&
               static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
        HandleCloseRequest(WindowOf(event.xclient.window));
    } else if (event.type == KeyPress || event.type == KeyRelease) {
        HandleKey(event.xkey);
    }
}

void X11Display::State::HandleEvents() {
    while (!lost && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        HandleEvent(event);
    }
    if (lost)
        AnswerBoxesOfLostServer();
    else
        XFlush(display);
}

// Waits for the server's events (or a wake-up) without holding the lock.
void X11Display::State::RunEvents() {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeup->Descriptor(), POLLIN, 0}};
    for (;;) {
        {
            const Hold hold(*this);
            HandleEvents();
            if (stopping || lost) return;
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) wakeup->Clear();
    }
}

} // namespace tessak::platform
