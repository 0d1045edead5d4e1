// Message boxes on a virtual X server: the box appears titled with its caption, its keys,
// buttons and close request answer as they should, sent messages reach its thread meanwhile,
// and a server that goes away answers for the user.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "X11DisplayFixture.h"
#include "display/MessageBoxPicture.h"
#include "tessak/platform/windows.h"
#include "windows/MessageBoxLayout.h"

using tessak::testing::FindByName;
using tessak::testing::SendCloseRequest;

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kPing = WM_USER + 5;

LRESULT CALLBACK Owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == kPing ? 42 : DefWindowProcA(window, message, wParam, lParam);
}

class X11MessageBox : public tessak::testing::X11DisplayFixture {
protected:
    void SetUp() override {
        X11DisplayFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Told of every window made and mapped on the screen, so waiting needs no polling.
        XSelectInput(viewer, DefaultRootWindow(viewer), SubstructureNotifyMask);
        WNDCLASSA owner{};
        owner.lpfnWndProc = Owner;
        owner.lpszClassName = "X11MessageBoxOwner";
        RegisterClassA(&owner);
    }

    // Shows the box on a thread of its own, as a program's user-interface thread would.
    std::future<int> Show(const char* text, const char* caption, UINT style) {
        return std::async(std::launch::async,
                          [=] { return MessageBoxA(nullptr, text, caption, style); });
    }

    // The box's window once the server shows it (0 after five seconds).
    ::Window WaitForBox(const std::string& caption) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            XSync(viewer, False);
            while (XPending(viewer) > 0) {
                XEvent event;
                XNextEvent(viewer, &event);
            }
            if (::Window box = FindByName(viewer, caption)) {
                XWindowAttributes attributes{};
                XGetWindowAttributes(viewer, box, &attributes);
                if (attributes.map_state == IsViewable) return box;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return 0;
            // The looks above may have read the awaited event already; then look again.
            if (XEventsQueued(viewer, QueuedAlready) > 0) continue;
            pollfd wait{ConnectionNumber(viewer), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(left.count()));
        }
    }

    // The box's answer; a box that does not answer fails the test, and ending the server then
    // lets it go.
    int AnswerOf(std::future<int>& answer) {
        if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the box did not answer";
            server.Stop();
        }
        return answer.get();
    }

    void Key(::Window box, KeySym symbol) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.window = box;
        event.xkey.root = DefaultRootWindow(viewer);
        event.xkey.keycode = XKeysymToKeycode(viewer, symbol);
        event.xkey.same_screen = True;
        XSendEvent(viewer, box, False, KeyPressMask, &event);
        XFlush(viewer);
    }

    // Presses the mouse button on one of the box's buttons and releases it at (x, y) of it.
    void Click(::Window box, UINT style, std::size_t index, int dx = 0, int dy = 0) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(viewer, box, &attributes);
        const RECT button = tessak::platform::MessageBoxButtonRect(
            attributes.width, attributes.height, tessak::platform::ButtonsOf(style).size(), index);
        const int x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
        MouseButton(box, ButtonPress, ButtonPressMask, x, y);
        MouseButton(box, ButtonRelease, ButtonReleaseMask, x + dx, y + dy);
    }

    void MouseButton(::Window box, int type, long mask, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.window = box;
        event.xbutton.root = DefaultRootWindow(viewer);
        event.xbutton.button = Button1;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        XSendEvent(viewer, box, False, mask, &event);
        XFlush(viewer);
    }

    void Close(::Window box) {
        SendCloseRequest(viewer, box);
        XFlush(viewer);
    }
};

TEST_F(X11MessageBox, KeysButtonsAndTheCloseBoxAnswerWithTheirButton) {
    enum Action { Return, Escape, ClickFirst, ClickLast, ClickOff, CloseBox };
    struct Case {
        UINT style;
        Action action;
        int answer;
    } cases[] = {
        {MB_OK, Return, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, Return, IDCANCEL},
        {MB_YESNO, Escape, IDNO},
        {MB_YESNOCANCEL, Escape, IDCANCEL},
        {MB_ABORTRETRYIGNORE, ClickLast, IDIGNORE},
        {MB_RETRYCANCEL, ClickFirst, IDRETRY},
        // Released off the button it springs back; Escape then answers.
        {MB_OKCANCEL, ClickOff, IDCANCEL},
        {MB_OKCANCEL, CloseBox, IDCANCEL},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string caption = "box " + std::to_string(++number);
        SCOPED_TRACE(caption);
        testing::internal::CaptureStderr();
        auto answer = Show("Line one\r\nline two\nline three", caption.c_str(), c.style);
        const ::Window box = WaitForBox(caption);
        EXPECT_NE(box, 0u) << "no box titled with the caption";
        const std::size_t last = tessak::platform::ButtonsOf(c.style).size() - 1;
        switch (c.action) {
        case Return:
            Key(box, XK_Return);
            break;
        case Escape:
            Key(box, XK_Escape);
            break;
        case ClickFirst:
            Click(box, c.style, 0);
            break;
        case ClickLast:
            Click(box, c.style, last);
            break;
        case ClickOff:
            Click(box, c.style, 0, 0, -100);
            Key(box, XK_Escape);
            break;
        case CloseBox:
            Close(box);
            break;
        }
        EXPECT_EQ(AnswerOf(answer), c.answer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  caption + ": Line one\r\nline two\nline three\n");
        XSync(viewer, False);
        EXPECT_EQ(FindByName(viewer, caption), 0u) << "the box stays on the screen";
    }
}

