#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "LargeAllocationFailure.h"
#include "TestWindow.h"

namespace {

using namespace testing_windows;

struct SizeCase {
    const char* name;
    DWORD style;
    int x, y, width, height;
    RECT expected; // the window rectangle the layer keeps
};

constexpr int kMaxWidth = WINDOW_MAX_TRACK_WIDTH;
constexpr int kMaxHeight = WINDOW_MAX_TRACK_HEIGHT;
constexpr DWORD kOverlapped = WS_OVERLAPPED;
constexpr DWORD kSizingPopup = WS_POPUP | WS_THICKFRAME;

// Overlapped and thick-framed windows stop at the maximum tracking size; pop-ups (as dialogs)
// and children may be larger than the screen, up to WINDOW_MAX_SIDE a side.
const SizeCase kSizes[] = {
    {"Ordinary", WS_POPUP, 10, 20, 300, 200, {10, 20, 310, 220}},
    {"HundredThousandSquare", kOverlapped, 0, 0, 100000, 100000, {0, 0, kMaxWidth, kMaxHeight}},
    {"FortyThousandSquare",
     kSizingPopup,
     5,
     5,
     40000,
     40000,
     {5, 5, 5 + kMaxWidth, 5 + kMaxHeight}},
    {"LargestInt", kOverlapped, 0, 0, INT_MAX, INT_MAX, {0, 0, kMaxWidth, kMaxHeight}},
    {"PopupWiderThanTheScreen", WS_POPUP, 0, 0, 100000, 20, {0, 0, WINDOW_MAX_SIDE, 20}},
    {"Negative", WS_POPUP, 0, 0, -5, -100000, {0, 0, 0, 0}},
    {"FarPositions",
     WS_POPUP,
     INT_MAX,
     INT_MIN,
     100,
     50,
     {32767, -32768, 32767 + 100, -32768 + 50}},
};

class WindowSize : public ::testing::TestWithParam<SizeCase> {};

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_P(WindowSize, CreationClampsToTheLargestWindow) {
    const SizeCase& c = GetParam();
    Handler handler;
    RegisterTestClass();
    HWND window = CreateWindowExA(0, kClassName, "big", c.style, c.x, c.y, c.width, c.height,
                                  nullptr, nullptr, nullptr, &handler);
    ASSERT_TRUE(window);
    ExpectRect(WindowRect(window), c.expected);
    HDC dc = GetDC(window);
    // The surface is the client area: its far corner is there and nothing beyond it.
    RECT client{};
    GetClientRect(window, &client);
    if (client.right > 0 && client.bottom > 0) {
        EXPECT_TRUE(SetPixelV(dc, client.right - 1, client.bottom - 1, RGB(1, 2, 3)));
    }
    EXPECT_FALSE(SetPixelV(dc, client.right, 0, RGB(1, 2, 3)));
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

TEST_P(WindowSize, SetWindowPosClampsToTheLargestWindow) {
    const SizeCase& c = GetParam();
    Handler handler;
    HWND window = CreateTestWindow(&handler, c.style);
    ASSERT_TRUE(SetWindowPos(window, nullptr, c.x, c.y, c.width, c.height, SWP_NOZORDER));
    ExpectRect(WindowRect(window), c.expected);
    ASSERT_TRUE(MoveWindow(window, c.x, c.y, c.width, c.height, FALSE));
    ExpectRect(WindowRect(window), c.expected);
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowSize, TheLargestWindowIsTheMaximumTrackingSize) {
    EXPECT_EQ(GetSystemMetrics(SM_CXMAXTRACK), kMaxWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYMAXTRACK), kMaxHeight);
    // A captioned, thick-framed window with client edge as large as that has the screen inside.
    Handler handler;
    HWND window = CreateTestWindow(&handler, WS_OVERLAPPEDWINDOW, nullptr,
                                   RECT{0, 0, 100000, 100000}, WS_EX_CLIENTEDGE);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, SCREEN_WIDTH);
    EXPECT_EQ(client.bottom, SCREEN_HEIGHT);
    DestroyWindow(window);
}

// A surface that cannot be had fails the call with ERROR_NOT_ENOUGH_MEMORY; nothing is left
// half made, and a window that could not grow keeps its size and its pixels.
TEST(WindowSize, ASurfaceThatCannotBeHadFailsTheCall) {
    Handler handler;
    HWND window = CreateTestWindow(&handler, WS_POPUP, nullptr, RECT{0, 0, 100, 50});
    HDC dc = GetDC(window);
    SetPixelV(dc, 99, 49, RGB(9, 8, 7));
    ReleaseDC(window, dc);
    HWND top = GetTopWindow(nullptr);
    {
        LargeAllocationFailure outOfMemory(1 << 20);
        SetLastError(0);
        EXPECT_EQ(CreateWindowExA(0, kClassName, "big", WS_POPUP, 0, 0, 1000, 1000, nullptr,
                                  nullptr, nullptr, &handler),
                  nullptr);
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(GetTopWindow(nullptr), top);
        SetLastError(0);
        EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 1000, 1000, SWP_NOZORDER));
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    }
    ExpectRect(WindowRect(window), RECT{0, 0, 100, 50});
    dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, 99, 49), RGB(9, 8, 7));
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

// A caption that cannot be stored fails SetWindowTextA the same way and keeps the old one.
TEST(WindowSize, ACaptionThatCannotBeStoredFailsTheCall) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    ASSERT_TRUE(SetWindowTextA(window, "before"));
    const std::string huge(2 << 20, 'x');
    {
        LargeAllocationFailure outOfMemory(1 << 20);
        SetLastError(0);
        EXPECT_FALSE(SetWindowTextA(window, huge.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    }
    char text[16] = "";
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 6);
    EXPECT_STREQ(text, "before");
    DestroyWindow(window);
}

} // namespace
