/*
 * Exercises a strip chart through its real window: first its styles, size and lifetime, then what
 * its drawing calls leave in the pixels. The drawing tests mostly open the chart at an exact
 * client size filled with a known blank colour, draw, and read columns back from the bottom row
 * up. Each effective drawing call scrolls the picture one pixel left and paints the column second
 * from the right, so at width w the newest column is w - 2. Drawing takes effect only between Open
 * and Close.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "ChartFixture.h"
#include "DialogBaseUnits.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST(ScrollingWindowWindow, StartsHiddenWithACaptionBarAndNoSystemMenu) {
    tessak::platform::ScopedRecordingPresenter boxes;
    ScrollingWindow chart;
    ASSERT_TRUE(IsWindow(chart.m_hWnd));
    EXPECT_FALSE(IsWindowVisible(chart.m_hWnd));
    const DWORD style = static_cast<DWORD>(GetWindowLongA(chart.m_hWnd, GWL_STYLE));
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // nonzero test would also pass for a window with just a border.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(style & WS_SYSMENU, 0u);
    EXPECT_EQ(style & WS_CHILD, 0u);
    // 236 × 94 dialog units at the base units of the template's font.
    const auto base = tessak::testing::MeasureDialogBase();
    EXPECT_EQ(ClientOf(chart.m_hWnd).right, tessak::testing::DialogX(236, base));
    EXPECT_EQ(ClientOf(chart.m_hWnd).bottom, tessak::testing::DialogY(94, base));
    EXPECT_TRUE(boxes->Shown().empty());
    // The run-time class reported is the dialog base's, not one named after the chart.
    EXPECT_STREQ(chart.GetRuntimeClass()->m_lpszClassName, "CDialog");
}

TEST(ScrollingWindowWindow, OpenShowsAndCloseHidesWithoutDestroying) {
    tessak::platform::ScopedRecordingPresenter boxes;
    ScrollingWindow chart;
    // Set takes the height before the width, and both are outer sizes: 120 and 200 give a window
    // 200 wide and 120 high, frame and caption included.
    chart.Set("Level", 120, 200);
    EXPECT_FALSE(IsWindowVisible(chart.m_hWnd)) << "Set keeps a hidden chart hidden";
    char caption[32] = {};
    GetWindowTextA(chart.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Level");
    RECT outer{};
    GetWindowRect(chart.m_hWnd, &outer);
    EXPECT_EQ(outer.right - outer.left, 200);
    EXPECT_EQ(outer.bottom - outer.top, 120);
    chart.Open();
    EXPECT_TRUE(IsWindowVisible(chart.m_hWnd));
    chart.Close();
    EXPECT_FALSE(IsWindowVisible(chart.m_hWnd));
    EXPECT_TRUE(IsWindow(chart.m_hWnd));
    // Closing a chart that is already hidden is allowed and still keeps the window.
    chart.Close();
    EXPECT_TRUE(IsWindow(chart.m_hWnd));
}

TEST(ScrollingWindowWindow, TheDestructorDestroysTheWindow) {
    HWND window = nullptr;
    {
        // The inner scope ends the chart's life, and the handle is copied out so it can be tested
        // afterwards.
        ScrollingWindow chart;
        window = chart.m_hWnd;
        ASSERT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
}

using ScrollingWindowAdd = OpenChart;

// Each row's colour index from the bottom up, for a chart height and a colour count.
TEST_F(ScrollingWindowAdd, StretchesTheColoursOverTheRows) {
    struct Case {
        int height;
        std::vector<COLORREF> colours;
        std::vector<COLORREF> fromBottom;
    };
    // Row i from the bottom takes colour i * count / height in whole-number division. With 5
    // colours on 2 rows, row 1 gives 5 / 2 = 2, so blue shows and the colours between are skipped;
    // with 2 colours on 4 rows, rows 0 and 1 both give 0.
    const std::vector<Case> cases = {
        {4, {kRed, kGreen}, {kRed, kRed, kGreen, kGreen}},
        {3, {kRed, kGreen, kBlue, kWhite}, {kRed, kGreen, kBlue}},
        {5, {kBlue}, {kBlue, kBlue, kBlue, kBlue, kBlue}},
        {2, {kRed, kGreen, kBlue, kWhite, kBlack}, {kRed, kBlue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows, " << c.colours.size() << " colours");
        // The same chart is resized and blanked for each case; at width 10 the new column is 8.
        OpenWithClient(10, c.height);
        std::vector<unsigned long> colours(c.colours.begin(), c.colours.end());
        chart.Add(colours.data(), static_cast<int>(colours.size()));
        EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 8, c.height), c.fromBottom);
    }
}

TEST_F(ScrollingWindowAdd, ScrollsOnePixelLeftAndNeverWritesTheRightmostColumn) {
    OpenWithClient(6, 3);
    const std::vector<COLORREF> sequence = {kRed, kGreen, kBlue, kWhite};
    // Each call draws at column 4 after moving the earlier ones left, so after four calls red, the
    // first, has reached column 1 and column 0 still holds the blank fill.
    for (COLORREF colour : sequence) {
        unsigned long one = colour;
        chart.Add(&one, 1);
    }
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(PixelAt(chart.m_hWnd, 5, y), kBlank) << "rightmost column, row " << y;
        EXPECT_EQ(PixelAt(chart.m_hWnd, 4, y), kWhite);
        EXPECT_EQ(PixelAt(chart.m_hWnd, 3, y), kBlue);
        EXPECT_EQ(PixelAt(chart.m_hWnd, 2, y), kGreen);
        EXPECT_EQ(PixelAt(chart.m_hWnd, 1, y), kRed);
        EXPECT_EQ(PixelAt(chart.m_hWnd, 0, y), kBlank);
    }
}

// A count below 1 and a chart whose window has gone leave everything as it was.
TEST_F(ScrollingWindowAdd, WithoutColoursOrWindowNothingHappens) {
    OpenWithClient(4, 2);
    unsigned long red = kRed;
    chart.Add(&red, 1);
    chart.Add(&red, 0);
    chart.Add(&red, -3);
    EXPECT_EQ(PixelAt(chart.m_hWnd, 2, 0), kRed);
    EXPECT_EQ(PixelAt(chart.m_hWnd, 1, 0), kBlank) << "no scroll";
    ::DestroyWindow(chart.m_hWnd);
    // The chart object outlives its window here, and the calls only have to return.
    chart.Add(&red, 1);
    chart.Plot(0, kRed, kBlack);
    float value = 0;
    long colour = kRed;
    chart.PlotMany(&value, &colour, 1, kBlack);
}

// After Set on an open chart the stored size is the outer one until the next Open: the chart
// still scrolls, but its new column lies outside the client area and nothing new shows.
TEST_F(ScrollingWindowAdd, SetOnAnOpenChartDrawsOutsideUntilTheNextOpen) {
    OpenWithClient(8, 4);
    chart.Plot(0.0f, kRed, kBlack);
    const SIZE outer = OuterSizeFor(chart.m_hWnd, 8, 4);
    chart.Set("chart", outer.cy, outer.cx);
    unsigned long green = kGreen;
    chart.Add(&green, 1);
    chart.Plot(0.0f, kGreen, kGreen);
    // The red column was drawn at 6, and the two calls since Set have each scrolled it by one, to
    // 4.
    EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 4, 4),
              (std::vector<COLORREF>{kRed, kBlack, kBlack, kBlack}));
    for (int x = 5; x < 8; ++x)
        EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, x, 4), std::vector<COLORREF>(4, kBlank)) << x;
    // Open takes the client size again, which puts the next column back at 8 - 2 = 6.
    chart.Open();
    chart.Add(&green, 1);
    EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 6, 4), std::vector<COLORREF>(4, kGreen));
}

using ScrollingWindowPlot = OpenChart;

TEST_F(ScrollingWindowPlot, PutsEachValueOnItsRowAtHeight64) {
    struct Case {
        float value;
        std::optional<int> row;
    };
    // The row from the top is 63 - 64 * value, truncated toward zero. So 0.5 gives 31, 0.9921875
    // gives -0.5 and lands on row 0, and -0.0078125 gives 63.5 and lands on row 63. 1.0 gives -1
    // and -0.015625 gives 64, both outside the chart, so no point is drawn; nor is one for huge
    // values or NaN.
    const std::vector<Case> cases = {
        {0.0f, 63},
        {0.5f, 31},
        {1.0f, std::nullopt},
        {0.9921875f, 0},
        {-0.0078125f, 63},
        {-0.015625f, std::nullopt},
        {1e30f, std::nullopt},
        {-1e30f, std::nullopt},
        {std::nanf(""), std::nullopt},
    };
    OpenWithClient(16, 64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        chart.Plot(c.value, kRed, kBlack);
        // An empty row equals no y, so for values off the chart all 64 rows must show the
        // background.
        for (int y = 0; y < 64; ++y)
            ASSERT_EQ(PixelAt(chart.m_hWnd, 14, y), c.row == y ? kRed : kBlack) << "row " << y;
    }
}

TEST_F(ScrollingWindowPlot, PlotManyDrawsLaterValuesOverEarlierOnes) {
    OpenWithClient(8, 8);
    float values[] = {0.0f, 0.5f, 0.0f, 0.9f};
    long colours[] = {static_cast<long>(kRed), static_cast<long>(kGreen), static_cast<long>(kBlue),
                      static_cast<long>(kWhite)};
    chart.PlotMany(values, colours, 4, kBlack);
    std::vector<COLORREF> expected(8, kBlack);
    expected[0] = kBlue;  // bottom row: red, then blue over it
    expected[4] = kGreen; // 7 - 4 = 3 from the top
    expected[7] = kWhite; // 7 - 7.2 truncates to 0, the top row
    EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 6, 8), expected);
    // A count of 0 still scrolls and paints a column of plain background, unlike Add, which does
    // nothing without colours.
    chart.PlotMany(values, colours, 0, kGreen);
    EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 6, 8), std::vector<COLORREF>(8, kGreen));
    EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 5, 8), expected) << "scrolled one to the left";
}

TEST_F(ScrollingWindowPlot, ClosedChartsAreLeftUnscrolled) {
    OpenWithClient(6, 4);
    chart.Plot(0.0f, kRed, kBlack);
    chart.Close();
    unsigned long green = kGreen;
    float value = 0.5f;
    long colour = kBlue;
    chart.Add(&green, 1);
    chart.Plot(0.5f, kBlue, kWhite);
    chart.PlotMany(&value, &colour, 1, kWhite);
    // Red is still at column 6 - 2 = 4, so none of the three calls scrolled the hidden chart or
    // painted over it.
    EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 4, 4),
              (std::vector<COLORREF>{kRed, kBlack, kBlack, kBlack}));
    EXPECT_EQ(ColumnFromBottom(chart.m_hWnd, 3, 4), std::vector<COLORREF>(4, kBlank));
}

// Drawing calls before the first Open do nothing either.
TEST(ScrollingWindowDrawing, CallsBeforeOpenDoNothing) {
    ScrollingWindow chart;
    // No fill has given this window a known colour, so the pixel is compared with its own earlier
    // value.
    const COLORREF before = PixelAt(chart.m_hWnd, 10, 10);
    unsigned long red = kRed;
    chart.Add(&red, 1);
    chart.Plot(0, kRed, kRed);
    EXPECT_EQ(PixelAt(chart.m_hWnd, 10, 10), before);
}

} // namespace
