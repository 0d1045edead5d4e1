/*
 * Exercises the synthetic camera in two layers: the functions that describe and paint a picture
 * are called directly, then a driver built from a setup is run through streaming. The streaming
 * tests share one helper that makes a setup with a frame limit, and start the driver before they
 * ask it for frames. The caller owns the frame buffer and passes it to each wait, so the tests can
 * check how much was written as well as what came back.
 */
#include "capture/TestPatternDriver.h"
#include "capture/TestPattern.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace tessak::platform;

namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');
constexpr DWORD kYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');

// The sizes assume packed rows. For 5 by 3 at 24 bits, a row takes 15 bytes and the picture 45;
// rows padded to a multiple of four bytes would give 48.
TEST(TestPatternFormat, HeadersDescribeEachFormat) {
    struct Case {
        PatternSize size;
        WORD bits;
        DWORD compression;
        DWORD bytes;
    };
    for (const Case& c : {Case{{320, 240, PatternFormat::Rgb24}, 24, BI_RGB, 230400},
                          Case{{5, 3, PatternFormat::Rgb24}, 24, BI_RGB, 45},
                          Case{{640, 480, PatternFormat::I420}, 12, kI420, 460800},
                          Case{{640, 480, PatternFormat::Yuy2}, 16, kYuy2, 614400}}) {
        const BITMAPINFOHEADER h = PatternFormatHeader(c.size);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.size.width);
        EXPECT_EQ(h.biHeight, c.size.height);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biCompression, c.compression);
        EXPECT_EQ(h.biSizeImage, c.bytes);
        // The header must also lead back to the format it came from, so the two functions have to
        // change together when a format is added.
        PatternSize back;
        ASSERT_TRUE(PatternSizeFromHeader(h, back));
        EXPECT_EQ(back.format, c.size.format);
    }
}

// Zero width, negative height, 32 bits, odd dimensions in the subsampled formats, excessive width
// and an unknown compression are all refused. Odd dimensions matter for I420 and YUY2, as the 5 by
// 3 RGB picture above is accepted.
TEST(TestPatternFormat, RefusesWhatItCannotPaint) {
    const auto header = [](LONG w, LONG h, WORD bits, DWORD compression) {
        BITMAPINFOHEADER out{};
        out.biSize = 40;
        out.biWidth = w;
        out.biHeight = h;
        out.biBitCount = bits;
        out.biCompression = compression;
        return out;
    };
    for (const BITMAPINFOHEADER& h :
         {header(0, 240, 24, BI_RGB), header(320, -240, 24, BI_RGB), header(320, 240, 32, BI_RGB),
          header(321, 240, 12, kI420), header(320, 241, 16, kYuy2), header(4098, 2, 24, BI_RGB),
          header(320, 240, 24, MAKEFOURCC('M', 'J', 'P', 'G'))}) {
        // No header in the list is 7 wide, so a width stored before the refusal would show.
        PatternSize size{7, 7, PatternFormat::Yuy2};
        EXPECT_FALSE(PatternSizeFromHeader(h, size)) << h.biWidth << "x" << h.biHeight;
        EXPECT_EQ(size.width, 7) << "a refused header leaves the size alone";
    }
}

TEST(TestPatternPaint, RgbRowsAreBottomUpAndBarsMoveLeft) {
    const PatternSize size{16, 8, PatternFormat::Rgb24};
    std::vector<BYTE> first(16 * 8 * 3), second(first.size());
    PaintTestPattern(size, 0, first);
    PaintTestPattern(size, 1, second);
    // The top of the picture is brighter than its bottom: the last row in memory is the top.
    const std::size_t lastRow = 7 * 16 * 3;
    EXPECT_GT(first[lastRow], first[0]); // the white bar's blue byte, top against bottom
    // Frame 1 is frame 0 moved one pixel to the left.
    for (std::size_t x = 0; x + 1 < 16; ++x) {
        // The comparison uses the first row in memory, which is the bottom of the picture. It ends
        // at x = 14 because column 15 has no right-hand neighbour in frame 0 to compare with.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(second[x * 3 + c], first[(x + 1) * 3 + c]);
    }
}

