#include "drawing/X11Display.h"

#include "drawing/FontService.h"
#include "drawing/SigpipeGuard.h"
#include "drawing/TextRenderer.h"
#include "drawing/X11Image.h"
#include "drawing/X11Keys.h"
#include "drawing/X11Manners.h"
#include "drawing/X11MessageBox.h"
#include "kernel/Wakeup.h"
#include "tessak/platform/input.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/winuser.h"
#include "windows/Composition.h"
#include "windows/WindowTable.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tessak::platform {
namespace {

constexpr COLORREF kCaptionColour = RGB(0, 0, 128); // navy, as captions are
constexpr unsigned long kFrameColour = 0xC0C0C0;
constexpr COLORREF kCaptionTextColour = RGB(255, 255, 255);
constexpr int kCaptionIndent = 4;

// One mirrored window: its X window, where its client area lies inside it, and a copy of the
// client pixels in the server's 32-bit layout. Under a window manager the X window is the
// client area alone and the manager draws the frame and caption; without one the X window is
// the whole window and draws its own.
struct Mirror {
    ::Window xWindow = 0;
    bool managed = false;
    RECT windowRect{};
    RECT clientRect{};
    std::string caption;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

std::uint32_t ToServer(COLORREF colour) {
    return ToServerPixel(colour);
}

// What the X window covers of the window.
RECT PlacedRect(const Mirror& mirror) {
    return mirror.managed ? mirror.clientRect : mirror.windowRect;
}

// Where the client area lies in the X window.
POINT ClientOffset(const Mirror& mirror) {
    if (mirror.managed) return POINT{0, 0};
    return POINT{mirror.clientRect.left - mirror.windowRect.left,
                 mirror.clientRect.top - mirror.windowRect.top};
}

// A message box on the screen and the answer its caller waits for (`done` is set once it has
// one).
struct PendingBox {
    std::unique_ptr<X11MessageBox> box;
    UINT style;
    HANDLE done;
    int answer = 0;
};

// The window a box is centred over and kept above: the owner's top-level window.
HWND TopLevelOf(HWND window) {
    while (window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

} // namespace

struct X11Display::State {
    Display* display = nullptr;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    X11Manners manners{};
    std::shared_ptr<const FontFace> captionFace;
    std::optional<Wakeup> wakeup;
    std::mutex mutex;
    std::map<HWND, Mirror> mirrors;
    std::map<::Window, HWND> byXWindow;
    X11BoxServer boxServer{};
    std::map<::Window, std::shared_ptr<PendingBox>> boxes;
    std::thread events;
    bool stopping = false;
    // Set once the connection to the server is lost; the display then shows nothing more.
    bool lost = false;

    Mirror* Find(HWND window) {
        auto it = mirrors.find(window);
        return lost || it == mirrors.end() ? nullptr : &it->second;
    }

    void Resize(Mirror& mirror, const RECT& windowRect, const RECT& clientRect) {
        mirror.windowRect = windowRect;
        mirror.clientRect = clientRect;
        const auto [width, height] = ExtentOf(clientRect);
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
        if (auto image = ComposedImage(window)) CopyPixels(mirror, *image, image->Bounds());
    }

    // The frame and caption bar: everything outside the client area, which keeps its pixels.
    // A window manager draws its own.
    void DrawFrame(const Mirror& mirror) {
        if (mirror.managed) return;
        const auto [width, height] = ExtentOf(mirror.windowRect);
        const SIZE client = ExtentOf(mirror.clientRect);
        const int left = mirror.clientRect.left - mirror.windowRect.left;
        const int top = mirror.clientRect.top - mirror.windowRect.top;
        const int right = left + client.cx;
        const int bottom = top + client.cy;
        XSetForeground(display, gc, kFrameColour);
        XFillRectangle(display, mirror.xWindow, gc, 0, 0, width, top);
        XFillRectangle(display, mirror.xWindow, gc, 0, bottom, width, height - bottom);
        XFillRectangle(display, mirror.xWindow, gc, 0, top, left, bottom - top);
        XFillRectangle(display, mirror.xWindow, gc, right, top, width - right, bottom - top);
        if (top > left) DrawCaption(mirror, RECT{left, left, right, top});
    }

    // The caption's text is drawn as the window's own text is, by the font service.
    void DrawCaption(const Mirror& mirror, const RECT& bar) {
        Surface pixels(bar.right - bar.left, bar.bottom - bar.top, kCaptionColour);
        if (captionFace) {
            const POINT origin{kCaptionIndent,
                               (pixels.Height() - captionFace->Metrics().height) / 2};
            DrawTextLine(pixels, *captionFace, origin, mirror.caption, TextInk{kCaptionTextColour},
                         pixels.Bounds());
        }
        PutSurface(display, mirror.xWindow, gc, pixels, pixels.Bounds(), bar.left, bar.top);
    }

    // Puts part of the client area (client coordinates) on the server.
    void DrawClient(Mirror& mirror, RECT area) {
        area.left = std::max<LONG>(area.left, 0);
        area.top = std::max<LONG>(area.top, 0);
        area.right = std::min<LONG>(area.right, mirror.width);
        area.bottom = std::min<LONG>(area.bottom, mirror.height);
        if (IsEmpty(area)) return;
        Visual* visual = DefaultVisual(display, DefaultScreen(display));
        XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(mirror.pixels.data()), mirror.width,
                                     mirror.height, 32, mirror.width * 4);
        if (image == nullptr) return;
        const POINT offset = ClientOffset(mirror);
        XPutImage(display, mirror.xWindow, gc, image, area.left, area.top, area.left + offset.x,
                  area.top + offset.y, WidthOf(area), HeightOf(area));
        image->data = nullptr; // the pixels are the mirror's
        XDestroyImage(image);
    }

    void Redraw(Mirror& mirror) {
        DrawFrame(mirror);
        DrawClient(mirror, RECT{0, 0, mirror.width, mirror.height});
    }

    HWND WindowOf(::Window xWindow) const {
        auto it = byXWindow.find(xWindow);
        return it == byXWindow.end() ? nullptr : it->second;
    }

    // The pointer's presses, releases and moves go to the window as input, at the point of its
    // client area (the X window may hold the frame too). Buttons 1 and 3 are the left and right.
    void DeliverPointer(const XEvent& event) {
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
                               event.xbutton.button == Button1 ? MouseButton::Left
                                                               : MouseButton::Right,
                               event.type == ButtonPress ? Press::Down : Press::Up);
        }
    }

