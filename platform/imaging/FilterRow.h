// One output row of a fixed filter, tap by tap: the arithmetic written once for every
// instruction set, which each kernel set compiles for its own target (KernelSet.h), so that the
// vectoriser uses that set's instructions and every set gives the same bytes.
//
// The kernel's taps are known at compile time, so the compiler drops the zero taps and
// vectorises the row; the border is in the rows themselves, so the loop has no branch.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "imaging/FilterKernels.h"

namespace tessak::platform::filter_row {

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
[[gnu::always_inline]] inline std::uint8_t Saturate(Acc sum) {
    const Acc top = Acc(256 * Divisor - 1);
    const Acc clamped = sum < 0 ? Acc(0) : sum > top ? top : sum;
    return static_cast<std::uint8_t>(static_cast<std::make_unsigned_t<Acc>>(clamped) / Divisor);
}

// Kernel row R laid over bordered row R at byte i of the output row: tap J reads the pixel J to
// the right of the window's left edge, in the same channel. Every partial sum is narrowed back
// to the accumulator, so the vectoriser keeps its lanes.
template <std::size_t F, std::size_t R, std::size_t... J>
[[gnu::always_inline]] inline RowAccumulator<F> RowSum(const std::uint8_t* row, int i,
                                                       std::index_sequence<J...>) {
    using Acc = RowAccumulator<F>;
    constexpr FilterKernel k = kTurned<F>;
    Acc sum = 0;
    ((sum = Acc(sum + Acc(k.taps[R * k.size + J]) * Acc(row[i + int(J) * kChannels]))), ...);
    return sum;
}

template <std::size_t F, std::size_t... R>
[[gnu::always_inline]] inline Accumulator<F> Sum(const std::array<const std::uint8_t*, 5>& rows,
                                                 int i, std::index_sequence<R...>) {
    using Acc = Accumulator<F>;
    constexpr auto columns = std::make_index_sequence<std::size_t(kTurned<F>.size)>();
    Acc sum = 0;
    ((sum = Acc(sum + Acc(RowSum<F, R>(rows[R], i, columns)))), ...);
    return sum;
}

// Inlined into each kernel set's own function, so that it is compiled for that set's target.
template <std::size_t F>
[[gnu::always_inline]] inline void FilterRow(const std::array<const std::uint8_t*, 5>& rows,
                                             std::uint8_t* __restrict out, int bytes) {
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

} // namespace tessak::platform::filter_row
