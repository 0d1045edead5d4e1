// IntelImg to and from PNG: pixels survive the round trip, PNG files of every kind libpng's own
// writer makes are read as RGB, and files that are no picture are refused with a reason.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tessak/IntelImgPng.h"

namespace {

namespace fs = std::filesystem;

// Gives a test its own scratch folder, made before the body runs and deleted with its contents
// afterwards. The process id in the name keeps test programs running side by side apart.
class IntelImgPngTest : public testing::Test {
protected:
    IntelImgPngTest()
        : dir_(fs::temp_directory_path() / ("tessak-png-" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
    }
    ~IntelImgPngTest() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A file from libpng's simplified writer, which shares none of the code under test.
    std::string WrittenByLibpng(const std::string& name, png_uint_32 format,
                                const std::vector<std::uint8_t>& pixels, int width, int height) {
        // Zeroed first, because libpng needs the fields not set here, its opaque pointer among
        // them, to be null or 0.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = format;
        const std::string path = Path(name);
        // The 0 after the path keeps 16-bit linear input at 16 bits in the file; the 0 after the
        // pixels means rows packed without gaps. EXPECT is used because ASSERT returns without a
        // value, which this function cannot do.
        EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
        return path;
    }

    fs::path dir_;
};

// Flattens the image to r, g, b bytes, row by row from OrigY and left to right from OrigX. The
// origin drops out, so images placed differently compare equal when their pixels match.
std::vector<std::uint8_t> Pixels(const IntelImg& image) {
    std::vector<std::uint8_t> bytes;
    for (int y = image.OrigY(); y < image.OrigY() + image.Height(); ++y)
        for (int x = image.OrigX(); x < image.OrigX() + image.Width(); ++x)
            for (std::uint8_t channel : {image(x, y).r, image(x, y).g, image(x, y).b})
                bytes.push_back(channel);
    return bytes;
}

TEST_F(IntelImgPngTest, PixelsSurviveTheRoundTripFromTheTopRow) {
    IntelImg image(3, 2, 5, 7); // the origin is not stored
    // value runs from 0 to 100 in steps of 20, so the first pixel is {0, 1, 255} and the last
    // {100, 101, 155}. All 18 bytes differ, so swapped channels, columns or rows cannot go
    // unnoticed.
    std::uint8_t value = 0;
    for (int y = 7; y < 9; ++y)
        for (int x = 5; x < 8; ++x, value += 20)
            image(x, y) = {value, static_cast<std::uint8_t>(value + 1),
                           static_cast<std::uint8_t>(255 - value)};
    std::string error;
    ASSERT_TRUE(tessak::WritePng(Path("a.png"), image, error)) << error;
    // Starts with another size and origin, so the checks below show that reading replaces both.
    IntelImg read(1, 1, 9, 9);
    ASSERT_TRUE(tessak::ReadPng(Path("a.png"), read, error)) << error;
    EXPECT_EQ(read.Width(), 3);
    EXPECT_EQ(read.Height(), 2);
    EXPECT_EQ(read.OrigX(), 0);
    EXPECT_EQ(read.LastY(), 1);
    EXPECT_EQ(Pixels(read), Pixels(image));

    // libpng's own reader sees the top row first.
    png_image peer{};
    peer.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&peer, Path("a.png").c_str()));
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which derives the buffer size from it: 3 * 2 * 3 = 18 bytes.
    peer.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(peer));
    ASSERT_TRUE(png_image_finish_read(&peer, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb, Pixels(image));
}

