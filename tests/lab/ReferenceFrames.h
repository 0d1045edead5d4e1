// The lab's own conversions of a camera's frame bytes, written from the formats' definitions and
// not from libv4lconvert, against which the camera tests hold the library's frames.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <vector>

#include "CameraTap.h"

namespace lab {

// Bottom-up rows of blue-green-red, 3 x width bytes a row; empty for a format not covered.
std::vector<std::uint8_t> ToBottomUpBgr(const RawFrame& frame);
// The Y plane, then U and V of one byte per 2 x 2 block; empty for a format not covered.
std::vector<std::uint8_t> ToI420(const RawFrame& frame);

} // namespace lab
