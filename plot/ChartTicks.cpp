#include "plot/ChartTicks.h"

#include <cmath>
#include <cstdio>

#include "tessak/ChartScales.h"

namespace tessak {
namespace {

constexpr double kClosestMarks = 48; // columns

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// 1, 2, 5, 10, 20, 50, ... seconds: the first whose marks stand far enough apart. It is found
// for any finite time a column takes (at worst the step grows to infinity, and then no mark
// but the newest is on the chart).
double TimeStep(double secondsPerColumn) {
    for (double step = 1;; step *= 10)
        for (double factor : {1.0, 2.0, 5.0})
            if (step * factor / secondsPerColumn >= kClosestMarks) return step * factor;
}

} // namespace

std::vector<ChartTick> EvenTicks(double first, double last, double step, const char* format) {
    std::vector<ChartTick> ticks;
    if (!format || !(step != 0) || !((last - first) / step >= 0) || (last - first) / step > 1000)
        return ticks;
    const long count = std::lround(std::floor((last - first) / step + 1e-9));
    for (long i = 0; i <= count; ++i) {
        const double value = first + static_cast<double>(i) * step;
        ticks.push_back({value, Format(format, value)});
    }
    return ticks;
}

std::vector<TimeTick> TimeTicks(int columns, double secondsPerColumn) {
    std::vector<TimeTick> ticks;
    if (!(secondsPerColumn > 0) || !std::isfinite(secondsPerColumn)) return ticks;
    const double step = TimeStep(secondsPerColumn);
    const int newest = columns - 2;
    // Columns are counted back in doubles, so that no distance overflows an int on its way to
    // the chart's edge.
    for (int i = 0;; ++i) {
        const double seconds = i * step;
        const double back = std::round(seconds / secondsPerColumn);
        if (!(back <= newest)) break;
        ticks.push_back(
            {newest - static_cast<int>(back), i == 0 ? "0 s" : Format("-%.0f s", seconds)});
    }
    return ticks;
}

} // namespace tessak
