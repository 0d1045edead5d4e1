#include "Scales.h"

#include <cstdio>
#include <string>

namespace scope {
namespace {

std::string HertzLabel(double hz) {
    char text[32];
    if (hz >= 1000)
        std::snprintf(text, sizeof text, "%.0f kHz", hz / 1000);
    else
        std::snprintf(text, sizeof text, "%.0f Hz", hz);
    return text;
}

// 1, 2 or 5 times a power of ten: the first that keeps the labels few enough to stand apart on
// the spectrogram's height at any rate.
double HertzStep(double top) {
    constexpr double kMostLabels = 6;
    for (double power = 1;; power *= 10)
        for (double factor : {1.0, 2.0, 5.0})
            if (top / (power * factor) <= kMostLabels) return power * factor;
}

} // namespace

tessak::ChartScales LevelScales(int rate) {
    tessak::ChartScales scales;
    scales.title = "tessak scope: level and spectrogram at " + std::to_string(rate) + " Hz";
    scales.range = tessak::ValueRange(-60, 0);
    scales.ticks = tessak::EvenTicks(-60, 0, 20, "%.0f dB");
    return scales;
}

tessak::ChartScales SpectrumScales(int rate, int block) {
    tessak::ChartScales scales;
    const double top = rate / 2.0;
    scales.range = tessak::ValueRange(0, top);
    const double step = HertzStep(top);
    for (double hz = 0; hz <= top + 0.5; hz += step)
        scales.ticks.push_back({hz, HertzLabel(hz)});
    scales.secondsPerColumn = double(block) / rate;
    return scales;
}

} // namespace scope
