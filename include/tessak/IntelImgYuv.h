// I420 images to RGB and back: tessak's own addition beside IntelImg. VideoStream's
// ConvertToIntelImg copies an I420 frame into an image unchanged, luma (Y) in each pixel's red
// place and the two chroma values (U, V) in its green and blue places; these turn such an image
// into RGB, and an RGB image into one held the same way.
//
//   video.ConvertToIntelImg(&image);  // an I420 frame: Y, U, V in r, g, b
//   tessak::YuvImageToRgb(image);     // now red, green and blue
//
// The colours are BT.601's with limited range: Y runs from 16 (black) to 235 (white), U and V
// from 16 to 240 around 128 (grey), as cameras deliver I420. The arithmetic is integer, in
// fixed point with 8 fraction bits; with C = Y − 16, D = U − 128, E = V − 128:
//
//   R = (298 C + 409 E + 128) >> 8
//   G = (298 C − 100 D − 208 E + 128) >> 8
//   B = (298 C + 516 D + 128) >> 8             each held to 0 … 255
//
//   Y = ((66 R + 129 G + 25 B + 128) >> 8) + 16
//   U = ((−38 R − 74 G + 112 B + 128) >> 8) + 128
//   V = ((112 R − 94 G − 18 B + 128) >> 8) + 128
//
// (>> rounds towards minus infinity). Each result lies within 1 of the exact BT.601 value. RGB
// to YUV and back gives every colour again within 3 in each component: the limited range has
// 220 luma levels for RGB's 256. Black and white come back exactly.
//
// Thread safety: an image is used by one thread at a time; the functions keep no other state.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/IntelImg.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

// One pixel: Y, U, V in r, g, b to red, green, blue.
inline IntelRGBPixel YuvPixelToRgb(IntelRGBPixel yuv) {
    const int c = yuv.r - 16, d = yuv.g - 128, e = yuv.b - 128;
    const auto held = [](int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return {held((298 * c + 409 * e + 128) >> 8), held((298 * c - 100 * d - 208 * e + 128) >> 8),
            held((298 * c + 516 * d + 128) >> 8)};
}

// One pixel: red, green, blue to Y, U, V in r, g, b.
inline IntelRGBPixel RgbPixelToYuv(IntelRGBPixel rgb) {
    const int r = rgb.r, g = rgb.g, b = rgb.b;
    return {std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
            std::uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
            std::uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

// Every pixel of the image's buffer, in place (the region of interest plays no part).
void YuvImageToRgb(IntelImg& image);
void RgbImageToYuv(IntelImg& image);

} // namespace tessak

TESSAK_EXPORT_END
