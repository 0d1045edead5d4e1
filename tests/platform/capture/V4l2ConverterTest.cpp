// The camera conversion path, run against a fake camera reached through libv4lconvert's
// device-operations hook: a YUYV-only device with two frame sizes.
#include "capture/V4l2Converter.h"

#include <libv4l-plugin.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

using namespace tessak::platform;

namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');

struct FakeCamera {
    static constexpr __u32 kSizes[2][2] = {{640, 480}, {320, 240}};

    static void Fit(v4l2_pix_format& pix) {
        const bool small = pix.width <= 320 && pix.height <= 240;
        pix.width = kSizes[small][0];
        pix.height = kSizes[small][1];
        pix.pixelformat = V4L2_PIX_FMT_YUYV;
        pix.field = V4L2_FIELD_NONE;
        pix.bytesperline = pix.width * 2;
        pix.sizeimage = pix.bytesperline * pix.height;
        pix.colorspace = V4L2_COLORSPACE_SRGB;
    }

    static int Ioctl(void*, int, unsigned long request, void* arg) {
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* cap = static_cast<v4l2_capability*>(arg);
            std::memset(cap, 0, sizeof *cap);
            std::strcpy(reinterpret_cast<char*>(cap->driver), "fake");
            std::strcpy(reinterpret_cast<char*>(cap->card), "fake camera");
            cap->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
            cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* desc = static_cast<v4l2_fmtdesc*>(arg);
            if (desc->index != 0) break;
            desc->pixelformat = V4L2_PIX_FMT_YUYV;
            std::strcpy(reinterpret_cast<char*>(desc->description), "YUYV");
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* size = static_cast<v4l2_frmsizeenum*>(arg);
            if (size->pixel_format != V4L2_PIX_FMT_YUYV || size->index > 1) break;
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete.width = kSizes[size->index][0];
            size->discrete.height = kSizes[size->index][1];
            return 0;
        }
        case VIDIOC_TRY_FMT:
        case VIDIOC_S_FMT:
        case VIDIOC_G_FMT:
            Fit(static_cast<v4l2_format*>(arg)->fmt.pix);
            return 0;
        default:
            break;
        }
        errno = EINVAL;
        return -1;
    }
};

const libv4l_dev_ops kFakeOps = {nullptr, nullptr, &FakeCamera::Ioctl,
                                 nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr};

BITMAPINFOHEADER Wanted(LONG w, LONG h, DWORD compression) {
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biBitCount = compression == kI420 ? 12 : 24;
    header.biCompression = compression;
    return header;
}

// A YUYV frame whose top half is bright and bottom half dark, with neutral chroma: libv4lconvert
// takes luma as full range, so every BGR component then equals the luma.
std::vector<BYTE> HalfWhiteYuyv(__u32 w, __u32 h) {
    std::vector<BYTE> frame(w * h * 2);
    for (__u32 y = 0; y < h; ++y) {
        for (__u32 x = 0; x < w; ++x) {
            frame[(y * w + x) * 2] = y < h / 2 ? 235 : 16;
            frame[(y * w + x) * 2 + 1] = 128;
        }
    }
    return frame;
}

class V4l2ConverterTest : public testing::Test {
protected:
    void SetUp() override {
        converter = V4l2Converter::Create(-1, nullptr, &kFakeOps);
        ASSERT_NE(converter, nullptr);
    }
    std::unique_ptr<V4l2Converter> converter;
};

TEST_F(V4l2ConverterTest, ChoosesTheCameraFormatAndGrantedSize) {
    ASSERT_TRUE(converter->Negotiate(Wanted(320, 240, kI420)));
    EXPECT_EQ(converter->Source().fmt.pix.pixelformat, V4L2_PIX_FMT_YUYV);
    const BITMAPINFOHEADER out = converter->Output();
    EXPECT_EQ(out.biWidth, 320);
    EXPECT_EQ(out.biHeight, 240);
    EXPECT_EQ(out.biCompression, kI420);
    EXPECT_EQ(out.biBitCount, 12);
    EXPECT_EQ(out.biSizeImage, 320u * 240 * 3 / 2);
}

TEST_F(V4l2ConverterTest, RefusesFormatsItCannotMake) {
    EXPECT_FALSE(converter->Negotiate(Wanted(320, 240, MAKEFOURCC('Y', 'U', 'Y', '2'))));
    EXPECT_FALSE(converter->Negotiate(Wanted(0, 240, BI_RGB)));
    EXPECT_FALSE(converter->Negotiate(Wanted(320, -240, BI_RGB)));
}

TEST_F(V4l2ConverterTest, YuyvBecomesI420TopDown) {
    ASSERT_TRUE(converter->Negotiate(Wanted(320, 240, kI420)));
    std::vector<BYTE> out(320 * 240 * 3 / 2);
    ASSERT_EQ(converter->Convert(HalfWhiteYuyv(320, 240), out), static_cast<int>(out.size()));
    EXPECT_EQ(out[0], 235);                 // top-left luma
    EXPECT_EQ(out[320 * 239], 16);          // bottom-left luma
    EXPECT_EQ(out[320 * 240], 128);         // first U
    EXPECT_EQ(out[320 * 240 * 5 / 4], 128); // first V
}

TEST_F(V4l2ConverterTest, YuyvBecomesBottomUpBgr) {
    ASSERT_TRUE(converter->Negotiate(Wanted(640, 480, BI_RGB)));
    std::vector<BYTE> out(640 * 480 * 3);
    ASSERT_EQ(converter->Convert(HalfWhiteYuyv(640, 480), out), static_cast<int>(out.size()));
    // The first row in the buffer is the bottom of the picture (black), the last the top (white).
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(out[c], 16);
        EXPECT_EQ(out[out.size() - 3 + c], 235);
    }
}

TEST_F(V4l2ConverterTest, ShortFramesAndSmallOutputsAreRefused) {
    ASSERT_TRUE(converter->Negotiate(Wanted(320, 240, BI_RGB)));
    std::vector<BYTE> out(320 * 240 * 3);
    const std::vector<BYTE> frame = HalfWhiteYuyv(320, 240);
    EXPECT_EQ(converter->Convert(std::span(frame).first(1000), out), -1);
    EXPECT_EQ(converter->Convert(frame, std::span(out).first(out.size() - 1)), -1);
}

} // namespace
