// The AVX2 kernels. A row is taken in whole blocks; a row that does not end on a block ends with
// one block laid over the last pixels, so no row goes pixel by pixel unless it is shorter than a
// block. Redoing pixels is harmless because frame and image never share memory.
#include "FrameConversion.h"

#ifdef TESSAK_HAVE_X86_KERNELS

#include <immintrin.h>

#include <array>

namespace tessak::video {
namespace {

// Byte j of each 16-byte lane of the result takes byte mask[j] of the same lane; 0x80 makes
// it 0.
using Mask = std::array<std::int8_t, 32>;

__attribute__((target("avx2"))) __m256i Load(const Mask& mask) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask.data()));
}

// Three registers of 32 bytes: the 96 bytes of 32 pixels, or the masks that build them. Named
// members rather than a loop over an array, so that they stay in registers.
struct Blocks {
    __m256i first, second, third;
};

// Each lane swaps the first and third byte of five whole pixels; byte 15 passes through.
constexpr Mask kSwapFive = {2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15,
                            2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15};

// Ten pixels: each lane is loaded with five whole pixels and the first byte of the next, which
// comes out unswapped and is written over by the next block or by the row's last pixel.
constexpr int kBgrBlock = 10;
constexpr int kBgrBlockReach = kBgrBlock + 1;

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
BgrBlock(const std::uint8_t* bgr, std::uint8_t* pixels, __m256i swap) {
    const __m256i in = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(bgr + 15),
                                           reinterpret_cast<const __m128i*>(bgr));
    const __m256i out = _mm256_shuffle_epi8(in, swap);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm256_castsi256_si128(out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 15), _mm256_extracti128_si256(out, 1));
}

// Thirty-two pixels in three registers. Byte i of a group takes source byte i + 2, i or i - 2
// (red, green, blue); each lane of a register is built from two loads that start two bytes
// before and two bytes after it, which hold every source byte of the lane in that same lane.
// A group thus reads two bytes on either side of its own 96.
constexpr int kBgrGroup = 32;
constexpr int kBgrGroupReach = kBgrGroup + 1;

constexpr Mask GroupMask(int reg, bool late) {
    Mask mask{};
    for (int lane = 0; lane < 2; ++lane) {
        for (int j = 0; j < 16; ++j) {
            const int i = 32 * reg + 16 * lane + j, shift = 2 - 2 * (i % 3);
            const int early = j + shift + 2; // in the load that starts two bytes before
            const bool fromEarly = early <= 15;
            const int source = fromEarly ? early : early - 4;
            mask[16 * lane + j] = static_cast<std::int8_t>(fromEarly != late ? source : 0x80);
        }
    }
    return mask;
}

struct GroupMasks {
    Blocks early, late;
};

[[gnu::always_inline]] __attribute__((target("avx2"))) inline GroupMasks LoadGroupMasks() {
    static constexpr std::array<std::array<Mask, 3>, 2> kMasks = {
        {{GroupMask(0, false), GroupMask(1, false), GroupMask(2, false)},
         {GroupMask(0, true), GroupMask(1, true), GroupMask(2, true)}}};
    return {{Load(kMasks[0][0]), Load(kMasks[0][1]), Load(kMasks[0][2])},
            {Load(kMasks[1][0]), Load(kMasks[1][1]), Load(kMasks[1][2])}};
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
SwapRegister(const std::uint8_t* bgr, std::uint8_t* pixels, __m256i early, __m256i late) {
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr - 2));
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr + 2));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(pixels),
        _mm256_or_si256(_mm256_shuffle_epi8(before, early), _mm256_shuffle_epi8(after, late)));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
BgrGroup(const GroupMasks& m, const std::uint8_t* bgr, std::uint8_t* pixels) {
    SwapRegister(bgr, pixels, m.early.first, m.late.first);
    SwapRegister(bgr + 32, pixels + 32, m.early.second, m.late.second);
    SwapRegister(bgr + 64, pixels + 64, m.early.third, m.late.third);
}

