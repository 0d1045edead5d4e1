// The X11 display back end under a virtual X server: top-level windows appear at their place
// with their caption and their pixels, and follow showing, hiding and destruction.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <utility>
#include <vector>

#include "X11DisplayFixture.h"
#include "drawing/FontService.h"
#include "drawing/TextRenderer.h"
#include "tessak/platform/windows.h"

using tessak::testing::FindByName;
using tessak::testing::SendCloseRequest;

namespace {

// Drives windows through the Windows calls and checks them from outside, over a second X
// connection named viewer. A test makes or changes a window, calls backend->Sync() so that the
// server has caught up, then finds the X window by its caption and compares its attributes or
// pixels with the window's own. Input goes the other way: viewer sends an event, XSync hands it to
// the server, and backend->Sync() then brings it into the message queue. The last tests take the
// server away or never have one.
COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Leaves every message to the default procedure, so what the tests see is the platform's behaviour
// and not the window's.
LRESULT CALLBACK Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class X11Display : public tessak::testing::X11DisplayFixture {
protected:
    void SetUp() override {
        X11DisplayFixture::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        WNDCLASSA plain{};
        plain.lpfnWndProc = Plain;
        plain.lpszClassName = "X11DisplayTest";
        // The result is not checked: tests run in one process may find the name registered
        // already, with this same procedure.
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
    // A slanted line that starts again at the top every 60 pixels, its green growing with x: x =
    // 75 lands on y = 15 with green 75. A shifted or swapped picture would therefore not match.
    for (int x = 0; x < 150; ++x)
        SetPixelV(dc, x, x % 60, RGB(255, x, 0));
    ReleaseDC(window, dc);
    backend->Sync();
    // The same X window under the new name: the caption changed in place, without the window being
    // made anew.
    EXPECT_EQ(FindByName(viewer, "renamed"), shown);
    XGetWindowAttributes(viewer, shown, &attributes);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    // X gives the place relative to the parent. With no window manager to put a frame around it,
    // the parent is the root, so these are screen coordinates like those of GetWindowRect.
    EXPECT_EQ(
        (std::vector<int>{attributes.x, attributes.y, attributes.width, attributes.height}),
        (std::vector<int>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}));
    EXPECT_EQ(SettledDifferences(window, shown), 0);

    // Hidden, drawn on, moved and shown again: the server shows the new pixels at the new place.
    ShowWindow(window, SW_HIDE);
    backend->Sync();
    XGetWindowAttributes(viewer, shown, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    dc = GetDC(window);
    for (int y = 0; y < 50; ++y)
        SetPixelV(dc, 100, y, RGB(0, 0, 255));
    ReleaseDC(window, dc);
    // The window also grows, from 200 by 100 to 240 by 120, so the comparison below covers pixels
    // that did not exist when it was first shown.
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

// The close box of a window manager asks a window with a system menu to close; one without
// has no close command, so the request changes nothing.
TEST_F(X11Display, ADeleteRequestReachesAWindowWithASystemMenuAsWmClose) {
    for (const DWORD menu : {WS_SYSMENU, DWORD{0}}) {
        HWND window = CreateWindowExA(0, "X11DisplayTest", "closable", WS_POPUP | WS_CAPTION | menu,
                                      10, 10, 120, 80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        backend->Sync();
        const ::Window shown = FindByName(viewer, "closable");
        ASSERT_NE(shown, 0u);
        SendCloseRequest(viewer, shown);
        // The order matters: the server must have taken the request from viewer before the back
        // end is asked to catch up, or the peek below could come too early.
        XSync(viewer, False);
        backend->Sync();
        MSG msg{};
        // The message is taken out and never dispatched, so the default procedure does not destroy
        // the window and the test does so itself.
        EXPECT_EQ(PeekMessageA(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE, menu != 0);
        DestroyWindow(window);
    }
}

// Keys typed into a window reach it, or its child that has the focus, as the system delivers
// them: WM_KEYDOWN with the virtual key, WM_CHAR with what it types, WM_KEYUP.
TEST_F(X11Display, KeysTypedReachTheWindowAsKeyMessages) {
    HWND window = CreateWindowExA(0, "X11DisplayTest", "typed into", WS_POPUP | WS_CAPTION, 10, 10,
                                  160, 80, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "X11DisplayTest", "", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20,
                                 window, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ShowWindow(window, SW_SHOW);
    backend->Sync();
    const ::Window shown = FindByName(viewer, "typed into");
    ASSERT_NE(shown, 0u);
    // A null focus means that no window has it, and the top-level window is then expected to get
    // the keys. An empty typed string, as for the left arrow, expects no WM_CHAR.
    struct Case {
        KeySym symbol;
        UINT virtualKey;
        const char* typed;
        HWND focus;
    } cases[] = {{XK_a, 'A', "a", nullptr},
                 {XK_Return, VK_RETURN, "\r", nullptr},
                 {XK_5, '5', "5", child},
                 {XK_Left, VK_LEFT, "", child}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        SetFocus(c.focus);
        const unsigned keycode = XKeysymToKeycode(viewer, c.symbol);
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.window = shown;
            event.xkey.root = DefaultRootWindow(viewer);
            event.xkey.keycode = keycode;
            event.xkey.time = type == KeyPress ? 1000 : 1100;
            event.xkey.same_screen = True;
            // Sent straight to the window, the event needs no X input focus, which nobody hands
            // out without a window manager.
            XSendEvent(viewer, shown, False, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       &event);
        }
        XSync(viewer, False);
        backend->Sync();
        std::vector<std::pair<UINT, WPARAM>> seen;
        MSG msg{};
        // The range from WM_KEYDOWN to WM_CHAR takes in WM_KEYUP, which lies between them. Nothing
        // here calls TranslateMessage, so the WM_CHAR must already be in the queue.
        while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_CHAR, PM_REMOVE)) {
            EXPECT_EQ(msg.hwnd, c.focus ? c.focus : window);
            // Bits 16 to 23 hold the scan code, which is the X keycode less 8: keycode 38 must
            // give 30.
            EXPECT_EQ(msg.lParam >> 16 & 0xFF, static_cast<LPARAM>(keycode - 8)) << "scan code";
            // Bits 30 and 31 say that the key was down before and is now going up; they are
            // expected on WM_KEYUP alone.
            EXPECT_EQ((msg.lParam & 0xC0000000) != 0, msg.message == WM_KEYUP);
            seen.emplace_back(msg.message, msg.wParam);
        }
        // For the first case this builds WM_KEYDOWN 'A', WM_CHAR 'a', WM_KEYUP 'A': the virtual
        // key is the capital, the character what was typed.
        std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, c.virtualKey}};
        for (const char* t = c.typed; *t; ++t)
            expected.emplace_back(WM_CHAR, static_cast<unsigned char>(*t));
        expected.emplace_back(WM_KEYUP, c.virtualKey);
        EXPECT_EQ(seen, expected);
    }
    // The last case left the focus on the child, which is about to go with its parent.
    SetFocus(nullptr);
    DestroyWindow(window);
}

// Without a window manager the window draws its own caption bar, its text by the same
// renderer as every other text: the bar on the server is the bar drawn headless.
TEST_F(X11Display, TheCaptionBarShowsTheCaptionDrawnByTheTextRenderer) {
    HWND window = CreateWindowExA(0, "X11DisplayTest", "Caption text", WS_POPUP | WS_CAPTION, 20,
                                  20, 200, 80, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    backend->Sync();
    const ::Window shown = FindByName(viewer, "Caption text");
    ASSERT_NE(shown, 0u);
    RECT outer{};
    GetWindowRect(window, &outer);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    // The client area starts below the border and the bar, so top less frame is the bar's height.
    // With a frame of 3 and a top of 22, the bar is 19 high and 200 - 2 * 3 = 194 wide.
    const int frame = client.x - outer.left, top = client.y - outer.top;
    namespace tp = tessak::platform;
    tp::Surface bar(outer.right - outer.left - 2 * frame, top - frame, RGB(0, 0, 128));
    const auto face = tp::FaceFor(tp::CaptionFontRequest());
    ASSERT_NE(face, nullptr);
    tp::DrawTextLine(bar, *face, POINT{4, (bar.Height() - face->Metrics().height) / 2},
                     "Caption text", tp::TextInk{RGB(255, 255, 255)}, bar.Bounds());
    XSync(viewer, False);
    XImage* image =
        XGetImage(viewer, shown, frame, frame, bar.Width(), bar.Height(), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    long differences = 0, ink = 0;
    for (int y = 0; y < bar.Height(); ++y)
        for (int x = 0; x < bar.Width(); ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // The server's pixel has red in its high byte and a COLORREF has it in the low one, so
            // the parts are taken out and put together again: 0x000080 becomes RGB(0, 0, 128).
            differences += RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF) != bar.Pixel(x, y);
            ink += bar.Pixel(x, y) == RGB(255, 255, 255);
        }
    XDestroyImage(image);
    EXPECT_EQ(differences, 0);
    // Two empty bars would match as well, so the reference must be seen to hold text.
    EXPECT_GT(ink, 20) << "the caption's text is drawn";
    DestroyWindow(window);
}

// Text is drawn into the surface, and the server shows the surface: the same pixels.
TEST_F(X11Display, TextShowsOnTheServerAsOnTheSurface) {
    HWND window = CreateWindowExA(0, "X11DisplayTest", "lettered", WS_POPUP | WS_CAPTION, 30, 30,
                                  260, 90, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    HDC dc = GetDC(window);
    SetTextColor(dc, RGB(20, 40, 160));
    TextOutA(dc, 4, 4, "Anti-aliased text, 12345", -1);
    RECT rect{4, 30, 250, 60};
    // Set only after the first text, so one line is drawn with its background filled and the other
    // over what is there.
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "&Centred and underlined", -1, &rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    ReleaseDC(window, dc);
    backend->Sync();
    const ::Window shown = FindByName(viewer, "lettered");
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(SettledDifferences(window, shown), 0);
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
    // The viewer's connection is closed before the server stops, because Xlib by default ends the
    // program when a connection it still uses is lost.
    XCloseDisplay(viewer);
    viewer = nullptr;
    server.Stop();
    HDC dc = GetDC(window);
    // The first call after the loss: drawing goes to the window's own surface and must still
    // succeed.
    EXPECT_TRUE(SetPixelV(dc, 3, 4, RGB(9, 8, 7)));
    ReleaseDC(window, dc);
    SetWindowTextA(window, "still here");
    ShowWindow(window, SW_HIDE);
    // Must return although no server is left to answer.
    backend->Sync();
    EXPECT_EQ(PixelAt(window, 3, 4), RGB(9, 8, 7));
    EXPECT_TRUE(DestroyWindow(window));
}

TEST(X11DisplayChoice, NoServerNoBackEnd) {
    // XOpenDisplay would read a null name as the DISPLAY variable; here it yields no back end,
    // even where a server is running.
    EXPECT_EQ(tessak::platform::X11Display::Open(nullptr), nullptr);
    EXPECT_EQ(tessak::platform::X11Display::Open(""), nullptr);
    EXPECT_EQ(tessak::platform::X11Display::Open(":4095"), nullptr);
}

} // namespace
