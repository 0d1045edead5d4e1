// The kernels of the fixed filters, written down once: one entry per IplFilter value, in the
// enumeration's order, each as the documented kernel (top row first) with its divisor.
#pragma once

#include <array>
#include <cstddef>

#include "tessak/platform/ipl.h"

namespace tessak::platform {

struct FilterKernel {
    int size; // 3 or 5
    int divisor;
    std::array<int, 25> taps; // size * size values, row by row from the top
};

inline constexpr std::array<FilterKernel, 11> kFixedFilterKernels = {{
    // IPL_PREWITT_3x3_V
    {3, 1, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},
    // IPL_PREWITT_3x3_H
    {3, 1, {1, 1, 1, 0, 0, 0, -1, -1, -1}},
    // IPL_SOBEL_3x3_V
    {3, 1, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},
    // IPL_SOBEL_3x3_H
    {3, 1, {1, 2, 1, 0, 0, 0, -1, -2, -1}},
    // IPL_LAPLACIAN_3x3
    {3, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    // IPL_LAPLACIAN_5x5
    {5, 1, {-1, -3, -4, -3, -1, //
            -3, 0,  6,  0,  -3, //
            -4, 6,  20, 6,  -4, //
            -3, 0,  6,  0,  -3, //
            -1, -3, -4, -3, -1}},
    // IPL_GAUSSIAN_3x3
    {3, 16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    // IPL_GAUSSIAN_5x5
    {5, 571, {2,  7,  12,  7,  2,  //
              7,  31, 52,  31, 7,  //
              12, 52, 127, 52, 12, //
              7,  31, 52,  31, 7,  //
              2,  7,  12,  7,  2}},
    // IPL_HIPASS_3x3
    {3, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    // IPL_HIPASS_5x5
    {5, 1, {-1, -1, -1, -1, -1, //
            -1, -1, -1, -1, -1, //
            -1, -1, 24, -1, -1, //
            -1, -1, -1, -1, -1, //
            -1, -1, -1, -1, -1}},
    // IPL_SHARPEN_3x3
    {3, 8, {-1, -1, -1, -1, 16, -1, -1, -1, -1}},
}};

static_assert(kFixedFilterKernels.size() == IPL_SHARPEN_3x3 + 1);

// The kernel turned by 180 degrees: a convolution with the kernel is a correlation with this.
constexpr FilterKernel Turned(const FilterKernel& k) {
    FilterKernel turned = k;
    const int n = k.size * k.size;
    for (int i = 0; i < n; ++i)
        turned.taps[i] = k.taps[n - 1 - i];
    return turned;
}

} // namespace tessak::platform
