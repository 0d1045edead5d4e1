// The X11 display back end under a virtual X server: top-level windows appear at their place
// with their caption and their pixels, and follow showing, hiding and destruction.
#include <gtest/gtest.h>

#include "X11DisplayFixture.h"
#include "tessak/platform/windows.h"

using tessak::testing::FindByName;
using tessak::testing::SendCloseRequest;

namespace {

// Reads the window's own surface through a device context and not the server, so it also works
// once the server is gone.
COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Leaves every message to the default handling. Tests that look for a message take it from the
// queue without dispatching it, so a WM_CLOSE never gets here to destroy the window.
LRESULT CALLBACK Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class X11Display : public tessak::testing::X11DisplayFixture {
protected:
    void SetUp() override {
        X11DisplayFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here.
        if (IsSkipped() || HasFatalFailure()) return;
        WNDCLASSA plain{};
        plain.lpfnWndProc = Plain;
        plain.lpszClassName = "X11DisplayTest";
        // The result is not checked: a class stays registered after a test, and registering the
        // name again in the same process fails while the first class still serves.
        RegisterClassA(&plain);
    }
};

TEST_F(X11Display, WindowsAppearWithTheirPlaceCaptionAndPixels) {
    HWND window = CreateWindowExA(0, "X11DisplayTest", "first", WS_POPUP | WS_CAPTION, 40, 500, 200,
                                  100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    backend->Sync();
    ::Window shown = FindByName(viewer, "first");
    ASSERT_NE(shown, 0u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(viewer, shown, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped) << "not shown before ShowWindow";

    ShowWindow(window, SW_SHOW);
    SetWindowTextA(window, "renamed");
    HDC dc = GetDC(window);
    // The row is x % 60, which keeps the dots in the upper part of the client area: x = 75 is
    // drawn at row 15 as RGB(255, 75, 0). Every column has its own colour, so a shifted picture
    // would not match.
    for (int x = 0; x < 150; ++x)
        SetPixelV(dc, x, x % 60, RGB(255, x, 0));
    ReleaseDC(window, dc);
    backend->Sync();
    // The same X window must carry the new caption; a rename may not replace it by another.
    EXPECT_EQ(FindByName(viewer, "renamed"), shown);
    XGetWindowAttributes(viewer, shown, &attributes);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(
        (std::vector<int>{attributes.x, attributes.y, attributes.width, attributes.height}),
        (std::vector<int>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}));
    EXPECT_EQ(SettledDifferences(window, shown), 0);

    // Hidden, drawn on, moved and shown again: the server shows the new pixels at the new place.
    ShowWindow(window, SW_HIDE);
    backend->Sync();
    XGetWindowAttributes(viewer, shown, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    // Drawing while hidden must reach the surface, although the server has nothing on view to
    // update.
    dc = GetDC(window);
    for (int y = 0; y < 50; ++y)
        SetPixelV(dc, 100, y, RGB(0, 0, 255));
    ReleaseDC(window, dc);
    // Grows the window from 200 by 100 to 240 by 120 as well as moving it, so the surface changes
    // size between the drawing and the next comparison.
    SetWindowPos(window, HWND_TOP, 300, 200, 240, 120, SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOW);
    backend->Sync();
    XGetWindowAttributes(viewer, shown, &attributes);
    EXPECT_EQ(attributes.x, 300);
    EXPECT_EQ(attributes.width, 240);
    EXPECT_EQ(SettledDifferences(window, shown), 0);

    DestroyWindow(window);
    backend->Sync();
    EXPECT_EQ(FindByName(viewer, "renamed"), 0u);
}

// The close box of a window manager asks the window to close.
TEST_F(X11Display, ADeleteRequestReachesTheWindowAsWmClose) {
    HWND window = CreateWindowExA(0, "X11DisplayTest", "closable", WS_POPUP | WS_CAPTION, 10, 10,
                                  120, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    backend->Sync();
    const ::Window shown = FindByName(viewer, "closable");
    ASSERT_NE(shown, 0u);
    SendCloseRequest(viewer, shown);
    XSync(viewer, False);
    backend->Sync();
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    DestroyWindow(window);
}

// A server that goes away costs the display, never the program: windows go on headless.
TEST_F(X11Display, AServerThatGoesAwayLeavesTheProgramRunning) {
#if defined(__SANITIZE_THREAD__)
    // Xlib's own lost-connection path unlocks its display lock twice, which the thread checker
    // reports inside Xlib.
    GTEST_SKIP() << "Xlib's lost-connection path is not clean under the thread checker";
#endif
    HWND window = CreateWindowExA(0, "X11DisplayTest", "doomed", WS_POPUP | WS_CAPTION, 10, 10, 120,
                                  80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    backend->Sync();
    // The test's own connection is closed while the server still answers, because Xlib by default
    // ends the program when a connection is lost.
    XCloseDisplay(viewer);
    viewer = nullptr;
    server.Stop();
    // From here on the server is gone. Drawing, renaming, hiding and Sync must all return, and the
    // pixel must still be in the surface afterwards.
    HDC dc = GetDC(window);
    EXPECT_TRUE(SetPixelV(dc, 3, 4, RGB(9, 8, 7)));
    ReleaseDC(window, dc);
    SetWindowTextA(window, "still here");
    ShowWindow(window, SW_HIDE);
    backend->Sync();
    EXPECT_EQ(PixelAt(window, 3, 4), RGB(9, 8, 7));
    EXPECT_TRUE(DestroyWindow(window));
}

// Opening without a usable server returns null and does not end the program. A null name must not
// fall back to the DISPLAY variable as it does in XOpenDisplay, and :4095 is a well-formed name on
// which no server is expected.
TEST(X11DisplayChoice, NoServerNoBackEnd) {
    EXPECT_EQ(tessak::platform::X11Display::Open(nullptr), nullptr);
    EXPECT_EQ(tessak::platform::X11Display::Open(""), nullptr);
    EXPECT_EQ(tessak::platform::X11Display::Open(":4095"), nullptr);
}

} // namespace
