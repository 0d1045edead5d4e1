// A 640 x 480 image of reproducible noise for the image benchmarks.
#pragma once

#include <random>

#include "tessak/IntelImg.h"

inline constexpr int kBenchWidth = 640;
inline constexpr int kBenchHeight = 480;

inline void FillWithNoise(IntelImg& image) {
    std::mt19937 random(42);
    for (int y = image.OrigY(); y < image.OrigY() + image.Height(); ++y)
        for (int x = image.OrigX(); x < image.OrigX() + image.Width(); ++x)
            image(x, y) = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
}
