/*
 * Checks how delivered mouse and keyboard input is routed between a top-level window and its
 * child. Each test builds a Recorder, whose window procedure logs the messages of both windows,
 * delivers input through the tp functions, drains the queue with PumpAll and then searches the log
 * with Of. Checks on delivered input come after PumpAll, while focus and capture changes are
 * logged by the time the call that causes them returns.
 */
#include <gtest/gtest.h>

#include "ControlsFixture.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window with one child, both recording their input.
class Recorder {
public:
    // The static local registers the window class once, for the first Recorder; registering the
    // same name again would fail. Both windows get `this` as their creation parameter, so they
    // share one log.
    Recorder() {
        static const ATOM atom = [] {
            WNDCLASSA info{};
            info.lpfnWndProc = &Recorder::Procedure;
            info.lpszClassName = "InputRecorder";
            return RegisterClassA(&info);
        }();
        EXPECT_NE(atom, 0);
        top = CreateWindowExA(0, "InputRecorder", "top", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200,
                              nullptr, nullptr, nullptr, this);
        // The pop-up has no frame, so the child's origin is (100, 50) in the client coordinates of
        // `top`.
        child = CreateWindowExA(0, "InputRecorder", "child", WS_CHILD | WS_VISIBLE, 100, 50, 80, 40,
                                top, nullptr, nullptr, this);
    }
    // Destroying `top` destroys the child with it. The messages this sends still reach `seen`,
    // which outlives the destructor's body.
    ~Recorder() { DestroyWindow(top); }
    std::vector<Seen> Of(HWND window, UINT message) const {
        std::vector<Seen> found;
        for (const auto& [w, s] : seen)
            if (w == window && s.message == message) found.push_back(s);
        return found;
    }
    HWND top, child;
    std::vector<std::pair<HWND, Seen>> seen;
    // A negative value means that Shift was down, as GetKeyState reports a held key in the high
    // bit.
    SHORT shiftWhenTabHandled = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The pointer is stored at WM_NCCREATE; a message arriving before that finds null and goes
        // unrecorded.
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<Recorder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self) self->seen.push_back({window, Seen{message, wParam, lParam}});
        if (self && message == WM_KEYDOWN && wParam == VK_TAB)
            self->shiftWhenTabHandled = GetKeyState(VK_SHIFT);
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

void PumpAll() {
    MSG msg;
    // Takes messages for any window of this thread and returns once the queue is empty. There is
    // no TranslateMessage here, so a WM_CHAR in the log was not made by this loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST(Input, APressGoesToTheChildUnderItInItsOwnCoordinatesAndTheCaptureTakesEveryMove) {
    Recorder r;
    tp::DeliverMouseButton(r.top, {110, 60}, tp::MouseButton::Left, tp::Press::Down);
    tp::DeliverMouseButton(r.top, {10, 10}, tp::MouseButton::Left, tp::Press::Down);
    PumpAll();
    ASSERT_EQ(r.Of(r.child, WM_LBUTTONDOWN).size(), 1u);
    // (110, 60) in the parent less the child's origin (100, 50) gives (10, 10).
    EXPECT_EQ(r.Of(r.child, WM_LBUTTONDOWN)[0].lParam, MAKELONG(10, 10));
    EXPECT_EQ(r.Of(r.child, WM_LBUTTONDOWN)[0].wParam, MK_LBUTTON);
    EXPECT_EQ(r.Of(r.top, WM_LBUTTONDOWN).size(), 1u);

    SetCapture(r.child);
    tp::DeliverMouseMove(r.top, {5, 20});
    PumpAll();
    ASSERT_EQ(r.Of(r.child, WM_MOUSEMOVE).size(), 1u);
    const LPARAM at = r.Of(r.child, WM_MOUSEMOVE)[0].lParam;
    // 5 - 100 = -95 and 20 - 50 = -30. The GET_*_LPARAM macros keep the sign, where LOWORD would
    // give 65441 for the first.
    EXPECT_EQ(GET_X_LPARAM(at), -95) << "outside it, to its left";
    EXPECT_EQ(GET_Y_LPARAM(at), -30);
    SetCapture(r.top);
    EXPECT_EQ(r.Of(r.child, WM_CAPTURECHANGED).size(), 1u) << "the one losing it is told";
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Input, KeysGoToTheFocusAndItsChangesAreTold) {
    Recorder r;
    SetFocus(r.top);
    SetFocus(r.child);
    ASSERT_EQ(r.Of(r.top, WM_KILLFOCUS).size(), 1u);
    // WM_KILLFOCUS names the window that gains the focus, WM_SETFOCUS the one that lost it.
    EXPECT_EQ(reinterpret_cast<HWND>(r.Of(r.top, WM_KILLFOCUS)[0].wParam), r.child);
    ASSERT_EQ(r.Of(r.child, WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(r.Of(r.child, WM_SETFOCUS)[0].wParam), r.top);
    tp::DeliverTyping(r.top, "a");
    PumpAll();
    EXPECT_EQ(r.Of(r.child, WM_KEYDOWN).size(), 1u);
    ASSERT_EQ(r.Of(r.child, WM_CHAR).size(), 1u);
    EXPECT_EQ(r.Of(r.child, WM_CHAR)[0].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(r.Of(r.child, WM_KEYUP).size(), 1u);
    EXPECT_TRUE(r.Of(r.top, WM_CHAR).empty());
}

// The state of Shift is the one its messages had reached when the Tab was handled, not the one
// at the time of handling the whole batch.
TEST(Input, KeyStateFollowsTheMessagesTaken) {
    Recorder r;
    SetFocus(r.top);
    tp::DeliverKey(r.top, VK_SHIFT, tp::Press::Down);
    tp::DeliverKeyPress(r.top, VK_TAB);
    tp::DeliverKey(r.top, VK_SHIFT, tp::Press::Up);
    PumpAll();
    EXPECT_LT(r.shiftWhenTabHandled, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST(Input, ADisabledOrHiddenWindowTakesNoInput) {
    Recorder r;
    EnableWindow(r.top, FALSE);
    EXPECT_FALSE(tp::DeliverClick(r.top, {10, 10}));
    EXPECT_FALSE(tp::DeliverTyping(r.top, "x"));
    // Enabled again first, so that the next refusal comes from hiding alone.
    EnableWindow(r.top, TRUE);
    ShowWindow(r.top, SW_HIDE);
    EXPECT_FALSE(tp::DeliverClick(r.top, {10, 10}));
    PumpAll();
    EXPECT_TRUE(r.Of(r.top, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(r.Of(r.top, WM_CHAR).empty());
}

} // namespace
