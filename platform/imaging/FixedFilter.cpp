// iplFixedFilter: the image is checked once, then filtered row by row in memory order, each
// output row by the chosen set's row kernel over the bordered source rows of its window.
#include <algorithm>
#include <climits>
#include <vector>

#include "imaging/BorderedRows.h"
#include "imaging/FilterRowKernels.h"
#include "kernel/CallBoundary.h"

namespace tessak::platform {

namespace {

constexpr int kChannels = 3;

// Rows are taken in memory order; for a bottom-up image the kernel's top row lies over the
// higher memory row, so the window is turned over.
IPLStatus Run(FilterRowKernel row, int radius, const IplImage& source, IplImage& destination) {
    BorderedRows bordered(source, radius);
    if (!bordered.Ready()) return IPL_StsNoMem;
    const bool bottomUp = source.origin == IPL_ORIGIN_BL;
    for (int y = 0; y < source.height; ++y) {
        std::array<const std::uint8_t*, 5> rows{};
        bordered.Window(y, rows.data());
        if (bottomUp) std::reverse(rows.begin(), rows.begin() + 2 * radius + 1);
        auto* out = reinterpret_cast<std::uint8_t*>(destination.imageData) +
                    std::size_t(y) * std::size_t(destination.widthStep);
        row(rows, out, source.width * kChannels);
    }
    return IPL_StsOk;
}

// Rows, bordered rows and every byte index within them stay in int.
bool FitsInt(const IplImage& image) {
    const long long rowBytes = static_cast<long long>(image.width) * kChannels;
    return image.width >= 0 && image.height >= 0 && rowBytes + 4 * kChannels <= INT_MAX &&
           image.widthStep >= rowBytes;
}

bool Accepts(const IplImage& image) {
    return image.nChannels == kChannels && image.depth == IPL_DEPTH_8U &&
           image.dataOrder == IPL_DATA_ORDER_PIXEL && image.roi == nullptr && FitsInt(image) &&
           (image.origin == IPL_ORIGIN_TL || image.origin == IPL_ORIGIN_BL);
}

bool Matches(const IplImage& source, const IplImage& destination) {
    return source.width == destination.width && source.height == destination.height &&
           source.origin == destination.origin;
}

// The fastest set, chosen once and without allocating, so that no filter call can fail on it.
const FilterRowKernels& Fastest() {
#ifdef TESSAK_HAVE_X86_FILTER_ROWS
    static const FilterRowKernels fastest =
        __builtin_cpu_supports("avx2") ? Avx2FilterRowKernels() : PlainFilterRowKernels();
#else
    static const FilterRowKernels fastest = PlainFilterRowKernels();
#endif
    return fastest;
}

} // namespace

const std::vector<FilterRowKernels>& UsableFilterRowKernels() {
    static const std::vector<FilterRowKernels> kernels = [] {
        std::vector<FilterRowKernels> usable;
#ifdef TESSAK_HAVE_X86_FILTER_ROWS
        if (__builtin_cpu_supports("avx2")) usable.push_back(Avx2FilterRowKernels());
#endif
        usable.push_back(PlainFilterRowKernels());
        return usable;
    }();
    return kernels;
}

IPLStatus FixedFilterWith(const FilterRowKernels& kernels, const IplImage* srcImage,
                          IplImage* dstImage, IplFilter filter) {
    if (!srcImage || !dstImage) return IPL_StsNullPtr;
    if (filter < 0 || std::size_t(filter) >= kernels.rows.size()) return IPL_StsBadArg;
    if (!Accepts(*srcImage) || !Accepts(*dstImage) || !Matches(*srcImage, *dstImage) ||
        !BorderedRows::Supports(*srcImage))
        return IPL_StsBadArg;
    if (srcImage->width == 0 || srcImage->height == 0) return IPL_StsOk;
    if (!srcImage->imageData || !dstImage->imageData) return IPL_StsNullPtr;
    const int radius = kFixedFilterKernels[filter].size / 2;
    return Run(kernels.rows[filter], radius, *srcImage, *dstImage);
}

} // namespace tessak::platform

IPLStatus iplFixedFilter(const IplImage* srcImage, IplImage* dstImage, IplFilter filter) {
    return tessak::platform::Guarded<IPLStatus>(IPL_StsNoMem, [&]() -> IPLStatus {
        using namespace tessak::platform;
        return FixedFilterWith(Fastest(), srcImage, dstImage, filter);
    });
}
