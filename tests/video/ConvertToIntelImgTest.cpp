/*
 * Loads known bytes into a FrameRecord, converts them into an IntelImg and compares the pixels
 * with the byte positions they must come from. RGB frames are stored bottom row first as blue,
 * green, red, may land inside a larger image, and return the number of bytes converted. I420
 * frames are stored top row first as three planes, whose values go unconverted into red, green and
 * blue, and return the number of pixels. A refused conversion returns 0 and must leave the image
 * as it was, which the tests show by filling it first and comparing it afterwards.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "FrameRecord.h"

namespace {

constexpr DWORD kI420 = VideoStream::kFormatI420;

// Despite the name, the bytes are pseudo-random: a linear congruential generator whose unsigned
// arithmetic wraps, so the same seed gives the same bytes on every run. Misplaced bytes are then
// likely to show up, which a constant fill would hide.
std::vector<BYTE> Counting(std::size_t n, unsigned seed = 1) {
    std::vector<BYTE> bytes(n);
    unsigned x = seed;
    for (BYTE& b : bytes)
        b = static_cast<BYTE>((x = x * 1103515245u + 12345u) >> 16);
    return bytes;
}

// Every byte of the image's buffer, to show that a refused conversion wrote nothing.
std::vector<BYTE> PixelsOf(const IntelImg& image) {
    // Loops run over logical coordinates from the image's origin, so images that start at a
    // negative or positive offset are covered completely.
    std::vector<BYTE> out;
    for (int y = image.OrigY(); y < image.OrigY() + image.Height(); ++y) {
        for (int x = image.OrigX(); x < image.OrigX() + image.Width(); ++x) {
            const IntelRGBPixel& p = image(x, y);
            out.insert(out.end(), {p.r, p.g, p.b});
        }
    }
    return out;
}

void Fill(IntelImg& image, BYTE value) {
    for (int y = image.OrigY(); y < image.OrigY() + image.Height(); ++y) {
        for (int x = image.OrigX(); x < image.OrigX() + image.Width(); ++x) {
            image(x, y) = {value, value, value};
        }
    }
}

TEST(ConvertToIntelImg, RgbFrameIsTurnedUprightWithColoursSwapped) {
    FrameRecord frame;
    const std::vector<BYTE> bytes = Counting(320 * 240 * 3);
    frame.Load(VideoStream::kFormatRgb, 320, 240, bytes);
    IntelImg image(320, 240);
    // The result counts bytes: 320 * 240 * 3 = 230400.
    EXPECT_EQ(frame.ConvertToIntelImg(&image), 230400);
    // The first three buffer bytes (blue, green, red) are pixel (0, 239), the last pixel (319, 0).
    EXPECT_EQ(image(0, 239).b, bytes[0]);
    EXPECT_EQ(image(0, 239).g, bytes[1]);
    EXPECT_EQ(image(0, 239).r, bytes[2]);
    const std::size_t last = bytes.size() - 3;
    EXPECT_EQ(image(319, 0).b, bytes[last]);
    EXPECT_EQ(image(319, 0).g, bytes[last + 1]);
    EXPECT_EQ(image(319, 0).r, bytes[last + 2]);
}

TEST(ConvertToIntelImg, RgbIsReadAsThreeBytesWhateverTheBitCount) {
    const std::vector<BYTE> bytes = Counting(64 * 48 * 3);
    IntelImg reference(64, 48);
    FrameRecord frame;
    frame.Load(VideoStream::kFormatRgb, 64, 48, bytes, 24);
    ASSERT_EQ(frame.ConvertToIntelImg(&reference), 9216);
    // The buffer still holds three bytes a pixel; only the declared bit count changes. If it were
    // used as the pixel stride, the pixels would differ from the 24-bit reference.
    for (int bits : {16, 32}) {
        FrameRecord other;
        other.Load(VideoStream::kFormatRgb, 64, 48, bytes, bits);
        IntelImg image(64, 48);
        EXPECT_EQ(other.ConvertToIntelImg(&image), 9216) << bits;
        EXPECT_EQ(PixelsOf(image), PixelsOf(reference)) << bits;
    }
}

TEST(ConvertToIntelImg, I420TwoByTwoCopiesPlanesWithoutColourConversion) {
    FrameRecord frame;
    // Four luma bytes, then one byte for each of the two chroma planes, since a chroma sample
    // covers two by two pixels. All four pixels therefore share green 200 and blue 77.
    frame.Load(kI420, 2, 2, {10, 11, 12, 13, 200, 77}, 12);
    IntelImg image(2, 2);
    // For I420 the result counts pixels, 2 * 2 = 4, not the six bytes read.
    EXPECT_EQ(frame.ConvertToIntelImg(&image), 4);
    const int luma[2][2] = {{10, 11}, {12, 13}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(image(x, y).r, luma[y][x]);
            EXPECT_EQ(image(x, y).g, 200);
            EXPECT_EQ(image(x, y).b, 77);
        }
    }
}

// The vector kernels take whole blocks of a row and leave the rest to plain code: sizes on
// either side of a block must give exactly what the documented loops give.
TEST(ConvertToIntelImg, EverySizeMatchesThePixelByPixelDefinition) {
    for (int w : {1, 2, 5, 6, 7, 16, 17, 30, 33, 640}) {
        for (int h : {1, 2, 3, 4, 480}) {
            // Three bytes a pixel is enough for the RGB frame, and the I420 frame below reuses the
            // same buffer though it needs only half of it. The seed varies with the size.
            const std::vector<BYTE> bytes = Counting(static_cast<std::size_t>(w) * h * 3, w * h);
            FrameRecord rgb;
            rgb.Load(VideoStream::kFormatRgb, w, h, bytes);
            IntelImg image(w, h);
            ASSERT_EQ(rgb.ConvertToIntelImg(&image), 3 * w * h);
            std::size_t s = 0;
            // s is the start of the current buffer row, and the first one belongs to the bottom
            // image row. Rows follow each other without padding: at width 5 a row takes 15 bytes,
            // not 16.
            for (int y = h - 1; y >= 0; --y, s += 3 * w) {
                for (int x = 0; x < w; ++x) {
                    const IntelRGBPixel& p = image(x, y);
                    ASSERT_EQ(
                        std::vector<BYTE>({p.b, p.g, p.r}),
                        std::vector<BYTE>(bytes.begin() + s + 3 * x, bytes.begin() + s + 3 * x + 3))
                        << w << "x" << h << " at " << x << "," << y;
                }
            }
            // I420 needs even sides, because its chroma planes have half the width and half the
            // height; odd sizes are expected to be refused further down.
            if (w % 2 || h % 2) continue;
            FrameRecord i420;
            i420.Load(kI420, w, h, bytes, 12);
            IntelImg yuv(w, h);
            ASSERT_EQ(i420.ConvertToIntelImg(&yuv), w * h);
            const int plane = w * h;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Index of the chroma sample for the pixel: at w = 6, pixel (3, 2) gives 1 * 3
                    // + 1 = 4. The second chroma plane starts a quarter of the luma plane after
                    // the first.
                    const int k = (y / 2) * (w / 2) + x / 2;
                    const IntelRGBPixel& p = yuv(x, y);
                    ASSERT_EQ(p.r, bytes[y * w + x]) << w << "x" << h;
                    ASSERT_EQ(p.g, bytes[plane + k]) << w << "x" << h;
                    ASSERT_EQ(p.b, bytes[plane + plane / 4 + k]) << w << "x" << h;
                }
            }
        }
    }
}

TEST(ConvertToIntelImg, RgbFillsAnImageThatHoldsTheFrameAroundIt) {
    FrameRecord frame;
    const std::vector<BYTE> bytes = Counting(4 * 3 * 3);
    frame.Load(VideoStream::kFormatRgb, 4, 3, bytes);
    // The image spans x -2 to 7 and y -3 to 6, while the frame must land on x 0 to 3 and y 0 to 2.
    // Placement goes by logical coordinates, not by the image's first stored pixel.
    IntelImg image(10, 10, -2, -3); // logical x from -2, y from -3
    Fill(image, 9);
    EXPECT_EQ(frame.ConvertToIntelImg(&image), 36);
    EXPECT_EQ(image(0, 2).b, bytes[0]);
    // Byte 35 is the last of the 36, the red of the top right pixel.
    EXPECT_EQ(image(3, 0).r, bytes[35]);
    // Neighbours to the left, to the right and below must keep the fill value.
    EXPECT_EQ(image(-1, 0).r, 9);
    EXPECT_EQ(image(4, 0).r, 9);
    EXPECT_EQ(image(0, 3).r, 9);
}

// One frame and image pair that must be refused. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores and must be unique.
struct Refusal {
    const char* name;
    DWORD format;
    int frameWidth, frameHeight;
    int imageWidth, imageHeight, origX, origY;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class RefusedConversion : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedConversion, ReturnsZeroAndLeavesTheImageAlone) {
    const Refusal& c = GetParam();
    FrameRecord frame;
    frame.Load(c.format, c.frameWidth, c.frameHeight, Counting(4096));
    IntelImg image(c.imageWidth, c.imageHeight, c.origX, c.origY);
    Fill(image, 9);
    // Taken after the fill, so a partial write before the refusal shows as a difference.
    const std::vector<BYTE> before = PixelsOf(image);
    EXPECT_EQ(frame.ConvertToIntelImg(&image), 0);
    EXPECT_EQ(PixelsOf(image), before);
}

// RGB needs an image that contains the whole frame from (0, 0): 239 rows miss row 239, and an
// origin of 1 misses column or row 0. I420 is stricter: a 320 x 240 frame is refused even by a
// larger 640 x 480 image.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedConversion,
    testing::Values(Refusal{"heightZero", BI_RGB, 320, 0, 320, 240, 0, 0},
                    Refusal{"topDownRgb", BI_RGB, 320, -240, 320, 240, 0, 0},
                    Refusal{"widthZero", BI_RGB, 0, 240, 320, 240, 0, 0},
                    Refusal{"i420OtherSize", kI420, 320, 240, 640, 480, 0, 0},
                    Refusal{"packedYuv", MAKEFOURCC('Y', 'U', 'Y', '2'), 320, 240, 320, 240, 0, 0},
                    Refusal{"mjpeg", MAKEFOURCC('M', 'J', 'P', 'G'), 320, 240, 320, 240, 0, 0},
                    // Beyond the limits of the frame record.
                    Refusal{"rgbImageTooSmall", BI_RGB, 320, 240, 320, 239, 0, 0},
                    Refusal{"rgbImageMissesColumnZero", BI_RGB, 32, 24, 320, 240, 1, 0},
                    Refusal{"rgbImageMissesRowZero", BI_RGB, 32, 24, 320, 240, 0, 1},
                    Refusal{"rgbLargerThanBuffer", BI_RGB, 1024, 512, 1024, 512, 0, 0},
                    Refusal{"i420LargerThanBuffer", kI420, 1280, 720, 1280, 720, 0, 0},
                    Refusal{"i420Origin", kI420, 32, 24, 32, 24, 0, -1},
                    Refusal{"i420OddWidth", kI420, 33, 24, 33, 24, 0, 0},
                    Refusal{"i420OddHeight", kI420, 32, 25, 32, 25, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertToIntelImg, NothingWithoutAFrameBufferOrAPlaneSizeThatFits) {
    IntelImg image(32, 24);
    Fill(image, 9);
    const std::vector<BYTE> before = PixelsOf(image);
    VideoStream fresh; // no Setup: no frame buffer
    EXPECT_EQ(fresh.ConvertToIntelImg(&image), 0);
    EXPECT_EQ(fresh.ConvertToIntelImg(nullptr), 0);
    FrameRecord frame;
    // Exactly one I420 frame, 768 luma and 384 chroma bytes, with matching even sizes, so the
    // plane size set next is what makes the conversion fail.
    frame.Load(kI420, 32, 24, Counting(32 * 24 * 3 / 2));
    frame.SetPlaneSize(1228800); // chroma would lie past the buffer
    EXPECT_EQ(frame.ConvertToIntelImg(&image), 0);
    EXPECT_EQ(PixelsOf(image), before);
}

} // namespace
