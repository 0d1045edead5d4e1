// The scales the scope draws beside its charts, so they can be read: decibels beside the level
// trace, hertz beside the spectrogram, seconds under both, and a title above. The charts
// themselves stay plain strip charts; these are drawn into windows (and a picture) of their own.
#pragma once

#include <string>
#include <vector>

#include "tessak/platform/windows.h"

namespace scope {

inline constexpr COLORREF kScaleBackground = RGB(14, 16, 26); // the charts' own background
inline constexpr COLORREF kScaleInk = RGB(200, 204, 214);
inline constexpr int kValueScaleWidth = 64;
inline constexpr int kTimeScaleHeight = 22;
inline constexpr int kTitleHeight = 24;

// A mark on a scale: its pixel along the axis (a chart row from the top, or a chart column)
// and its label.
struct Tick {
    int position;
    std::string label;
};

// The level chart plots (1 + dB / 60) × 0.99 of its height: -60 dB at the bottom, 0 dB near
// the top.
std::vector<Tick> LevelTicks(int rows);
// The spectrogram's rows run from 0 Hz at the bottom to half the sample rate at the top.
std::vector<Tick> FrequencyTicks(int rows, int rate);
// Each column is one block; the newest is the chart's second column from the right. Marks
// every whole second back from it.
std::vector<Tick> TimeTicks(int columns, double secondsPerColumn);

// Each fills `area` with the scales' background, then draws.
void DrawValueScale(HDC dc, const RECT& area, const std::vector<Tick>& ticks);
void DrawTimeScale(HDC dc, const RECT& area, const std::vector<Tick>& ticks);
void DrawTitle(HDC dc, const RECT& area, const std::string& title);

} // namespace scope
