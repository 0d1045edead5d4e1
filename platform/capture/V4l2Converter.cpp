#include "capture/V4l2Converter.h"

#include <libv4l-plugin.h>
#include <libv4lconvert.h>

#include <cerrno>
#include <cstring>

namespace tessak::platform {
namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');
// The largest picture side and compressed frame taken from a camera; anything larger is not a
// frame this library can hold.
constexpr __u32 kLargestSide = 8192;
constexpr __u32 kLargestCompressedFrame = 64u << 20;

v4l2_format DestinationFor(const BITMAPINFOHEADER& wanted) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<__u32>(wanted.biWidth);
    format.fmt.pix.height = static_cast<__u32>(wanted.biHeight);
    format.fmt.pix.pixelformat =
        wanted.biCompression == kI420 ? V4L2_PIX_FMT_YUV420 : V4L2_PIX_FMT_BGR24;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    return format;
}

DWORD FrameBytes(const v4l2_format& format) {
    const DWORD pixels = format.fmt.pix.width * format.fmt.pix.height;
    return format.fmt.pix.pixelformat == V4L2_PIX_FMT_YUV420 ? pixels * 3 / 2 : pixels * 3;
}

// Formats whose frames vary in size; every other camera format has a fixed frame size.
bool IsCompressed(__u32 pixelformat) {
    switch (pixelformat) {
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
    case V4L2_PIX_FMT_PJPG:
    case V4L2_PIX_FMT_JPGL:
    case V4L2_PIX_FMT_SN9C10X:
    case V4L2_PIX_FMT_PAC207:
    case V4L2_PIX_FMT_MR97310A:
    case V4L2_PIX_FMT_SPCA561:
    case V4L2_PIX_FMT_SQ905C:
    case V4L2_PIX_FMT_OV511:
    case V4L2_PIX_FMT_OV518:
        return true;
    default:
        return false;
    }
}

// The bytes libv4lconvert reads of an uncompressed frame: its rows, and for the planar formats
// the chroma planes after them.
std::uint64_t ReadSize(const v4l2_pix_format& pix) {
    const std::uint64_t plane = std::uint64_t{pix.bytesperline} * pix.height;
    switch (pix.pixelformat) {
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV21:
        return plane * 3 / 2;
    case V4L2_PIX_FMT_YUV422P:
    case V4L2_PIX_FMT_NV16:
    case V4L2_PIX_FMT_NV61:
        return plane * 2;
    default:
        return plane;
    }
}

// The bytes a pixel takes in a row of a packed format; 1 for the planar and other formats.
__u32 PixelBytes(__u32 pixelformat) {
    switch (pixelformat) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_VYUY:
    case V4L2_PIX_FMT_RGB565:
        return 2;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
        return 3;
    case V4L2_PIX_FMT_RGB32:
    case V4L2_PIX_FMT_BGR32:
        return 4;
    default:
        return 1;
    }
}

// Whether a granted camera format describes frames that hold their pixels.
bool Holds(const v4l2_pix_format& pix) {
    if (pix.width == 0 || pix.height == 0 || pix.width > kLargestSide || pix.height > kLargestSide)
        return false;
    if (IsCompressed(pix.pixelformat)) return pix.sizeimage <= kLargestCompressedFrame;
    return pix.bytesperline >= pix.width * PixelBytes(pix.pixelformat) &&
           pix.bytesperline <= pix.width * 8 && ReadSize(pix) <= pix.sizeimage;
}

// libv4lconvert asks the camera about its formats through the same calls as the driver.
int NodeIoctl(void* node, int, unsigned long request, void* argument) {
    const int error = static_cast<const V4l2Node*>(node)->Ioctl(request, argument);
    errno = error;
    return error == 0 ? 0 : -1;
}

const libv4l_dev_ops kNodeOps = {nullptr, nullptr, &NodeIoctl, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr,    nullptr, nullptr, nullptr};

} // namespace

std::unique_ptr<V4l2Converter> V4l2Converter::Create(const V4l2Node& node) {
    void* priv = const_cast<V4l2Node*>(&node);
    v4lconvert_data* data = v4lconvert_create_with_dev_ops(node.Fd(), priv, &kNodeOps);
    if (!data) return nullptr;
    return std::unique_ptr<V4l2Converter>(new V4l2Converter(data));
}

V4l2Converter::~V4l2Converter() {
    v4lconvert_destroy(data_);
}

