// The SSSE3 kernels: one byte shuffle turns five pixels around, three interleave sixteen.
#include "FrameConversion.h"

#ifdef TESSAK_HAVE_X86_KERNELS

#include <immintrin.h>

#include <array>

namespace tessak::video {
namespace {

// Byte j of the result takes byte mask[j] of the source; 0x80 makes it 0.
using Mask = std::array<std::int8_t, 16>;

// Swaps the first and third byte of five whole pixels; byte 15 passes through.
constexpr Mask kSwapFive = {2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15};

// Interleaving three planes of 16 bytes into 48: block b, byte j is byte (16b + j) / 3 of plane
// (16b + j) % 3.
constexpr Mask InterleaveMask(int block, int plane) {
    Mask mask{};
    for (int j = 0; j < 16; ++j) {
        const int g = 16 * block + j;
        mask[j] = static_cast<std::int8_t>(g % 3 == plane ? g / 3 : 0x80);
    }
    return mask;
}

__m128i Load(const Mask& mask) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
}

struct InterleaveMasks {
    __m128i plane[3][3]; // [block][plane]
};

__attribute__((target("ssse3"))) InterleaveMasks LoadInterleaveMasks() {
    static constexpr std::array<std::array<Mask, 3>, 3> kMasks = {
        {{InterleaveMask(0, 0), InterleaveMask(0, 1), InterleaveMask(0, 2)},
         {InterleaveMask(1, 0), InterleaveMask(1, 1), InterleaveMask(1, 2)},
         {InterleaveMask(2, 0), InterleaveMask(2, 1), InterleaveMask(2, 2)}}};
    InterleaveMasks out;
    for (int b = 0; b < 3; ++b) {
        for (int p = 0; p < 3; ++p)
            out.plane[b][p] = Load(kMasks[b][p]);
    }
    return out;
}

// The chroma half of the three output blocks, the same for both rows of a pair.
struct ChromaBlocks {
    __m128i block[3];
};

__attribute__((target("ssse3"))) ChromaBlocks InterleaveChroma(const InterleaveMasks& m, __m128i u,
                                                               __m128i v) {
    ChromaBlocks out;
    for (int b = 0; b < 3; ++b) {
        out.block[b] =
            _mm_or_si128(_mm_shuffle_epi8(u, m.plane[b][1]), _mm_shuffle_epi8(v, m.plane[b][2]));
    }
    return out;
}

__attribute__((target("ssse3"))) void StoreRow(const InterleaveMasks& m, const std::uint8_t* luma,
                                               const ChromaBlocks& chroma, std::uint8_t* out) {
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
    for (int b = 0; b < 3; ++b) {
        const __m128i block = _mm_or_si128(_mm_shuffle_epi8(y, m.plane[b][0]), chroma.block[b]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b), block);
    }
}

} // namespace

// Frames are read and images written 16 bytes at a time while at least 16 bytes of the row are
// left, so no load or store leaves the row; the tail goes pixel by pixel.
__attribute__((target("ssse3"))) void BgrRowSsse3(const std::uint8_t* bgr, std::uint8_t* pixels,
                                                  int width) {
    const __m128i swap = Load(kSwapFive);
    int x = 0;
    for (; x + 6 <= width; x += 5) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 3 * x), _mm_shuffle_epi8(in, swap));
    }
    BgrRowPlain(bgr, pixels, x, width);
}

__attribute__((target("ssse3"))) void
I420RowPairSsse3(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom, const std::uint8_t* u,
                 const std::uint8_t* v, std::uint8_t* top, std::uint8_t* bottom, int width) {
    static const InterleaveMasks masks = LoadInterleaveMasks();
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2));
        const ChromaBlocks chroma =
            InterleaveChroma(masks, _mm_unpacklo_epi8(u8, u8), _mm_unpacklo_epi8(v8, v8));
        StoreRow(masks, lumaTop + x, chroma, top + 3 * x);
        StoreRow(masks, lumaBottom + x, chroma, bottom + 3 * x);
    }
    I420RowPairPlain(lumaTop, lumaBottom, u, v, top, bottom, x, width);
}

} // namespace tessak::video

#endif
