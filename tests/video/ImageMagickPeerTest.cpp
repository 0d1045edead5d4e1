// Frames written by ImageMagick convert into the pixels that ImageMagick itself decodes from
// them. Skipped where the tool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FrameRecord.h"

namespace {

namespace fs = std::filesystem;

bool HaveConvert() {
    return std::system("convert -version >/dev/null 2>&1") == 0;
}

std::vector<BYTE> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le32(const std::vector<BYTE>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

class ImageMagickPeer : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
        char pattern[] = "/tmp/tessak-video-peer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // ImageMagick 6's YUV writer ends with a failure status though it has written its file:
    // there the file's size is what tells.
    void Run(const std::string& arguments, bool checkStatus = true) {
        const int status = std::system(("convert " + arguments + " 2>/dev/null").c_str());
        if (checkStatus) {
            ASSERT_EQ(status, 0) << arguments;
        }
    }
    std::string In(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

// 64 pixels of 3 bytes make rows of a multiple of four bytes, so the file's pixel rows are
// exactly a packed bottom-up frame.
TEST_F(ImageMagickPeer, UncompressedBmpFrameMatchesTheToolsPixels) {
    Run("rose: -crop 64x44+0+0 +repage -type TrueColor BMP3:" + In("rose.bmp"));
    Run(In("rose.bmp") + " -depth 8 rgb:" + In("rose.rgb"));
    const std::vector<BYTE> bmp = ReadAll(dir / "rose.bmp");
    const std::vector<BYTE> rgb = ReadAll(dir / "rose.rgb");
    ASSERT_GE(bmp.size(), 54u);
    const int w = static_cast<int>(Le32(bmp, 18)), h = static_cast<int>(Le32(bmp, 22));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 44);
    ASSERT_EQ(bmp[28], 24);
    ASSERT_EQ(Le32(bmp, 30), BI_RGB);
    const std::size_t offset = Le32(bmp, 10);
    ASSERT_EQ(bmp.size() - offset, 64u * 44 * 3);
    ASSERT_EQ(rgb.size(), 64u * 44 * 3);

    FrameRecord frame;
    frame.Load(BI_RGB, w, h, std::vector<BYTE>(bmp.begin() + static_cast<long>(offset), bmp.end()));
    IntelImg image(w, h);
    ASSERT_EQ(frame.ConvertToIntelImg(&image), w * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const BYTE* want = &rgb[(y * w + x) * 3];
            const IntelRGBPixel& got = image(x, y);
            ASSERT_EQ(got.r, want[0]) << x << "," << y;
            ASSERT_EQ(got.g, want[1]) << x << "," << y;
            ASSERT_EQ(got.b, want[2]) << x << "," << y;
        }
    }
}

// The tool decodes chroma by interpolating between blocks, reaching three pixels away; a picture
// of 16 x 16 tiles of one colour each makes its decoding exact three pixels inside every tile,
// and luma is exact everywhere. Its red, green and blue then hold Y, U and V, as the
// conversion's do.
TEST_F(ImageMagickPeer, I420FrameMatchesTheToolsPlanes) {
    Run("rose: -sample '4x3!' -sample 1600% -sampling-factor 4:2:0 -depth 8 yuv:" + In("rose.yuv"),
        false);
    Run("-size 64x48 -depth 8 -sampling-factor 4:2:0 yuv:" + In("rose.yuv") +
        " -set colorspace sRGB -depth 8 rgb:" + In("decoded.rgb"));
    const std::vector<BYTE> yuv = ReadAll(dir / "rose.yuv");
    const std::vector<BYTE> decoded = ReadAll(dir / "decoded.rgb");
    const int w = 64, h = 48;
    ASSERT_EQ(yuv.size(), static_cast<std::size_t>(w * h * 3 / 2));
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(w * h * 3));

    FrameRecord frame;
    frame.Load(VideoStream::kFormatI420, w, h, yuv, 12);
    IntelImg image(w, h);
    ASSERT_EQ(frame.ConvertToIntelImg(&image), w * h);
    const auto inside = [](int v) { return std::min(v % 16, 15 - v % 16) >= 3; };
    int chromaCompared = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const BYTE* want = &decoded[(y * w + x) * 3];
            const IntelRGBPixel& got = image(x, y);
            ASSERT_EQ(got.r, want[0]) << x << "," << y;
            if (!inside(x) || !inside(y)) continue;
            ASSERT_EQ(got.g, want[1]) << x << "," << y;
            ASSERT_EQ(got.b, want[2]) << x << "," << y;
            ++chromaCompared;
        }
    }
    EXPECT_EQ(chromaCompared, 12 * 10 * 10);
}

} // namespace
