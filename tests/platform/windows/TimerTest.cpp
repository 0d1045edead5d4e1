/*
 * Checks window and thread timers through the messages they put before the calling thread: their
 * order against posts, their delivery through DispatchMessageA, and their end with KillTimer or
 * the window. Waits have a deadline where NextMessageWithin is used, so a missing tick fails there
 * instead of hanging.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"

namespace {

using namespace testing_windows;

// The next message, waiting for it (timers included) at most `milliseconds`.
std::optional<MSG> NextMessageWithin(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return msg;
        // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32.
        // Each wait gets only the time left, as a wake need not bring a message.
        const DWORD spent = GetTickCount() - start;
        if (spent >= milliseconds ||
            MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - spent, QS_ALLINPUT) ==
                WAIT_TIMEOUT)
            return std::nullopt;
    }
}

TEST(Timers, AWindowTimerComesAfterThePostedMessagesAndRepeats) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    ASSERT_NE(SetTimer(window, 7, 1, nullptr), 0u);
    // Comes first even if the 1 ms timer is already due.
    PostMessageA(window, WM_USER, 0, 0);
    auto first = NextMessageWithin(5000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message, WM_USER);
    for (int round = 0; round < 2; ++round) {
        auto tick = NextMessageWithin(5000);
        ASSERT_TRUE(tick);
        EXPECT_EQ(tick->message, WM_TIMER);
        EXPECT_EQ(tick->hwnd, window);
        EXPECT_EQ(tick->wParam, 7u);
        DispatchMessageA(&*tick);
    }
    EXPECT_TRUE(handler.Saw(WM_TIMER));
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    DestroyWindow(window);
}

int calls = 0;
void CALLBACK CountCall(HWND, UINT message, UINT_PTR, DWORD) {
    if (message == WM_TIMER) ++calls;
}

TEST(Timers, AThreadTimerCallsItsProcedureThroughDispatch) {
    calls = 0;
    // Without a window the id passed in is not kept; the returned one identifies the timer in
    // wParam and KillTimer.
    const UINT_PTR id = SetTimer(nullptr, 0, 1, CountCall);
    ASSERT_NE(id, 0u);
    MSG msg{};
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, id);
    DispatchMessageA(&msg);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(Timers, BelongToTheWindowsThreadAndEndWithTheWindow) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    std::atomic<UINT_PTR> foreign{1};
    std::atomic<DWORD> error{0};
    PlatformThread other([&] {
        foreign = SetTimer(window, 1, 10, nullptr);
        error = GetLastError();
    });
    ASSERT_TRUE(other.Join());
    EXPECT_EQ(foreign, 0u);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    ASSERT_NE(SetTimer(window, 2, 10, nullptr), 0u);
    DestroyWindow(window);
    // Fails because destroying the window already ended its timer.
    EXPECT_FALSE(KillTimer(window, 2));
}

} // namespace
