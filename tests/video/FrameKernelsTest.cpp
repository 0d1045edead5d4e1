// Every kernel set this processor runs, over every row width up to a few blocks and a full
// 640-pixel row: exactly the pixels of the plain loops. Each row lives in a buffer of its own
// size, so AddressSanitizer sees any read or write past a row.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FrameConversion.h"

namespace tessak::video {

void PrintTo(const RowKernels& kernels, std::ostream* out) {
    *out << kernels.name;
}

} // namespace tessak::video

namespace {

using tessak::video::RowKernels;

std::vector<std::uint8_t> Noise(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

std::vector<int> Widths() {
    std::vector<int> widths;
    for (int w = 1; w <= 100; ++w)
        widths.push_back(w);
    widths.insert(widths.end(), {639, 640});
    return widths;
}

class FrameKernels : public testing::TestWithParam<RowKernels> {};

TEST_P(FrameKernels, BgrRowSwapsEveryPixelAndNothingElse) {
    for (int w : Widths()) {
        const std::vector<std::uint8_t> bgr = Noise(3 * w, w);
        std::vector<std::uint8_t> pixels(3 * w);
        GetParam().bgrRow(bgr.data(), pixels.data(), w);
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(pixels[3 * x], bgr[3 * x + 2]) << w << " at " << x;
            ASSERT_EQ(pixels[3 * x + 1], bgr[3 * x + 1]) << w << " at " << x;
            ASSERT_EQ(pixels[3 * x + 2], bgr[3 * x]) << w << " at " << x;
        }
    }
}

TEST_P(FrameKernels, I420RowPairSharesEachChromaByteAcrossItsBlock) {
    for (int w : Widths()) {
        if (w % 2) continue;
        const std::vector<std::uint8_t> top = Noise(w, w), bottom = Noise(w, w + 1);
        const std::vector<std::uint8_t> u = Noise(w / 2, w + 2), v = Noise(w / 2, w + 3);
        std::vector<std::uint8_t> topPixels(3 * w), bottomPixels(3 * w);
        GetParam().i420RowPair(top.data(), bottom.data(), u.data(), v.data(), topPixels.data(),
                               bottomPixels.data(), w);
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(topPixels[3 * x], top[x]) << w << " at " << x;
            ASSERT_EQ(bottomPixels[3 * x], bottom[x]) << w << " at " << x;
            for (const std::vector<std::uint8_t>* row : {&topPixels, &bottomPixels}) {
                ASSERT_EQ((*row)[3 * x + 1], u[x / 2]) << w << " at " << x;
                ASSERT_EQ((*row)[3 * x + 2], v[x / 2]) << w << " at " << x;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Usable, FrameKernels, testing::ValuesIn(tessak::video::UsableKernels()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
