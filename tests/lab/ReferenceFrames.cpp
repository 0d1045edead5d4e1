#include "ReferenceFrames.h"

#include <algorithm>
#include <array>

namespace lab {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t Clip(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Full-range YUV to RGB in the integer steps that packed and planar YUV both go through:
// blue = y + 129/64 u, green = y - (3 u + 6 v) / 8, red = y + 3/2 v.
void YuvToBgr(int y, int u, int v, std::uint8_t* bgr) {
    u -= 128;
    v -= 128;
    bgr[0] = Clip(y + (((u << 7) + u) >> 6));
    bgr[1] = Clip(y - (((u << 1) + u + (v << 2) + (v << 1)) >> 3));
    bgr[2] = Clip(y + (((v << 1) + v) >> 1));
}

// Full-range BT.601 to RGB with its coefficients in 10-bit fixed point (1.402, 0.344, 0.714,
// 1.772): the colours of NV12 frames, which libv4lconvert takes by another path than the other
// YUV layouts.
void Bt601YuvToBgr(int y, int u, int v, std::uint8_t* bgr) {
    u -= 128;
    v -= 128;
    bgr[0] = Clip(y + ((1814 * u) >> 10));
    bgr[1] = Clip(y - ((352 * u + 731 * v) >> 10));
    bgr[2] = Clip(y + ((1436 * v) >> 10));
}

// One pixel's luma and its block's chroma, read from any of the covered YUV layouts.
struct YuvSource {
    const RawFrame& frame;
    std::uint32_t fourcc = frame.format.pixelformat;
    std::uint32_t width = frame.format.width;
    std::uint32_t height = frame.format.height;
    std::uint32_t stride = frame.format.bytesperline;

    const std::uint8_t* Row(std::uint32_t y) const { return &frame.bytes[std::size_t{y} * stride]; }
    // Byte positions of Y, U and V within a packed 4:2:2 pair.
    std::array<int, 3> Packed() const {
        switch (fourcc) {
        case V4L2_PIX_FMT_YUYV:
            return {0, 1, 3};
        case V4L2_PIX_FMT_YVYU:
            return {0, 3, 1};
        default:
            return {1, 0, 2}; // UYVY
        }
    }
    bool IsPacked() const {
        return fourcc == V4L2_PIX_FMT_YUYV || fourcc == V4L2_PIX_FMT_YVYU ||
               fourcc == V4L2_PIX_FMT_UYVY;
    }
    int Y(std::uint32_t x, std::uint32_t y) const {
        if (IsPacked()) return Row(y)[x / 2 * 4 + Packed()[0] + (x % 2) * 2];
        return Row(y)[x];
    }
    // Chroma of the pixel in its own row (4:2:2) or its 2 x 2 block (4:2:0).
    std::pair<int, int> Uv(std::uint32_t x, std::uint32_t y) const {
        if (IsPacked()) {
            const std::uint8_t* pair = Row(y) + x / 2 * 4;
            return {pair[Packed()[1]], pair[Packed()[2]]};
        }
        const std::size_t plane = std::size_t{stride} * height;
        const std::size_t chromaStride = stride / 2;
        const std::size_t at = std::size_t{y / 2} * chromaStride + x / 2;
        const std::uint8_t* base = frame.bytes.data() + plane;
        if (fourcc == V4L2_PIX_FMT_NV12) {
            const std::uint8_t* pair = base + std::size_t{y / 2} * stride + x / 2 * 2;
            return {pair[0], pair[1]};
        }
        const std::uint8_t* first = base + at;
        const std::uint8_t* second = base + plane / 4 + at;
        return fourcc == V4L2_PIX_FMT_YUV420 ? std::pair<int, int>{*first, *second}
                                             : std::pair<int, int>{*second, *first};
    }
};

bool IsYuv(std::uint32_t fourcc) {
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
        return true;
    default:
        return false;
    }
}

// Red, green and blue of one pixel of an RGB24, BGR24 or GREY frame.
std::array<int, 3> Rgb(const RawFrame& frame, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* row = &frame.bytes[std::size_t{y} * frame.format.bytesperline];
    switch (frame.format.pixelformat) {
    case V4L2_PIX_FMT_RGB24:
        return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
    case V4L2_PIX_FMT_BGR24:
        return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    default:
        return {row[x], row[x], row[x]};
    }
}

bool IsRgb(std::uint32_t fourcc) {
    return fourcc == V4L2_PIX_FMT_RGB24 || fourcc == V4L2_PIX_FMT_BGR24 ||
           fourcc == V4L2_PIX_FMT_GREY;
}

// Studio-swing BT.601 luma and chroma from RGB, in 15-bit fixed point.
int LumaOf(int r, int g, int b) {
    return (8453 * r + 16594 * g + 3223 * b + 524288) >> 15;
}
int BlueChromaOf(int r, int g, int b) {
    return (-4878 * r - 9578 * g + 14456 * b + 4210688) >> 15;
}
int RedChromaOf(int r, int g, int b) {
    return (14456 * r - 12105 * g - 2351 * b + 4210688) >> 15;
}

} // namespace

