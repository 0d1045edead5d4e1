// Charts with scales: a value lands on the row its range gives it, the scales stand around
// the chart, and the chart's picture holds them as the screen does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "ChartFixture.h"
#include "DecodedPng.h"
#include "plot/ChartTicks.h"
#include "tessak/ScaledChart.h"

namespace {

constexpr long kTrace = RGB(250, 250, 250);
constexpr long kBack = RGB(0, 0, 40);

// Plot's own row for a fraction, for every range and height: the value must land on the row
// that Row names, which the scale marks.
TEST(ValueRange, FractionsPutValuesOnTheRowsTheScaleMarks) {
    struct Case {
        tessak::ValueRange range;
        double value;
        int rows;
        int row;
    };
    const Case cases[] = {
        {{-60, 0}, -60, 64, 63}, {{-60, 0}, 0, 64, 0},  {{-60, 0}, -30, 64, 31},
        {{-60, 0}, -90, 64, 63}, {{-60, 0}, 12, 64, 0}, {{0, 4000}, 1000, 128, 95},
        {{1, -1}, 1, 3, 2},      {{1, -1}, -1, 3, 0},   {{0, 1}, 0.5, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range.Row(c.value, c.rows), c.row) << c.value;
        const float f = c.range.Fraction(c.value, c.rows);
        EXPECT_EQ(static_cast<int>((c.rows - 1) - c.rows * static_cast<double>(f)), c.row)
            << c.value;
    }
    EXPECT_EQ(tessak::ValueRange(0, 1).Fraction(std::nan(""), 64), 2.0f);
    EXPECT_EQ(tessak::ValueRange(3, 3).Fraction(3, 64), 2.0f);
}

TEST(EvenTicks, MarksEveryStepWithItsLabel) {
    const auto ticks = tessak::EvenTicks(-60, 0, 20, "%.0f dB");
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0].value, -60);
    EXPECT_EQ(ticks[3].value, 0);
    EXPECT_EQ(ticks[1].label, "-40 dB");
    EXPECT_TRUE(tessak::EvenTicks(0, 1, -1, "%f").empty());
    EXPECT_TRUE(tessak::EvenTicks(0, 1, 0, "%f").empty());
    EXPECT_TRUE(tessak::EvenTicks(0, std::nan(""), 1, "%f").empty());
    EXPECT_TRUE(tessak::EvenTicks(0, 1, 0.5, nullptr).empty());
}

// Whatever time a column takes, the time scale has a few marks at most and they lie on the
// chart: columns of no time, of endless time or beyond any int of columns per second.
TEST(ChartScales, AnyTimePerColumnGivesMarksOnTheChart) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (double secondsPerColumn : {1e-300, 1e-12, 0.1, 1e300, 1e308, kInf, std::nan(""), -1.0}) {
        const auto ticks = tessak::TimeTicks(120, secondsPerColumn);
        EXPECT_LE(ticks.size(), 3u) << secondsPerColumn;
        for (const auto& tick : ticks)
            EXPECT_TRUE(tick.column >= 0 && tick.column <= 118) << secondsPerColumn;
    }
    EXPECT_EQ(tessak::TimeTicks(120, 0.1).size(), 3u); // 0, -5 and -10 s
}

class ScaledChartTest : public ::testing::Test {
protected:
    tessak::ChartScales AllScales() const {
        tessak::ChartScales scales;
        scales.title = "temperature";
        scales.range = tessak::ValueRange(15, 25);
        scales.ticks = tessak::EvenTicks(15, 25, 5, "%.0f C");
        scales.secondsPerColumn = 0.1;
        return scales;
    }
    tessak::platform::ScopedRecordingPresenter boxes;
    tessak::ScaledChart chart;
};

TEST_F(ScaledChartTest, ValuesLandOnTheirRowsAndTheScalesStandAroundTheChart) {
    ASSERT_TRUE(chart.Open("temperature", 50, 120, AllScales()));
    const HWND window = chart.Chart().m_hWnd;
    EXPECT_EQ(ClientOf(window).right, 120);
    EXPECT_EQ(ClientOf(window).bottom, 50);
    chart.Plot(20, kTrace, kBack);
    chart.Plot(15, kTrace, kBack);
    const int at20 = tessak::ValueRange(15, 25).Row(20, 50);
    EXPECT_EQ(PixelAt(window, 117, at20), static_cast<COLORREF>(kTrace));
    EXPECT_EQ(PixelAt(window, 118, 49), static_cast<COLORREF>(kTrace));
    EXPECT_EQ(PixelAt(window, 118, at20), static_cast<COLORREF>(kBack));

    // The figure: title, chart, value scale to its right, time scale under it.
    const SIZE size = chart.FigureSize();
    EXPECT_EQ(size.cx, 120 + tessak::ScaledChart::kValueScaleWidth);
    EXPECT_EQ(size.cy,
              tessak::ScaledChart::kTitleHeight + 50 + tessak::ScaledChart::kTimeScaleHeight);
    const std::string path = ::testing::TempDir() + "scaled-chart.png";
    std::string error;
    ASSERT_TRUE(chart.WritePng(path, error)) << error;
    const auto picture = tessak::testing::DecodePng(path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, static_cast<unsigned>(size.cx));
    ASSERT_EQ(picture->height, static_cast<unsigned>(size.cy));
    const unsigned top = tessak::ScaledChart::kTitleHeight;
    long differing = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = PixelAt(window, x, y);
            const unsigned long rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            differing +=
                picture->Pixel(static_cast<unsigned>(x), top + static_cast<unsigned>(y)) != rgb;
        }
    EXPECT_EQ(differing, 0) << "the chart's own pixels";
    EXPECT_GT(picture->Inked(0, 0, 184, top), 20) << "title";
    EXPECT_GT(picture->Inked(120, top, 184, top + 50), 20) << "value scale";
    EXPECT_GT(picture->Inked(0, top + 50, 120, top + 72), 10) << "time scale";
    std::remove(path.c_str());
}

TEST_F(ScaledChartTest, AChartWithoutScalesIsItsChartAlone) {
    ASSERT_TRUE(chart.Open("plain", 30, 40, tessak::ChartScales{}));
    EXPECT_EQ(chart.FigureSize().cx, 40);
    EXPECT_EQ(chart.FigureSize().cy, 30);
    EXPECT_TRUE(chart.Owns(chart.Chart().m_hWnd));
    EXPECT_FALSE(chart.Owns(nullptr));
    std::string error;
    EXPECT_FALSE(chart.WritePng(::testing::TempDir() + "no/such/folder.png", error));
    EXPECT_EQ(error.rfind("cannot write " + ::testing::TempDir() + "no/such/folder.png: ", 0), 0u)
        << error;
}

} // namespace
