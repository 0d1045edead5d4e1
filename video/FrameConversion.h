// The row kernels of VideoStream::ConvertToIntelImg. Each writes whole pixels of one image row
// (three bytes each, red first) and reads exactly the source bytes of that row.
#pragma once

#include <cstdint>

namespace tessak::video {

// One row of blue-green-red triples into `width` image pixels, colours swapped into place.
void BgrRowToPixels(const std::uint8_t* bgr, std::uint8_t* pixels, int width);

// Two rows of an I420 frame, sharing one row of chroma: pixel x of each row takes luma from
// its own row into red, and U and V of block x / 2 into green and blue. `width` is even.
void I420RowPairToPixels(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                         const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top,
                         std::uint8_t* bottom, int width);

} // namespace tessak::video
