#include "tessak/IntelImgYuv.h"

namespace tessak {
namespace {

// The buffer is Width() × Height() pixels, one after another from the pixel at the origin.
template <IntelRGBPixel (*Convert)(IntelRGBPixel)>
void EveryPixel(IntelImg& image) {
    if (image.Width() <= 0 || image.Height() <= 0) return;
    IntelRGBPixel* pixel = &image(image.OrigX(), image.OrigY());
    IntelRGBPixel* const end = pixel + std::ptrdiff_t(image.Width()) * image.Height();
    for (; pixel != end; ++pixel)
        *pixel = Convert(*pixel);
}

} // namespace

void YuvImageToRgb(IntelImg& image) {
    EveryPixel<YuvPixelToRgb>(image);
}

void RgbImageToYuv(IntelImg& image) {
    EveryPixel<RgbPixelToYuv>(image);
}

} // namespace tessak
