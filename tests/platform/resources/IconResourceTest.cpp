/*
 * Checks the library's two icon groups, first as raw group bytes and then as decoded pixels. The
 * pixel tests go through Load, which takes the pixels out and destroys the icon before returning,
 * and then compare all 32 × 32 positions with a shape or colour worked out in code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LibraryResource.h"

using tessak::platform::IconPixels;

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so 0x0000FF is red and not blue.
constexpr COLORREF kBlack = 0x000000, kRed = 0x0000FF, kDarkGrey = 0x808080;

// The bar is 7 columns wide down to row 14 and 5 wide down to row 19. Rows 20 and 21 are the gap
// above the dot, so row 20, column 16 gives false.
bool InExclamationMark(int row, int column) {
    return (row >= 5 && row <= 14 && column >= 13 && column <= 19) ||
           (row >= 15 && row <= 19 && column >= 14 && column <= 18) ||
           (row >= 22 && row <= 27 && column >= 13 && column <= 19);
}

// ASSERT macros need a function that returns void, so failures here are recorded with EXPECT and
// the callers' size checks stop the test.
IconPixels Load(WORD id) {
    HICON icon = LoadIconA(LibraryResourceModule(), MAKEINTRESOURCEA(id));
    EXPECT_NE(icon, nullptr);
    IconPixels pixels;
    EXPECT_TRUE(tessak::platform::GetIconPixels(icon, pixels));
    EXPECT_TRUE(DestroyIcon(icon));
    return pixels;
}

// A group holds one 32 × 32 image of 16 colours, 4 bits per pixel, one plane.
TEST(IconResources, EachGroupHoldsOneSixteenColourImage) {
    for (WORD group : {132, 133}) {
        SCOPED_TRACE(group);
        const auto bytes = LibraryResource(group, RT_GROUP_ICON);
        ASSERT_EQ(bytes.size(), 6u + 14u);
        // Little-endian: the bytes 0x01 0x00 make 1. The shift binds tighter than the or.
        const auto word = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
        EXPECT_EQ(word(2), 1);            // icons
        EXPECT_EQ(word(4), 1);            // one image
        EXPECT_EQ(bytes[6], 32);          // width
        EXPECT_EQ(bytes[7], 32);          // height
        EXPECT_EQ(bytes[8], 16);          // colours
        EXPECT_EQ(word(10), 1);           // planes
        EXPECT_EQ(word(12), 4);           // bits per pixel
        EXPECT_EQ(word(18), group - 131); // image 1 for group 132, image 2 for group 133
        EXPECT_FALSE(LibraryResource(static_cast<WORD>(group - 131), RT_ICON).empty());
    }
}

TEST(IconResources, ExclamationMarkIsRedOnTransparent) {
    const IconPixels pixels = Load(132);
    ASSERT_EQ(pixels.width, 32);
    ASSERT_EQ(pixels.height, 32);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column) {
            const bool mark = InExclamationMark(row, column);
            ASSERT_EQ(pixels.IsOpaque(column, row), mark) << row << "," << column;
            // Transparent pixels have a fixed colour too: they must read as black.
            ASSERT_EQ(pixels.At(column, row), mark ? kRed : kBlack) << row << "," << column;
        }
}

TEST(IconResources, SquareIsOpaqueDarkGrey) {
    const IconPixels pixels = Load(133);
    ASSERT_EQ(pixels.width, 32);
    ASSERT_EQ(pixels.height, 32);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column) {
            ASSERT_TRUE(pixels.IsOpaque(column, row));
            ASSERT_EQ(pixels.At(column, row), kDarkGrey);
        }
}

TEST(IconResources, UnknownIconsAndHandlesAreRefused) {
    // 134 is the id of a dialog; ids count per type, so it finds no icon group.
    EXPECT_EQ(LoadIconA(LibraryResourceModule(), MAKEINTRESOURCEA(134)), nullptr);
    IconPixels pixels;
    EXPECT_FALSE(tessak::platform::GetIconPixels(nullptr, pixels));
    EXPECT_FALSE(DestroyIcon(nullptr));
}

} // namespace
