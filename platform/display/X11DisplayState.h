// What the X11 display back end keeps, shared by its parts: the mirrors' pixels
// (X11DisplayPixels.cpp), their frames and captions (X11DisplayFrame.cpp), the input they take
// (X11DisplayInput.cpp), the message boxes up (X11DisplayBoxes.cpp) and the event thread
// (X11DisplayEvents.cpp). Everything here is touched with the display held (Hold) only.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/SigpipeGuard.h"
#include "display/X11Display.h"
#include "display/X11Manners.h"
#include "display/X11MessageBox.h"
#include "drawing/FontFace.h"
#include "drawing/Surface.h"
#include "kernel/Wakeup.h"

namespace tessak::platform {

constexpr COLORREF kFrameColour = RGB(192, 192, 192);

// One mirrored window: its X window, where its client area lies inside it, and a copy of the
// client pixels in the server's 32-bit layout. Under a window manager the X window is the
// client area alone and the manager draws the frame and caption; without one the X window is
// the whole window and draws its own.
struct Mirror {
    ::Window xWindow = 0;
    X11Framing framing = X11Framing::Own;
    RECT windowRect{};
    RECT clientRect{};
    std::string caption;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// What the X window covers of the window.
RECT PlacedRect(const Mirror& mirror);
// Where the client area lies in the X window.
POINT ClientOffset(const Mirror& mirror);

// A message box on the screen and the answer its caller waits for (`done` is set once it has
// one).
struct PendingBox {
    std::unique_ptr<X11MessageBox> box;
    UINT style;
    HANDLE done;
    int answer = 0;
};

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
    HWND WindowOf(::Window xWindow) const {
        auto it = byXWindow.find(xWindow);
        return it == byXWindow.end() ? nullptr : it->second;
    }

    // Pixels.
    void Resize(Mirror& mirror, const RECT& windowRect, const RECT& clientRect);
    // Copies part of a surface into the mirror; returns the part copied (client coordinates).
    RECT CopyPixels(Mirror& mirror, const Surface& surface, const RECT& area);
    void CopyWholeSurface(HWND window, Mirror& mirror);
    // Puts part of the client area (client coordinates) on the server.
    void DrawClient(Mirror& mirror, RECT area);

    // Frame and caption.
    void DrawFrame(const Mirror& mirror);
    void DrawCaption(const Mirror& mirror, const RECT& bar);
    void Redraw(Mirror& mirror);

    // Input.
    void DeliverPointer(const XEvent& event);
    static void HandleCloseRequest(HWND window);
    void HandleKey(const XKeyEvent& key);
    bool IsRepeat(const XKeyEvent& release);

    // Message boxes.
    void Answer(PendingBox& pending, int button);
    void AnswerBoxesOfLostServer();
    std::shared_ptr<PendingBox> OpenBox(const MessageBoxRequest& request, HWND owner, HANDLE done);
    void CloseBox(PendingBox& pending);
    void Dispose(std::unique_ptr<X11MessageBox> box);

    // The event thread.
    void HandleEvent(const XEvent& event);
    void HandleEvents();
    void Wake() { wakeup->Signal(); }
    void RunEvents();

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

    // With the display held, does `change` to the window's mirror and has the server carry it
    // out; nothing for a window that has none, or once the display is lost.
    template <class Change>
    void ChangeMirror(HWND window, Change change) {
        const Hold hold(*this);
        Mirror* mirror = Find(window);
        if (mirror == nullptr) return;
        change(*mirror);
        XFlush(display);
    }
};

} // namespace tessak::platform
