// The image storage: the pixel buffer and the IPL header that describes it.
//
// What these members guarantee:
// - After Iallocate(w, h, a, b) or a successful Iopen(w, h, a, b), Width() is w, Height() is h,
//   the buffer holds w * h * 3 bytes in rows of w * 3 bytes, red first, the origin is (a, b) and
//   the region of interest is the whole buffer (0 … w - 1 by 0 … h - 1; empty when w or h is 0).
// - The IPL header describes that very buffer: 3 interleaved 8-bit channels, top-left origin,
//   row step w * 3, no region of interest, the constant-0 border on every side.
// - A new buffer is all zero. Iopen at the image's current width and height keeps the buffer,
//   its pixels and the header; at another size it replaces them.
// - A 0 x 0 (or w x 0, 0 x h) image is valid: it has a header but no pixel buffer.
// - Sizes are refused, with result -1, when w or h is negative or w * h * 3 does not fit the
//   32-bit addressing; so is a size for which memory runs out. Iallocate then leaves a valid
//   0 x 0 image at origin (a, b), Iopen leaves the image as it was. Success is 0.
// - Iclose releases both once and leaves a 0 x 0 image without storage; a second call does
//   nothing.
#include <climits>
#include <cstdlib>
#include <new>

#include "tessak/IntelImg.h"

namespace {

bool SizeFits(int w, int h) {
    return w >= 0 && h >= 0 && static_cast<long long>(w) * h * 3 <= INT_MAX;
}

IplImage* NewHeader() {
    auto* header = new (std::nothrow) IplImage{};
    if (header) header->nSize = sizeof(IplImage);
    return header;
}

void Describe(IplImage* header, std::uint8_t* pixels, int w, int h) {
    header->nChannels = 3;
    header->depth = IPL_DEPTH_8U;
    header->dataOrder = IPL_DATA_ORDER_PIXEL;
    header->origin = IPL_ORIGIN_TL;
    header->width = w;
    header->height = h;
    header->roi = nullptr;
    header->widthStep = w * 3;
    header->imageSize = w * h * 3;
    header->imageData = reinterpret_cast<char*>(pixels);
}

// A zeroed buffer of w * h * 3 bytes; null for an empty image (which needs none) and when memory
// runs out, told apart by `ok`.
std::uint8_t* NewPixels(int w, int h, bool& ok) {
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 3;
    if (bytes == 0) {
        ok = true;
        return nullptr;
    }
    auto* pixels = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    ok = pixels != nullptr;
    return pixels;
}

} // namespace

int IntelImg::Iallocate(int w, int h, int a, int b) {
    width = height = 0;
    minX = minY = 0;
    maxX = maxY = -1;
    origX = a;
    origY = b;
    iplImage = nullptr;
    pixels = nullptr;
    if (Iopen(w, h, a, b) == 0) return 0;
    Iopen(0, 0, a, b);
    return -1;
}

int IntelImg::Iopen(int w, int h, int a, int b) {
    if (!SizeFits(w, h)) return -1;
    if (!iplImage || w != width || h != height) {
        bool ok = false;
        std::uint8_t* fresh = NewPixels(w, h, ok);
        IplImage* header = iplImage ? iplImage : NewHeader();
        if (!ok || !header) {
            std::free(fresh);
            if (header != iplImage) delete header;
            return -1;
        }
        std::free(pixels);
        pixels = fresh;
        iplImage = header;
        width = w;
        height = h;
        Describe(iplImage, pixels, w, h);
    }
    origX = a;
    origY = b;
    minX = 0;
    maxX = w - 1;
    minY = 0;
    maxY = h - 1;
    return 0;
}

int IntelImg::Iclose() {
    std::free(pixels);
    delete iplImage;
    pixels = nullptr;
    iplImage = nullptr;
    width = height = 0;
    minX = minY = 0;
    maxX = maxY = -1;
    return 0;
}
