// The built-in test signal the scope records when the machine has no capture device.
#pragma once

#include <cstdint>
#include <vector>

namespace scope {

// A rising, swelling sweep, a steady tone and a pulsing noise band, so the spectrogram shows a
// diagonal, a horizontal line and vertical bands, and the level trace rises and falls.
std::vector<std::int16_t> MakeTestSignal(int rate, double seconds);

} // namespace scope