TEST_F(IntelImgPngTest, GreyPaletteAlphaAndSixteenBitFilesBecomeRgb) {
    struct Case {
        const char* name;
        png_uint_32 format;
        // Bytes per pixel follow the format: 1 for grey, 2 for grey with alpha and for 16-bit
        // grey, 4 for RGBA.
        std::vector<std::uint8_t> pixels; // two pixels
        std::vector<std::uint8_t> rgb;
    };
    // Alpha is dropped, not blended: the fully transparent {10, 20, 30, 0} still yields 10, 20,
    // 30. The 16-bit samples are 0xFFFF and 0, which read the same in either byte order and stay
    // at the ends of the scale under a gamma conversion.
    const Case cases[] = {
        {"grey", PNG_FORMAT_GRAY, {0, 200}, {0, 0, 0, 200, 200, 200}},
        {"rgba", PNG_FORMAT_RGBA, {10, 20, 30, 0, 40, 50, 60, 255}, {10, 20, 30, 40, 50, 60}},
        {"grey-alpha", PNG_FORMAT_GA, {7, 128, 9, 255}, {7, 7, 7, 9, 9, 9}},
        // 16-bit linear grey: full scale and zero.
        {"linear16", PNG_FORMAT_LINEAR_Y, {0xFF, 0xFF, 0, 0}, {255, 255, 255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string path =
            WrittenByLibpng(std::string(c.name) + ".png", c.format, c.pixels, 2, 1);
        IntelImg read;
        std::string error;
        ASSERT_TRUE(tessak::ReadPng(path, read, error)) << c.name << ": " << error;
        EXPECT_EQ(Pixels(read), c.rgb) << c.name;
    }
}

// A header that claims 9000 x 8000 pixels, with its checksums right: refused before anything of
// that size is allocated.
std::vector<std::uint8_t> HugeHeader() {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one PNG chunk: length, tag, body, checksum, with both numbers high byte first. The
    // length counts the body alone while the checksum covers tag and body; mixing these up would
    // get the file refused for another reason than its size.
    auto chunk = [&](const char* tag, std::vector<std::uint8_t> body) {
        const auto size = static_cast<std::uint32_t>(body.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(size >> shift));
        std::vector<std::uint8_t> crcd(tag, tag + 4);
        crcd.insert(crcd.end(), body.begin(), body.end());
        bytes.insert(bytes.end(), crcd.begin(), crcd.end());
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, crcd.data(), static_cast<uInt>(crcd.size())));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    // Width and height lead, high byte first: 0x2328 is 9000 and 0x1F40 is 8000. They must match
    // the size that the refusal test looks for in the message.
    chunk("IHDR", {0, 0, 0x23, 0x28, 0, 0, 0x1F, 0x40, 8, 2, 0, 0, 0});
    chunk("IDAT", {0x78, 0x9C});
    return bytes;
}

TEST_F(IntelImgPngTest, WhatIsNoPictureIsRefusedWithTheReason) {
    IntelImg good(4, 4);
    std::string error;
    ASSERT_TRUE(tessak::WritePng(Path("good.png"), good, error));
    const std::uintmax_t goodSize = fs::file_size(Path("good.png"));
    fs::copy_file(Path("good.png"), Path("cut.png"));
    // Takes off the closing 12-byte IEND chunk and 8 bytes of the chunk before it, so the
    // signature and header are still good and the failure comes later than for text.png.
    fs::resize_file(Path("cut.png"), goodSize - 20);
    std::FILE* text = std::fopen(Path("text.png").c_str(), "w");
    std::fputs("not a picture", text);
    std::fclose(text);
    const std::vector<std::uint8_t> huge = HugeHeader();
    std::FILE* big = std::fopen(Path("huge.png").c_str(), "wb");
    std::fwrite(huge.data(), 1, huge.size(), big);
    std::fclose(big);
    ASSERT_EQ(mkfifo(Path("fifo.png").c_str(), 0600), 0); // no writer: reading must not wait
    fs::create_directory(Path("folder.png"));
    struct Case {
        std::string path;
        std::string reason;
    };
    // Each reason is the start of the expected message; those for cut.png and huge.png stop where
    // the detail begins. huge.png must stay last, because the check after the loop reads the error
    // it leaves behind.
    const Case cases[] = {
        {Path("missing.png"),
         "cannot read " + Path("missing.png") + ": No file of that name exists."},
        {Path("text.png"),
         "cannot read " + Path("text.png") + ": The data are not valid. (not a PNG file)"},
        {Path("cut.png"), "cannot read " + Path("cut.png") + ": The data are not valid. ("},
        {Path("fifo.png"), "cannot read " + Path("fifo.png") +
                               ": The request is not supported. (not a regular file)"},
        {"/dev/zero", "cannot read /dev/zero: The request is not supported. (not a regular file)"},
        {Path("folder.png"),
         "cannot read " + Path("folder.png") + ": The name is that of a folder, not a file."},
        {Path("huge.png"), "cannot read " + Path("huge.png") + ": "},
    };
    for (const Case& c : cases) {
        IntelImg image(2, 2);
        EXPECT_FALSE(tessak::ReadPng(c.path, image, error));
        // rfind from position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        EXPECT_EQ(image.Width(), 2) << "untouched when refused";
    }
    EXPECT_NE(error.find("(9000 x 8000 pixels)"), std::string::npos) << error;

    // A default image is 0 x 0, a size that PNG does not allow.
    IntelImg empty;
    EXPECT_FALSE(tessak::WritePng(Path("empty.png"), empty, error));
    EXPECT_EQ(error,
              "cannot write " + Path("empty.png") + ": an image of 0 x 0 pixels has no picture");
    // A FIFO nobody reads is refused at once, not waited on.
    EXPECT_FALSE(tessak::WritePng(Path("fifo.png"), good, error));
    EXPECT_EQ(error,
              "cannot write " + Path("fifo.png") + ": The other end of the connection has closed.");
    // The parent folders do not exist, and writing must fail instead of creating them. Only the
    // start of the message is compared, which leaves the reason open.
    EXPECT_FALSE(tessak::WritePng(Path("no/such/folder.png"), good, error));
    EXPECT_EQ(error.rfind("cannot write " + Path("no/such/folder.png") + ": ", 0), 0u) << error;
}

} // namespace