bool V4l2Converter::Negotiate(const BITMAPINFOHEADER& wanted) {
    if (wanted.biWidth <= 0 || wanted.biHeight <= 0) return false;
    if (wanted.biWidth > LONG{kLargestSide} || wanted.biHeight > LONG{kLargestSide}) return false;
    if (wanted.biCompression != kI420 && wanted.biCompression != BI_RGB) return false;
    v4l2_format destination = DestinationFor(wanted);
    v4l2_format source{};
    if (v4lconvert_try_format(data_, &destination, &source) != 0) return false;
    const __u32 asked = DestinationFor(wanted).fmt.pix.pixelformat;
    if (destination.fmt.pix.pixelformat != asked) return false;
    if (destination.fmt.pix.width > kLargestSide || destination.fmt.pix.height > kLargestSide)
        return false;
    // I420 needs whole 2 × 2 chroma blocks.
    if (asked == V4L2_PIX_FMT_YUV420 &&
        (destination.fmt.pix.width % 2 != 0 || destination.fmt.pix.height % 2 != 0)) {
        return false;
    }
    destination_ = destination;
    source_ = source;
    return true;
}

// The camera formats libv4lconvert decodes.
bool V4l2Converter::CanConvertFrom(__u32 pixelformat) {
    switch (pixelformat) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
        return true;
    default:
        return false;
    }
}

bool V4l2Converter::NegotiateFrom(const BITMAPINFOHEADER& wanted, __u32 pixelformat) {
    if (!CanConvertFrom(pixelformat) || !Negotiate(wanted)) return false;
    v4l2_format source = DestinationFor(wanted);
    source.fmt.pix.pixelformat = pixelformat;
    source_ = source;
    destination_.fmt.pix.width = source.fmt.pix.width;
    destination_.fmt.pix.height = source.fmt.pix.height;
    return true;
}

BITMAPINFOHEADER V4l2Converter::Output() const {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = static_cast<LONG>(destination_.fmt.pix.width);
    header.biHeight = static_cast<LONG>(destination_.fmt.pix.height);
    header.biPlanes = 1;
    const bool i420 = destination_.fmt.pix.pixelformat == V4L2_PIX_FMT_YUV420;
    header.biBitCount = i420 ? 12 : 24;
    header.biCompression = i420 ? kI420 : BI_RGB;
    header.biSizeImage = FrameBytes(destination_);
    return header;
}

bool V4l2Converter::bottomUp() const {
    return destination_.fmt.pix.pixelformat == V4L2_PIX_FMT_BGR24;
}

int V4l2Converter::Convert(std::span<const BYTE> raw, std::span<BYTE> out) {
    const DWORD bytes = FrameBytes(destination_);
    if (bytes == 0 || out.size() < bytes) return -1;
    // libv4lconvert trusts the frame size of fixed-size formats, so a short frame (a camera
    // unplugged mid-frame) is refused here; decoders of compressed frames get a zero tail up to
    // the camera's frame size so that no reader runs past the copy.
    const bool compressed = IsCompressed(source_.fmt.pix.pixelformat);
    if (!compressed && raw.size() < ReadSize(source_.fmt.pix)) return -1;
    const std::span<BYTE> source = Padded(raw, compressed ? source_.fmt.pix.sizeimage : 0);
    // libv4lconvert writes the picture top-down; BGR24 frames are handed on bottom-up.
    BYTE* target = out.data();
    if (bottomUp()) {
        scratch_.resize(bytes);
        target = scratch_.data();
    }
    const int written =
        v4lconvert_convert(data_, &source_, &destination_, source.data(),
                           static_cast<int>(source.size()), target, static_cast<int>(bytes));
    if (written < static_cast<int>(bytes)) return -1;
    if (bottomUp()) {
        const std::size_t stride = destination_.fmt.pix.width * 3;
        const std::size_t rows = destination_.fmt.pix.height;
        for (std::size_t row = 0; row < rows; ++row) {
            std::memcpy(out.data() + row * stride, scratch_.data() + (rows - 1 - row) * stride,
                        stride);
        }
    }
    return static_cast<int>(bytes);
}

// A whole frame is converted where it lies (libv4lconvert takes its source through a mutable
// pointer but only reads it); a shorter one is copied with a zero tail.
bool V4l2Converter::UseGranted(const v4l2_format& granted) {
    if (!Holds(granted.fmt.pix)) return false;
    source_ = granted;
    return true;
}

std::span<BYTE> V4l2Converter::Padded(std::span<const BYTE> raw, std::size_t size) {
    if (raw.size() >= size) return {const_cast<BYTE*>(raw.data()), raw.size()};
    raw_.assign(raw.begin(), raw.end());
    raw_.resize(size, 0);
    return raw_;
}

} // namespace tessak::platform
