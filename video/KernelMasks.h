// Byte-shuffle masks of the vector kernels, for registers of one or two 16-byte lanes. Byte j of
// each lane of a shuffle's result takes byte mask[j] of the same lane of its source; 0x80 makes
// it 0.
#pragma once

#include <array>
#include <cstdint>

namespace tessak::video {

template <int Lanes>
using Mask = std::array<std::int8_t, 16 * Lanes>;

// Each lane swaps the first and third byte of five whole pixels; byte 15 passes through.
template <int Lanes>
constexpr Mask<Lanes> SwapFiveMask() {
    Mask<Lanes> mask{};
    for (int lane = 0; lane < Lanes; ++lane) {
        for (int j = 0; j < 15; ++j)
            mask[16 * lane + j] = static_cast<std::int8_t>(j + 2 - 2 * (j % 3));
        mask[16 * lane + 15] = 15;
    }
    return mask;
}

// A group of blue-green-red pixels, register `reg` of it: byte i of the group takes source byte
// i + 2, i or i - 2 (red, green, blue). Each lane is built from two loads that start two bytes
// before (`late` false) and two bytes after it, which hold every source byte of the lane in
// that same lane.
template <int Lanes>
constexpr Mask<Lanes> GroupMask(int reg, bool late) {
    Mask<Lanes> mask{};
    for (int lane = 0; lane < Lanes; ++lane) {
        for (int j = 0; j < 16; ++j) {
            const int i = 16 * (Lanes * reg + lane) + j, shift = 2 - 2 * (i % 3);
            const int early = j + shift + 2; // in the load that starts two bytes before
            const bool fromEarly = early <= 15;
            const int source = fromEarly ? early : early - 4;
            mask[16 * lane + j] = static_cast<std::int8_t>(fromEarly != late ? source : 0x80);
        }
    }
    return mask;
}

// Interleaving 16 pixels a lane: lane L of block b holds bytes 16b … 16b + 15 of pixels
// 16L … 16L + 15, byte g = 16b + j being component g % 3 of pixel g / 3. Luma (plane 0) is read
// from the same lane, chroma from a register holding the chroma bytes from pixel 0 on in every
// lane.
template <int Lanes>
constexpr Mask<Lanes> InterleaveMask(int block, int plane) {
    Mask<Lanes> mask{};
    for (int lane = 0; lane < Lanes; ++lane) {
        for (int j = 0; j < 16; ++j) {
            const int g = 16 * block + j, pixel = g / 3;
            const int source = plane == 0 ? pixel : 8 * lane + pixel / 2;
            mask[16 * lane + j] = static_cast<std::int8_t>(g % 3 == plane ? source : 0x80);
        }
    }
    return mask;
}

// The masks of one plane for the three blocks, or of one load for the three registers of a
// group, in a table the kernels load from.
template <int Lanes>
using MaskTriple = std::array<Mask<Lanes>, 3>;

template <int Lanes>
constexpr MaskTriple<Lanes> InterleaveTriple(int plane) {
    return {InterleaveMask<Lanes>(0, plane), InterleaveMask<Lanes>(1, plane),
            InterleaveMask<Lanes>(2, plane)};
}

template <int Lanes>
constexpr MaskTriple<Lanes> GroupTriple(bool late) {
    return {GroupMask<Lanes>(0, late), GroupMask<Lanes>(1, late), GroupMask<Lanes>(2, late)};
}

} // namespace tessak::video