// The server shows the box's own picture, pixel for pixel: its icon, text and buttons are
// drawn as a headless picture of the same box.
TEST_F(X11MessageBox, TheScreenShowsTheBoxsPicture) {
    const tessak::platform::MessageBoxRequest request{
        nullptr, "Cannot open the device.", "pictured box",
        MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2};
    testing::internal::CaptureStderr();
    auto answer = Show(request.text.c_str(), request.caption.c_str(), request.style);
    const ::Window box = WaitForBox("pictured box");
    ASSERT_NE(box, 0u);
    const auto picture = tessak::platform::MessageBoxPicture::Make(request);
    ASSERT_TRUE(picture.has_value());
    const tessak::platform::Surface& pixels = picture->Pixels();
    long differences = -1;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    do {
        XSync(viewer, False);
        backend->Sync();
        XImage* image =
            XGetImage(viewer, box, 0, 0, pixels.Width(), pixels.Height(), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        differences = 0;
        for (int y = 0; y < pixels.Height(); ++y)
            for (int x = 0; x < pixels.Width(); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                differences += RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF) != pixels.Pixel(x, y);
            }
        XDestroyImage(image);
    } while (differences != 0 && Clock::now() < deadline);
    EXPECT_EQ(differences, 0);
    Key(box, XK_Return);
    EXPECT_EQ(AnswerOf(answer), IDNO);
    testing::internal::GetCapturedStderr();
}

// The box's thread goes on handling messages sent to its windows; the box sits centred over
// its owner and above it.
TEST_F(X11MessageBox, SentMessagesAreHandledWhileTheBoxIsUp) {
    std::promise<HWND> made;
    auto answer = std::async(std::launch::async, [&made] {
        HWND owner = CreateWindowExA(0, "X11MessageBoxOwner", "owner", WS_POPUP | WS_CAPTION, 300,
                                     200, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(owner, SW_SHOW);
        made.set_value(owner);
        const int button = MessageBoxA(owner, "Busy?", "owned box", MB_YESNO);
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // lets a send that waited go
        DestroyWindow(owner);
        return button;
    });
    const HWND ownerWindow = made.get_future().get();
    const ::Window box = WaitForBox("owned box");
    EXPECT_NE(box, 0u);
    const ::Window owner = FindByName(viewer, "owner");
    auto sent = std::async(std::launch::async,
                           [ownerWindow] { return SendMessageA(ownerWindow, kPing, 0, 0); });
    EXPECT_EQ(sent.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    ::Window above = 0;
    EXPECT_TRUE(XGetTransientForHint(viewer, box, &above));
    EXPECT_EQ(above, owner);
    XWindowAttributes attributes{};
    XGetWindowAttributes(viewer, box, &attributes);
    EXPECT_NEAR(attributes.x + attributes.width / 2, 500, 1);
    EXPECT_NEAR(attributes.y + attributes.height / 2, 350, 1);

    Key(box, XK_Return);
    EXPECT_EQ(AnswerOf(answer), IDYES);
    EXPECT_EQ(sent.get(), 42);
}

TEST_F(X11MessageBox, AServerThatGoesAwayAnswersWithTheDefaultButton) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Xlib's lost-connection path is not clean under the thread checker";
#endif
    auto answer = Show("Save?", "doomed box", MB_YESNOCANCEL | MB_DEFBUTTON2);
    EXPECT_NE(WaitForBox("doomed box"), 0u);
    XCloseDisplay(viewer);
    viewer = nullptr;
    server.Stop();
    EXPECT_EQ(AnswerOf(answer), IDNO);
    // Later boxes are answered at once.
    EXPECT_EQ(MessageBoxA(nullptr, "Again?", "late box", MB_RETRYCANCEL), IDRETRY);
}

} // namespace
