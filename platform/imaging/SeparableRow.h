// Kernels that are a column times a row, apart from their centre tap (every 3 x 3 kernel and the
// 5 x 5 high pass), in two passes: the column over the window's rows at every byte of the
// bordered row, then the row over those sums, plus the centre tap. The integer sum is the same
// as the direct one, term for term regrouped, and no partial sum leaves 16 bits, so the bytes
// are the same; the passes take 2n taps a byte instead of n².
#pragma once

#include <array>
#include <cstdint>

#include "imaging/FilterRow.h"

namespace tessak::platform::filter_row {

// kernel(i, j) == column[i] * row[j], plus centre at the middle tap.
struct Separated {
    bool separable = false;
    int centre = 0;
    std::array<int, 5> column{};
    std::array<int, 5> row{};
};

// The top row (never the middle one) is the row; a tap of it off the middle column divides
// every kernel row's tap in that column into the column.
constexpr Separated Separate(const FilterKernel& k) {
    const int n = k.size, m = n / 2;
    Separated s;
    int pivot = -1;
    for (int j = 0; j < n; ++j) {
        s.row[j] = k.taps[j];
        if (j != m && k.taps[j] != 0 && pivot < 0) pivot = j;
    }
    if (pivot < 0) return Separated{};
    for (int i = 0; i < n; ++i) {
        if (k.taps[i * n + pivot] % s.row[pivot] != 0) return Separated{};
        s.column[i] = k.taps[i * n + pivot] / s.row[pivot];
    }
    s.centre = k.taps[m * n + m] - s.column[m] * s.row[m];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (k.taps[i * n + j] != s.column[i] * s.row[j] + (i == m && j == m ? s.centre : 0))
                return Separated{};
    s.separable = true;
    return s;
}

constexpr int Magnitude(const std::array<int, 5>& weights) {
    int sum = 0;
    for (int w : weights)
        sum += w < 0 ? -w : w;
    return sum;
}

// Separable, and every partial sum within 16 bits, and the clamp's bound too.
constexpr bool FitsSixteenBits(const FilterKernel& k, const Separated& s) {
    const int centre = s.centre < 0 ? -s.centre : s.centre;
    return s.separable && 255 * (Magnitude(s.column) * Magnitude(s.row) + centre) <= INT16_MAX &&
           256 * k.divisor <= INT16_MAX;
}

template <std::size_t F>
inline constexpr Separated kSeparated = Separate(kTurned<F>);

template <std::size_t F>
inline constexpr bool kTwoPasses = FitsSixteenBits(kTurned<F>, kSeparated<F>);

// The column's sums of `count` bytes from byte `first` of the bordered rows.
template <std::size_t F, std::size_t... R>
[[gnu::always_inline]] inline void ColumnPass(const std::array<const std::uint8_t*, 5>& rows,
                                              int first, int count, std::int16_t* __restrict sums,
                                              std::index_sequence<R...>) {
    constexpr Separated s = kSeparated<F>;
    for (int t = 0; t < count; ++t) {
        std::int16_t sum = 0;
        ((sum = std::int16_t(sum + std::int16_t(s.column[R]) * std::int16_t(rows[R][first + t]))),
         ...);
        sums[t] = sum;
    }
}

// Output bytes [first, first + count) from the column's sums (sums[0] is byte `first` of the
// bordered rows) and the centre tap.
template <std::size_t F, std::size_t... J>
[[gnu::always_inline]] inline void RowPass(const std::uint8_t* middle, const std::int16_t* sums,
                                           std::uint8_t* __restrict out, int first, int count,
                                           std::index_sequence<J...>) {
    constexpr Separated s = kSeparated<F>;
    constexpr int radius = kTurned<F>.size / 2;
    for (int i = 0; i < count; ++i) {
        std::int16_t sum = std::int16_t(std::int16_t(s.centre) *
                                        std::int16_t(middle[first + i + radius * kChannels]));
        ((sum = std::int16_t(sum + std::int16_t(s.row[J]) * sums[i + int(J) * kChannels])), ...);
        out[first + i] = Saturate<kTurned<F>.divisor>(sum);
    }
}

// The row in pieces whose column sums fit a buffer on the stack.
template <std::size_t F>
[[gnu::always_inline]] inline void TwoPassRow(const std::array<const std::uint8_t*, 5>& rows,
                                              std::uint8_t* __restrict out, int bytes) {
    constexpr int size = kTurned<F>.size, reach = (size - 1) * kChannels, piece = 2048;
    constexpr auto taps = std::make_index_sequence<std::size_t(size)>();
    std::int16_t sums[piece + reach];
    for (int first = 0; first < bytes; first += piece) {
        const int count = bytes - first < piece ? bytes - first : piece;
        ColumnPass<F>(rows, first, count + reach, sums, taps);
        RowPass<F>(rows[size / 2], sums, out, first, count, taps);
    }
}

} // namespace tessak::platform::filter_row
