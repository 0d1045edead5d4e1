/*
 * Checks the per-pixel derivative operators of IntelImg for red, green and blue, and the row-wise
 * tessak::DerivativeRow that must agree with them. A table of member pointers lets one loop put
 * the same check to the three channels. The tests build small images with Fixture or RandomImage
 * and mostly walk them with ForInterior, which keeps to pixels that have neighbours on every side.
 * Hand-worked values pin down red; the other channels are then compared with red, and the rows
 * with the members, so red's worked values carry over to the rest.
 */
#include "tessak/IntelImg.h"
#include "tessak/IntelImgRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using IntOp = int (IntelImg::*)(int, int) const;
using FloatOp = float (IntelImg::*)(int, int) const;

struct ChannelOps {
    int byte; // 0 red, 1 green, 2 blue
    IntOp dx, dy, dxx, dxy, dyy, lap;
    FloatOp mag, magSqr;

    // Picks an integer operator by index: 0 dx, 1 dy, 2 dxx, 3 dxy, 4 dyy, 5 lap. The index must
    // stay below 6, and the sign test lists its results in the same order.
    IntOp ints(int i) const {
        const IntOp all[] = {dx, dy, dxx, dxy, dyy, lap};
        return all[i];
    }
};

const ChannelOps kChannels[] = {
    {0, &IntelImg::RDx, &IntelImg::RDy, &IntelImg::RDxx, &IntelImg::RDxy, &IntelImg::RDyy,
     &IntelImg::RLap, &IntelImg::RMag, &IntelImg::RMagSqr},
    {1, &IntelImg::GDx, &IntelImg::GDy, &IntelImg::GDxx, &IntelImg::GDxy, &IntelImg::GDyy,
     &IntelImg::GLap, &IntelImg::GMag, &IntelImg::GMagSqr},
    {2, &IntelImg::BDx, &IntelImg::BDy, &IntelImg::BDxx, &IntelImg::BDxy, &IntelImg::BDyy,
     &IntelImg::BLap, &IntelImg::BMag, &IntelImg::BMagSqr},
};
const ChannelOps& kRed = kChannels[0];

// Steps from r by `byte` components, which needs r, g and b to be adjacent bytes in that order;
// `byte` must be 0, 1 or 2.
std::uint8_t& Component(IntelImg& image, int x, int y, int byte) {
    return (&image(x, y).r)[byte];
}

// A w x h image at origin (origX, origY) whose `byte` component holds value(column, row).
template <typename Value>
IntelImg Fixture(int w, int h, int byte, Value value, int origX = 0, int origY = 0) {
    IntelImg image(w, h, origX, origY);
    // value() gets positions counted from 0, not image coordinates, and its result is narrowed to
    // a byte, so it has to stay within 0 to 255.
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            Component(image, origX + column, origY + row, byte) = value(column, row);
    return image;
}

// The generator is seeded anew on each call and pixels are drawn row by row, so equal size and
// seed give equal pixels whatever the origin. The braces fix the order of the three draws as well.
IntelImg RandomImage(int w, int h, unsigned seed, int origX = 0, int origY = 0) {
    std::mt19937 random(seed);
    IntelImg image(w, h, origX, origY);
    for (int y = origY; y < origY + h; ++y)
        for (int x = origX; x < origX + w; ++x)
            image(x, y) = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
    return image;
}

// Calls `check(x, y)` at every pixel where all the operators are defined.
template <typename Check>
void ForInterior(const IntelImg& image, Check check) {
    // Leaves out a border one pixel wide: a 5 x 4 image gives 3 x 2 calls, and an image under 3
    // pixels either way gives none.
    for (int y = image.OrigY() + 1; y < image.OrigY() + image.Height() - 1; ++y)
        for (int x = image.OrigX() + 1; x < image.OrigX() + image.Width() - 1; ++x)
            check(x, y);
}