Bytes ToBottomUpBgr(const RawFrame& frame) {
    const std::uint32_t w = frame.format.width, h = frame.format.height;
    const std::uint32_t fourcc = frame.format.pixelformat;
    if (!IsYuv(fourcc) && !IsRgb(fourcc)) return {};
    Bytes out(std::size_t{w} * h * 3);
    const YuvSource yuv{frame};
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* target = &out[std::size_t{h - 1 - y} * w * 3];
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* bgr = target + x * 3;
            if (IsYuv(fourcc)) {
                const auto [u, v] = yuv.Uv(x, y);
                if (fourcc == V4L2_PIX_FMT_NV12)
                    Bt601YuvToBgr(yuv.Y(x, y), u, v, bgr);
                else
                    YuvToBgr(yuv.Y(x, y), u, v, bgr);
                continue;
            }
            const auto [r, g, b] = Rgb(frame, x, y);
            bgr[0] = Clip(b), bgr[1] = Clip(g), bgr[2] = Clip(r);
        }
    }
    return out;
}

Bytes ToI420(const RawFrame& frame) {
    const std::uint32_t w = frame.format.width, h = frame.format.height;
    const std::uint32_t fourcc = frame.format.pixelformat;
    if (!IsYuv(fourcc) && !IsRgb(fourcc)) return {};
    const std::size_t plane = std::size_t{w} * h;
    Bytes out(plane * 3 / 2);
    const YuvSource yuv{frame};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const auto [r, g, b] = IsRgb(fourcc) ? Rgb(frame, x, y) : std::array<int, 3>{};
            out[std::size_t{y} * w + x] = Clip(
                IsYuv(fourcc) ? yuv.Y(x, y) : (fourcc == V4L2_PIX_FMT_GREY ? r : LumaOf(r, g, b)));
        }
    std::uint8_t* u = &out[plane];
    std::uint8_t* v = &out[plane + plane / 4];
    for (std::uint32_t y = 0; y < h; y += 2)
        for (std::uint32_t x = 0; x < w; x += 2) {
            if (fourcc == V4L2_PIX_FMT_GREY) {
                *u++ = 128, *v++ = 128;
            } else if (IsYuv(fourcc)) {
                // A 4:2:2 frame's two rows are averaged; a 4:2:0 frame's block is taken as is.
                const auto [u0, v0] = yuv.Uv(x, y);
                const auto [u1, v1] = yuv.Uv(x, y + 1);
                *u++ = Clip((u0 + u1) / 2), *v++ = Clip((v0 + v1) / 2);
            } else {
                int r = 0, g = 0, b = 0;
                for (std::uint32_t dy = 0; dy < 2; ++dy)
                    for (std::uint32_t dx = 0; dx < 2; ++dx) {
                        const auto p = Rgb(frame, x + dx, y + dy);
                        r += p[0], g += p[1], b += p[2];
                    }
                *u++ = Clip(BlueChromaOf(r / 4, g / 4, b / 4));
                *v++ = Clip(RedChromaOf(r / 4, g / 4, b / 4));
            }
        }
    return out;
}

} // namespace lab
