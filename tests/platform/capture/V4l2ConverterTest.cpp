// The conversion of a camera's frames by libv4lconvert, held against conversions written out
// independently: YUYV into I420 and bottom-up BGR24 byte for byte, MJPEG against libjpeg's own
// decoding.
#include "capture/V4l2Converter.h"

#include <gtest/gtest.h>

#include "camera/ReferenceConversions.h"
#include "camera/SimulatedCamera.h"

using namespace tessak::platform;
using simcam::FrameBytes;

namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');

// biSizeImage stays zero, so the size tested later is one the converter worked out. Any
// compression other than I420 gets 24 bits, including the YUY2 request that is meant to be
// refused.
BITMAPINFOHEADER Wanted(LONG w, LONG h, DWORD compression) {
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biBitCount = compression == kI420 ? 12 : 24;
    header.biCompression = compression;
    return header;
}

// Gives each test a simulated camera, an open node and a converter. Negotiate has to succeed
// before Convert is used, because the output buffer is sized from the negotiated format.
class V4l2ConverterTest : public testing::Test {
protected:
    explicit V4l2ConverterTest(std::vector<simcam::FormatModel> formats = {simcam::YuyvFormat()})
        : cameras(Cameras(std::move(formats))), node(CurrentV4l2Calls(), "/dev/video0") {}
    // The checks are here rather than in the constructor because a fatal failure in SetUp keeps
    // the test body from running with a null converter.
    void SetUp() override {
        ASSERT_TRUE(node.IsOpen());
        converter = V4l2Converter::Create(node);
        ASSERT_NE(converter, nullptr);
    }
    static std::vector<simcam::CameraModel> Cameras(std::vector<simcam::FormatModel> formats) {
        simcam::CameraModel model;
        model.formats = std::move(formats);
        return {model};
    }
    // Negotiates as the driver does: the format chosen is set on the camera, and the one it
    // grants is what conversion goes by.
    bool Negotiate(const BITMAPINFOHEADER& wanted) {
        if (!converter->Negotiate(wanted)) return false;
        // A copy is needed because VIDIOC_S_FMT writes the camera's answer into its argument. That
        // answer, which may differ from the request, then goes to UseGranted.
        v4l2_format granted = converter->Source();
        return node.Ioctl(VIDIOC_S_FMT, &granted) == 0 && converter->UseGranted(granted);
    }
    std::vector<BYTE> Convert(const std::vector<BYTE>& raw) {
        std::vector<BYTE> out(converter->Output().biSizeImage);
        // Success is reported as the number of bytes written, which must fill the output exactly;
        // refusals elsewhere in these tests return -1.
        EXPECT_EQ(converter->Convert(raw, out), static_cast<int>(out.size()));
        return out;
    }

    // The order of these members matters: the cameras must exist before the node opens a device on
    // them, and destruction runs in reverse, converter first and cameras last.
    simcam::SimulatedCameras cameras;
    V4l2Node node;
    std::unique_ptr<V4l2Converter> converter;
};

TEST_F(V4l2ConverterTest, ChoosesTheCameraFormatAndGrantedSize) {
    // The camera has no 330 by 250, so the output must describe the granted 320 by 240, including
    // its size of 115200 bytes, and not the request.
    ASSERT_TRUE(Negotiate(Wanted(330, 250, kI420)));
    EXPECT_EQ(converter->Source().fmt.pix.pixelformat, V4L2_PIX_FMT_YUYV);
    const BITMAPINFOHEADER out = converter->Output();
    EXPECT_EQ(out.biWidth, 320);
    EXPECT_EQ(out.biHeight, 240);
    EXPECT_EQ(out.biCompression, kI420);
    EXPECT_EQ(out.biBitCount, 12);
    EXPECT_EQ(out.biSizeImage, 320u * 240 * 3 / 2);
}