TEST(Derivatives, VanishOnConstantChannels) {
    IntelImg image(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image(x, y) = {100, 150, 255};
    ForInterior(image, [&](int x, int y) {
        for (const ChannelOps& ops : kChannels) {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ((image.*ops.ints(i))(x, y), 0);
            EXPECT_EQ((image.*ops.mag)(x, y), 0.0f);
            EXPECT_EQ((image.*ops.magSqr)(x, y), 0.0f);
        }
    });
}

TEST(Derivatives, HorizontalRampHasAConstantUnhalvedSlope) {
    // 26 columns take the ramp to 10 * 25 = 250, the last step that fits a byte. At column x the
    // slope is 10(x + 1) - 10(x - 1) = 20, the plain difference of the two neighbours, not divided
    // by their distance.
    const IntelImg ramp = Fixture(26, 4, 0, [](int column, int) { return 10 * column; });
    ForInterior(ramp, [&](int x, int y) {
        EXPECT_EQ(ramp.RDx(x, y), 20);
        EXPECT_EQ(ramp.RDy(x, y), 0);
        EXPECT_EQ(ramp.RDxx(x, y), 0);
        EXPECT_EQ(ramp.RDxy(x, y), 0);
        EXPECT_EQ(ramp.RLap(x, y), 0);
        EXPECT_EQ(ramp.RMagSqr(x, y), 400.0f);
        EXPECT_EQ(ramp.RMag(x, y), 20.0f);
    });
    // The same ramp turned: at row 12 the neighbours below and above hold 130 and 110.
    const IntelImg down = Fixture(3, 26, 0, [](int, int row) { return 10 * row; });
    EXPECT_EQ(down.RDy(1, 12), 20); // grows towards larger y
    EXPECT_EQ(down.RDx(1, 12), 0);
}

// Red 255 at the listed offsets from (2, 2) of a 5 x 5 image, 0 elsewhere; the expectations
// hold at (2 + atX, 2 + atY).
struct Spot {
    std::vector<std::pair<int, int>> bright;
    int atX, atY;
    int dx, dy, dxx, dxy, dyy, lap;
};

TEST(Derivatives, FollowTheirSignConventionsAroundBrightPixels) {
    // The second differences count the centre positively, 2 * centre minus both neighbours: on the
    // bright pixel that is 510 each way and 1020 for lap, one step beside it -255. dxy adds the
    // (1, 1) and (-1, -1) diagonals and subtracts the other two, with no division by 4.
    const Spot spots[] = {
        {{{0, 0}}, 0, 0, 0, 0, 510, 0, 510, 1020},
        {{{0, 0}}, 1, 0, -255, 0, -255, 0, 0, -255},
        {{{0, 0}}, -1, 0, 255, 0, -255, 0, 0, -255},
        {{{0, 0}}, 0, 1, 0, -255, 0, 0, -255, -255},
        {{{-1, 0}, {0, 1}}, 0, 0, -255, 255, -255, 0, -255, -510},
        {{{1, 1}}, 0, 0, 0, 0, 0, 255, 0, 0},
        {{{1, -1}}, 0, 0, 0, 0, 0, -255, 0, 0},
        {{{-1, -1}}, 0, 0, 0, 0, 0, 255, 0, 0},
        {{{-1, 1}}, 0, 0, 0, 0, 0, -255, 0, 0},
    };
    for (const Spot& s : spots) {
        const IntelImg image = Fixture(5, 5, 0, [&](int column, int row) {
            for (auto [bx, by] : s.bright)
                if (column == 2 + bx && row == 2 + by) return 255;
            return 0;
        });
        const int x = 2 + s.atX, y = 2 + s.atY;
        const int got[] = {image.RDx(x, y),  image.RDy(x, y),  image.RDxx(x, y),
                           image.RDxy(x, y), image.RDyy(x, y), image.RLap(x, y)};
        const int expected[] = {s.dx, s.dy, s.dxx, s.dxy, s.dyy, s.lap};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], expected[i]) << "operator " << i << " at " << s.atX << "," << s.atY;
    }
}

TEST(Derivatives, MagnitudesAreExact) {
    // The left and lower neighbours are bright, so dx = 0 - 255 and dy = 255 - 0. The squared sum,
    // 130050, is a whole number that a float holds exactly, so plain equality works; the root is
    // taken in double and rounded once to float.
    const IntelImg image = Fixture(3, 3, 0, [](int column, int row) {
        return (column == 0 && row == 1) || (column == 1 && row == 2) ? 255 : 0;
    });
    EXPECT_EQ(image.RDx(1, 1), -255);
    EXPECT_EQ(image.RDy(1, 1), 255);
    EXPECT_EQ(image.RMagSqr(1, 1), 2.0f * 255 * 255);
    EXPECT_EQ(image.RMag(1, 1), static_cast<float>(std::sqrt(2.0 * 255 * 255)));
}

