// The X11 display back end under a virtual X server: a strip chart's window on the server shows
// the chart's pixels. Skipped where no virtual X server can be started.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "VirtualXServer.h"
#include "drawing/X11Display.h"

using tessak::testing::FindByName;
using tessak::testing::VirtualXServer;

namespace {

class X11Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.Display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) here";
        auto opened = tessak::platform::X11Display::Open(server.Display().c_str());
        ASSERT_NE(opened, nullptr);
        backend = std::shared_ptr<tessak::platform::X11Display>(std::move(opened));
        previous = tessak::platform::SetDisplayBackend(backend);
        viewer = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override {
        if (viewer != nullptr) XCloseDisplay(viewer);
        if (backend) tessak::platform::SetDisplayBackend(previous);
    }

    VirtualXServer server;
    std::shared_ptr<tessak::platform::X11Display> backend;
    std::shared_ptr<tessak::platform::DisplayBackend> previous;
    Display* viewer = nullptr;
};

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

    POINT origin{0, 0};
    ClientToScreen(chart->m_hWnd, &origin);
    XImage* image = XGetImage(viewer, shown, origin.x - rect.left, origin.y - rect.top, 120, 48,
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int differences = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 120; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const COLORREF onServer = RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
            if (onServer != PixelAt(chart->m_hWnd, x, y)) ++differences;
        }
    XDestroyImage(image);
    EXPECT_EQ(differences, 0);

    chart->Close();
    backend->Sync();
    XGetWindowAttributes(viewer, shown, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    chart.reset();
    backend->Sync();
    EXPECT_EQ(FindByName(viewer, "X11 chart"), 0u);
}

} // namespace
