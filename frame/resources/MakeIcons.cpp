// Writes the library's two icons as .ico files, from their pixel description, for the resource
// compiler: 32 × 32 pixels, 4 bits per pixel over the standard 16-colour palette, with an AND
// mask in which a set bit means transparent.
//
// Usage: tessak-make-icons <output folder>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kDarkGrey = 8;
constexpr std::uint8_t kRed = 9;

// Red, green, blue of the 16 standard colours, in palette order.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette{{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// One pixel of a picture: its palette index, or transparent.
struct Pixel {
    std::uint8_t index = kBlack;
    bool transparent = true;
};

// Rows and columns count from 0 at the top left.
using Picture = std::array<std::array<Pixel, kSize>, kSize>;

void Fill(Picture& picture, int firstRow, int lastRow, int firstColumn, int lastColumn,
          std::uint8_t index) {
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            picture[row][column] = Pixel{index, false};
}

Picture ExclamationMark() {
    Picture picture{};
    Fill(picture, 5, 14, 13, 19, kRed);
    Fill(picture, 15, 19, 14, 18, kRed);
    Fill(picture, 22, 27, 13, 19, kRed);
    return picture;
}

Picture GreySquare() {
    Picture picture{};
    Fill(picture, 0, kSize - 1, 0, kSize - 1, kDarkGrey);
    return picture;
}

class Writer {
public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    std::vector<std::uint8_t> bytes;
};

constexpr std::uint32_t kHeaderBytes = 40;
constexpr std::uint32_t kPaletteBytes = 16 * 4;
constexpr std::uint32_t kColourRowBytes = kSize / 2; // 4 bits a pixel, already DWORD-aligned
constexpr std::uint32_t kMaskRowBytes = kSize / 8;   // 1 bit a pixel, already DWORD-aligned
constexpr std::uint32_t kImageBytes =
    kHeaderBytes + kPaletteBytes + kSize * kColourRowBytes + kSize * kMaskRowBytes;

void WriteDirectory(Writer& out) {
    out.U16(0); // reserved
    out.U16(1); // icon
    out.U16(1); // one image
    out.U8(kSize);
    out.U8(kSize);
    out.U8(16); // colours
    out.U8(0);
    out.U16(1); // planes
    out.U16(4); // bits per pixel
    out.U32(kImageBytes);
    out.U32(6 + 16); // the image follows the directory and its one entry
}

// The image's bitmap header gives twice the height: the colour rows, then the mask rows.
void WriteBitmapHeader(Writer& out) {
    out.U32(kHeaderBytes);
    out.U32(kSize);
    out.U32(2 * kSize);
    out.U16(1);
    out.U16(4);
    out.U32(0); // no compression
    out.U32(kSize * (kColourRowBytes + kMaskRowBytes));
    out.U32(0);
    out.U32(0);
    out.U32(16);
    out.U32(0);
    for (const auto& rgb : kPalette) {
        out.U8(rgb[2]);
        out.U8(rgb[1]);
        out.U8(rgb[0]);
        out.U8(0);
    }
}

// Bitmap rows run from the bottom up.
void WritePixels(Writer& out, const Picture& picture) {
    for (int row = kSize - 1; row >= 0; --row)
        for (int column = 0; column < kSize; column += 2)
            out.U8(static_cast<std::uint8_t>(picture[row][column].index << 4 |
                                             picture[row][column + 1].index));
    for (int row = kSize - 1; row >= 0; --row)
        for (int column = 0; column < kSize; column += 8) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (picture[row][column + bit].transparent) bits |= 0x80 >> bit;
            out.U8(bits);
        }
}

bool WriteIcon(const std::string& path, const Picture& picture) {
    Writer out;
    WriteDirectory(out);
    WriteBitmapHeader(out);
    WritePixels(out, picture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.bytes.data()),
               static_cast<std::streamsize>(out.bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    if (!WriteIcon(folder + "/exclamation.ico", ExclamationMark()) ||
        !WriteIcon(folder + "/grey-square.ico", GreySquare())) {
        std::fprintf(stderr, "%s: cannot write the icons in %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