TEST(Derivatives, ChannelsAreIndependent) {
    // Wraps to stay within a byte: column 5, row 4 gives 589 % 256 = 77.
    const auto value = [](int column, int row) { return (column * 37 + row * 101) % 256; };
    for (const ChannelOps& channel : kChannels) {
        const IntelImg alone = Fixture(6, 5, channel.byte, value);
        const IntelImg inRed = Fixture(6, 5, 0, value);
        ForInterior(alone, [&](int x, int y) {
            for (const ChannelOps& ops : kChannels) {
                // The filled channel must give what red gives on the same pattern. The other two
                // must give 0, which reading a wrong component would break.
                const bool same = ops.byte == channel.byte;
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ((alone.*ops.ints(i))(x, y), same ? (inRed.*kRed.ints(i))(x, y) : 0);
                EXPECT_EQ((alone.*ops.mag)(x, y), same ? inRed.RMag(x, y) : 0.0f);
                EXPECT_EQ((alone.*ops.magSqr)(x, y), same ? inRed.RMagSqr(x, y) : 0.0f);
            }
        });
    }
}

TEST(Derivatives, LaplacianIsTheSumOfTheSecondDifferences) {
    const IntelImg image = RandomImage(9, 7, 11);
    ForInterior(image, [&](int x, int y) {
        // This holds for either sign convention as long as lap shares it with dxx and dyy; the
        // bright-pixel test settles which one it is.
        for (const ChannelOps& ops : kChannels)
            EXPECT_EQ((image.*ops.lap)(x, y), (image.*ops.dxx)(x, y) + (image.*ops.dyy)(x, y));
    });
}

TEST(Derivatives, DoNotDependOnTheOrigin) {
    // Same seed and size, so pixel (x, y) of one is (x - 30, y + 17) of the other; the origin of
    // -30 also covers negative coordinates.
    const IntelImg plain = RandomImage(8, 6, 5);
    const IntelImg shifted = RandomImage(8, 6, 5, -30, 17);
    ForInterior(plain, [&](int x, int y) {
        const int sx = x - 30, sy = y + 17;
        for (const ChannelOps& ops : kChannels) {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ((shifted.*ops.ints(i))(sx, sy), (plain.*ops.ints(i))(x, y));
            EXPECT_EQ((shifted.*ops.mag)(sx, sy), (plain.*ops.mag)(x, y));
            EXPECT_EQ((shifted.*ops.magSqr)(sx, sy), (plain.*ops.magSqr)(x, y));
        }
    });
}

} // namespace

namespace {

// Row by row, the members' own values, and nothing outside the row asked for.
template <auto Member>
void ExpectRowsMatchTheMember(const IntelImg& image) {
    using Result = decltype((image.*Member)(0, 0));
    // First and last interior columns, both inclusive: width 23 at origin -40 gives -39 to -19,
    // which is 21 values.
    const int firstX = image.OrigX() + 1, lastX = image.OrigX() + image.Width() - 2;
    const Result untouched = Result(-7);
    // One element more than the range needs. It must still hold -7 after each row, or the call
    // wrote past lastX.
    std::vector<Result> row(std::size_t(lastX - firstX + 2), untouched);
    for (int y = image.OrigY() + 1; y < image.OrigY() + image.Height() - 1; ++y) {
        tessak::DerivativeRow<Member>(image, y, firstX, lastX, row.data());
        for (int x = firstX; x <= lastX; ++x)
            ASSERT_EQ(row[std::size_t(x - firstX)], (image.*Member)(x, y)) << x << "," << y;
        ASSERT_EQ(row.back(), untouched);
    }
    std::fill(row.begin(), row.end(), untouched);
    // The bounds are swapped, so the range starts beyond its end and nothing may be written. The
    // image must be at least 4 wide; at 3 both bounds coincide and the range holds one pixel.
    tessak::DerivativeRow<Member>(image, image.OrigY() + 1, lastX, firstX, row.data());
    EXPECT_EQ(row.front(), untouched) << "an empty range";
}

// A failed ASSERT leaves only the instance it is in, so the fold still goes on to the remaining
// members.
template <auto... Members>
void ExpectRowsMatchTheMembers(const IntelImg& image) {
    (ExpectRowsMatchTheMember<Members>(image), ...);
}

TEST(DerivativeRows, HoldTheMembersValues) {
    const IntelImg image = RandomImage(23, 9, 7, -40, 12);
    using I = IntelImg;
    ExpectRowsMatchTheMembers<&I::RDx, &I::RDy, &I::RDxx, &I::RDxy, &I::RDyy, &I::RLap, &I::RMag,
                              &I::RMagSqr, &I::GDx, &I::GDy, &I::GDxx, &I::GDxy, &I::GDyy, &I::GLap,
                              &I::GMag, &I::GMagSqr, &I::BDx, &I::BDy, &I::BDxx, &I::BDxy, &I::BDyy,
                              &I::BLap, &I::BMag, &I::BMagSqr>(image);
}

} // namespace
