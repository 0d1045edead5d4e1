#include "drawing/X11Display.h"

#include "windows/WindowTable.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tessak::platform {
namespace {

constexpr unsigned long kCaptionColour = 0x000080; // navy, as captions are
constexpr unsigned long kFrameColour = 0xC0C0C0;
constexpr unsigned long kCaptionTextColour = 0xFFFFFF;

int WidthOf(const RECT& r) {
    return r.right > r.left ? r.right - r.left : 0;
}
int HeightOf(const RECT& r) {
    return r.bottom > r.top ? r.bottom - r.top : 0;
}

// One mirrored window: its X window, where its client area lies inside it, and a copy of the
// client pixels in the server's 32-bit layout.
struct Mirror {
    ::Window xWindow = 0;
    RECT windowRect{};
    RECT clientRect{};
    std::string caption;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

std::uint32_t ToServer(COLORREF colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

} // namespace

struct X11Display::State {
    Display* display = nullptr;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::mutex mutex;
    std::map<HWND, Mirror> mirrors;
    std::map<::Window, HWND> byXWindow;
    std::thread events;
    bool stopping = false;

    void Resize(Mirror& mirror, const RECT& windowRect, const RECT& clientRect) {
        mirror.windowRect = windowRect;
        mirror.clientRect = clientRect;
        const int width = WidthOf(clientRect), height = HeightOf(clientRect);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height, ToServer(0xC0C0C0));
        for (int y = 0; y < std::min(height, mirror.height); ++y)
            for (int x = 0; x < std::min(width, mirror.width); ++x)
                pixels[static_cast<size_t>(y) * width + x] =
                    mirror.pixels[static_cast<size_t>(y) * mirror.width + x];
        mirror.pixels = std::move(pixels);
        mirror.width = width;
        mirror.height = height;
    }

    // Copies part of a surface into the mirror; returns the part copied (client coordinates).
    RECT CopyPixels(Mirror& mirror, const Surface& surface, const RECT& area) {
        const RECT copied = Intersection(Intersection(area, surface.Bounds()),
                                         RECT{0, 0, mirror.width, mirror.height});
        for (LONG y = copied.top; y < copied.bottom; ++y) {
            const COLORREF* row = surface.Row(y);
            std::uint32_t* to = mirror.pixels.data() + static_cast<size_t>(y) * mirror.width;
            for (LONG x = copied.left; x < copied.right; ++x)
                to[x] = ToServer(row[x]);
        }
        return copied;
    }

    // The window layer reports changes to a surface, not its first content nor what a resize
    // adds, so the whole surface is read where a window appears or changes size. The calls
    // come on the window's own thread, which is the one allowed to read its surface.
    void CopyWholeSurface(HWND window, Mirror& mirror) {
        if (auto found = LookupWindow(window))
            CopyPixels(mirror, found->surface, found->surface.Bounds());
    }

    // The frame and caption bar: everything outside the client area.
    void DrawFrame(const Mirror& mirror) {
        const int width = WidthOf(mirror.windowRect), height = HeightOf(mirror.windowRect);
        const int clientLeft = mirror.clientRect.left - mirror.windowRect.left;
        const int clientTop = mirror.clientRect.top - mirror.windowRect.top;
        XSetForeground(display, gc, kFrameColour);
        XFillRectangle(display, mirror.xWindow, gc, 0, 0, width, height);
        if (clientTop > clientLeft) {
            XSetForeground(display, gc, kCaptionColour);
            XFillRectangle(display, mirror.xWindow, gc, clientLeft, clientLeft,
                           WidthOf(mirror.clientRect), clientTop - clientLeft);
            XSetForeground(display, gc, kCaptionTextColour);
            XDrawString(display, mirror.xWindow, gc, clientLeft + 4, clientTop - 5,
                        mirror.caption.c_str(), static_cast<int>(mirror.caption.size()));
        }
    }

    // Puts part of the client area (client coordinates) on the server.
    void DrawClient(Mirror& mirror, RECT area) {
        area.left = std::max<LONG>(area.left, 0);
        area.top = std::max<LONG>(area.top, 0);
        area.right = std::min<LONG>(area.right, mirror.width);
        area.bottom = std::min<LONG>(area.bottom, mirror.height);
        if (WidthOf(area) == 0 || HeightOf(area) == 0) return;
        Visual* visual = DefaultVisual(display, DefaultScreen(display));
        XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(mirror.pixels.data()), mirror.width,
                                     mirror.height, 32, mirror.width * 4);
        if (image == nullptr) return;
        XPutImage(display, mirror.xWindow, gc, image, area.left, area.top,
                  area.left + mirror.clientRect.left - mirror.windowRect.left,
                  area.top + mirror.clientRect.top - mirror.windowRect.top, WidthOf(area),
                  HeightOf(area));
        image->data = nullptr; // the pixels are the mirror's
        XDestroyImage(image);
    }

    void Redraw(Mirror& mirror) {
        DrawFrame(mirror);
        DrawClient(mirror, RECT{0, 0, mirror.width, mirror.height});
    }

