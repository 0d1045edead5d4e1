/*
 * Checks the colour conversions at two levels. Single pixels are compared with BT.601 computed in
 * doubles, and whole images are compared with the single-pixel functions and then converted back.
 * YUV values travel in IntelRGBPixel too, with Y, U and V in r, g and b, so the same helpers serve
 * both directions.
 */
#include "tessak/IntelImgYuv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct Colour {
    double a, b, c;
};

// BT.601, limited range, in real arithmetic: what the fixed point stands for.
Colour ExactYuv(int r, int g, int b) {
    // The luma weights add up to 219, so white gives 16 + 219 = 235; each chroma row adds up to 0,
    // so greys stay at 128.
    return {16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255,
            128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255,
            128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255};
}
Colour ExactRgb(int y, int u, int v) {
    const double l = (y - 16) * 255.0 / 219, cb = (u - 128) * 255.0 / 224,
                 cr = (v - 128) * 255.0 / 224;
    // Many YUV triples lie outside the RGB cube: Y = 0 with neutral chroma gives about -18.6,
    // which has to be held at 0.
    const auto held = [](double x) { return std::clamp(x, 0.0, 255.0); };
    return {held(l + 1.402 * cr), held(l - 0.344136 * cb - 0.714136 * cr), held(l + 1.772 * cb)};
}

void ExpectWithin(IntelRGBPixel got, Colour exact, double tolerance, const char* what) {
    EXPECT_NEAR(got.r, exact.a, tolerance) << what;
    EXPECT_NEAR(got.g, exact.b, tolerance) << what;
    EXPECT_NEAR(got.b, exact.c, tolerance) << what;
}

bool Same(IntelRGBPixel p, IntelRGBPixel q) {
    return p.r == q.r && p.g == q.g && p.b == q.b;
}

TEST(IntelImgYuv, ColoursAreBt601LimitedRange) {
    struct Anchor {
        const char* name;
        IntelRGBPixel rgb, yuv;
    };
    const Anchor anchors[] = {
        {"black", {0, 0, 0}, {16, 128, 128}},  {"white", {255, 255, 255}, {235, 128, 128}},
        {"red", {255, 0, 0}, {82, 90, 240}},   {"green", {0, 255, 0}, {144, 54, 34}},
        {"blue", {0, 0, 255}, {41, 240, 110}},
    };
    for (const Anchor& a : anchors) {
        EXPECT_TRUE(Same(tessak::RgbPixelToYuv(a.rgb), a.yuv)) << a.name;
        // The tolerance is wider than in the grid because the anchor's YUV is already rounded:
        // red's {82, 90, 240} leads back to a green of about 0.68, not 0.
        ExpectWithin(tessak::YuvPixelToRgb(a.yuv), {a.rgb.r * 1.0, a.rgb.g * 1.0, a.rgb.b * 1.0},
                     1.5, a.name);
    }
    // Every coefficient, against the real arithmetic, over a grid of all three components.
    for (int i = 0; i < 256; i += 15)
        for (int j = 0; j < 256; j += 15)
            for (int k = 0; k < 256; k += 15) {
                // Steps of 15 reach both 0 and 255, which makes 18 values per component. The same
                // triple is read once as RGB and once as YUV.
                const IntelRGBPixel p{std::uint8_t(i), std::uint8_t(j), std::uint8_t(k)};
                ExpectWithin(tessak::RgbPixelToYuv(p), ExactYuv(i, j, k), 1, "RGB to YUV");
                ExpectWithin(tessak::YuvPixelToRgb(p), ExactRgb(i, j, k), 1, "YUV to RGB");
                // Stops at the first bad triple instead of reporting thousands.
                if (HasFailure()) return;
            }
}

TEST(IntelImgYuv, ImagesGoToYuvAndBackWithinThree) {
    IntelImg image(64, 48, -5, 7);
    const auto colour = [](int x, int y) {
        return IntelRGBPixel{std::uint8_t(x * 37 + y), std::uint8_t(y * 53 + x * 3),
                             std::uint8_t((x ^ y) * 11)};
    };
    for (int y = 7; y < 7 + 48; ++y)
        for (int x = -5; x < -5 + 64; ++x)
            image(x, y) = colour(x, y);
    image.SetMinX(10); // the region plays no part: every pixel is converted
    tessak::RgbImageToYuv(image);
    EXPECT_TRUE(Same(image(-5, 7), tessak::RgbPixelToYuv(colour(-5, 7))));
    // The last pixel, at -5 + 63 and 7 + 47; with the first one above, it shows that the
    // conversion spans the buffer.
    EXPECT_TRUE(Same(image(58, 54), tessak::RgbPixelToYuv(colour(58, 54))));
    tessak::YuvImageToRgb(image);
    int worst = 0;
    for (int y = 7; y < 7 + 48; ++y)
        for (int x = -5; x < -5 + 64; ++x) {
            const IntelRGBPixel was = colour(x, y), now = image(x, y);
            worst = std::max(
                {worst, std::abs(now.r - was.r), std::abs(now.g - was.g), std::abs(now.b - was.b)});
        }
    // Rounding to fewer luma and chroma steps loses detail, so the round trip is close but not
    // exact.
    EXPECT_LE(worst, 3);
    IntelImg empty;
    tessak::YuvImageToRgb(empty); // an image without pixels has nothing to convert
}

} // namespace