// Interleaving 32 pixels: lane L of block b holds bytes 16b … 16b + 15 of pixels 16L … 16L + 15,
// byte g = 16b + j being component g % 3 of pixel g / 3. Luma is read from the same lane, chroma
// from a register holding the 16 chroma bytes in both lanes.
constexpr Mask InterleaveMask(int block, int plane) {
    Mask mask{};
    for (int lane = 0; lane < 2; ++lane) {
        for (int j = 0; j < 16; ++j) {
            const int g = 16 * block + j, pixel = g / 3;
            const int source = plane == 0 ? pixel : 8 * lane + pixel / 2;
            mask[16 * lane + j] = static_cast<std::int8_t>(g % 3 == plane ? source : 0x80);
        }
    }
    return mask;
}

constexpr int kI420Block = 32;

[[gnu::always_inline]] __attribute__((target("avx2"))) inline Blocks LoadMasks(int plane) {
    static constexpr std::array<std::array<Mask, 3>, 3> kMasks = {
        {{InterleaveMask(0, 0), InterleaveMask(1, 0), InterleaveMask(2, 0)},
         {InterleaveMask(0, 1), InterleaveMask(1, 1), InterleaveMask(2, 1)},
         {InterleaveMask(0, 2), InterleaveMask(1, 2), InterleaveMask(2, 2)}}};
    return {Load(kMasks[plane][0]), Load(kMasks[plane][1]), Load(kMasks[plane][2])};
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline Blocks Spread(__m256i source,
                                                                            const Blocks& masks) {
    return {_mm256_shuffle_epi8(source, masks.first), _mm256_shuffle_epi8(source, masks.second),
            _mm256_shuffle_epi8(source, masks.third)};
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline Blocks Merge(const Blocks& a,
                                                                           const Blocks& b) {
    return {_mm256_or_si256(a.first, b.first), _mm256_or_si256(a.second, b.second),
            _mm256_or_si256(a.third, b.third)};
}

struct InterleaveMasks {
    Blocks luma, u, v;
};

// The 16 bytes from `at` in both lanes.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i
Broadcast(const std::uint8_t* at) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The blocks hold lane 0's 48 bytes in their low lanes and lane 1's in their high lanes; the
// stores put the six halves in memory order.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
StoreRow(const Blocks& lumaMasks, const std::uint8_t* luma, const Blocks& chroma,
         std::uint8_t* out) {
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma));
    const Blocks b = Merge(Spread(y, lumaMasks), chroma);
    auto* at = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(at, _mm256_permute2x128_si256(b.first, b.second, 0x20));
    _mm256_storeu_si256(at + 1, _mm256_permute2x128_si256(b.third, b.first, 0x30));
    _mm256_storeu_si256(at + 2, _mm256_permute2x128_si256(b.second, b.third, 0x31));
}

// Pixels x … x + 31 of both rows, from one load of their chroma.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
I420Block(const InterleaveMasks& m, const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom,
          const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* top, std::uint8_t* bottom,
          int x) {
    const Blocks chroma =
        Merge(Spread(Broadcast(u + x / 2), m.u), Spread(Broadcast(v + x / 2), m.v));
    StoreRow(m.luma, lumaTop + x, chroma, top + 3 * x);
    StoreRow(m.luma, lumaBottom + x, chroma, bottom + 3 * x);
}

} // namespace

__attribute__((target("avx2"))) void BgrRowAvx2(const std::uint8_t* bgr, std::uint8_t* pixels,
                                                int width) {
    if (width < kBgrBlockReach) return BgrRowPlain(bgr, pixels, 0, width);
    const __m256i swap = Load(kSwapFive);
    int x = 0;
    // The groups read two bytes before them, so the row's first pixels go as a block.
    if (kBgrBlock + kBgrGroupReach <= width) {
        const GroupMasks masks = LoadGroupMasks();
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
    if (width < kI420Block)
        return I420RowPairPlain(lumaTop, lumaBottom, u, v, top, bottom, 0, width);
    const InterleaveMasks masks = {LoadMasks(0), LoadMasks(1), LoadMasks(2)};
    for (int x = 0; x + kI420Block <= width; x += kI420Block)
        I420Block(masks, lumaTop, lumaBottom, u, v, top, bottom, x);
    // Even, as the width is, so the block starts on a chroma byte.
    if (width % kI420Block != 0)
        I420Block(masks, lumaTop, lumaBottom, u, v, top, bottom, width - kI420Block);
}

} // namespace tessak::video

#endif
