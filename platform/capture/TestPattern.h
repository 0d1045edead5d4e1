// Painting the test pattern and describing its formats.
#pragma once

#include <span>

#include "tessak/platform/test_pattern.h"

namespace tessak::platform {

// The format header of a pattern size: rows are packed (3 × width bytes for BI_RGB, no padding
// to four bytes), and biSizeImage is the size of one frame.
BITMAPINFOHEADER PatternFormatHeader(const PatternSize& size);
// The pattern size a format header asks for; false when the test pattern cannot deliver it
// (an unknown compression, a size that is not positive, odd sizes for the YUV formats, or more
// than 4096 pixels on a side).
bool PatternSizeFromHeader(const BITMAPINFOHEADER& header, PatternSize& size);

// Paints frame number `frame` into `frame` bytes; `out` holds at least biSizeImage bytes.
void PaintTestPattern(const PatternSize& size, DWORD frame, std::span<BYTE> out);

} // namespace tessak::platform
