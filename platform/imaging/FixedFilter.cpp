// iplFixedFilter: each output row is one pass of integer arithmetic over bordered source rows,
// with the kernel's taps known at compile time so that the compiler drops the zero taps and
// vectorises the row; the border is in the rows themselves, so the loop has no branch.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "imaging/BorderedRows.h"
#include "imaging/FilterKernels.h"

namespace tessak::platform {

namespace {

constexpr int kChannels = 3;

template <std::size_t F>
constexpr FilterKernel kTurned = Turned(kFixedFilterKernels[F]);

// The largest magnitude a sum over taps [first, first + count) reaches on 8-bit input.
constexpr int Reach(const FilterKernel& k, int first, int count) {
    int positive = 0, negative = 0;
    for (int t = first; t < first + count; ++t)
        (k.taps[t] > 0 ? positive : negative) += k.taps[t] > 0 ? k.taps[t] : -k.taps[t];
    return 255 * (positive > negative ? positive : negative);
}

constexpr int RowReach(const FilterKernel& k) {
    int widest = 0;
    for (int row = 0; row < k.size; ++row)
        widest = std::max(widest, Reach(k, row * k.size, k.size));
    return widest;
}

constexpr bool NoNegativeTap(const FilterKernel& k) {
    for (int tap : k.taps)
        if (tap < 0) return false;
    return true;
}

// The narrowest integers that hold the kernel's sums: 16-bit lanes where they suffice double
// what each vector instruction does. Each kernel row is summed in RowAccumulator, the rows
// together in Accumulator.
template <std::size_t F>
inline constexpr bool kNarrow = Reach(kTurned<F>, 0, 25) <= INT16_MAX &&
                                256 * kTurned<F>.divisor <= INT16_MAX;

template <std::size_t F>
using Accumulator = std::conditional_t<kNarrow<F>, std::int16_t, std::int32_t>;

template <std::size_t F>
using RowAccumulator = std::conditional_t<
    kNarrow<F> || RowReach(kTurned<F>) <= INT16_MAX, std::int16_t,
    std::conditional_t<NoNegativeTap(kTurned<F>) && RowReach(kTurned<F>) <= UINT16_MAX,
                       std::uint16_t, std::int32_t>>;

// Truncation toward zero, then saturation: clamping first to the sums that divide to 0 … 255
// gives the same byte, and leaves a division of a non-negative number.
template <int Divisor, typename Acc>
inline std::uint8_t Saturate(Acc sum) {
    const Acc clamped = std::clamp<Acc>(sum, 0, 256 * Divisor - 1);
    return static_cast<std::uint8_t>(static_cast<std::make_unsigned_t<Acc>>(clamped) / Divisor);
}

// Kernel row R laid over bordered row R at byte i of the output row: tap J reads the pixel J to
// the right of the window's left edge, in the same channel. Every partial sum is narrowed back
// to the accumulator, so the vectoriser keeps its lanes.
template <std::size_t F, std::size_t R, std::size_t... J>
inline RowAccumulator<F> RowSum(const std::uint8_t* row, int i, std::index_sequence<J...>) {
    using Acc = RowAccumulator<F>;
    constexpr FilterKernel k = kTurned<F>;
    Acc sum = 0;
    ((sum = Acc(sum + Acc(k.taps[R * k.size + J]) * Acc(row[i + int(J) * kChannels]))), ...);
    return sum;
}

template <std::size_t F, std::size_t... R>
inline Accumulator<F> Sum(const std::array<const std::uint8_t*, 5>& rows, int i,
                          std::index_sequence<R...>) {
    using Acc = Accumulator<F>;
    constexpr auto columns = std::make_index_sequence<std::size_t(kTurned<F>.size)>();
    Acc sum = 0;
    ((sum = Acc(sum + Acc(RowSum<F, R>(rows[R], i, columns)))), ...);
    return sum;
}

template <std::size_t F>
void FilterRow(std::array<const std::uint8_t*, 5> rows, std::uint8_t* __restrict out, int bytes) {
    constexpr FilterKernel k = kTurned<F>;
    constexpr auto kernelRows = std::make_index_sequence<std::size_t(k.size)>();
    // The output row never overlaps the bordered rows, which are copies.
#if defined(__clang__)
#pragma clang loop vectorize(assume_safety)
#else
#pragma GCC ivdep
#endif
    for (int i = 0; i < bytes; ++i)
        out[i] = Saturate<k.divisor>(Sum<F>(rows, i, kernelRows));
}

// Rows are taken in memory order; for a bottom-up image the kernel's top row lies over the
// higher memory row, so the window is turned over.
template <std::size_t F>
IPLStatus Run(const IplImage& source, IplImage& destination) {
    constexpr int radius = kTurned<F>.size / 2;
    BorderedRows bordered(source, radius);
    if (!bordered.Ready()) return IPL_StsNoMem;
    const bool bottomUp = source.origin == IPL_ORIGIN_BL;
    for (int y = 0; y < source.height; ++y) {
        std::array<const std::uint8_t*, 5> rows{};
        bordered.Window(y, rows.data());
        if (bottomUp) std::reverse(rows.begin(), rows.begin() + 2 * radius + 1);
        auto* out = reinterpret_cast<std::uint8_t*>(destination.imageData) +
                    std::size_t(y) * std::size_t(destination.widthStep);
        FilterRow<F>(rows, out, source.width * kChannels);
    }
    return IPL_StsOk;
}

using Runner = IPLStatus (*)(const IplImage&, IplImage&);

template <std::size_t... F>
constexpr std::array<Runner, sizeof...(F)> MakeRunners(std::index_sequence<F...>) {
    return {&Run<F>...};
}

constexpr auto kRunners = MakeRunners(std::make_index_sequence<kFixedFilterKernels.size()>());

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

} // namespace

} // namespace tessak::platform

IPLStatus iplFixedFilter(const IplImage* srcImage, IplImage* dstImage, IplFilter filter) {
    using namespace tessak::platform;
    if (!srcImage || !dstImage) return IPL_StsNullPtr;
    if (filter < 0 || std::size_t(filter) >= kRunners.size()) return IPL_StsBadArg;
    if (!Accepts(*srcImage) || !Accepts(*dstImage) || !Matches(*srcImage, *dstImage) ||
        !BorderedRows::Supports(*srcImage))
        return IPL_StsBadArg;
    if (srcImage->width == 0 || srcImage->height == 0) return IPL_StsOk;
    if (!srcImage->imageData || !dstImage->imageData) return IPL_StsNullPtr;
    return kRunners[filter](*srcImage, *dstImage);
}
