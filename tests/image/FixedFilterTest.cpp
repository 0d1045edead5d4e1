// IntelImg::FixedFilter: what the image does around the filter. The filters themselves are
// checked against a direct computation in the imaging tests.
#include "tessak/IntelImg.h"

#include <gtest/gtest.h>

#include <cstring>

#include "IntelImgProbe.h"

namespace {

// The three components grow at different rates, so a mix-up of rows, columns or channels changes
// the bytes. The largest size used here, 7 x 6, reaches 240, 250 and 99 and does not wrap.
IntelImg Pattern(int w, int h) {
    IntelImg image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image(x, y) = {std::uint8_t(x * 40), std::uint8_t(y * 50), std::uint8_t((x + y) * 9)};
    return image;
}

// Sizes are compared first because the byte count comes from the first image alone. Empty images
// skip memcmp, so their buffer pointers are not used. Origin and region are not compared.
bool SamePixels(const IntelImg& a, const IntelImg& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           (a.Width() * a.Height() == 0 ||
            std::memcmp(IntelImgProbe::Pixels(a), IntelImgProbe::Pixels(b),
                        std::size_t(a.Width()) * a.Height() * 3) == 0);
}

TEST(IntelImgFixedFilter, GivesTheDestinationTheSourcesSizeAndFilteredPixels) {
    const IntelImg source = Pattern(6, 5);
    // Starts with another size and origin, so a value left unchanged would be noticed.
    IntelImg destination(2, 9, 4, 4);
    EXPECT_EQ(destination.FixedFilter(source, IPL_SOBEL_3x3_V), 0);
    EXPECT_EQ(destination.Width(), 6);
    EXPECT_EQ(destination.Height(), 5);
    EXPECT_EQ(destination.OrigX(), 0);

    // The filter writes into an existing buffer, so this image already has the source's size.
    IntelImg expected(6, 5);
    iplFixedFilter(IntelImgProbe::Header(source),
                   const_cast<IplImage*>(IntelImgProbe::Header(expected)), IPL_SOBEL_3x3_V);
    EXPECT_TRUE(SamePixels(destination, expected));
}

TEST(IntelImgFixedFilter, FiltersAnImageIntoItselfAsIfFromACopy) {
    for (IplFilter filter : {IPL_GAUSSIAN_5x5, IPL_SOBEL_3x3_H, IPL_SHARPEN_3x3}) {
        IntelImg image = Pattern(7, 6);
        IntelImg fromCopy;
        // Must run before the image is filtered into itself, since that overwrites the input both
        // results start from.
        fromCopy.FixedFilter(image, filter);
        EXPECT_EQ(image.FixedFilter(image, filter), 0);
        EXPECT_TRUE(SamePixels(image, fromCopy)) << filter;
    }
}

TEST(IntelImgFixedFilter, ReturnsZeroWhenTheFilterFails) {
    const IntelImg source = Pattern(3, 3);
    IntelImg destination;
    // The return value is 0 here as well as on success, so it does not tell the two apart. The
    // destination still takes the source's size.
    EXPECT_EQ(destination.FixedFilter(source, static_cast<IplFilter>(99)), 0);
    EXPECT_EQ(destination.Width(), 3);

    const IntelImg empty;
    EXPECT_EQ(destination.FixedFilter(empty, IPL_GAUSSIAN_3x3), 0);
    EXPECT_EQ(destination.Width(), 0);
    EXPECT_EQ(destination.Height(), 0);
}

} // namespace
