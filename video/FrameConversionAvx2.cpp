// The AVX2 kernels. A row is taken in whole blocks; a row that does not end on a block ends with
// one block laid over the last pixels, so no row goes pixel by pixel unless it is shorter than a
// block. Redoing pixels is harmless because frame and image never share memory.
#include "FrameConversion.h"

#ifdef TESSAK_HAVE_X86_KERNELS

#include <immintrin.h>

#include "KernelMasks.h"

namespace tessak::video {
namespace {

#define TESSAK_AVX2 [[gnu::always_inline]] __attribute__((target("avx2"))) inline

TESSAK_AVX2 __m256i Load(const Mask<2>& mask) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask.data()));
}

// Three registers of 32 bytes: the 96 bytes of 32 pixels, or the masks that build them; named
// members rather than a loop over an array, so that they stay in registers.
struct Blocks {
    __m256i first, second, third;
};

TESSAK_AVX2 Blocks LoadMasks(const MaskTriple<2>& masks) {
    return {Load(masks[0]), Load(masks[1]), Load(masks[2])};
}

// Ten pixels: each lane is loaded with five whole pixels and the first byte of the next, which
// comes out unswapped and is written over by the next block or by the row's last pixel.
constexpr int kBgrBlock = 10;
constexpr int kBgrBlockReach = kBgrBlock + 1;

TESSAK_AVX2 void BgrBlock(const std::uint8_t* bgr, std::uint8_t* pixels, __m256i swap) {
    const __m256i in = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(bgr + 15),
                                           reinterpret_cast<const __m128i*>(bgr));
    const __m256i out = _mm256_shuffle_epi8(in, swap);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm256_castsi256_si128(out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 15), _mm256_extracti128_si256(out, 1));
}

// Thirty-two pixels in three registers, each from two loads (see GroupMask). A group reads two
// bytes on either side of its own 96.
constexpr int kBgrGroup = 32;
constexpr int kBgrGroupReach = kBgrGroup + 1;

struct GroupMasks {
    Blocks early, late;
};

TESSAK_AVX2 void SwapRegister(const std::uint8_t* bgr, std::uint8_t* pixels, __m256i early,
                              __m256i late) {
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr - 2));
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr + 2));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(pixels),
        _mm256_or_si256(_mm256_shuffle_epi8(before, early), _mm256_shuffle_epi8(after, late)));
}

TESSAK_AVX2 void BgrGroup(const GroupMasks& m, const std::uint8_t* bgr, std::uint8_t* pixels) {
    SwapRegister(bgr, pixels, m.early.first, m.late.first);
    SwapRegister(bgr + 32, pixels + 32, m.early.second, m.late.second);
    SwapRegister(bgr + 64, pixels + 64, m.early.third, m.late.third);
}

constexpr int kI420Block = 32;

TESSAK_AVX2 Blocks Spread(__m256i source, const Blocks& masks) {
    return {_mm256_shuffle_epi8(source, masks.first), _mm256_shuffle_epi8(source, masks.second),
            _mm256_shuffle_epi8(source, masks.third)};
}

TESSAK_AVX2 Blocks Merge(const Blocks& a, const Blocks& b) {
    return {_mm256_or_si256(a.first, b.first), _mm256_or_si256(a.second, b.second),
            _mm256_or_si256(a.third, b.third)};
}

struct PlaneMasks {
    Blocks luma, u, v;
};

// The 16 bytes from `at` in both lanes.
TESSAK_AVX2 __m256i Broadcast(const std::uint8_t* at) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The blocks hold lane 0's 48 bytes in their low lanes and lane 1's in their high lanes; the
// stores put the six halves in memory order.
TESSAK_AVX2 void StoreRow(const Blocks& lumaMasks, const std::uint8_t* luma, const Blocks& chroma,
                          std::uint8_t* out) {
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma));
    const Blocks b = Merge(Spread(y, lumaMasks), chroma);
    auto* at = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(at, _mm256_permute2x128_si256(b.first, b.second, 0x20));
    _mm256_storeu_si256(at + 1, _mm256_permute2x128_si256(b.third, b.first, 0x30));
    _mm256_storeu_si256(at + 2, _mm256_permute2x128_si256(b.second, b.third, 0x31));
}

// Pixels x … x + 31 of both rows, from one load of their chroma.
TESSAK_AVX2 void I420Block(const PlaneMasks& m, const std::uint8_t* lumaTop,
                           const std::uint8_t* lumaBottom, const std::uint8_t* u,
                           const std::uint8_t* v, std::uint8_t* top, std::uint8_t* bottom, int x) {
    const Blocks chroma =
        Merge(Spread(Broadcast(u + x / 2), m.u), Spread(Broadcast(v + x / 2), m.v));
    StoreRow(m.luma, lumaTop + x, chroma, top + 3 * x);
    StoreRow(m.luma, lumaBottom + x, chroma, bottom + 3 * x);
}

#undef TESSAK_AVX2

} // namespace

__attribute__((target("avx2"))) void BgrRowAvx2(const std::uint8_t* bgr, std::uint8_t* pixels,
                                                int width) {
    if (width < kBgrBlockReach) return BgrRowPlain(bgr, pixels, 0, width);
    static constexpr Mask<2> kSwap = SwapFiveMask<2>();
    const __m256i swap = Load(kSwap);
    int x = 0;
    // The groups read two bytes before them, so the row's first pixels go as a block.
    if (kBgrBlock + kBgrGroupReach <= width) {
        static constexpr MaskTriple<2> kEarly = GroupTriple<2>(false), kLate = GroupTriple<2>(true);
        const GroupMasks masks = {LoadMasks(kEarly), LoadMasks(kLate)};
        BgrBlock(bgr, pixels, swap);
        for (x = kBgrBlock; x + kBgrGroupReach <= width; x += kBgrGroup)
            BgrGroup(masks, bgr + 3 * x, pixels + 3 * x);
    }
    for (; x + kBgrBlockReach <= width; x += kBgrBlock)
        BgrBlock(bgr + 3 * x, pixels + 3 * x, swap);
    const int last = width - kBgrBlockReach;
    BgrBlock(bgr + 3 * last, pixels + 3 * last, swap);
    BgrRowPlain(bgr, pixels, width - 1, width);
}

__attribute__((target("avx2"))) void
I420RowPairAvx2(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom, const std::uint8_t* u,
                const std::uint8_t* v, std::uint8_t* top, std::uint8_t* bottom, int width) {
    if (width < kI420Block) return I420RowPairPlain(lumaTop, lumaBottom, u, v, top, bottom, width);
    static constexpr MaskTriple<2> kLuma = InterleaveTriple<2>(0), kU = InterleaveTriple<2>(1),
                                   kV = InterleaveTriple<2>(2);
    const PlaneMasks masks = {LoadMasks(kLuma), LoadMasks(kU), LoadMasks(kV)};
    for (int x = 0; x + kI420Block <= width; x += kI420Block)
        I420Block(masks, lumaTop, lumaBottom, u, v, top, bottom, x);
    // Even, as the width is, so the block starts on a chroma byte.
    if (width % kI420Block != 0)
        I420Block(masks, lumaTop, lumaBottom, u, v, top, bottom, width - kI420Block);
}

} // namespace tessak::video

#endif