TEST(TestPatternPaint, I420LumaFollowsTheRgbPicture) {
    const PatternSize rgb{16, 8, PatternFormat::Rgb24}, yuv{16, 8, PatternFormat::I420};
    std::vector<BYTE> bgr(16 * 8 * 3), i420(16 * 8 * 3 / 2);
    PaintTestPattern(rgb, 3, bgr);
    PaintTestPattern(yuv, 3, i420);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The RGB picture is stored bottom-up and the luma plane top-down, so luma row 0 is
            // compared with memory row 7.
            const BYTE* p = &bgr[((7 - y) * 16 + x) * 3];
            // Integer conversion to limited-range luma, with the bytes in the order blue, green,
            // red. Black gives 16; white gives (220 * 255 + 128) >> 8 = 219, plus 16 makes 235.
            const int luma = ((66 * p[2] + 129 * p[1] + 25 * p[0] + 128) >> 8) + 16;
            EXPECT_EQ(i420[y * 16 + x], luma) << x << "," << y;
        }
    }
}

TestPatternSetup FastSetup(PatternSize size, DWORD frames) {
    TestPatternSetup setup;
    setup.size = size;
    setup.pacing = Pacing::AsFastAsTaken;
    setup.frameCount = frames;
    return setup;
}

TEST(TestPatternDriver, DeliversFramesThenInjectedErrorsInOrder) {
    TestPatternSetup setup = FastSetup({8, 4, PatternFormat::I420}, 3);
    // The errors are listed out of order on purpose of the check: the first number is how many
    // frames precede the error. Position 0 comes before any frame and position 2 after two, and an
    // error does not use up one of the three frames, hence five waits.
    setup.errors = {{2, 7, "second"}, {0, 5, "first"}};
    TestPatternDriver driver(setup);
    ASSERT_TRUE(driver.StartStreaming(200000));
    std::vector<BYTE> buffer(1000);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        const FrameResult r = driver.WaitFrame(buffer);
        if (r.status == FrameStatus::Delivered) {
            // 8 * 4 * 3 / 2 = 48: the result counts the frame's bytes, not the 1000 the buffer
            // offers.
            EXPECT_EQ(r.bytesUsed, 48u);
            seen.push_back("frame");
        } else {
            ASSERT_EQ(r.status, FrameStatus::Failed);
            seen.push_back(std::to_string(r.errorNumber) + " " + r.errorText);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5 first", "frame", "frame", "7 second", "frame"}));
}

TEST(TestPatternDriver, WritesNoMoreThanTheBufferHolds) {
    TestPatternDriver driver(FastSetup({320, 240, PatternFormat::Rgb24}, 1));
    ASSERT_TRUE(driver.StartStreaming(200000));
    // The last 16 bytes are a guard behind the 100 handed to the driver. A whole frame would need
    // 230400 bytes, so an unbounded write would overrun them.
    std::vector<BYTE> buffer(100 + 16, 0xEE);
    const FrameResult r = driver.WaitFrame(std::span(buffer).first(100));
    EXPECT_EQ(r.bytesUsed, 100u);
    for (std::size_t i = 100; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xEE);
}

TEST(TestPatternDriver, AfterItsFrameCountItWaitsUntilWoken) {
    TestPatternDriver driver(FastSetup({8, 4, PatternFormat::Rgb24}, 1));
    ASSERT_TRUE(driver.StartStreaming(200000));
    std::vector<BYTE> buffer(96);
    EXPECT_EQ(driver.WaitFrame(buffer).status, FrameStatus::Delivered);
    // The wake may come before or during the second wait, and both orders must end in Woken. A
    // driver that forgot an early wake would hang here. The thread uses the driver by reference,
    // so it is joined before the driver goes.
    std::thread waker([&] { driver.Wake(); });
    EXPECT_EQ(driver.WaitFrame(buffer).status, FrameStatus::Woken);
    waker.join();
}

TEST(TestPatternDriver, DialogTakesTheScriptedChoice) {
    TestPatternSetup setup;
    setup.dialogChooses = true;
    setup.dialogChoice = {640, 480, PatternFormat::I420};
    TestPatternDriver driver(setup);
    EXPECT_EQ(driver.Format().biWidth, 320);
    // The choice takes effect without a window or a running stream; until this call the setup's
    // default format applies.
    driver.FormatDialog(nullptr);
    EXPECT_EQ(driver.Format().biWidth, 640);
    EXPECT_EQ(driver.Format().biCompression, kI420);
}

} // namespace
