// Draws a signal on a strip chart and writes the chart as a PNG file, for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "ChartFixture.h"

namespace {

float Signal(double t) {
    return static_cast<float>(0.5 + 0.3 * std::sin(2 * M_PI * 3 * t) +
                              0.1 * std::sin(2 * M_PI * 17 * t));
}

TEST(StripChartPng, ASignalDrawnOnAChartIsWrittenAsPng) {
    tessak::platform::ScopedRecordingPresenter boxes;
    ScrollingWindow level, spectrum;
    const SIZE outer = OuterSizeFor(level.m_hWnd, 320, 96);
    level.Set("Level", outer.cy, outer.cx);
    level.Open();
    spectrum.Set("Spectrum", outer.cy, outer.cx);
    spectrum.Open();
    // A slow sine with a faster one on top, around the middle of the chart (0 is the bottom
    // row), over a dark background; and a band sweeping up and down.
    std::vector<unsigned long> band(16);
    for (int column = 0; column < 320; ++column) {
        const double t = column / 320.0;
        const float value = Signal(t);
        level.Plot(value, RGB(0, 255, 0), RGB(0, 0, 40));
        for (int k = 0; k < 16; ++k) {
            const double distance = std::abs(k - 8 - 7 * std::sin(2 * M_PI * t));
            const auto shade = static_cast<BYTE>(255 * std::exp(-distance * distance / 4));
            band[k] = RGB(shade, shade / 2, 255 - shade);
        }
        spectrum.Add(band.data(), static_cast<int>(band.size()));
    }
    for (auto [chart, name] : {std::pair{&level, "strip-chart-level.png"},
                               std::pair{&spectrum, "strip-chart-spectrum.png"}}) {
        const std::string path = std::string(TESSAK_TEST_OUTPUT_DIR) + "/" + name;
        ASSERT_TRUE(SaveWindowSurfacePng(chart->m_hWnd, path.c_str())) << path;
        std::ifstream file(path, std::ios::binary);
        char signature[8] = {};
        file.read(signature, sizeof signature);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG") << path;
    }
    // The last value drawn is at the column left of the rightmost one.
    const int row = static_cast<int>(95 - 96 * static_cast<double>(Signal(319 / 320.0)));
    EXPECT_EQ(PixelAt(level.m_hWnd, 318, row), RGB(0, 255, 0));
}

} // namespace
