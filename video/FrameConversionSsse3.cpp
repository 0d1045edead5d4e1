// The SSSE3 kernels: one byte shuffle turns five pixels around, three interleave sixteen.
#include "FrameConversion.h"

#ifdef TESSAK_HAVE_X86_KERNELS

#include <immintrin.h>

#include "KernelMasks.h"

namespace tessak::video {
namespace {

#define TESSAK_SSSE3 [[gnu::always_inline]] __attribute__((target("ssse3"))) inline

TESSAK_SSSE3 __m128i Load(const Mask<1>& mask) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
}

// The three 16-byte blocks of 16 pixels, or the masks that build them; named members rather
// than a loop over an array, so that they stay in registers.
struct Blocks {
    __m128i first, second, third;
};

TESSAK_SSSE3 Blocks LoadMasks(const MaskTriple<1>& masks) {
    return {Load(masks[0]), Load(masks[1]), Load(masks[2])};
}

TESSAK_SSSE3 Blocks Spread(__m128i source, const Blocks& masks) {
    return {_mm_shuffle_epi8(source, masks.first), _mm_shuffle_epi8(source, masks.second),
            _mm_shuffle_epi8(source, masks.third)};
}

TESSAK_SSSE3 Blocks Merge(const Blocks& a, const Blocks& b) {
    return {_mm_or_si128(a.first, b.first), _mm_or_si128(a.second, b.second),
            _mm_or_si128(a.third, b.third)};
}

struct PlaneMasks {
    Blocks luma, u, v;
};

TESSAK_SSSE3 void StoreRow(const Blocks& lumaMasks, const std::uint8_t* luma, const Blocks& chroma,
                           std::uint8_t* out) {
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
    const Blocks b = Merge(Spread(y, lumaMasks), chroma);
    auto* at = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(at, b.first);
    _mm_storeu_si128(at + 1, b.second);
    _mm_storeu_si128(at + 2, b.third);
}

TESSAK_SSSE3 __m128i LoadEight(const std::uint8_t* at) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
}

// Pixels x … x + 15 of both rows, from one load of their chroma.
TESSAK_SSSE3 void I420Block(const PlaneMasks& m, const std::uint8_t* lumaTop,
                            const std::uint8_t* lumaBottom, const std::uint8_t* u,
                            const std::uint8_t* v, std::uint8_t* top, std::uint8_t* bottom, int x) {
    const Blocks chroma =
        Merge(Spread(LoadEight(u + x / 2), m.u), Spread(LoadEight(v + x / 2), m.v));
    StoreRow(m.luma, lumaTop + x, chroma, top + 3 * x);
    StoreRow(m.luma, lumaBottom + x, chroma, bottom + 3 * x);
}

constexpr int kI420Block = 16;

#undef TESSAK_SSSE3

} // namespace

// Frames are read and images written 16 bytes at a time while at least 16 bytes of the row are
// left, so no load or store leaves the row; the tail goes pixel by pixel.
__attribute__((target("ssse3"))) void BgrRowSsse3(const std::uint8_t* bgr, std::uint8_t* pixels,
                                                  int width) {
    static constexpr Mask<1> kSwap = SwapFiveMask<1>();
    const __m128i swap = Load(kSwap);
    int x = 0;
    for (; x + 6 <= width; x += 5) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 3 * x), _mm_shuffle_epi8(in, swap));
    }
    BgrRowPlain(bgr, pixels, x, width);
}

// A row that does not end on a block ends with one block laid over its last pixels; redoing
// pixels is harmless because frame and image never share memory.
__attribute__((target("ssse3"))) void
I420RowPairSsse3(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom, const std::uint8_t* u,
                 const std::uint8_t* v, std::uint8_t* top, std::uint8_t* bottom, int width) {
    if (width < kI420Block) return I420RowPairPlain(lumaTop, lumaBottom, u, v, top, bottom, width);
    static constexpr MaskTriple<1> kLuma = InterleaveTriple<1>(0), kU = InterleaveTriple<1>(1),
                                   kV = InterleaveTriple<1>(2);
    const PlaneMasks masks = {LoadMasks(kLuma), LoadMasks(kU), LoadMasks(kV)};
    for (int x = 0; x + kI420Block <= width; x += kI420Block)
        I420Block(masks, lumaTop, lumaBottom, u, v, top, bottom, x);
    // Even, as the width is, so the block starts on a chroma byte.
    if (width % kI420Block != 0)
        I420Block(masks, lumaTop, lumaBottom, u, v, top, bottom, width - kI420Block);
}

} // namespace tessak::video

#endif
