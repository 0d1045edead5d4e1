/*
 * Checks which dialog template a chart's window is made from. A resource module registered as the
 * application's wins over the library's template, and without such a module the library's serves.
 * When the window cannot be made, the chart reports it in a message box. The module has to be in
 * place before the chart is constructed, because the constructor makes the window, and a recording
 * presenter declared ahead of the chart collects the boxes.
 */
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "DialogBaseUnits.h"
#include "tessak/platform/resources.h"

extern const unsigned char kClient130Res[];
extern const std::size_t kClient130ResSize;
extern const unsigned char kBroken130Res[];
extern const std::size_t kBroken130ResSize;

namespace {

// The client's own module comes first in the resource chain for the life of the object.
class ClientModule {
public:
    ClientModule(const unsigned char* res, std::size_t size)
        : module_(tessak::platform::RegisterResourceModule(res, size, "client.exe")) {
        tessak::platform::SetApplicationResourceModule(module_);
    }
    // The application slot is emptied before the module is unregistered, so it does not go on
    // naming a module that has gone.
    ~ClientModule() {
        tessak::platform::SetApplicationResourceModule(nullptr);
        tessak::platform::UnregisterResourceModule(module_);
    }

private:
    HINSTANCE module_;
};

TEST(ScrollingWindowTemplate, AClientsOwnTemplateWins) {
    ClientModule client(kClient130Res, kClient130ResSize);
    tessak::platform::ScopedRecordingPresenter boxes;
    ScrollingWindow chart;
    ASSERT_TRUE(IsWindow(chart.m_hWnd));
    char caption[32] = {};
    GetWindowTextA(chart.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Client chart");
    // 100 × 40 dialog units at the base units of client130.rc's font.
    const auto base = tessak::testing::MeasureDialogBase(8, "MS Sans Serif");
    EXPECT_EQ(ClientOf(chart.m_hWnd).right, tessak::testing::DialogX(100, base));
    EXPECT_EQ(ClientOf(chart.m_hWnd).bottom, tessak::testing::DialogY(40, base));
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST(ScrollingWindowTemplate, WithoutOneTheLibrarysServes) {
    tessak::platform::ScopedRecordingPresenter boxes;
    ScrollingWindow chart;
    ASSERT_TRUE(IsWindow(chart.m_hWnd));
    char caption[32] = {};
    GetWindowTextA(chart.m_hWnd, caption, sizeof caption);
    // The empty caption and the width of 236 units tell the library's template from the client's,
    // which has a caption and is 100 units wide.
    EXPECT_STREQ(caption, "");
    EXPECT_EQ(ClientOf(chart.m_hWnd).right,
              tessak::testing::DialogX(236, tessak::testing::MeasureDialogBase()));
}

TEST(ScrollingWindowTemplate, AWindowThatCannotBeMadeIsReportedAndTheChartLivesOn) {
    ClientModule client(kBroken130Res, kBroken130ResSize);
    tessak::platform::ScopedRecordingPresenter boxes;
    ScrollingWindow chart;
    EXPECT_FALSE(IsWindow(chart.m_hWnd));
    const auto shown = boxes->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Couldn't create the ScrollingWindow!");
    EXPECT_EQ(shown[0].style & MB_TYPEMASK, MB_OK);
    // None of these calls has a window to work on. They carry no expectations: getting through
    // them to the end of the test is the check.
    chart.Set("no window", 100, 100);
    chart.Open();
    unsigned long red = RGB(255, 0, 0);
    chart.Add(&red, 1);
    chart.Plot(0, 0, 0);
    float value = 0;
    long colour = 0;
    chart.PlotMany(&value, &colour, 1, 0);
    chart.Close();
}

} // namespace
