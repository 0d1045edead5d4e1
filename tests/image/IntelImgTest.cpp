/*
 * Tests IntelImg from the outside through its public calls, from below through derived classes
 * that touch its protected fields, and through IntelImgProbe where the buffer, header or checks
 * are out of reach. Most expectations come down to one rule: a pixel's byte offset follows from
 * its row, its column and the width, counted from the origin. Numbered makes images with
 * recognisable contents, and ExpectAddressedAsDocumented applies the rule after each change of
 * geometry. Tests of error output create an ErrorStream before the calls whose reports they
 * compare.
 */
#include "tessak/IntelImg.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ErrorStream.h"
#include "IntelImgProbe.h"

namespace {

// Holds a whole report, prefix and newline included, so that two reports in a row are simply the
// constant added to itself.
const std::string kOutOfTheBox = "Ierror: IcheckValid: out of the box....\n";
const std::string kRangeError = "Ierror: IcheckAll: don't do that: range error\n";

std::ptrdiff_t ByteOf(const IntelImg& image, const std::uint8_t* byte) {
    return byte - IntelImgProbe::Pixels(image);
}

// The documented members and nothing else, in their order: eight ints, then the header and the
// pixel buffer.
struct LayoutProbe : IntelImg {
    // The fields are protected, so their types can only be named from inside a derived class.
    static_assert(std::is_same_v<decltype(width), int> && std::is_same_v<decltype(height), int> &&
                  std::is_same_v<decltype(minX), int> && std::is_same_v<decltype(maxX), int> &&
                  std::is_same_v<decltype(minY), int> && std::is_same_v<decltype(maxY), int> &&
                  std::is_same_v<decltype(origX), int> && std::is_same_v<decltype(origY), int>);
    static_assert(std::is_same_v<decltype(iplImage), IplImage*> &&
                  std::is_same_v<decltype(pixels), std::uint8_t*>);
    // LayoutProbe adds no data members, so its own address is also that of the IntelImg part and
    // the distances are the true member offsets.
    std::vector<std::ptrdiff_t> Offsets() const {
        const auto at = [this](const void* member) {
            return static_cast<const char*>(member) - reinterpret_cast<const char*>(this);
        };
        return {at(&width), at(&height), at(&minX),  at(&maxX),     at(&minY),
                at(&maxY),  at(&origX),  at(&origY), at(&iplImage), at(&pixels)};
    }
};
// With 4-byte int and 8-byte pointers the size is 8 * 4 + 2 * 8 = 48; on other platforms one of
// the first two conditions lets the assertion pass.
static_assert(sizeof(int) != 4 || sizeof(void*) != 8 || sizeof(IntelImg) == 48);
static_assert(sizeof(IntelImg) == 8 * sizeof(int) + 2 * sizeof(void*));
// A virtual function would place a hidden pointer in the object and move the fields that derived
// classes use.
static_assert(std::is_standard_layout_v<IntelImg> && !std::is_polymorphic_v<IntelImg>);

TEST(IntelImg, HasTheDocumentedLayout) {
    EXPECT_EQ(sizeof(IntelRGBPixel), 3u);
    const std::ptrdiff_t p = sizeof(void*);
    // The eight ints fill 32 bytes, so the header pointer sits at 32 and the pixel pointer one
    // pointer size later, at 40 where pointers take 8 bytes.
    const std::vector<std::ptrdiff_t> expected = {0, 4, 8, 12, 16, 20, 24, 28, 32, 32 + p};
    EXPECT_EQ(LayoutProbe().Offsets(), expected);
}

// Every pixel of the buffer is where the documented arithmetic puts it, and a derivative reads
// its neighbours there.
void ExpectAddressedAsDocumented(const IntelImg& image, const char* step) {
    const int w = image.Width(), h = image.Height();
    // An image of size 0 x 0 passes without a single pixel access, which is what lets the helper
    // be used on a moved-from image. A failed ASSERT_EQ leaves only this helper; the calling test
    // goes on.
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            ASSERT_EQ(ByteOf(image, &image(image.OrigX() + column, image.OrigY() + row).r),
                      (row * w + column) * 3)
                << step << " at " << column << "," << row;
    // The derivatives below are taken at column 1, row 1, which needs a neighbour on every side.
    if (w < 3 || h < 3) return;
    const std::uint8_t* bytes = IntelImgProbe::Pixels(image);
    const int x = image.OrigX() + 1, y = image.OrigY() + 1;
    // Green to the right minus green to the left, in row 1. For w = 5 these are bytes (5 + 2) * 3
    // + 1 = 22 and 5 * 3 + 1 = 16.
    EXPECT_EQ(image.GDx(x, y), bytes[(w + 2) * 3 + 1] - bytes[w * 3 + 1]) << step;
    // Blue below minus blue above, in column 1. For w = 5 these are bytes 11 * 3 + 2 = 35 and 3 +
    // 2 = 5.
    EXPECT_EQ(image.BDy(x, y), bytes[(2 * w + 1) * 3 + 2] - bytes[1 * 3 + 2]) << step;
}

// Fills each pixel from its coordinates, reduced modulo 256 by the casts, so that neighbours
// differ and a derivative reading the wrong pixel shows. At (-3, 100) red is -21 + 100 = 79 and
// green is -9 + 1100 = 1091, stored as 67.
IntelImg Numbered(int w, int h, int origX, int origY) {
    IntelImg image(w, h, origX, origY);
    for (int y = origY; y < origY + h; ++y)
        for (int x = origX; x < origX + w; ++x)
            image(x, y) = {std::uint8_t(x * 7 + y), std::uint8_t(x * 3 + y * 11),
                           std::uint8_t(x + y * 5)};
    return image;
}

TEST(IntelImg, KeepsItsAddressingCurrentWheneverItsGeometryChanges) {
    IntelImg image = Numbered(5, 4, -3, 100);
    ExpectAddressedAsDocumented(image, "construction");
    image.Iopen(7, 6, 20, -40);
    ExpectAddressedAsDocumented(image, "Iopen at another size and origin");
    // No origin is passed here; the helper asks the image for its origin, so the check holds for
    // whichever one Iopen leaves.
    image.Iopen(7, 6);
    ExpectAddressedAsDocumented(image, "Iopen at the same size");
    const IntelImg source = Numbered(9, 3, 1000, -1000);
    IntelImg copy(source);
    ExpectAddressedAsDocumented(copy, "copy");
    image = source;
    ExpectAddressedAsDocumented(image, "assignment");
    IntelImg moved(std::move(image));
    ExpectAddressedAsDocumented(moved, "move");
    // The moved-from image has to report a size that matches its storage, or the helper would read
    // pixels it no longer owns.
    ExpectAddressedAsDocumented(image, "moved from");
    IntelImg target = Numbered(4, 4, 2, 2);
    target = std::move(moved);
    ExpectAddressedAsDocumented(target, "move assignment");
    // Source and target differ in size and origin. Only the addressing of the result is checked
    // here, not the filtered values.
    target.FixedFilter(Numbered(6, 5, 9, 9), IPL_GAUSSIAN_3x3);
    ExpectAddressedAsDocumented(target, "FixedFilter");
    EXPECT_EQ(image.Iopen(-1, 3), -1);
    ExpectAddressedAsDocumented(image, "a refused Iopen");
}

// A client's class that works on the fields themselves: it pans the image by moving the origin,
// hands a field to code that takes an int*, and prints the geometry.
struct PannedImage : IntelImg {
    using IntelImg::IntelImg;
    // Moves no pixels: the same bytes answer to new coordinates, so nothing derived from the old
    // origin may survive this call.
    void Pan(int dx, int dy) {
        origX += dx;
        origY += dy;
    }
    int* OriginY() { return &origY; }
    std::string Geometry() const {
        char text[64];
        std::snprintf(text, sizeof text, "%d x %d at (%d, %d)", width, height, origX, origY);
        return text;
    }
};

TEST(IntelImg, AddressesFromTheFieldsADerivedClassChanges) {
    PannedImage image(5, 4);
    // Binding the temporary to a const reference keeps it alive until the end of the test.
    const IntelImg& numbered = Numbered(5, 4, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image(x, y) = numbered(x, y);
    image.Pan(10, 20);
    EXPECT_EQ(image.Geometry(), "5 x 4 at (10, 20)");
    EXPECT_EQ(ByteOf(image, &image(10, 20).r), 0);
    ExpectAddressedAsDocumented(image, "origin moved by the derived class");
    *image.OriginY() = -7;
    // The write went through a plain pointer, with no call the image could notice, so FirstY has
    // to read the field itself: -7 + 0.
    EXPECT_EQ(image.FirstY(), -7);
    ExpectAddressedAsDocumented(image, "origin written through an int*");
}

TEST(IntelImg, AddressesPixelsFromTheOrigin) {
    struct Case {
        int w, h, origX, origY, x, y;
        std::ptrdiff_t byte;
    };
    // The last number is ((y - origY) * w + (x - origX)) * 3. For the last case that is (1 * 5 +
    // 4) * 3 = 27.
    const Case cases[] = {
        {4, 3, 0, 0, 1, 2, 27},     {4, 3, 0, 0, 0, 0, 0},     {4, 3, 0, 0, 3, 2, 33},
        {5, 2, 10, 20, 10, 20, 0},  {5, 2, 10, 20, 11, 20, 3}, {5, 2, 10, 20, 10, 21, 15},
        {5, 2, 10, 20, 14, 21, 27},
    };
    for (const Case& c : cases) {
        IntelImg image(c.w, c.h, c.origX, c.origY);
        ASSERT_EQ(image.OrigX(), c.origX);
        const IntelImg& constant = image;
        IntelRGBPixel& pixel = image(c.x, c.y);
        // Both overloads must refer to the stored pixel; a const one that returned a copy would
        // fail here.
        EXPECT_EQ(&constant(c.x, c.y), &pixel);
        EXPECT_EQ(ByteOf(image, &pixel.r), c.byte) << c.x << "," << c.y;
        EXPECT_EQ(ByteOf(image, &pixel.g), c.byte + 1);
        EXPECT_EQ(ByteOf(image, &pixel.b), c.byte + 2);
    }
}

TEST(IntelImg, WritesThroughPixelReferencesLandInTheBuffer) {
    IntelImg image(4, 3);
    image(1, 2) = {7, 8, 9};
    const std::uint8_t* bytes = IntelImgProbe::Pixels(image);
    EXPECT_EQ(bytes[27], 7);
    EXPECT_EQ(bytes[28], 8);
    EXPECT_EQ(bytes[29], 9);
}

TEST(IntelImg, AccessorsAddTheOriginToTheRegion) {
    IntelImg image(100, 50, 10, -5);
    // The setters take positions counted from the buffer's corner, while FirstX and its siblings
    // add the origin: 10 + 2 = 12 and -5 + 3 = -2.
    image.SetMinX(2);
    image.SetMaxX(5);
    image.SetMinY(3);
    image.SetMaxY(40);
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 50);
    EXPECT_EQ(image.FirstX(), 12);
    EXPECT_EQ(image.LastX(), 15);
    EXPECT_EQ(image.FirstY(), -2);
    EXPECT_EQ(image.LastY(), 35);
}

TEST(IntelImg, RegionSettersClampOnlyTheirOwnBound) {
    enum Setter { MinX, MaxX, MinY, MaxY };
    struct Case {
        int w, h;
        Setter setter;
        int value, expected;
    };
    // A minimum is raised to 0 but not held below the size, and a maximum is lowered to size - 1
    // but not held above 0. A region can therefore be empty, and an image without pixels gets a
    // maximum of -1.
    const Case cases[] = {
        {100, 10, MinX, -5, 0},   {100, 10, MinX, 0, 0},   {100, 10, MinX, 1000, 1000},
        {100, 10, MaxX, 100, 99}, {100, 10, MaxX, 99, 99}, {100, 10, MaxX, -3, -3},
        {0, 0, MaxX, 5, -1},      {10, 100, MinY, -1, 0},  {10, 100, MinY, 500, 500},
        {10, 100, MaxY, 100, 99}, {10, 100, MaxY, -7, -7}, {0, 0, MaxY, 0, -1},
    };
    for (const Case& c : cases) {
        IntelImg image(c.w, c.h);
        switch (c.setter) {
        case MinX:
            image.SetMinX(c.value);
            EXPECT_EQ(image.MinX(), c.expected);
            break;
        case MaxX:
            image.SetMaxX(c.value);
            EXPECT_EQ(image.MaxX(), c.expected);
            break;
        case MinY:
            image.SetMinY(c.value);
            EXPECT_EQ(image.MinY(), c.expected);
            break;
        case MaxY:
            image.SetMaxY(c.value);
            EXPECT_EQ(image.MaxY(), c.expected);
            break;
        }
    }
}

// The checks of one axis, x, on images whose region is set through the setters; y stays inside.
struct CheckCase {
    int width, origX, minX, maxX, x;
    // The expected returns of IcheckValid and IcheckAll, 1 for accepted and 0 for refused.
    int valid, all;
    std::string text; // what IcheckAll writes
};

IntelImg ImageFor(const CheckCase& c) {
    IntelImg image(c.width, 4, c.origX, 0);
    image.SetMinX(c.minX);
    image.SetMaxX(c.maxX);
    return image;
}

TEST(IntelImg, ChecksReportOnTheErrorStream) {
    // Both ends of the region count as inside: origin 10 with 2 to 5 accepts x from 12 to 15. With
    // 6 to 5 the first x is 16 and the last 15, so nothing fits.
    const CheckCase cases[] = {
        {100, 10, 2, 5, 12, 1, 1, ""},           {100, 10, 2, 5, 15, 1, 1, ""},
        {100, 10, 2, 5, 11, 0, 0, kOutOfTheBox}, {100, 10, 2, 5, 16, 0, 0, kOutOfTheBox},
        {100, 10, 0, 99, 10, 1, 1, ""},          {100, 10, 0, 99, 109, 1, 1, ""},
        {100, 10, 0, 99, 9, 0, 0, kOutOfTheBox}, {100, 10, 0, 99, 110, 0, 0, kOutOfTheBox},
        {100, 10, 6, 5, 15, 0, 0, kOutOfTheBox}, // empty region
        {100, 10, 6, 5, 16, 0, 0, kOutOfTheBox},
    };
    for (const CheckCase& c : cases) {
        const IntelImg image = ImageFor(c);
        {
            // The inner block ends this stream before the next one starts, so each check is
            // compared with its own output alone.
            ErrorStream errors;
            EXPECT_EQ(IntelImgProbe::IcheckValid(image, c.x, 1), c.valid) << c.x;
            EXPECT_EQ(errors.Text(), c.valid ? "" : kOutOfTheBox);
        }
        ErrorStream errors;
        EXPECT_EQ(IntelImgProbe::IcheckAll(image, c.x, 1), c.all) << c.x;
        EXPECT_EQ(errors.Text(), c.text);
    }
}

TEST(IntelImg, RegionTestCoversBothAxes) {
    IntelImg image(10, 10, 0, 100);
    image.SetMinY(2);
    image.SetMaxY(3);
    ErrorStream errors;
    EXPECT_EQ(IntelImgProbe::IcheckValid(image, 5, 102), 1);
    EXPECT_EQ(IntelImgProbe::IcheckValid(image, 5, 103), 1);
    EXPECT_EQ(IntelImgProbe::IcheckValid(image, 5, 101), 0);
    EXPECT_EQ(IntelImgProbe::IcheckAll(image, 5, 104), 0);
    // One report per refused call: when the region test fails, IcheckAll adds no range error of
    // its own.
    EXPECT_EQ(errors.Text(), kOutOfTheBox + kOutOfTheBox);
}

// The setters and re-opening keep the region inside the buffer; a derived class can still set
// one that reaches past it.
TEST(IntelImg, FullCheckCatchesARegionPastTheBuffer) {
    struct Wide : IntelImg {
        // Written directly, because SetMaxX would lower 50 to 9.
        Wide() : IntelImg(10, 4) { maxX = 50; }
    } wide;
    ErrorStream errors;
    // Column 20 lies in the region 0 to 50 but past the ten columns of the buffer, so only
    // IcheckAll can refuse it; 9 and 10 below are the two sides of that edge.
    EXPECT_EQ(IntelImgProbe::IcheckValid(wide, 20, 1), 1);
    EXPECT_EQ(IntelImgProbe::IcheckAll(wide, 20, 1), 0);
    EXPECT_EQ(IntelImgProbe::IcheckAll(wide, 9, 1), 1);
    EXPECT_EQ(IntelImgProbe::IcheckAll(wide, 10, 1), 0);
    EXPECT_EQ(errors.Text(), kRangeError + kRangeError);
}

TEST(IntelImg, IcheckAcceptsEverythingSilently) {
    const IntelImg image(3, 3);
    ErrorStream errors;
    for (int v : {0, -1000000, 1000000, 2147483647, -2147483647 - 1})
        EXPECT_EQ(IntelImgProbe::Icheck(image, v, -v - 1), 1);
    EXPECT_EQ(errors.Text(), "");
}

TEST(IntelImg, IerrorWritesOneLineInThreeInsertions) {
    const IntelImg image;
    struct Case {
        const char* text;
        std::vector<std::string> insertions;
    };
    // Comparing the separate insertions also catches a report with the right text joined
    // differently. An empty text still counts as an insertion, and null is written as an empty
    // one.
    const Case cases[] = {
        {"x", {"Ierror: ", "x", "\n"}},
        {"IcheckValid: out of the box....", {"Ierror: ", "IcheckValid: out of the box....", "\n"}},
        {"", {"Ierror: ", "", "\n"}},
        {nullptr, {"Ierror: ", "", "\n"}}};
    for (const Case& c : cases) {
        ErrorStream errors;
        EXPECT_EQ(IntelImgProbe::Ierror(image, c.text), -1);
        EXPECT_EQ(errors.Insertions(), c.insertions);
    }
}

TEST(IntelImg, CopiesAreDeep) {
    IntelImg original(4, 3, 7, 8);
    original.SetMinX(1);
    original.SetMaxY(1);
    original(8, 9) = {1, 2, 3};

    IntelImg copy(original);
    // Starts at another size, so the assignment has to replace geometry and buffer as well as
    // pixels.
    IntelImg assigned(9, 9);
    assigned = original;
    for (const IntelImg* image : {&copy, &assigned}) {
        EXPECT_NE(IntelImgProbe::Pixels(*image), IntelImgProbe::Pixels(original));
        EXPECT_EQ(image->Width(), 4);
        EXPECT_EQ(image->Height(), 3);
        EXPECT_EQ(image->OrigX(), 7);
        EXPECT_EQ(image->OrigY(), 8);
        EXPECT_EQ(image->MinX(), 1);
        EXPECT_EQ(image->MaxY(), 1);
        EXPECT_EQ((*image)(8, 9).b, 3);
    }
    copy(8, 9).b = 30;
    EXPECT_EQ(original(8, 9).b, 3);

    // Self-assignment through a reference: an operator that released its buffer before copying
    // would lose the pixels.
    const IntelImg& itself = assigned;
    assigned = itself;
    EXPECT_EQ(assigned(8, 9).g, 2);
}

TEST(IntelImg, MovesHandTheStorageOver) {
    IntelImg source(4, 3, 7, 8);
    source(8, 9) = {1, 2, 3};
    // Noted before the moves, since the same address at the end proves that neither move copied
    // the pixels.
    const std::uint8_t* buffer = IntelImgProbe::Pixels(source);

    IntelImg moved(std::move(source));
    IntelImg assigned(2, 2);
    assigned = std::move(moved);
    // A source is left at 0 x 0 with a header still in place. A move assignment that merely
    // swapped would leave the target's old 2 x 2 in `moved`.
    for (const IntelImg* from : {&source, &moved}) {
        EXPECT_EQ(from->Width(), 0);
        EXPECT_EQ(from->Height(), 0);
        EXPECT_NE(IntelImgProbe::Header(*from), nullptr);
    }
    EXPECT_EQ(IntelImgProbe::Pixels(assigned), buffer);
    EXPECT_EQ(assigned.Width(), 4);
    EXPECT_EQ(assigned.OrigX(), 7);
    EXPECT_EQ(assigned(8, 9).g, 2);

    // Growing the vector relocates its images, so construction and destruction have to hold up
    // through that too.
    std::vector<IntelImg> frames;
    for (int i = 0; i < 5; ++i)
        frames.emplace_back(2, 2);
    EXPECT_EQ(frames.back().Width(), 2);
}

} // namespace