    void HandleEvents() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != Expose || event.xexpose.count != 0) continue;
            auto it = byXWindow.find(event.xexpose.window);
            auto mirror = it == byXWindow.end() ? mirrors.end() : mirrors.find(it->second);
            if (mirror != mirrors.end()) Redraw(mirror->second);
        }
        XFlush(display);
    }

    // Waits for the server's events (or the wake-up at the end) without holding the lock.
    void RunEvents() {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeRead, POLLIN, 0}};
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                HandleEvents();
            }
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        }
    }
};

std::unique_ptr<X11Display> X11Display::Open(const char* displayName) {
    if (displayName == nullptr || *displayName == '\0') return nullptr;
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(displayName);
    if (state->display == nullptr) return nullptr;
    int wake[2];
    if (pipe(wake) != 0) {
        XCloseDisplay(state->display);
        return nullptr;
    }
    state->wakeRead = wake[0];
    state->wakeWrite = wake[1];
    state->gc = XCreateGC(state->display, DefaultRootWindow(state->display), 0, nullptr);
    state->deleteWindow = XInternAtom(state->display, "WM_DELETE_WINDOW", False);
    State* raw = state.get();
    state->events = std::thread([raw] { raw->RunEvents(); });
    return std::unique_ptr<X11Display>(new X11Display(std::move(state)));
}

X11Display::X11Display(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Display::~X11Display() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    [[maybe_unused]] const ssize_t written = write(state_->wakeWrite, "x", 1);
    state_->events.join();
    for (auto& [window, mirror] : state_->mirrors)
        XDestroyWindow(state_->display, mirror.xWindow);
    XFreeGC(state_->display, state_->gc);
    XCloseDisplay(state_->display);
    close(state_->wakeRead);
    close(state_->wakeWrite);
}

void X11Display::WindowCreated(HWND window, const RECT& windowRect, const RECT& clientRect,
                               const std::string& caption) {
    std::lock_guard lock(state_->mutex);
    Display* display = state_->display;
    Mirror& mirror = state_->mirrors[window];
    mirror.caption = caption;
    state_->Resize(mirror, windowRect, clientRect);
    state_->CopyWholeSurface(window, mirror);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = kFrameColour;
    attributes.event_mask = ExposureMask;
    mirror.xWindow = XCreateWindow(
        display, DefaultRootWindow(display), windowRect.left, windowRect.top,
        std::max(1, WidthOf(windowRect)), std::max(1, HeightOf(windowRect)), 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, mirror.xWindow, caption.c_str());
    XSetWMProtocols(display, mirror.xWindow, &state_->deleteWindow, 1);
    // Window managers keep the window where the program put it.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = windowRect.left;
    hints.y = windowRect.top;
    XSetWMNormalHints(display, mirror.xWindow, &hints);
    state_->byXWindow[mirror.xWindow] = window;
    XFlush(display);
}

void X11Display::WindowDestroyed(HWND window) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->mirrors.find(window);
    if (it == state_->mirrors.end()) return;
    XDestroyWindow(state_->display, it->second.xWindow);
    state_->byXWindow.erase(it->second.xWindow);
    state_->mirrors.erase(it);
    XFlush(state_->display);
}

void X11Display::WindowMoved(HWND window, const RECT& windowRect, const RECT& clientRect) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->mirrors.find(window);
    if (it == state_->mirrors.end()) return;
    state_->Resize(it->second, windowRect, clientRect);
    state_->CopyWholeSurface(window, it->second);
    XMoveResizeWindow(state_->display, it->second.xWindow, windowRect.left, windowRect.top,
                      std::max(1, WidthOf(windowRect)), std::max(1, HeightOf(windowRect)));
    state_->Redraw(it->second);
    XFlush(state_->display);
}

void X11Display::WindowShown(HWND window, bool visible) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->mirrors.find(window);
    if (it == state_->mirrors.end()) return;
    if (visible) {
        state_->CopyWholeSurface(window, it->second);
        XMapRaised(state_->display, it->second.xWindow);
    } else
        XUnmapWindow(state_->display, it->second.xWindow);
    XFlush(state_->display);
}

void X11Display::WindowCaptioned(HWND window, const std::string& caption) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->mirrors.find(window);
    if (it == state_->mirrors.end()) return;
    it->second.caption = caption;
    XStoreName(state_->display, it->second.xWindow, caption.c_str());
    state_->DrawFrame(it->second);
    XFlush(state_->display);
}

void X11Display::SurfaceChanged(HWND window, const Surface& surface, const RECT& area) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->mirrors.find(window);
    if (it == state_->mirrors.end()) return;
    state_->DrawClient(it->second, state_->CopyPixels(it->second, surface, area));
    XFlush(state_->display);
}

// The server sends the events a request causes (exposures after mapping, say) before it
// answers the round trip, so handling them here leaves nothing of it undrawn.
void X11Display::Sync() {
    std::lock_guard lock(state_->mutex);
    XSync(state_->display, False);
    state_->HandleEvents();
    XSync(state_->display, False);
}

namespace {

// Offered whenever the layer loads; it serves only where DISPLAY names a server that answers.
[[maybe_unused]] const bool x11Offered = [] {
    RegisterDisplayBackendFactory([]() -> std::unique_ptr<DisplayBackend> {
        return X11Display::Open(std::getenv("DISPLAY"));
    });
    return true;
}();

} // namespace

} // namespace tessak::platform
