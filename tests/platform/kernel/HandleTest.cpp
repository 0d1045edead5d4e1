/*
 * Checks the rules for handle values: a closed handle stays invalid, null and INVALID_HANDLE_VALUE
 * are refused, and events, windows, device contexts, brushes and fonts do not share numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "tessak/platform/kernel.h"
#include "tessak/platform/windows.h"

namespace {

TEST(Handles, ClosedHandleIsNeverValidAgain) {
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(CloseHandle(first));
    // Created straight after the close, when a table that reused free slots would be likeliest to
    // return the same value.
    HANDLE second = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(first));
    EXPECT_TRUE(CloseHandle(second));
}

TEST(Handles, NullAndInvalidAreRefused) {
    for (HANDLE bad : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    }
}

// Handles of every kind come from one space: however many of one kind a program has made and
// closed, a handle of another kind never takes a number one of them had.
TEST(Handles, NoTwoKindsEverShareANumber) {
    std::set<std::uintptr_t> seen;
    // True for a handle that is neither null nor seen before: insert reports false in second when
    // the number is already in the set.
    auto fresh = [&](const void* handle) {
        return handle && seen.insert(reinterpret_cast<std::uintptr_t>(handle)).second;
    };
    for (int i = 0; i < 20000; ++i) {
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_TRUE(fresh(event)) << i;
        // Closing each event before making the next frees its number, so a reused one would show
        // up as a duplicate in the next round.
        CloseHandle(event);
    }
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HFONT font =
        CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    // A failed creation is caught here too, since fresh returns false for null.
    EXPECT_TRUE(fresh(window));
    EXPECT_TRUE(fresh(dc));
    EXPECT_TRUE(fresh(brush));
    EXPECT_TRUE(fresh(font));
    DeleteObject(font);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

} // namespace
