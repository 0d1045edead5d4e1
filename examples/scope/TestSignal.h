// The built-in test signal the scope records when the machine has no capture device.
#pragma once

#include <cstdint>
#include <vector>

namespace scope {

// A rising sweep, a steady tone and a pulsing noise band, so the spectrogram shows a diagonal,
// a horizontal line and a dotted band, and the level trace shows the pulses.
std::vector<std::int16_t> MakeTestSignal(int rate, double seconds);

} // namespace scope
