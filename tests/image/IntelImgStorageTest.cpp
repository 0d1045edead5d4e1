// What the image storage guarantees to the rest of the class.
#include "tessak/IntelImg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "IntelImgProbe.h"

namespace {

// Checks that the header handed to the filter library matches the image's own fields. The null
// check is an ASSERT, which leaves this helper before the header is dereferenced, but does not end
// the calling test.
void ExpectDescribesItsBuffer(const IntelImg& image) {
    const IplImage* header = IntelImgProbe::Header(image);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->nChannels, 3);
    EXPECT_EQ(header->depth, IPL_DEPTH_8U);
    EXPECT_EQ(header->dataOrder, IPL_DATA_ORDER_PIXEL);
    EXPECT_EQ(header->origin, IPL_ORIGIN_TL);
    EXPECT_EQ(header->roi, nullptr);
    EXPECT_EQ(header->width, image.Width());
    EXPECT_EQ(header->height, image.Height());
    // Rows follow each other without padding. A 5 x 3 image has a step of 15 and a size of 45
    // bytes, as the pixel addressing assumes.
    EXPECT_EQ(header->widthStep, image.Width() * 3);
    EXPECT_EQ(header->imageSize, image.Width() * image.Height() * 3);
    // Header and image must share one buffer, or the filter would work on other pixels than the
    // accessors.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(header->imageData),
              IntelImgProbe::Pixels(image));
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(header->BorderMode[side], IPL_BORDER_CONSTANT);
        EXPECT_EQ(header->BorderConst[side], 0);
    }
}

// Bounds are inclusive and do not contain the origin: width 5 gives 0 to 4, and width 0 gives 0 to
// -1, an empty region.
void ExpectWholeRegion(const IntelImg& image) {
    EXPECT_EQ(image.MinX(), 0);
    EXPECT_EQ(image.MaxX(), image.Width() - 1);
    EXPECT_EQ(image.MinY(), 0);
    EXPECT_EQ(image.MaxY(), image.Height() - 1);
}

// An empty image has an empty range, for which the answer is true.
bool AllZero(const IntelImg& image) {
    const std::uint8_t* bytes = IntelImgProbe::Pixels(image);
    return std::all_of(bytes, bytes + image.Width() * image.Height() * 3,
                       [](std::uint8_t b) { return b == 0; });
}

TEST(IntelImgStorage, NewImagesAreZeroWithTheirOriginAndTheWholeRegion) {
    struct Case {
        int w, h, a, b;
    };
    // Covers an empty image, one with rows but no columns, and a negative origin.
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 1, 0, 0}, Case{5, 3, 10, 20}, Case{0, 7, -1, 2},
                         Case{640, 480, 0, 0}}) {
        const IntelImg image(c.w, c.h, c.a, c.b);
        EXPECT_EQ(image.Width(), c.w);
        EXPECT_EQ(image.Height(), c.h);
        EXPECT_EQ(image.OrigX(), c.a);
        EXPECT_EQ(image.OrigY(), c.b);
        ExpectWholeRegion(image);
        ExpectDescribesItsBuffer(image);
        EXPECT_TRUE(AllZero(image));
    }
}

TEST(IntelImgStorage, DefaultImageIsAValidEmptyImage) {
    const IntelImg image;
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_GT(image.MinX(), image.MaxX());
    ExpectDescribesItsBuffer(image);
}

TEST(IntelImgStorage, ReopeningChangesTheSizeAndResetsOriginAndRegion) {
    IntelImg image(4, 4, 3, 3);
    // Moves the region away from its default, so that the reset by Iopen can be seen.
    image.SetMinX(2);
    EXPECT_EQ(image.Iopen(7, 2), 0);
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.OrigX(), 0);
    EXPECT_EQ(image.OrigY(), 0);
    ExpectWholeRegion(image);
    ExpectDescribesItsBuffer(image);
    EXPECT_TRUE(AllZero(image));
    // Its offset is (1 * 7 + 6) * 3 = 39, so it fills bytes 39 to 41 of 42.
    image(6, 1) = {1, 2, 3}; // the last pixel of the new buffer

    // Goes through the empty state and back, to show that an emptied image can be opened again.
    EXPECT_EQ(image.Iopen(0, 0), 0);
    ExpectDescribesItsBuffer(image);
    EXPECT_EQ(image.Iopen(3, 3, 5, 6), 0);
    EXPECT_EQ(image.OrigX(), 5);
    ExpectDescribesItsBuffer(image);
}

TEST(IntelImgStorage, ReopeningAtTheSameSizeKeepsThePixels) {
    IntelImg image(3, 2);
    image(2, 1) = {9, 8, 7};
    const std::uint8_t* before = IntelImgProbe::Pixels(image);
    EXPECT_EQ(image.Iopen(3, 2), 0);
    // The same address shows that the buffer was kept, not replaced by an equal one.
    EXPECT_EQ(IntelImgProbe::Pixels(image), before);
    EXPECT_EQ(image(2, 1).g, 8);
}

TEST(IntelImgStorage, RefusesSizesTheAddressingCannotHold) {
    struct Case {
        int w, h;
    };
    // Besides negative sides, these are sizes whose byte count exceeds a 32-bit int. 26755 squared
    // times 3 is 2147490075, just above the limit of 2147483647, while 26754 squared times 3 still
    // fits.
    const Case refused[] = {{-1, 5}, {5, -1}, {INT_MAX, 1}, {65536, 65536}, {26755, 26755}};
    for (const Case c : refused) {
        IntelImg image(4, 2, 1, 1);
        // Marks the first pixel, to show that a refused Iopen leaves contents as well as size
        // alone.
        image(1, 1).r = 5;
        EXPECT_EQ(image.Iopen(c.w, c.h), -1) << c.w << "x" << c.h;
        EXPECT_EQ(image.Width(), 4);
        EXPECT_EQ(image.Height(), 2);
        EXPECT_EQ(image(1, 1).r, 5);

        // A constructor has no result to return, so a refused size gives an empty image instead.
        // It keeps the requested origin.
        const IntelImg fresh(c.w, c.h, 2, 3);
        EXPECT_EQ(fresh.Width(), 0);
        EXPECT_EQ(fresh.Height(), 0);
        EXPECT_EQ(fresh.OrigX(), 2);
        ExpectWholeRegion(fresh);
        ExpectDescribesItsBuffer(fresh);
    }
}

} // namespace