    // Exposed windows are redrawn from their mirrors; the close box of a window manager asks
    // a window with a system menu to close, as the system's does (WM_CLOSE, posted); keys
    // typed reach the window. A box's events are its own.
    void HandleEvent(const XEvent& event) {
        if (auto box = boxes.find(event.xany.window); box != boxes.end())
            Answer(*box->second, box->second->box->Handle(event));
        else if (event.type == ButtonPress || event.type == ButtonRelease ||
                 event.type == MotionNotify)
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

    // A window without a system menu has no close command, so nothing can ask it to close.
    static void HandleCloseRequest(HWND window) {
        if (window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_SYSMENU))
            PostMessageA(window, WM_CLOSE, 0, 0);
    }

    // The server repeats a held key as releases and presses at one time; the system tells only
    // of the presses.
    void HandleKey(const XKeyEvent& key) {
        const HWND window = WindowOf(key.window);
        if (!window) return;
        if (key.type == KeyRelease && IsRepeat(key)) return;
        if (key.type == KeyPress)
            DeliverKeyDown(window, KeyStrokeOf(key));
        else
            DeliverKeyUp(window, KeyStrokeOf(key));
    }

    bool IsRepeat(const XKeyEvent& release) {
        if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
        XEvent next;
        XPeekEvent(display, &next);
        return next.type == KeyPress && next.xkey.window == release.window &&
               next.xkey.keycode == release.keycode && next.xkey.time == release.time;
    }

