// ScaledChart: a ScrollingWindow with a title above it, a value scale to its right and a time
// scale under it, each drawn in a small window of its own beside the chart. tessak's own
// addition; the chart itself is the documented ScrollingWindow, reached with Chart().
//
//   tessak::ChartScales scales;
//   scales.title = "level";
//   scales.range = tessak::ValueRange(-60, 0);
//   scales.ticks = tessak::EvenTicks(-60, 0, 20, "%.0f dB");
//   scales.secondsPerColumn = 0.02;
//   tessak::ScaledChart chart;
//   chart.Open("level", 64, 400, scales);    // a chart of 64 rows and 400 columns
//   chart.Plot(-12.5, RGB(90, 230, 130), RGB(14, 16, 26)); // the range maps it to its row
//   chart.WritePng("level.png", error);      // the chart with its scales, as on the screen
//
// Threads: as ScrollingWindow, every call belongs on the thread that owns the windows.
#pragma once

#include "tessak/platform/export.h"

#include <memory>
#include <string>

#include "tessak/ChartScales.h"
#include "tessak/ScrollingWindow.h"
#include "tessak/platform/windows.h"

namespace tessak {
class ScaleWindow; // the library's own, not exported
}

TESSAK_EXPORT_BEGIN

namespace tessak {

class ScaledChart {
public:
    static constexpr int kTitleHeight = 24;
    static constexpr int kValueScaleWidth = 64;
    static constexpr int kTimeScaleHeight = 22;
    static constexpr COLORREF kBackground = RGB(14, 16, 26); // the scales' background
    static constexpr COLORREF kInk = RGB(200, 204, 214);     // their marks and labels

    ScaledChart();
    ~ScaledChart();
    ScaledChart(const ScaledChart&) = delete;
    ScaledChart& operator=(const ScaledChart&) = delete;

    // Places the chart as ScrollingWindow::Set does (stacked with the others), with a client
    // area of exactly `rows` × `columns` pixels and `caption` as its window's title, opens it,
    // and shows the scales beside it. False when a window cannot be made.
    bool Open(const char* caption, int rows, int columns, const ChartScales& scales);
    // Hides the chart and its scales.
    void Close();

    ScrollingWindow& Chart() { return chart_; }
    const ChartScales& Scales() const { return scales_; }
    // Plots a value of the scales' range on its row.
    void Plot(double value, long colour, long background);
    // True for the chart's window and its scales' (keys typed into them, say).
    bool Owns(HWND window) const;

    // The chart with its scales as one picture, laid out as on the screen without the
    // windows' frames: its size, painting it at `origin` of a device context, and writing it
    // as a PNG file (false with the reason in `error`).
    SIZE FigureSize() const;
    void PaintFigure(HDC dc, POINT origin) const;
    bool WritePng(const std::string& path, std::string& error) const;

private:
    void OpenScales();

    ScrollingWindow chart_;
    ChartScales scales_;
    int rows_ = 0;
    int columns_ = 0;
    std::unique_ptr<ScaleWindow> title_;
    std::unique_ptr<ScaleWindow> valueScale_;
    std::unique_ptr<ScaleWindow> timeScale_;
};

} // namespace tessak

TESSAK_EXPORT_END
