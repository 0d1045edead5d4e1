/*
 * Converts whole video frames to image pixels one row, or one pair of rows, at a time. A caller
 * takes a kernel set from UsableKernels and hands it to a frame loop, which works out the source
 * and image addresses and leaves the pixel work to the set's function pointers. The plain kernels
 * also serve the vector kernels for short rows and row ends.
 */
#include "FrameConversion.h"

namespace tessak::video {
namespace {

// Gives BgrRowPlain the three-parameter signature that BgrRowKernel requires.
void BgrRowAll(const std::uint8_t* bgr, std::uint8_t* pixels, int width) {
    BgrRowPlain(bgr, pixels, 0, width);
}

std::vector<RowKernels> FindUsableKernels() {
    std::vector<RowKernels> kernels;
#ifdef TESSAK_HAVE_X86_KERNELS
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", BgrRowAvx2, I420RowPairAvx2});
    if (__builtin_cpu_supports("ssse3"))
        kernels.push_back({"ssse3", BgrRowSsse3, I420RowPairSsse3});
#endif
    // Added unconditionally, so the list is never empty.
    kernels.push_back({"plain", BgrRowAll, I420RowPairPlain});
    return kernels;
}

// Two pixels of a row with their luma and the chroma of their block.
inline void StorePixelPair(std::uint8_t* __restrict pixels, const std::uint8_t* __restrict luma,
                           std::uint8_t u, std::uint8_t v) {
    pixels[0] = luma[0];
    pixels[1] = pixels[4] = u;
    pixels[2] = pixels[5] = v;
    pixels[3] = luma[1];
}

// Kernels write 3 * width bytes from here, so a row's pixels must lie contiguously, three bytes
// each with r first.
std::uint8_t* RowStart(IntelImg& image, int y) {
    return &image(0, y).r;
}

} // namespace

// Frame and image never share memory, which lets the compiler keep each source byte in a
// register across the stores.
void BgrRowPlain(const std::uint8_t* __restrict bgr, std::uint8_t* __restrict pixels, int from,
                 int width) {
    for (int x = from; x < width; ++x) {
        pixels[3 * x] = bgr[3 * x + 2];
        pixels[3 * x + 1] = bgr[3 * x + 1];
        pixels[3 * x + 2] = bgr[3 * x];
    }
}

void I420RowPairPlain(const std::uint8_t* __restrict lumaTop,
                      const std::uint8_t* __restrict lumaBottom, const std::uint8_t* __restrict u,
                      const std::uint8_t* __restrict v, std::uint8_t* __restrict top,
                      std::uint8_t* __restrict bottom, int width) {
    for (int k = 0; k < width / 2; ++k) {
        const std::uint8_t blockU = u[k], blockV = v[k];
        StorePixelPair(top + 6 * k, lumaTop + 2 * k, blockU, blockV);
        StorePixelPair(bottom + 6 * k, lumaBottom + 2 * k, blockU, blockV);
    }
}

const std::vector<RowKernels>& UsableKernels() {
    // Processor detection runs once, on the first call; the reference stays valid afterwards.
    static const std::vector<RowKernels> kernels = FindUsableKernels();
    return kernels;
}

void BgrFrameToImage(const RowKernels& kernels, const std::uint8_t* frame, int w, int h,
                     IntelImg& image) {
    // Source rows are packed without padding: w = 5 gives 15 bytes, not 16.
    const std::size_t stride = 3 * std::size_t(w);
    for (int y = h - 1; y >= 0; --y, frame += stride)
        kernels.bgrRow(frame, RowStart(image, y), w);
}

void I420FrameToImage(const RowKernels& kernels, const std::uint8_t* frame, int w, int h,
                      IntelImg& image) {
    const std::size_t plane = std::size_t(w) * h;
    const std::uint8_t* u = frame + plane;
    // Each chroma plane is a quarter of the luma: for 4 x 4, U starts at byte 16 and V at 20.
    const std::uint8_t* v = u + plane / 4;
    for (int y = 0; y < h; y += 2) {
        const std::uint8_t* luma = frame + std::size_t(y) * w;
        // One chroma row of w / 2 bytes serves two image rows: with w = 6, y = 2 gives k = 3.
        const std::size_t k = std::size_t(y / 2) * (w / 2);
        kernels.i420RowPair(luma, luma + w, u + k, v + k, RowStart(image, y),
                            RowStart(image, y + 1), w);
    }
}

} // namespace tessak::video
