// What the simulated camera sends: YUYV bytes that differ everywhere, JPEG pictures encoded
// with libjpeg as a UVC camera's MJPEG frames are, and a counting pattern for anything else.
#include <cstdio>
#include <jpeglib.h>

#include <map>
#include <mutex>
#include <tuple>

#include "camera/SimulatedCamera.h"

namespace simcam {
namespace {

// JPEG pictures repeat every few frames, which keeps encoding off the streaming path.
constexpr __u32 kDistinctPictures = 4;

// The multipliers give neighbouring pixels, rows and frames different values, each cut to a byte,
// so a shifted, swapped or stale frame shows up in a comparison.
std::vector<Byte> Yuyv(__u32 width, __u32 height, __u32 sequence) {
    std::vector<Byte> frame(std::size_t{width} * height * 2);
    for (__u32 y = 0; y < height; ++y) {
        for (__u32 x = 0; x < width; ++x) {
            Byte* p = &frame[(std::size_t{y} * width + x) * 2];
            p[0] = static_cast<Byte>(x * 7 + y * 13 + sequence * 29);
            // Even pixels carry U and odd ones V; x / 2 numbers the pair that shares them. For x =
            // 3, y = 2, sequence = 1 the luma is 21 + 26 + 29 = 76 and the V is 5 + 34 + 3 = 42.
            p[1] = static_cast<Byte>(x % 2 == 0 ? (x / 2) * 11 + y * 3 + sequence * 5
                                                : (x / 2) * 5 + y * 17 + sequence * 3);
        }
    }
    return frame;
}

std::vector<Byte> EncodeJpeg(const std::vector<Byte>& rgb, __u32 width, __u32 height) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the output itself and leaves it to the
    // caller to free, hence the std::free below.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and resets the sampling factors, so the 4:2:2 setting
    // has to follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    cinfo.comp_info[0].h_samp_factor = 2; // 4:2:2
    cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[std::size_t{cinfo.next_scanline} * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // `out` and `size` hold their final values only after jpeg_finish_compress.
    std::vector<Byte> jpeg(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return jpeg;
}

// Three bytes a pixel is more than a two-byte format's buffer may hold; Fill cuts the frame to the
// buffer.
std::vector<Byte> Counting(__u32 width, __u32 height, __u32 sequence) {
    std::vector<Byte> frame(std::size_t{width} * height * 3);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<Byte>(i + sequence);
    return frame;
}

// Sequences 1 and 5 share a picture. The returned reference outlives the lock because entries are
// never erased and a std::map does not move them.
const std::vector<Byte>& CachedJpeg(__u32 width, __u32 height, __u32 sequence) {
    static std::mutex mutex;
    static std::map<std::tuple<__u32, __u32, __u32>, std::vector<Byte>> cache;
    const auto key = std::make_tuple(width, height, sequence % kDistinctPictures);
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, EncodeJpeg(MjpegPicture(width, height, sequence), width, height))
                 .first;
    }
    return it->second;
}

} // namespace

std::vector<Byte> MjpegPicture(__u32 width, __u32 height, __u32 sequence) {
    // Repeats with the cache key: sequences 1 and 5 both shift by 16. The largest shift is 48, so
    // (x + shift) stays below width + 64 and red does not wrap.
    const __u32 shift = sequence % kDistinctPictures * 16;
    std::vector<Byte> rgb(std::size_t{width} * height * 3);
    for (__u32 y = 0; y < height; ++y) {
        for (__u32 x = 0; x < width; ++x) {
            Byte* p = &rgb[(std::size_t{y} * width + x) * 3];
            p[0] = static_cast<Byte>((x + shift) * 255 / (width + 64));
            p[1] = static_cast<Byte>(y * 255 / height);
            // Squares of 32 pixels, which each shift of 16 moves by half a square.
            p[2] = static_cast<Byte>(((x + shift) / 32 + y / 32) % 2 ? 200 : 40);
        }
    }
    return rgb;
}

// A cached JPEG is copied on return, so the caller may change its frame without touching the
// cache.
std::vector<Byte> FrameBytes(__u32 fourcc, __u32 width, __u32 height, __u32 sequence) {
    if (fourcc == V4L2_PIX_FMT_YUYV) return Yuyv(width, height, sequence);
    if (fourcc == V4L2_PIX_FMT_MJPEG) return CachedJpeg(width, height, sequence);
    return Counting(width, height, sequence);
}

// The order counts: a camera starts in its first format, and falls back to it when asked for one
// it lacks.
std::vector<FormatModel> WebcamFormats() {
    return {YuyvFormat(), MjpegFormat()};
}

FormatModel YuyvFormat() {
    return {V4L2_PIX_FMT_YUYV,
            "YUYV 4:2:2",
            {{640, 480, {30, 15}}, {320, 240, {30, 15}}, {160, 120, {30, 15}}}};
}

FormatModel MjpegFormat() {
    return {V4L2_PIX_FMT_MJPEG,
            "Motion-JPEG",
            {{1280, 720, {30, 15}}, {640, 480, {30, 15}}, {320, 240, {30, 15}}}};
}

// FrameBytes has no encoder for this one, so its frames are the counting pattern.
FormatModel UnconvertibleFormat() {
    return {V4L2_PIX_FMT_H264, "H.264", {{640, 480, {30}}}};
}

} // namespace simcam