    void HandleEvents() {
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

    void Answer(PendingBox& pending, int button) {
        if (button == 0 || pending.answer != 0) return;
        pending.answer = button;
        SetEvent(pending.done);
    }

    // Nobody can press a button any more: each box up answers as an unattended one does.
    void AnswerBoxesOfLostServer() {
        for (auto& [xWindow, pending] : boxes)
            Answer(*pending, DefaultButton(pending->style));
    }

    std::shared_ptr<PendingBox> OpenBox(const MessageBoxRequest& request, HWND owner, HANDLE done) {
        if (lost) return nullptr;
        const Mirror* over = Find(owner);
        const int screen = DefaultScreen(display);
        const RECT area =
            over ? over->windowRect
                 : RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        auto box = X11MessageBox::Open(boxServer, request, area, over ? over->xWindow : 0);
        std::shared_ptr<PendingBox> pending;
        if (box) {
            pending = std::make_shared<PendingBox>(PendingBox{std::move(box), request.style, done});
            boxes[pending->box->XWindow()] = pending;
        }
        // Loading the font waited for the server, which may have read events of other windows
        // that the connection will not announce again.
        HandleEvents();
        return pending;
    }

    // The box is off the screen once this returns: the server has carried out its removal.
    void CloseBox(PendingBox& pending) {
        boxes.erase(pending.box->XWindow());
        Dispose(std::move(pending.box));
        if (!lost) XSync(display, False);
        HandleEvents(); // those the round trip read
    }

    // A box of a lost connection cannot be taken down; it is kept aside, as the connection is.
    void Dispose(std::unique_ptr<X11MessageBox> box) {
        if (lost) {
            static auto* abandoned = new std::vector<std::unique_ptr<X11MessageBox>>;
            abandoned->push_back(std::move(box));
        } else {
            box.reset();
            XFlush(display);
        }
    }

    void Wake() { wakeup->Signal(); }

    // Waits for the server's events (or a wake-up) without holding the lock.
    void RunEvents() {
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

    // The display for one caller. Xlib reads the server's events whenever it finds them while
    // writing requests, and events it read for another thread would wait in its queue while
    // the event thread sleeps on the socket: that thread is woken for them. A server that has
    // gone would end the program with SIGPIPE on the next write; the guard keeps it off.
    class Hold {
    public:
        explicit Hold(State& state) : state_(state), lock_(state.mutex) {}
        ~Hold() {
            if (!state_.lost && XEventsQueued(state_.display, QueuedAlready) > 0) state_.Wake();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SigpipeGuard quiet_;
        State& state_;
        std::lock_guard<std::mutex> lock_;
    };
};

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
    mirror.managed = state_->manners.ManagerRunning();
    state_->Resize(mirror, windowRect, clientRect);
    state_->CopyWholeSurface(window, mirror);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = kFrameColour;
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
    state_->manners.Place(mirror.xWindow, placed, style, mirror.managed);
    state_->byXWindow[mirror.xWindow] = window;
    XFlush(display);
}

void X11Display::WindowDestroyed(HWND window) {
    const State::Hold hold(*state_);
    Mirror* mirror = state_->Find(window);
    if (mirror == nullptr) return;
    XDestroyWindow(state_->display, mirror->xWindow);
    state_->byXWindow.erase(mirror->xWindow);
    state_->mirrors.erase(window);
    XFlush(state_->display);
}

void X11Display::WindowMoved(HWND window, const RECT& windowRect, const RECT& clientRect) {
    const State::Hold hold(*state_);
    Mirror* mirror = state_->Find(window);
    if (mirror == nullptr) return;
    state_->Resize(*mirror, windowRect, clientRect);
    state_->CopyWholeSurface(window, *mirror);
    const RECT placed = PlacedRect(*mirror);
    state_->manners.Place(mirror->xWindow, placed,
                          static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)),
                          mirror->managed);
    XMoveResizeWindow(state_->display, mirror->xWindow, placed.left, placed.top,
                      std::max(1, WidthOf(placed)), std::max(1, HeightOf(placed)));
    state_->Redraw(*mirror);
    XFlush(state_->display);
}

void X11Display::WindowShown(HWND window, bool visible) {
    const State::Hold hold(*state_);
    Mirror* mirror = state_->Find(window);
    if (mirror == nullptr) return;
    if (visible) {
        state_->CopyWholeSurface(window, *mirror);
        XMapRaised(state_->display, mirror->xWindow);
    } else
        XUnmapWindow(state_->display, mirror->xWindow);
    XFlush(state_->display);
}

void X11Display::WindowCaptioned(HWND window, const std::string& caption) {
    const State::Hold hold(*state_);
    Mirror* mirror = state_->Find(window);
    if (mirror == nullptr) return;
    mirror->caption = caption;
    XStoreName(state_->display, mirror->xWindow, caption.c_str());
    state_->DrawFrame(*mirror);
    XFlush(state_->display);
}

void X11Display::SurfaceChanged(HWND window, const Surface& surface, const RECT& area) {
    const State::Hold hold(*state_);
    Mirror* mirror = state_->Find(window);
    if (mirror == nullptr) return;
    state_->DrawClient(*mirror, state_->CopyPixels(*mirror, surface, area));
    XFlush(state_->display);
}

std::optional<int> X11Display::ShowMessageBox(const MessageBoxRequest& request) {
    const DWORD error = GetLastError(); // callers may still want to read theirs
    const HWND owner = TopLevelOf(request.owner);
    std::optional<int> answer;
    if (HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        std::shared_ptr<PendingBox> pending;
        {
            const State::Hold hold(*state_);
            pending = state_->OpenBox(request, owner, done);
        }
        if (pending) {
            WaitForSingleObjectServingSends(done, INFINITE);
            const State::Hold hold(*state_);
            answer = pending->answer;
            state_->CloseBox(*pending);
        }
        CloseHandle(done);
    }
    SetLastError(error);
    return answer;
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
