#include "FrameConversion.h"

namespace tessak::video {
namespace {

void BgrRowAll(const std::uint8_t* bgr, std::uint8_t* pixels, int width) {
    BgrRowPlain(bgr, pixels, 0, width);
}

void I420RowPairAll(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                    const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top,
                    std::uint8_t* bottom, int width) {
    I420RowPairPlain(lumaTop, lumaBottom, u, v, top, bottom, 0, width);
}

std::vector<RowKernels> FindUsableKernels() {
    std::vector<RowKernels> kernels;
#ifdef TESSAK_HAVE_X86_KERNELS
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", BgrRowAvx2, I420RowPairAvx2});
    if (__builtin_cpu_supports("ssse3"))
        kernels.push_back({"ssse3", BgrRowSsse3, I420RowPairSsse3});
#endif
    kernels.push_back({"plain", BgrRowAll, I420RowPairAll});
    return kernels;
}

std::uint8_t* RowStart(IntelImg& image, int y) {
    return &image(0, y).r;
}

} // namespace

void BgrRowPlain(const std::uint8_t* bgr, std::uint8_t* pixels, int from, int width) {
    for (int x = from; x < width; ++x) {
        pixels[3 * x] = bgr[3 * x + 2];
        pixels[3 * x + 1] = bgr[3 * x + 1];
        pixels[3 * x + 2] = bgr[3 * x];
    }
}

void I420RowPairPlain(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
                      const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top,
                      std::uint8_t* bottom, int from, int width) {
    for (int x = from; x < width; ++x) {
        top[3 * x] = lumaTop[x];
        bottom[3 * x] = lumaBottom[x];
        top[3 * x + 1] = bottom[3 * x + 1] = u[x / 2];
        top[3 * x + 2] = bottom[3 * x + 2] = v[x / 2];
    }
}

const std::vector<RowKernels>& UsableKernels() {
    static const std::vector<RowKernels> kernels = FindUsableKernels();
    return kernels;
}

void BgrFrameToImage(const RowKernels& kernels, const std::uint8_t* frame, int w, int h,
                     IntelImg& image) {
    const std::size_t stride = 3 * std::size_t(w);
    for (int y = h - 1; y >= 0; --y, frame += stride)
        kernels.bgrRow(frame, RowStart(image, y), w);
}

void I420FrameToImage(const RowKernels& kernels, const std::uint8_t* frame, int w, int h,
                      IntelImg& image) {
    const std::size_t plane = std::size_t(w) * h;
    const std::uint8_t* u = frame + plane;
    const std::uint8_t* v = u + plane / 4;
    for (int y = 0; y < h; y += 2) {
        const std::uint8_t* luma = frame + std::size_t(y) * w;
        const std::size_t k = std::size_t(y / 2) * (w / 2);
        kernels.i420RowPair(luma, luma + w, u + k, v + k, RowStart(image, y),
                            RowStart(image, y + 1), w);
    }
}

} // namespace tessak::video
