// The row kernels of VideoStream::ConvertToIntelImg and the frame loops that drive them. Each
// kernel writes whole pixels of one image row (three bytes each, red first) and reads only the
// source bytes of that row; every kernel set gives exactly the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "tessak/IntelImg.h"

namespace tessak::video {

// One row of blue-green-red triples into `width` image pixels, colours swapped into place.
using BgrRowKernel = void (*)(const std::uint8_t* bgr, std::uint8_t* pixels, int width);

// Two rows of an I420 frame, sharing one row of chroma: pixel x of each row takes luma from
// its own row into red, and U and V of block x / 2 into green and blue. `width` is even.
using I420RowPairKernel = void (*)(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                                   const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top,
                                   std::uint8_t* bottom, int width);

struct RowKernels {
    const char* name;
    BgrRowKernel bgrRow;
    I420RowPairKernel i420RowPair;
};

// The kernel sets this processor runs, fastest first; the plain one, last, runs anywhere.
const std::vector<RowKernels>& UsableKernels();

// A w x h frame of bottom-up blue-green-red rows into image pixels (x, y), 0 <= x < w and
// 0 <= y < h, turned upright. The caller has checked that the image holds those pixels.
void BgrFrameToImage(const RowKernels& kernels, const std::uint8_t* frame, int w, int h,
                     IntelImg& image);

// A w x h I420 frame (w and h even, plane size w * h) into an image of w x h with origin (0, 0).
void I420FrameToImage(const RowKernels& kernels, const std::uint8_t* frame, int w, int h,
                      IntelImg& image);

// The plain kernels, which run anywhere; the BGR one from pixel `from` on, for the ends of rows
// the vector kernels leave.
void BgrRowPlain(const std::uint8_t* bgr, std::uint8_t* pixels, int from, int width);
void I420RowPairPlain(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                      const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top,
                      std::uint8_t* bottom, int width);

#if defined(__x86_64__) || defined(__i386__)
#define TESSAK_HAVE_X86_KERNELS 1
// Built for SSSE3 and AVX2; call them only where the processor has the instructions.
void BgrRowSsse3(const std::uint8_t* bgr, std::uint8_t* pixels, int width);
void I420RowPairSsse3(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                      const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top,
                      std::uint8_t* bottom, int width);
void BgrRowAvx2(const std::uint8_t* bgr, std::uint8_t* pixels, int width);
void I420RowPairAvx2(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                     const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top,
                     std::uint8_t* bottom, int width);
#endif

} // namespace tessak::video
