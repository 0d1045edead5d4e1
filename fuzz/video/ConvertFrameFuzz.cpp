// Random frame records and images for ConvertToIntelImg: whatever the record says, the
// conversion reads only the frame buffer and writes only the image (AddressSanitizer watches),
// its result is 0 or the byte count its format defines, and a conversion that took place gave
// every pixel what the pixel-by-pixel definition gives it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FrameRecord.h"

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Int16() {
        const int low = Byte(), high = Byte();
        return static_cast<std::int16_t>(low | (high << 8));
    }
    int Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::vector<BYTE> Rest() const { return {data_ + std::min(at_, size_), data_ + size_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

DWORD FormatOf(int selector) {
    switch (selector % 4) {
    case 0:
        return VideoStream::kFormatRgb;
    case 1:
        return VideoStream::kFormatI420;
    case 2:
        return MAKEFOURCC('Y', 'U', 'Y', '2');
    default:
        return static_cast<DWORD>(selector) * 0x01010101u;
    }
}

// Bytes that differ from their neighbours past the input, up to those a frame of `used` bytes
// can take, so that a pixel taken from the wrong byte shows.
void FillPastInput(FrameRecord& frame, std::size_t from, long long used) {
    static const std::vector<BYTE> pattern = [] {
        std::vector<BYTE> bytes(VideoStream::kFrameBufferBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<BYTE>(i * 167 + (i >> 8));
        return bytes;
    }();
    const std::size_t end = std::min<std::size_t>(std::max(used, 0LL), pattern.size());
    if (from < end) std::memcpy(frame.Buffer() + from, pattern.data() + from, end - from);
}

// Pixel (x, y) of the frame as the definition converts it: bottom-up blue-green-red rows, or
// I420 planes with one chroma byte per 2 x 2 block.
IntelRGBPixel Expected(const BYTE* frame, DWORD format, int w, int h, int x, int y) {
    if (format == VideoStream::kFormatRgb) {
        const BYTE* bgr = frame + 3 * (std::size_t(h - 1 - y) * w + x);
        return {bgr[2], bgr[1], bgr[0]};
    }
    const std::size_t plane = std::size_t(w) * h, k = std::size_t(y / 2) * (w / 2) + x / 2;
    return {frame[std::size_t(y) * w + x], frame[plane + k], frame[plane + plane / 4 + k]};
}

// The kernels work row by row and the frame loops pair the rows of I420: whole rows at both
// ends and in the middle show both.
void CheckPixels(FrameRecord& frame, DWORD format, int w, int h, const IntelImg& image) {
    for (int y : {0, 1, h / 4 * 2, h / 4 * 2 + 1, h - 2, h - 1}) {
        if (y < 0 || y >= h) continue;
        for (int x = 0; x < w; ++x) {
            const IntelRGBPixel want = Expected(frame.Buffer(), format, w, h, x, y);
            const IntelRGBPixel& got = image(x, y);
            if (got.r != want.r || got.g != want.g || got.b != want.b) std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const DWORD format = FormatOf(in.Byte());
    const int w = in.Int16(), h = in.Int16();
    const int planeDelta = in.Int16();
    // Images stay small enough to allocate; frames may claim any size.
    const int imageW = in.Byte() * 4, imageH = in.Byte() * 4;
    const int origX = static_cast<std::int8_t>(in.Byte()),
              origY = static_cast<std::int8_t>(in.Byte());
    const bool sameSize = in.Byte() & 1;

    FrameRecord frame;
    const std::vector<BYTE> bytes = in.Rest();
    frame.Load(format, w, h, bytes);
    FillPastInput(frame, bytes.size(), 3LL * w * h);
    if (planeDelta % 3 == 0) frame.SetPlaneSize(w * h + planeDelta);
    const int width = sameSize ? w : imageW, height = sameSize ? h : imageH;
    if (width < 0 || height < 0 || width > 1024 || height > 1024) return 0;
    IntelImg image(width, height, origX, origY);
    const int result = frame.ConvertToIntelImg(&image);
    const long long rgb = 3LL * w * h, luma = 1LL * w * h;
    if (result != 0 && result != (format == VideoStream::kFormatI420 ? luma : rgb)) std::abort();
    if (result != 0) CheckPixels(frame, format, w, h, image);
    return 0;
}
