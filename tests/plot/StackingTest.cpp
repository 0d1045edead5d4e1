// Its own program: the next-window position is process-wide and starts at (0, 600).
#include <gtest/gtest.h>

#include <vector>

#include "ChartFixture.h"

namespace {

POINT TopLeft(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return POINT{rect.left, rect.top};
}

TEST(ScrollingWindowStacking, ChartsStackUpwardFrom600AndWrapToTheRight) {
    struct Step {
        int chart; // which chart Set is called on
        int height;
        int width;
        POINT expected;
    };
    // Four 250-high charts; then one moved twice; a top edge of exactly 0 is still used.
    const std::vector<Step> steps = {
        {0, 250, 300, {0, 600}},   {1, 250, 310, {0, 350}},   {2, 250, 320, {0, 100}},
        {3, 250, 330, {320, 600}}, {4, 150, 200, {320, 350}}, {4, 200, 210, {320, 200}},
        {5, 200, 220, {320, 0}},   {0, 50, 240, {540, 600}},
    };
    std::vector<ScrollingWindow> charts(6);
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "chart " << step.chart << ", " << step.height);
        charts[step.chart].Set("stacked", step.height, step.width);
        const POINT at = TopLeft(charts[step.chart].m_hWnd);
        EXPECT_EQ(at.x, step.expected.x);
        EXPECT_EQ(at.y, step.expected.y);
    }
}

} // namespace
