// Turns a camera's frames, in whatever format it offers (YUYV, MJPEG, ...), into I420 or into
// bottom-up BGR24 at the chosen size, through libv4lconvert.
#pragma once

#include <linux/videodev2.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "capture/V4l2Node.h"
#include "tessak/platform/vfw.h"

struct v4lconvert_data;

namespace tessak::platform {

class V4l2Converter {
public:
    // Over the open `node`, which libv4lconvert reaches through the node's call table and which
    // outlives the converter. Null when libv4lconvert cannot be set up.
    static std::unique_ptr<V4l2Converter> Create(const V4l2Node& node);
    ~V4l2Converter();
    V4l2Converter(const V4l2Converter&) = delete;
    V4l2Converter& operator=(const V4l2Converter&) = delete;

    // Chooses the camera format from which the wanted one (BI_RGB 24-bit or I420, at the
    // header's size) can be made, and keeps the wanted one as the output. The camera may grant
    // another size: Output() tells. False when the camera has nothing to convert from.
    bool Negotiate(const BITMAPINFOHEADER& wanted);
    // As Negotiate, with the camera sending `pixelformat` at the wanted size: the user's choice
    // in the format dialog. False when that format cannot be converted.
    bool NegotiateFrom(const BITMAPINFOHEADER& wanted, __u32 pixelformat);
    // Whether frames of that camera format can be converted.
    static bool CanConvertFrom(__u32 pixelformat);
    // The camera format to set on the device.
    const v4l2_format& Source() const { return source_; }
    // The format the device granted for Source(): its row stride and frame size are the ones
    // conversion goes by, since the format chosen may not carry them. False, with nothing
    // changed, when they do not hold the frame's pixels (or it is larger than any frame taken).
    bool UseGranted(const v4l2_format& granted);
    // The output format as a header: packed rows, biSizeImage one frame.
    BITMAPINFOHEADER Output() const;

    // Converts one raw frame into `out`; the bytes written, or -1 when the frame cannot be
    // converted (a corrupt frame) or `out` is too small.
    int Convert(std::span<const BYTE> raw, std::span<BYTE> out);

private:
    explicit V4l2Converter(v4lconvert_data* data) : data_(data) {}
    bool bottomUp() const;
    std::span<BYTE> Padded(std::span<const BYTE> raw, std::size_t size);

    v4lconvert_data* data_;
    v4l2_format source_{};
    v4l2_format destination_{};
    std::vector<BYTE> raw_;     // a short frame with its zero tail
    std::vector<BYTE> scratch_; // the top-down picture before it is turned bottom-up
};

} // namespace tessak::platform
