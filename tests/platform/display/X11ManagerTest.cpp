// Windows under a window manager (openbox on a virtual X server): the manager draws the one
// title bar and frame around the client area, is told to offer a close box only to windows
// with a system menu, and knows the program by its name. (openbox keeps its close box
// whatever the hints say; a window without a system menu then ignores it.)
#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "WindowManager.h"
#include "X11DisplayFixture.h"
#include "tessak/platform/windows.h"

// After the test framework, whose names the X headers' macros would hide.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using tessak::testing::FindByName;

namespace {

LRESULT CALLBACK Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A property of 32-bit values (as Xlib hands them out, in longs).
std::vector<long> ValuesOf(Display* display, ::Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

::Window ParentOf(Display* display, ::Window window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children) XFree(children);
    return parent;
}

class X11Manager : public tessak::testing::X11DisplayFixture {
protected:
    void SetUp() override {
        X11DisplayFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        manager = std::make_unique<tessak::testing::WindowManager>(viewer, server.Display());
        ASSERT_TRUE(manager->Running()) << "openbox did not take the screen";
        WNDCLASSA plain{};
        plain.lpfnWndProc = Plain;
        plain.lpszClassName = "X11ManagerTest";
        RegisterClassA(&plain);
    }
    void TearDown() override {
        manager.reset();
        X11DisplayFixture::TearDown();
    }

    // Waits (up to five seconds) until the test holds for the shown window, looking again at
    // each change of its properties or place.
    bool WaitFor(::Window shown, const std::function<bool()>& holds) {
        XSelectInput(viewer, shown, PropertyChangeMask | StructureNotifyMask);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            backend->Sync();
            XSync(viewer, False);
            if (holds()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            if (XPending(viewer) == 0) {
                pollfd wait{ConnectionNumber(viewer), POLLIN, 0};
                poll(&wait, 1, static_cast<int>(std::min<long>(left.count(), 100)));
            }
            while (XPending(viewer) > 0) {
                XEvent event;
                XNextEvent(viewer, &event);
            }
        }
    }

    std::unique_ptr<tessak::testing::WindowManager> manager;
};

TEST_F(X11Manager, TheManagerFramesTheClientAreaAndClosesOnlyWindowsWithASystemMenu) {
    constexpr long kCloseFunction = 32, kMenuDecoration = 16, kTitleDecoration = 8;
    for (const DWORD menu : {DWORD{0}, WS_SYSMENU}) {
        const std::string caption = menu ? "with system menu" : "without system menu";
        SCOPED_TRACE(caption);
        HWND window = CreateWindowExA(0, "X11ManagerTest", caption.c_str(),
                                      WS_POPUP | WS_CAPTION | DS_MODALFRAME | menu, 100, 100, 240,
                                      120, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        HDC dc = GetDC(window);
        TextOutA(dc, 3, 3, caption.c_str(), -1);
        ReleaseDC(window, dc);
        backend->Sync();
        const ::Window shown = FindByName(viewer, caption);
        ASSERT_NE(shown, 0u);
        // Managed once the manager has told the window the frame it put around it.
        ASSERT_TRUE(
            WaitFor(shown, [&] { return !ValuesOf(viewer, shown, "_NET_FRAME_EXTENTS").empty(); }));
        const auto motif = ValuesOf(viewer, shown, "_MOTIF_WM_HINTS");
        ASSERT_EQ(motif.size(), 5u);
        EXPECT_EQ((motif[1] & kCloseFunction) != 0, menu != 0);
        EXPECT_EQ((motif[2] & kMenuDecoration) != 0, menu != 0);
        EXPECT_NE(motif[2] & kTitleDecoration, 0);
        // One title bar: the manager's, around a window that is the client area alone, which
        // stays where the program put it.
        EXPECT_NE(ParentOf(viewer, shown), DefaultRootWindow(viewer)) << "framed by the manager";
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        XWindowAttributes attributes{};
        XGetWindowAttributes(viewer, shown, &attributes);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(viewer, shown, DefaultRootWindow(viewer), 0, 0, &x, &y, &child);
        EXPECT_EQ((std::vector<int>{x, y, attributes.width, attributes.height}),
                  (std::vector<int>{origin.x, origin.y, client.right, client.bottom}));
        EXPECT_EQ(SettledDifferences(window, shown), 0);
        // The manager's close request closes only a window that has a close command.
        tessak::testing::SendCloseRequest(viewer, shown);
        XSync(viewer, False);
        backend->Sync();
        MSG msg{};
        EXPECT_EQ(PeekMessageA(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE, menu != 0);
        EXPECT_TRUE(IsWindowVisible(window));
        DestroyWindow(window);
    }
}

// A key typed on the keyboard (as the server's test extension types it) reaches the window the
// manager gave the focus to.
TEST_F(X11Manager, KeysTypedOnTheKeyboardReachTheFocusedWindow) {
    HWND window =
        CreateWindowExA(0, "X11ManagerTest", "keyboard", WS_POPUP | WS_CAPTION | WS_SYSMENU, 200,
                        200, 160, 80, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    backend->Sync();
    const ::Window shown = FindByName(viewer, "keyboard");
    ASSERT_NE(shown, 0u);
    ASSERT_TRUE(
        WaitFor(shown, [&] { return !ValuesOf(viewer, shown, "_NET_FRAME_EXTENTS").empty(); }));
    XSetInputFocus(viewer, shown, RevertToParent, CurrentTime);
    ASSERT_TRUE(WaitFor(shown, [&] {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(viewer, &focus, &revert);
        return focus == shown;
    }));
    const KeyCode key = XKeysymToKeycode(viewer, XK_b);
    XTestFakeKeyEvent(viewer, key, True, CurrentTime);
    XTestFakeKeyEvent(viewer, key, False, CurrentTime);
    std::vector<std::pair<UINT, WPARAM>> seen;
    WaitFor(shown, [&] {
        MSG msg{};
        while (PeekMessageA(&msg, window, WM_KEYDOWN, WM_CHAR, PM_REMOVE))
            seen.emplace_back(msg.message, msg.wParam);
        return seen.size() >= 3;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{
                        {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'B'}}));
    DestroyWindow(window);
}

TEST_F(X11Manager, WindowsCarryTheProgramsNameAsTheirClass) {
    HWND window = CreateWindowExA(0, "X11ManagerTest", "classed", WS_POPUP | WS_CAPTION, 10, 10,
                                  100, 60, nullptr, nullptr, nullptr, nullptr);
    backend->Sync();
    const ::Window shown = FindByName(viewer, "classed");
    ASSERT_NE(shown, 0u);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(viewer, shown, &hint));
    EXPECT_STREQ(hint.res_name, program_invocation_short_name);
    std::string type = program_invocation_short_name;
    type[0] = static_cast<char>(std::toupper(type[0]));
    EXPECT_EQ(hint.res_class, type);
    XFree(hint.res_name);
    XFree(hint.res_class);
    DestroyWindow(window);
}

} // namespace
