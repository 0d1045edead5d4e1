/*
 * Computes moving colour bars from the size, the frame number and the pixel position alone, so
 * equal arguments give equal bytes. PatternSizeFromHeader checks a requested format, and
 * PatternFormatHeader describes a size, including the bytes one frame takes. PaintTestPattern
 * picks a painter by format; each asks PatternPixel for colours, with y counted from the top, and
 * lays them out in its own order, the YUV ones by way of ToYuv. The painters rely on a size that
 * has passed PatternSizeFromHeader.
 */
#include "capture/TestPattern.h"

#include <array>

namespace tessak::platform {
namespace {

// Keeps the byte counts small enough for LONG and DWORD: 4096 x 4096 x 3 is 50,331,648.
constexpr LONG kLargestSide = 4096;
constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');
constexpr DWORD kYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');

struct Rgb {
    // In kBars these are flags, 1 for a lit channel; PatternPixel returns levels from 0 to 255.
    int r, g, b;
};

struct Yuv {
    BYTE y, u, v;
};

// White, yellow, cyan, green, magenta, red, blue, black: the classic bars.
constexpr std::array<Rgb, 8> kBars{
    {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}}};

// The bars move one pixel to the left per frame; their brightness falls from top to bottom.
Rgb PatternPixel(const PatternSize& size, DWORD frame, LONG x, LONG y) {
    // The frame number is reduced first, so the sum stays below twice the width. With width 320, x
    // 35 falls in bar 0 at frame 0 (35 * 8 / 320) and in bar 1 at frame 10 (45 * 8 / 320).
    const LONG shifted =
        static_cast<LONG>((x + static_cast<LONG>(frame % size.width)) % size.width);
    const Rgb bar = kBars[static_cast<std::size_t>(shifted * 8 / size.width)];
    // With height 240, lit runs from 255 at the top to 65 at the bottom and dark from 0 to 63, so
    // the bars stay distinct on every row.
    const int lit = 255 - static_cast<int>(y * 191 / size.height);
    const int dark = static_cast<int>(y * 64 / size.height);
    return {bar.r ? lit : dark, bar.g ? lit : dark, bar.b ? lit : dark};
}

// BT.601 studio-range conversion in integers.
Yuv ToYuv(Rgb c) {
    // The factors are scaled by 256, and adding 128 rounds. White gives (220 * 255 + 128) >> 8 =
    // 219, plus 16 is 235; black gives 16. Grey has u and v at 128.
    const int y = ((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16;
    const int u = ((-38 * c.r - 74 * c.g + 112 * c.b + 128) >> 8) + 128;
    const int v = ((112 * c.r - 94 * c.g - 18 * c.b + 128) >> 8) + 128;
    return {static_cast<BYTE>(y), static_cast<BYTE>(u), static_cast<BYTE>(v)};
}

void PaintRgb(const PatternSize& size, DWORD frame, BYTE* out) {
    for (LONG row = 0; row < size.height; ++row) {
        const LONG y = size.height - 1 - row; // the first row in memory is the picture's bottom
        for (LONG x = 0; x < size.width; ++x) {
            const Rgb c = PatternPixel(size, frame, x, y);
            *out++ = static_cast<BYTE>(c.b);
            *out++ = static_cast<BYTE>(c.g);
            *out++ = static_cast<BYTE>(c.r);
        }
    }
}

void PaintI420(const PatternSize& size, DWORD frame, BYTE* out) {
    const LONG w = size.width, h = size.height;
    // The planes lie one after another: a 4 x 2 picture has 8 luma bytes, then 2 of u and 2 of v.
    BYTE* u = out + w * h;
    BYTE* v = u + (w / 2) * (h / 2);
    for (LONG y = 0; y < h; ++y) {
        for (LONG x = 0; x < w; ++x) {
            const Yuv c = ToYuv(PatternPixel(size, frame, x, y));
            out[y * w + x] = c.y;
            // True only when x and y are both even, so each 2 x 2 block takes its colour from its
            // top-left pixel, without averaging.
            if ((x | y) % 2 == 0) {
                const LONG k = (y / 2) * (w / 2) + x / 2;
                u[k] = c.u;
                v[k] = c.v;
            }
        }
    }
}

void PaintYuy2(const PatternSize& size, DWORD frame, BYTE* out) {
    for (LONG y = 0; y < size.height; ++y) {
        // The width is even, so x + 1 stays within the row. The pair shares the left pixel's u and
        // v; the right one gives only its luma.
        for (LONG x = 0; x < size.width; x += 2) {
            const Yuv left = ToYuv(PatternPixel(size, frame, x, y));
            const Yuv right = ToYuv(PatternPixel(size, frame, x + 1, y));
            *out++ = left.y;
            *out++ = left.u;
            *out++ = right.y;
            *out++ = left.v;
        }
    }
}

} // namespace

BITMAPINFOHEADER PatternFormatHeader(const PatternSize& size) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = size.width;
    header.biHeight = size.height;
    header.biPlanes = 1;
    const DWORD pixels = static_cast<DWORD>(size.width) * static_cast<DWORD>(size.height);
    switch (size.format) {
    case PatternFormat::Rgb24:
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        header.biSizeImage = pixels * 3;
        break;
    case PatternFormat::I420:
        header.biBitCount = 12;
        header.biCompression = kI420;
        // Each pixel has one luma byte and half a byte of colour: 320 x 240 gives 115,200 bytes.
        header.biSizeImage = pixels * 3 / 2;
        break;
    case PatternFormat::Yuy2:
        header.biBitCount = 16;
        header.biCompression = kYuy2;
        header.biSizeImage = pixels * 2;
        break;
    }
    return header;
}

bool PatternSizeFromHeader(const BITMAPINFOHEADER& header, PatternSize& size) {
    // Checked in a local copy, so `size` keeps its old value when the header is refused. Callers
    // pass their current size and depend on this.
    PatternSize wanted{header.biWidth, header.biHeight, PatternFormat::Rgb24};
    if (header.biCompression == BI_RGB && header.biBitCount == 24) {
        wanted.format = PatternFormat::Rgb24;
    } else if (header.biCompression == kI420) {
        wanted.format = PatternFormat::I420;
    } else if (header.biCompression == kYuy2) {
        wanted.format = PatternFormat::Yuy2;
    } else {
        return false;
    }
    if (wanted.width <= 0 || wanted.height <= 0) return false;
    if (wanted.width > kLargestSide || wanted.height > kLargestSide) return false;
    const bool yuv = wanted.format != PatternFormat::Rgb24;
    // I420 halves both sides for its colour planes and YUY2 stores pixels in pairs.
    if (yuv && (wanted.width % 2 != 0 || wanted.height % 2 != 0)) return false;
    size = wanted;
    return true;
}

void PaintTestPattern(const PatternSize& size, DWORD frame, std::span<BYTE> out) {
    switch (size.format) {
    case PatternFormat::Rgb24:
        PaintRgb(size, frame, out.data());
        break;
    case PatternFormat::I420:
        PaintI420(size, frame, out.data());
        break;
    case PatternFormat::Yuy2:
        PaintYuy2(size, frame, out.data());
        break;
    }
}

} // namespace tessak::platform
