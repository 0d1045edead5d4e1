// Compares what an X server shows of a window's client area with the window's own surface.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>

#include "tessak/platform/windows.h"

namespace tessak::testing {

// The pixels of the window's client area on the server that differ from its surface; -1 when
// the server gives no picture.
inline long ClientDifferences(Display* viewer, ::Window shown, HWND window) {
    RECT rect{}, client{};
    GetWindowRect(window, &rect);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // A window a window manager frames is the client area alone; otherwise it holds the frame.
    XWindowAttributes shownSize{};
    XGetWindowAttributes(viewer, shown, &shownSize);
    const bool clientOnly = shownSize.width == client.right && shownSize.height == client.bottom;
    XImage* image = XGetImage(viewer, shown, clientOnly ? 0 : origin.x - rect.left,
                              clientOnly ? 0 : origin.y - rect.top, client.right, client.bottom,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    HDC dc = GetDC(window);
    long differences = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const COLORREF onServer = RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
            if (onServer != GetPixel(dc, x, y)) ++differences;
        }
    ReleaseDC(window, dc);
    XDestroyImage(image);
    return differences;
}

// A loaded server may still be painting after a sync; look again, syncing each time, until the
// two agree or five seconds have passed, and return the last count.
inline long SettledClientDifferences(Display* viewer, ::Window shown, HWND window,
                                     const std::function<void()>& sync) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    long differences;
    do {
        sync();
        XSync(viewer, False);
        differences = ClientDifferences(viewer, shown, window);
    } while (differences != 0 && std::chrono::steady_clock::now() < deadline);
    return differences;
}

} // namespace tessak::testing
