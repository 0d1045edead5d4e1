// The row kernels for AVX2. A 3 x 3 kernel (its sums fit 16 bits and its divisor is a power of
// two) goes 32 output bytes a step: every non-zero tap widens 16 source
// bytes to 16-bit lanes straight from memory and adds them in, then the sums are clamped,
// shifted and packed back to bytes; the row ends on a step laid over its last 32 bytes, so no
// row goes byte by byte unless it is shorter than a step. The 5 x 5 kernels are the plain
// arithmetic compiled for AVX2, whose sums by kernel row the vectoriser does better with than
// with 25 widened loads. Only these functions carry the target, so nothing else of this file can
// reach a processor without the instructions.
#include "imaging/FilterRow.h"
#include "imaging/FilterRowKernels.h"

#ifdef TESSAK_HAVE_X86_FILTER_ROWS

#include <immintrin.h>

#define TESSAK_AVX2 __attribute__((target("avx2")))

namespace tessak::platform {
namespace {

using filter_row::kTurned;
using Rows = std::array<const std::uint8_t*, 5>;

constexpr int kStep = 32; // output bytes a step

constexpr int Log2(int v) {
    int bits = 0;
    while ((1 << bits) < v)
        ++bits;
    return bits;
}

template <std::size_t F>
constexpr bool kInSixteenBits = kTurned<F>.size == 3 && filter_row::kNarrow<F> &&
                                (1 << Log2(kTurned<F>.divisor)) == kTurned<F>.divisor;

// Tap T (row by row) of the turned kernel over the 16 output bytes from i, added to `sum`.
// Partial sums stay within the kernel's reach, which fits 16 bits.
template <std::size_t F, std::size_t T>
TESSAK_AVX2 inline __m256i AddTap(const Rows& rows, int i, __m256i sum) {
    constexpr int size = kTurned<F>.size;
    constexpr int weight = kTurned<F>.taps[T];
    if constexpr (weight == 0) {
        return sum;
    } else {
        const auto* bytes = rows[T / size] + i + int(T % size) * filter_row::kChannels;
        const __m256i v =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
        if constexpr (weight == 1) return _mm256_add_epi16(sum, v);
        if constexpr (weight == -1) return _mm256_sub_epi16(sum, v);
        return _mm256_add_epi16(sum, _mm256_mullo_epi16(v, _mm256_set1_epi16(weight)));
    }
}

// Sixteen output bytes from i, as 16-bit lanes: the sum divided (truncated) and saturated.
template <std::size_t F, std::size_t... T>
TESSAK_AVX2 inline __m256i Sixteen(const Rows& rows, int i, std::index_sequence<T...>) {
    constexpr int divisor = kTurned<F>.divisor;
    __m256i sum = _mm256_setzero_si256();
    ((sum = AddTap<F, T>(rows, i, sum)), ...);
    sum = _mm256_max_epi16(sum, _mm256_setzero_si256());
    sum = _mm256_min_epi16(sum, _mm256_set1_epi16(256 * divisor - 1));
    return _mm256_srli_epi16(sum, Log2(divisor));
}

template <std::size_t F>
TESSAK_AVX2 inline void Step(const Rows& rows, std::uint8_t* out, int i) {
    constexpr auto taps =
        std::make_index_sequence<std::size_t(kTurned<F>.size * kTurned<F>.size)>();
    const __m256i low = Sixteen<F>(rows, i, taps);
    const __m256i high = Sixteen<F>(rows, i + 16, taps);
    // The pack interleaves the two registers by 128-bit lane; the permutation puts them back.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
}

template <std::size_t F>
TESSAK_AVX2 void Avx2Row(const Rows& rows, std::uint8_t* out, int bytes) {
    if constexpr (!kInSixteenBits<F>) {
        filter_row::FilterRow<F>(rows, out, bytes);
    } else {
        if (bytes < kStep) return filter_row::FilterRow<F>(rows, out, bytes);
        int i = 0;
        for (; i + kStep <= bytes; i += kStep)
            Step<F>(rows, out, i);
        if (i < bytes) Step<F>(rows, out, bytes - kStep);
    }
}

template <std::size_t... F>
FilterRowKernels Kernels(std::index_sequence<F...>) {
    return {"avx2", {&Avx2Row<F>...}};
}

} // namespace

FilterRowKernels Avx2FilterRowKernels() {
    return Kernels(std::make_index_sequence<kFixedFilterKernels.size()>());
}

} // namespace tessak::platform

#endif
