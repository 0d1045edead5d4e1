/*
 * Checks the pixels behind a window's device context: setting, reading, filling and scrolling
 * them, what a resize keeps, and when a context stops working. Most tests draw through a Canvas
 * and read back with GetPixel, which gives CLR_INVALID wherever there is no usable pixel. The
 * scrolling cases number the pixels with Marker, so that a read tells where each one came from.
 * The context tests add other threads and destroyed windows, and tell the failures apart by
 * GetLastError.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "TestWindow.h"

namespace {

using namespace testing_windows;

// A borderless window whose client area is exactly width x height, with a device context.
class Canvas {
public:
    Canvas(int width, int height, const char* className = kClassName)
        : window_(CreateTestWindow(&handler_, WS_POPUP, nullptr, {0, 0, width, height}, 0, 0,
                                   className)),
          dc_(GetDC(window_)) {}
    ~Canvas() {
        // The context goes back while its window still exists.
        ReleaseDC(window_, dc_);
        DestroyWindow(window_);
    }
    HWND Window() const { return window_; }
    HDC Dc() const { return dc_; }

private:
    // The declaration order matters: the window is created with a pointer to handler_, and dc_ is
    // taken from window_.
    Handler handler_;
    HWND window_;
    HDC dc_;
};

// Differs for each position used here, 0 to 5: position 3 gives RGB(30, 0, 7). The blue of 7 keeps
// a marker apart from the white background.
constexpr COLORREF Marker(int x, int y) {
    return RGB(static_cast<BYTE>(x * 10), static_cast<BYTE>(y * 10), 7);
}

TEST(Pixels, SurfaceStartsWithTheClassBrushOrWhite) {
    static const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // A class name can be registered only once in a process, so a repeated run of this test must
    // not try again. The brush is static as well because the class goes on using it.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TestProcedure;
        windowClass.hbrBackground = brush;
        windowClass.lpszClassName = "TessakBrushed";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    });
    Canvas brushed(4, 4, "TessakBrushed");
    Canvas plain(4, 4);
    EXPECT_EQ(GetPixel(brushed.Dc(), 3, 3), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(plain.Dc(), 0, 0), RGB(255, 255, 255));
}

TEST(Pixels, SetAndGetOnlyInsideTheSurface) {
    Canvas canvas(5, 3);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, true},   {4, 2, true},  {-1, 0, false}, {5, 0, false},
                 {0, -1, false}, {0, 3, false}, {2, 1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetPixelV(canvas.Dc(), c.x, c.y, RGB(9, 8, 7)) != FALSE, c.inside);
        // On the 5 x 3 surface x runs from 0 to 4 and y from 0 to 2, so (4, 2) is the last pixel,
        // and (5, 0) and (0, 3) are just outside.
        EXPECT_EQ(GetPixel(canvas.Dc(), c.x, c.y), c.inside ? RGB(9, 8, 7) : CLR_INVALID);
    }
    // The byte above the colour is not part of it.
    EXPECT_EQ(SetPixel(canvas.Dc(), 1, 1, 0xFF010203), RGB(3, 2, 1));
    // A COLORREF holds red in its lowest byte, so 0xFF010203 is red 3, green 2, blue 1.
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), RGB(3, 2, 1));
}

TEST(Pixels, FillRectClipsToTheSurfaceAndSkipsTheNullBrush) {
    Canvas canvas(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive and reach past the surface, so columns and rows 2 and 3 are
    // filled.
    const RECT area{2, 2, 10, 10};
    EXPECT_EQ(FillRect(canvas.Dc(), &area, red), 1);
    EXPECT_EQ(GetPixel(canvas.Dc(), 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 3), RGB(255, 255, 255));
    const RECT all{0, 0, 4, 4};
    EXPECT_EQ(FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(GetPixel(canvas.Dc(), 3, 3), RGB(255, 0, 0));
    // A system colour may stand in for a brush handle as its index plus one; the one keeps index 0
    // from looking like a null handle.
    EXPECT_EQ(FillRect(canvas.Dc(), &all, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), 1);
    EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(DeleteObject(red));
    // The first call ended the handle, so deleting it again has to fail.
    EXPECT_FALSE(DeleteObject(red));
}

// Scrolls one row (or column) whose pixels are numbered by position, and reads back which
// original pixel each position holds.
struct ScrollCase {
    const char* name;
    int width, height;
    RECT scroll;
    // Passes the scroll rectangle as the clip too, so pixels moved out of it are not drawn.
    bool clipToScroll;
    int dx, dy;
    std::vector<int> expected; // the original position now found at each position
    // The area ScrollDC reports as uncovered, cut to the surface.
    RECT update;
};

class Scrolling : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(Scrolling, MovesThePixelsAndLeavesTheUncoveredOnesAlone) {
    const ScrollCase& c = GetParam();
    Canvas canvas(c.width, c.height);
    const int length = std::max(c.width, c.height);
    // Position i runs along the row if the surface is wider than one pixel, otherwise down the
    // column.
    auto at = [&](int i) { return c.width > 1 ? POINT{i, 0} : POINT{0, i}; };
    for (int i = 0; i < length; ++i)
        SetPixelV(canvas.Dc(), at(i).x, at(i).y, Marker(i, 0));
    RECT update{};
    ASSERT_TRUE(ScrollDC(canvas.Dc(), c.dx, c.dy, &c.scroll, c.clipToScroll ? &c.scroll : nullptr,
                         nullptr, &update));
    for (int i = 0; i < length; ++i)
        EXPECT_EQ(GetPixel(canvas.Dc(), at(i).x, at(i).y), Marker(c.expected[i], 0))
            << "position " << i;
    EXPECT_EQ(update.left, c.update.left);
    EXPECT_EQ(update.top, c.update.top);
    EXPECT_EQ(update.right, c.update.right);
    EXPECT_EQ(update.bottom, c.update.bottom);
}

// PartLeftUnclipped moves pixels 2 to 5 onto 1 to 4, and position 5 keeps its old pixel: 0, 2, 3,
// 4, 5, 5. With the clip, position 1 lies outside the rectangle and stays as it was: 0, 1, 3, 4,
// 5, 5. RightByTwo copies 0 to 3 onto 2 to 5, which comes out right only if no source pixel is
// overwritten before it is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scrolling,
    ::testing::Values(
        // The strip chart's scroll: everything one to the left, the last column stays.
        ScrollCase{
            "WholeRowLeft", 6, 1, {0, 0, 6, 1}, false, -1, 0, {1, 2, 3, 4, 5, 5}, {5, 0, 6, 1}},
        ScrollCase{"PartLeftUnclipped",
                   6,
                   1,
                   {2, 0, 6, 1},
                   false,
                   -1,
                   0,
                   {0, 2, 3, 4, 5, 5},
                   {5, 0, 6, 1}},
        ScrollCase{
            "PartLeftClipped", 6, 1, {2, 0, 6, 1}, true, -1, 0, {0, 1, 3, 4, 5, 5}, {5, 0, 6, 1}},
        ScrollCase{"RectWiderThanSurface",
                   6,
                   1,
                   {0, 0, 100, 50},
                   false,
                   -1,
                   0,
                   {1, 2, 3, 4, 5, 5},
                   {5, 0, 6, 1}},
        ScrollCase{"RightByTwo", 6, 1, {0, 0, 6, 1}, false, 2, 0, {0, 1, 0, 1, 2, 3}, {0, 0, 2, 1}},
        ScrollCase{"ColumnUp", 1, 4, {0, 0, 1, 4}, false, 0, -1, {1, 2, 3, 3}, {0, 3, 1, 4}},
        ScrollCase{"ColumnDown", 1, 4, {0, 0, 1, 4}, false, 0, 1, {0, 0, 1, 2}, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Surfaces, FollowTheClientAreaKeepingWhatStillFits) {
    Canvas canvas(4, 4);
    SetPixelV(canvas.Dc(), 1, 1, RGB(255, 0, 0));
    SetPixelV(canvas.Dc(), 3, 3, RGB(0, 255, 0));
    // From 4 x 4 to 8 x 2: row 1 survives, columns 4 to 7 appear in white, and row 3 is cut off.
    // The context taken before the resize follows the new size.
    ASSERT_TRUE(MoveWindow(canvas.Window(), 0, 0, 8, 2, TRUE));
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 7, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.Dc(), 3, 3), CLR_INVALID);
    ASSERT_TRUE(MoveWindow(canvas.Window(), 0, 0, 8, 8, TRUE));
    // The green pixel was lost when the surface shrank; growing again brings background, not old
    // content.
    EXPECT_EQ(GetPixel(canvas.Dc(), 3, 3), RGB(255, 255, 255));
}

TEST(DeviceContexts, BelongToTheWindowsThreadAndDieWithTheWindow) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    // These start at values that the checks below reject, so a thread that did nothing cannot
    // pass.
    std::atomic<HDC> foreign{reinterpret_cast<HDC>(1)};
    std::atomic<BOOL> foreignSet{TRUE};
    std::atomic<DWORD> error{0};
    PlatformThread other([&] {
        foreign = GetDC(window);
        // The last error belongs to the calling thread, so it is read here, before the next call
        // can change it.
        error = GetLastError();
        foreignSet = SetPixelV(dc, 0, 0, 0);
    });
    ASSERT_TRUE(other.Join());
    EXPECT_EQ(foreign, nullptr);
    EXPECT_EQ(error, ERROR_WINDOW_OF_OTHER_THREAD);
    EXPECT_FALSE(foreignSet);
    EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(0x777), dc), 0);
    DestroyWindow(window);
    EXPECT_FALSE(SetPixelV(dc, 0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    // Giving back a context still succeeds after its window is gone, although drawing on it no
    // longer does.
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(GetDC(window), nullptr);
}

// The calls just before decide nothing: a context drawn on a moment ago still fails cleanly once
// it is released (here or by another thread), used from another thread or its window is gone,
// and drawing alternately on two contexts reaches the right surface each time.
TEST(DeviceContexts, JustUsedContextsKeepEveryCheck) {
    Canvas a(4, 4), b(4, 4);
    for (int k = 0; k < 3; ++k) {
        // The blue part changes each round, so a pixel left from the round before would not match.
        ASSERT_TRUE(SetPixelV(a.Dc(), 1, 1, RGB(1, 0, k)));
        ASSERT_TRUE(SetPixelV(b.Dc(), 1, 1, RGB(2, 0, k)));
        EXPECT_EQ(GetPixel(a.Dc(), 1, 1), RGB(1, 0, k));
        EXPECT_EQ(GetPixel(b.Dc(), 1, 1), RGB(2, 0, k));
    }

    std::atomic<BOOL> foreignSet{TRUE};
    std::atomic<DWORD> foreignError{0};
    PlatformThread other([&] {
        // This thread's parent has just drawn on the same context, which must not let the foreign
        // call through.
        foreignSet = SetPixelV(b.Dc(), 0, 0, 0);
        foreignError = GetLastError();
    });
    ASSERT_TRUE(other.Join());
    EXPECT_FALSE(foreignSet);
    EXPECT_EQ(foreignError, ERROR_WINDOW_OF_OTHER_THREAD);

    // A second context for the same window; the canvas keeps its own for its destructor.
    HDC dc = GetDC(a.Window());
    ASSERT_TRUE(SetPixelV(dc, 0, 0, 0));
    ASSERT_EQ(ReleaseDC(a.Window(), dc), 1);
    EXPECT_FALSE(SetPixelV(dc, 0, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    dc = GetDC(a.Window());
    ASSERT_TRUE(SetPixelV(dc, 0, 0, 0));
    // Unlike drawing, releasing works from another thread, and the owner's next use must notice
    // it.
    PlatformThread releaser([&] { ReleaseDC(a.Window(), dc); });
    ASSERT_TRUE(releaser.Join());
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    Handler handler;
    HWND window = CreateTestWindow(&handler);
    dc = GetDC(window);
    ASSERT_TRUE(SetPixelV(dc, 0, 0, 0));
    DestroyWindow(window);
    EXPECT_FALSE(SetPixelV(dc, 0, 0, 0));
    // A context whose window was destroyed reports the window as invalid; a released one reports
    // its own handle.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    ReleaseDC(window, dc);
}

} // namespace
