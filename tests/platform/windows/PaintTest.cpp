/*
 * Checks how an invalid area turns into WM_PAINT: the message waits behind posted ones, covers the
 * rectangle around all that was invalidated, and disappears once the area is validated. The tests
 * invalidate a window made with a Handler, then either pull messages through NextMessage or force
 * the paint with UpdateWindow.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"

namespace {

using namespace testing_windows;

// Does not block: an empty result means that neither a message nor a paint is due.
std::optional<MSG> NextMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
    return msg;
}

TEST(Painting, InvalidAreaBringsOnePaintAfterThePostedMessages) {
    Handler handler;
    HWND window = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 8, 8});
    HDC dc = GetDC(window);
    SetPixelV(dc, 1, 1, RGB(0, 0, 0));
    const RECT area{0, 0, 4, 4};
    ASSERT_TRUE(InvalidateRect(window, &area, TRUE));
    PostMessageA(window, WM_USER, 0, 0);
    auto first = NextMessage();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message, WM_USER);
    auto paint = NextMessage();
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->message, WM_PAINT);
    EXPECT_EQ(paint->hwnd, window);
    DispatchMessageA(&*paint); // DefWindowProcA validates and erases with the class brush
    // PM_REMOVE does not take a WM_PAINT away; it would come again had the dispatch not validated
    // the area.
    EXPECT_FALSE(NextMessage());
    EXPECT_TRUE(handler.Saw(WM_ERASEBKGND));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0)); // the test class has no brush to erase with
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

TEST(Painting, BeginPaintHandsOutTheInvalidAreaAndValidatesIt) {
    RECT painted{};
    Handler handler([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(w, &paint);
        EXPECT_NE(dc, nullptr);
        painted = paint.rcPaint;
        EndPaint(w, &paint);
        return 0;
    });
    HWND window = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 10, 10});
    const RECT first{1, 1, 3, 3}, second{5, 5, 20, 20};
    InvalidateRect(window, &first, FALSE);
    InvalidateRect(window, &second, FALSE);
    ASSERT_TRUE(UpdateWindow(window));
    // The two areas join to {1, 1, 20, 20}, which the 10 x 10 client area cuts to {1, 1, 10, 10}.
    EXPECT_EQ(painted.left, 1);
    EXPECT_EQ(painted.top, 1);
    EXPECT_EQ(painted.right, 10);
    EXPECT_EQ(painted.bottom, 10);
    RECT left{};
    EXPECT_FALSE(GetUpdateRect(window, &left, FALSE));
    EXPECT_FALSE(NextMessage());
    DestroyWindow(window);
}

TEST(Painting, ValidateRectWithdrawsThePaint) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    InvalidateRect(window, nullptr, FALSE);
    // A null rectangle stands for the whole client area, in both calls.
    ValidateRect(window, nullptr);
    EXPECT_FALSE(NextMessage());
    DestroyWindow(window);
}

} // namespace
