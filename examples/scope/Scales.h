// The scope's own scales for its charts: decibels beside the level trace, hertz beside the
// spectrogram. The library's ScaledChart draws them, with the time scale and the title.
#pragma once

#include "tessak/ChartScales.h"

namespace scope {

inline constexpr int kLevelRows = 64;

// The level chart plots -60 dB on its bottom row and 0 dB on its top row.
tessak::ChartScales LevelScales(int rate);
// The spectrogram's rows run from 0 Hz at the bottom to half the sample rate at the top; each
// column is one block.
tessak::ChartScales SpectrumScales(int rate, int block);

} // namespace scope