TEST_F(V4l2ConverterTest, RefusesFormatsItCannotMake) {
    EXPECT_FALSE(Negotiate(Wanted(320, 240, MAKEFOURCC('Y', 'U', 'Y', '2'))));
    EXPECT_FALSE(Negotiate(Wanted(0, 240, BI_RGB)));
    EXPECT_FALSE(Negotiate(Wanted(320, -240, BI_RGB)));
}

TEST_F(V4l2ConverterTest, YuyvBecomesI420AndBottomUpBgrByteForByte) {
    for (const DWORD compression : {kI420, BI_RGB}) {
        for (__u32 sequence : {0u, 7u}) {
            // Negotiating again on the same converter covers the switch from I420 to BGR, where
            // state left from the previous output format would spoil the picture.
            ASSERT_TRUE(Negotiate(Wanted(640, 480, compression)));
            const std::vector<BYTE> raw = FrameBytes(V4L2_PIX_FMT_YUYV, 640, 480, sequence);
            const std::vector<BYTE> expected = compression == kI420
                                                   ? simcam::YuyvToI420(raw, 640, 480)
                                                   : simcam::YuyvToBottomUpBgr(raw, 640, 480);
            EXPECT_TRUE(Convert(raw) == expected) << compression << " frame " << sequence;
        }
    }
}

// A camera's answer is not trusted to describe its frames: rows shorter than the picture, or a
// frame size that does not hold the rows, would have libv4lconvert read past the frame.
TEST_F(V4l2ConverterTest, GrantedFormatsThatDoNotHoldTheirPixelsAreRefused) {
    ASSERT_TRUE(Negotiate(Wanted(320, 240, BI_RGB)));
    const v4l2_format good = converter->Source();
    struct Case {
        const char* what;
        __u32 bytesPerLine, sizeImage, width;
    };
    // The good format has 640 bytes a row, two for each of 320 pixels. The first case halves that
    // and the second lacks one row of 240. The last two are consistent in themselves: a stride of
    // 64000 needs 15360000 bytes and is given twice that, so they have to be refused for the
    // stride and the width alone.
    for (const Case& c : {Case{"short rows", 320, 320 * 240 * 2, 320},
                          Case{"frame smaller than its rows", 640, 640 * 239, 320},
                          Case{"absurd stride", 320 * 2 * 100, 320 * 200 * 240 * 2, 320},
                          Case{"absurd width", 20000 * 2, 20000 * 2 * 240, 20000}}) {
        v4l2_format bad = good;
        bad.fmt.pix.bytesperline = c.bytesPerLine;
        bad.fmt.pix.sizeimage = c.sizeImage;
        bad.fmt.pix.width = c.width;
        EXPECT_FALSE(converter->UseGranted(bad)) << c.what;
        // A refused format must leave the earlier one in force, so the stride is still 640.
        EXPECT_EQ(converter->Source().fmt.pix.bytesperline, 640u) << c.what;
    }
    // Padding is legitimate: 700 bytes a row is 60 more than the pixels need, and the frame size
    // of 168000 covers all 240 rows.
    v4l2_format padded = good;
    padded.fmt.pix.bytesperline = 700;
    padded.fmt.pix.sizeimage = 700 * 240;
    EXPECT_TRUE(converter->UseGranted(padded)) << "rows with padding";
    EXPECT_FALSE(Negotiate(Wanted(9000, 240, BI_RGB))) << "larger than any frame taken";
}

TEST_F(V4l2ConverterTest, ShortFramesAndSmallOutputsAreRefused) {
    ASSERT_TRUE(Negotiate(Wanted(320, 240, BI_RGB)));
    std::vector<BYTE> out(320 * 240 * 3);
    const std::vector<BYTE> frame = FrameBytes(V4L2_PIX_FMT_YUYV, 320, 240, 0);
    // The input is 1000 bytes of the 153600 a frame needs. The next check gives a whole frame but
    // an output one byte short of 230400.
    EXPECT_EQ(converter->Convert(std::span(frame).first(1000), out), -1);
    EXPECT_EQ(converter->Convert(frame, std::span(out).first(out.size() - 1)), -1);
}

