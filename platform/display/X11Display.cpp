#include "display/X11Display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "display/X11DisplayState.h"
#include "display/X11Image.h"
#include "drawing/FontService.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

// Xlib's own handlers end the program on any error. A request the server refuses costs that
// request alone; a lost connection marks the display lost (nothing more is shown) and the
// program goes on headless.
int IgnoreRequestError(Display*, XErrorEvent*) {
    return 0;
}

int IgnoreConnectionError(Display*) {
    return 0;
}

void MarkLost(Display*, void* state) {
    static_cast<X11Display::State*>(state)->lost = true;
}

// The mirrors hold 32-bit pixels with 8 bits of red, green and blue.
bool HasTrueColour(Display* display) {
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    return DefaultDepth(display, DefaultScreen(display)) >= 24 && visual->red_mask == 0xFF0000 &&
           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

} // namespace

std::unique_ptr<X11Display> X11Display::Open(const char* displayName) {
    if (displayName == nullptr || *displayName == '\0') return nullptr;
    const SigpipeGuard quiet;
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(displayName);
    if (state->display == nullptr) return nullptr;
    XSetErrorHandler(IgnoreRequestError);
    XSetIOErrorHandler(IgnoreConnectionError);
    XSetIOErrorExitHandler(state->display, MarkLost, state.get());
    if (HasTrueColour(state->display)) state->wakeup = Wakeup::Create();
    if (!state->wakeup) {
        XCloseDisplay(state->display);
        return nullptr;
    }
    state->gc = XCreateGC(state->display, DefaultRootWindow(state->display), 0, nullptr);
    state->deleteWindow = XInternAtom(state->display, "WM_DELETE_WINDOW", False);
    state->manners = X11Manners::Of(state->display);
    state->captionFace = FaceFor(CaptionFontRequest());
    state->boxServer = {state->display, state->deleteWindow,
                        XInternAtom(state->display, "_NET_WM_WINDOW_TYPE", False),
                        XInternAtom(state->display, "_NET_WM_WINDOW_TYPE_DIALOG", False)};
    State* raw = state.get();
    state->events = std::thread([raw] { raw->RunEvents(); });
    return std::unique_ptr<X11Display>(new X11Display(std::move(state)));
}

X11Display::X11Display(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Display::~X11Display() {
    {
        const State::Hold hold(*state_);
        state_->stopping = true;
    }
    state_->Wake();
    state_->events.join();
    const SigpipeGuard quiet;
    for (auto& [xWindow, pending] : state_->boxes)
        state_->Dispose(std::move(pending->box));
    if (state_->lost) {
        // Xlib cannot close a connection that broke (it would wait for it for ever): only its
        // socket is given back, and its bookkeeping is kept aside for the process's life.
        close(ConnectionNumber(state_->display));
        static auto* abandoned = new std::vector<std::pair<Display*, GC>>;
        abandoned->emplace_back(state_->display, state_->gc);
    } else {
        for (auto& [window, mirror] : state_->mirrors)
            XDestroyWindow(state_->display, mirror.xWindow);
        XFreeGC(state_->display, state_->gc);
        XCloseDisplay(state_->display);
    }
}

void X11Display::WindowCreated(HWND window, const RECT& windowRect, const RECT& clientRect,
                               const std::string& caption) {
    const State::Hold hold(*state_);
    if (state_->lost) return;
    Display* display = state_->display;
    Mirror& mirror = state_->mirrors[window];
    mirror.caption = caption;
    mirror.framing = state_->manners.Framing();
    state_->Resize(mirror, windowRect, clientRect);
    state_->CopyWholeSurface(window, mirror);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = ToServerPixel(kFrameColour);
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask;
    const RECT placed = PlacedRect(mirror);
    mirror.xWindow = XCreateWindow(display, DefaultRootWindow(display), placed.left, placed.top,
                                   std::max(1, WidthOf(placed)), std::max(1, HeightOf(placed)), 0,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, mirror.xWindow, caption.c_str());
    XSetWMProtocols(display, mirror.xWindow, &state_->deleteWindow, 1);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    state_->manners.Introduce(mirror.xWindow, style);
    state_->manners.Place(mirror.xWindow, placed, style, mirror.framing);
    state_->byXWindow[mirror.xWindow] = window;
    XFlush(display);
}

void X11Display::WindowDestroyed(HWND window) {
    state_->ChangeMirror(window, [&](Mirror& mirror) {
        XDestroyWindow(state_->display, mirror.xWindow);
        state_->byXWindow.erase(mirror.xWindow);
        state_->mirrors.erase(window);
    });
}

void X11Display::WindowMoved(HWND window, const RECT& windowRect, const RECT& clientRect) {
    state_->ChangeMirror(window, [&](Mirror& mirror) {
        state_->Resize(mirror, windowRect, clientRect);
        state_->CopyWholeSurface(window, mirror);
        const RECT placed = PlacedRect(mirror);
        state_->manners.Place(mirror.xWindow, placed,
                              static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)),
                              mirror.framing);
        XMoveResizeWindow(state_->display, mirror.xWindow, placed.left, placed.top,
                          std::max(1, WidthOf(placed)), std::max(1, HeightOf(placed)));
        state_->Redraw(mirror);
    });
}

void X11Display::WindowShown(HWND window, bool visible) {
    state_->ChangeMirror(window, [&](Mirror& mirror) {
        if (visible) {
            state_->CopyWholeSurface(window, mirror);
            XMapRaised(state_->display, mirror.xWindow);
        } else {
            XUnmapWindow(state_->display, mirror.xWindow);
        }
    });
}

void X11Display::WindowCaptioned(HWND window, const std::string& caption) {
    state_->ChangeMirror(window, [&](Mirror& mirror) {
        mirror.caption = caption;
        XStoreName(state_->display, mirror.xWindow, caption.c_str());
        state_->DrawFrame(mirror);
    });
}

void X11Display::SurfaceChanged(HWND window, const Surface& surface, const RECT& area) {
    state_->ChangeMirror(window, [&](Mirror& mirror) {
        state_->DrawClient(mirror, state_->CopyPixels(mirror, surface, area));
    });
}

// The server sends the events a request causes (exposures after mapping, say) before it
// answers the round trip, so handling them here leaves nothing of it undrawn.
void X11Display::Sync() {
    const State::Hold hold(*state_);
    if (!state_->lost) XSync(state_->display, False);
    state_->HandleEvents();
    if (!state_->lost) XSync(state_->display, False);
}

namespace {

// Offered whenever the layer loads; it serves only where DISPLAY names a server that answers.
// A DISPLAY that names none is said once on standard error (the backend is chosen once), so
// that windows that never appear are not a mystery.
[[maybe_unused]] const bool x11Offered = [] {
    RegisterDisplayBackendFactory([]() -> std::unique_ptr<DisplayBackend> {
        const char* name = std::getenv("DISPLAY");
        auto display = X11Display::Open(name);
        if (!display && name && *name)
            std::fprintf(stderr,
                         "tessak: cannot use the X display \"%s\" (no server answers there, or "
                         "its screen lacks 24-bit true colour); windows are drawn headless\n",
                         name);
        return display;
    });
    return true;
}();

} // namespace

} // namespace tessak::platform
