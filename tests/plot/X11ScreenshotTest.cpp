// The X11 display back end under a virtual X server: a strip chart's window on the server shows
// the chart's pixels. Skipped where no virtual X server can be started.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "X11DisplayFixture.h"

using tessak::testing::FindByName;

namespace {

using X11Screenshot = tessak::testing::X11DisplayFixture;

TEST_F(X11Screenshot, TheServerShowsTheChartAtItsPlaceWithItsPixels) {
    auto chart = std::make_unique<ScrollingWindow>();
    const SIZE outer = OuterSizeFor(chart->m_hWnd, 120, 48);
    chart->Set("X11 chart", outer.cy, outer.cx);
    chart->Open();
    for (int k = 0; k < 40; ++k) {
        unsigned long colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(k * 6, 200, 0)};
        if (k % 2 == 0)
            chart->Add(colours, 3);
        else
            chart->Plot(static_cast<float>(k) / 50.0f, RGB(255, 255, 0), RGB(0, 0, 0));
    }
    backend->Sync();

    const ::Window shown = FindByName(viewer, "X11 chart");
    ASSERT_NE(shown, 0u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(viewer, shown, &attributes);
    RECT rect{};
    GetWindowRect(chart->m_hWnd, &rect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.x, rect.left);
    EXPECT_EQ(attributes.y, rect.top);
    EXPECT_EQ(attributes.width, rect.right - rect.left);

    EXPECT_EQ(SettledDifferences(chart->m_hWnd, shown), 0);

    chart->Close();
    backend->Sync();
    XGetWindowAttributes(viewer, shown, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    chart.reset();
    backend->Sync();
    EXPECT_EQ(FindByName(viewer, "X11 chart"), 0u);
}

} // namespace