// Other uncompressed camera formats: a whole frame converts, a frame short of the rows (and the
// chroma planes) libv4lconvert reads is refused.
class OtherFormatsTest : public V4l2ConverterTest, public testing::WithParamInterface<__u32> {
protected:
    // GetParam() is static and gtest sets its value before it builds the fixture, so it can
    // already be used in the arguments of the base class. The camera offers just this format, at
    // one size and rate, which leaves negotiation no other source.
    OtherFormatsTest() : V4l2ConverterTest({{GetParam(), "other", {{320, 240, {30}}}}}) {}
};

TEST_P(OtherFormatsTest, WholeFramesConvertAndShortOnesAreRefused) {
    for (const DWORD compression : {BI_RGB, kI420}) {
        ASSERT_TRUE(Negotiate(Wanted(320, 240, compression)));
        const std::size_t frameSize = converter->Source().fmt.pix.sizeimage;
        const std::vector<BYTE> frame = FrameBytes(GetParam(), 320, 240, 0);
        // Guards the spans below: taking more bytes than the vector holds would be undefined
        // behaviour.
        ASSERT_GE(frame.size(), frameSize);
        std::vector<BYTE> out(converter->Output().biSizeImage);
        EXPECT_EQ(converter->Convert(std::span(frame).first(frameSize), out),
                  static_cast<int>(out.size()));
        // With unpadded rows, 320 bytes are a third of an RGB24 row, and in YUV420 just the end of
        // the last chroma plane. A check of the luma plane alone would let the second through.
        EXPECT_EQ(converter->Convert(std::span(frame).first(frameSize - 320), out), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OtherFormatsTest,
                         testing::Values(V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_YUV420),
                         [](const auto& info) {
                             // gtest builds the test names from these strings, so they have to be
                             // unique and free of spaces and punctuation.
                             return info.param == V4L2_PIX_FMT_RGB24 ? "Rgb24" : "Yuv420";
                         });

class MjpegConverterTest : public V4l2ConverterTest {
protected:
    MjpegConverterTest() : V4l2ConverterTest({simcam::MjpegFormat()}) {}
};

TEST_F(MjpegConverterTest, MjpegGivesLibjpegsPicture) {
    ASSERT_TRUE(Negotiate(Wanted(640, 480, BI_RGB)));
    EXPECT_EQ(converter->Source().fmt.pix.pixelformat, V4L2_PIX_FMT_MJPEG);
    // The same JPEG goes through both decoders. The reference gives top-down RGB, which is flipped
    // and reordered to match the converter's bottom-up BGR.
    const std::vector<BYTE> jpeg = FrameBytes(V4L2_PIX_FMT_MJPEG, 640, 480, 1);
    __u32 w = 0, h = 0;
    const std::vector<BYTE> rgb = simcam::DecodeJpeg(jpeg, w, h);
    ASSERT_EQ(w, 640u);
    EXPECT_TRUE(Convert(jpeg) == simcam::RgbToBottomUpBgr(rgb, w, h));
}

TEST_F(MjpegConverterTest, ATruncatedJpegIsNoFrameAndNoOverrun) {
    ASSERT_TRUE(Negotiate(Wanted(640, 480, BI_RGB)));
    const std::vector<BYTE> jpeg = FrameBytes(V4L2_PIX_FMT_MJPEG, 640, 480, 1);
    std::vector<BYTE> out(converter->Output().biSizeImage);
    converter->Convert(std::span(jpeg).first(20), out); // a header cut short; no result to check
    // Bytes of 0xFF alone never form the start-of-image marker, FF D8, so there is nothing to
    // decode and the converter has to report failure.
    const std::vector<BYTE> garbage(5000, 0xFF);
    EXPECT_EQ(converter->Convert(garbage, out), -1);
}

} // namespace
