// SetPixelColumnV against what it stands for: a run of SetPixelV calls down one column, stopping
// at or skipping the pixels that cannot be set.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "TestWindow.h"
#include "drawing/DisplayBackend.h"
#include "tessak/platform/pixelcolumn.h"

namespace {

using namespace testing_windows;

constexpr int kWidth = 4, kHeight = 6;

// Keeps the areas the display back end hears of.
class AreaRecorder : public tessak::platform::HeadlessDisplay {
public:
    void SurfaceChanged(HWND, const tessak::platform::Surface&, const RECT& area) override {
        std::lock_guard lock(mutex);
        areas.push_back(area);
    }
    std::vector<RECT> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(areas, {});
    }

private:
    std::mutex mutex;
    std::vector<RECT> areas;
};

// What a column draws: every pixel of the surface, what the call returned and the area the
// display heard of when the context was given back.
struct Outcome {
    std::vector<COLORREF> pixels;
    int result = 0;
    std::vector<RECT> areas;
};

template <typename Draw>
Outcome DrawOnCanvas(AreaRecorder& display, Draw draw) {
    Handler handler;
    HWND window = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, kWidth, kHeight});
    HDC dc = GetDC(window);
    display.Take();
    Outcome outcome;
    outcome.result = draw(dc);
    ReleaseDC(window, dc);
    outcome.areas = display.Take();
    dc = GetDC(window);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            outcome.pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return outcome;
}

int SetPixelVLoop(HDC dc, int x, int bottom, const COLORREF* colours, int count,
                  PixelColumnFailure failure) {
    int firstFailure = count;
    for (int i = 0; i < count; ++i) {
        // A row below the int range cannot be on the surface either.
        const long long y = static_cast<long long>(bottom) - i;
        if (y >= INT_MIN && SetPixelV(dc, x, static_cast<int>(y), colours[i])) continue;
        if (firstFailure == count) firstFailure = i;
        if (failure == PIXELCOLUMN_STOP_AT_FAILURE) break;
    }
    return firstFailure;
}

TEST(PixelColumns, DrawWhatARunOfSetPixelVCallsDraws) {
    struct Case {
        int x, bottom, count;
    } cases[] = {
        {1, 5, 6},          {2, 5, 3},
        {0, 3, 2},          {3, 5, 1}, // on the surface
        {1, 7, 8},          {1, 6, 3},
        {2, 9, 2}, // starting below it
        {1, 2, 5},          {0, 0, 4},
        {2, -1, 2}, // running off its top
        {1, 8, 12},         {-1, 5, 6},
        {4, 5, 6},          {1, 5, 0},               // both, beside it, nothing
        {1, 2147483647, 3}, {1, -2147483647 - 1, 2}, // far away
    };
    auto display = std::make_shared<AreaRecorder>();
    auto previous = tessak::platform::SetDisplayBackend(display);
    std::vector<COLORREF> colours;
    for (int i = 0; i < 12; ++i)
        colours.push_back(0xAB000000 | RGB(i * 20, 255 - i, i));
    for (const Case& c : cases)
        for (PixelColumnFailure failure :
             {PIXELCOLUMN_STOP_AT_FAILURE, PIXELCOLUMN_SKIP_FAILURES}) {
            const Outcome column = DrawOnCanvas(*display, [&](HDC dc) {
                return SetPixelColumnV(dc, c.x, c.bottom, colours.data(), c.count, failure);
            });
            const Outcome loop = DrawOnCanvas(*display, [&](HDC dc) {
                return SetPixelVLoop(dc, c.x, c.bottom, colours.data(), c.count, failure);
            });
            const auto where = ::testing::Message()
                               << "x " << c.x << " bottom " << c.bottom << " count " << c.count
                               << " failure " << failure;
            EXPECT_EQ(column.result, loop.result) << where;
            EXPECT_EQ(column.pixels, loop.pixels) << where;
            ASSERT_EQ(column.areas.size(), loop.areas.size()) << where;
            for (std::size_t k = 0; k < loop.areas.size(); ++k) {
                EXPECT_EQ(column.areas[k].left, loop.areas[k].left) << where;
                EXPECT_EQ(column.areas[k].top, loop.areas[k].top) << where;
                EXPECT_EQ(column.areas[k].right, loop.areas[k].right) << where;
                EXPECT_EQ(column.areas[k].bottom, loop.areas[k].bottom) << where;
            }
        }
    tessak::platform::SetDisplayBackend(previous);
}

TEST(PixelColumns, FailOnAContextThatIsNotUsable) {
    const COLORREF colour = RGB(1, 2, 3);
    SetLastError(0);
    EXPECT_EQ(SetPixelColumnV(reinterpret_cast<HDC>(0x12345), 0, 0, &colour, 1,
                              PIXELCOLUMN_SKIP_FAILURES),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
