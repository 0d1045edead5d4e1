// Scales for strip charts: tessak's own addition beside ScrollingWindow, whose Plot takes
// fractions of the chart's height. ValueRange maps a signal's own values (decibels, volts,
// degrees) onto those fractions and onto the rows a scale marks; ChartScales says what a
// ScaledChart (tessak/ScaledChart.h) draws around its chart.
//
//   const tessak::ValueRange range(-60, 0);              // bottom row -60 dB, top row 0 dB
//   chart.Plot(range.Fraction(level, 64), colour, background);
//
// Thread safety: values only; any thread.
#pragma once

#include "tessak/platform/export.h"

#include <string>
#include <vector>

TESSAK_EXPORT_BEGIN

namespace tessak {

class ValueRange {
public:
    // The value drawn on the bottom row and the one drawn on the top row (top may be below
    // bottom, for a scale that grows downward).
    ValueRange(double bottom, double top) : bottom_(bottom), top_(top) {}
    double Bottom() const { return bottom_; }
    double Top() const { return top_; }

    // The row on which a chart of `rows` rows draws `value`, counted from the top as pixels
    // are: the rows share the range evenly, the bottom value on row rows - 1 and the top value
    // on row 0. Values beyond the range are held to its ends, so a trace stays in sight.
    int Row(double value, int rows) const;
    // The fraction of the chart's height that ScrollingWindow::Plot and PlotMany turn into that
    // very row. A NaN (or an empty chart, or a range of one value) gives 2, which Plot draws
    // on no row.
    float Fraction(double value, int rows) const;

private:
    double bottom_;
    double top_;
};

// A labelled mark on a value scale.
struct ChartTick {
    double value;
    std::string label;
};

// Marks from `first` to `last` (both included when the steps reach them) every `step`,
// labelled by printf's `format` with the value ("%.0f dB"); none for a step that does not lead
// from first to last (a NaN among them) or for no format.
std::vector<ChartTick> EvenTicks(double first, double last, double step, const char* format);

// What a ScaledChart draws around its chart; every part is optional.
struct ChartScales {
    std::string title;            // a line above the chart; none when empty
    ValueRange range{0.0, 1.0};   // the values of the bottom and the top row
    std::vector<ChartTick> ticks; // a value scale right of the chart; none when empty
    // A time scale under the chart, when above 0: each drawing call is one column, the newest
    // the chart's second column from the right, and marks go back from it every whole second
    // (or every 2, 5, 10, ... seconds, so that marks stand at least 48 pixels apart).
    double secondsPerColumn = 0;
};

} // namespace tessak

TESSAK_EXPORT_END
