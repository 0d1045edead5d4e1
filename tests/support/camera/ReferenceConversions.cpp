/*
 * Turns raw YUYV and JPEG frames into the layouts a test compares: bottom-up BGR, planar I420 and
 * top-down RGB. The YUYV paths work straight from the packed bytes, while a JPEG frame goes
 * through DecodeJpeg first and then RgbToBottomUpBgr. The functions share no state, and each
 * returns a new vector.
 */
#include "camera/ReferenceConversions.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

namespace simcam {
namespace {

Byte Clip(int v) {
    return static_cast<Byte>(std::clamp(v, 0, 255));
}

// The integer YUV to RGB of libv4lconvert's packed-YUV paths, full-range luma.
void YuvToBgr(int y, int u, int v, Byte* bgr) {
    // Chroma is stored around 128. With y = 100, u = 228, v = 128 the offsets are 100 and 0, so
    // blue is 100 + 201, clipped to 255, green is 100 - 37 = 63 and red stays 100.
    u -= 128;
    v -= 128;
    const int blue = ((u << 7) + u) >> 6;
    const int green = ((u << 1) + u + (v << 2) + (v << 1)) >> 3;
    const int red = ((v << 1) + v) >> 1;
    bgr[0] = Clip(y + blue);
    bgr[1] = Clip(y - green);
    bgr[2] = Clip(y + red);
}

// `manager` has to stay the first member, because OnJpegError casts libjpeg's pointer to it back
// to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default ends the process; the jump lands
// in DecodeJpeg's setjmp branch instead.
void OnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

} // namespace

std::vector<Byte> YuyvToBottomUpBgr(const std::vector<Byte>& yuyv, __u32 width, __u32 height) {
    std::vector<Byte> out(std::size_t{width} * height * 3);
    for (__u32 y = 0; y < height; ++y) {
        const Byte* row = &yuyv[std::size_t{y} * width * 2];
        Byte* target = &out[std::size_t{height - 1 - y} * width * 3];
        // Four bytes, Y0 U Y1 V, make two pixels with the same chroma, so the width must be even.
        for (__u32 x = 0; x < width; x += 2) {
            const Byte* p = row + x * 2;
            YuvToBgr(p[0], p[1], p[3], target + x * 3);
            YuvToBgr(p[2], p[1], p[3], target + x * 3 + 3);
        }
    }
    return out;
}

// Width and height must be even. A 4 x 2 frame gives 8 bytes of Y, 2 of U and 2 of V.
std::vector<Byte> YuyvToI420(const std::vector<Byte>& yuyv, __u32 width, __u32 height) {
    const std::size_t plane = std::size_t{width} * height;
    std::vector<Byte> out(plane * 3 / 2);
    for (std::size_t i = 0; i < plane; ++i)
        out[i] = yuyv[i * 2];
    Byte* u = &out[plane];
    Byte* v = &out[plane + plane / 4];
    for (__u32 y = 0; y < height; y += 2) {
        for (__u32 x = 0; x < width; x += 2) {
            const Byte* top = &yuyv[(std::size_t{y} * width + x) * 2];
            // One row further down. Only the rows need averaging, as the two pixels across already
            // share a chroma pair.
            const Byte* below = top + width * 2;
            *u++ = static_cast<Byte>((top[1] + below[1]) / 2);
            *v++ = static_cast<Byte>((top[3] + below[3]) / 2);
        }
    }
    return out;
}

std::vector<Byte> DecodeJpeg(const std::vector<Byte>& jpeg, __u32& width, __u32& height) {
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &OnJpegError;
    std::vector<Byte> rgb;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Set between the header, which chooses a default, and the start, which fixes the output.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = cinfo.output_width;
    height = cinfo.output_height;
    rgb.resize(std::size_t{width} * height * 3);
    while (cinfo.output_scanline < height) {
        JSAMPROW row = &rgb[std::size_t{cinfo.output_scanline} * width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

std::vector<Byte> RgbToBottomUpBgr(const std::vector<Byte>& rgb, __u32 width, __u32 height) {
    std::vector<Byte> out(rgb.size());
    for (__u32 y = 0; y < height; ++y) {
        const Byte* from = &rgb[std::size_t{y} * width * 3];
        Byte* to = &out[std::size_t{height - 1 - y} * width * 3];
        for (__u32 x = 0; x < width; ++x) {
            // Red and blue change places; green stays in the middle.
            to[x * 3] = from[x * 3 + 2];
            to[x * 3 + 1] = from[x * 3 + 1];
            to[x * 3 + 2] = from[x * 3];
        }
    }
    return out;
}

} // namespace simcam
