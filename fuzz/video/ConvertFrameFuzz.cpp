// Random frame records and images for ConvertToIntelImg: whatever the record says, the
// conversion reads only the frame buffer and writes only the image (AddressSanitizer watches),
// and its result is 0 or the byte count its format defines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    frame.Load(format, w, h, in.Rest());
    if (planeDelta % 3 == 0) frame.SetPlaneSize(w * h + planeDelta);
    const int width = sameSize ? w : imageW, height = sameSize ? h : imageH;
    if (width < 0 || height < 0 || width > 1024 || height > 1024) return 0;
    IntelImg image(width, height, origX, origY);
    const int result = frame.ConvertToIntelImg(&image);
    const long long rgb = 3LL * w * h, luma = 1LL * w * h;
    if (result != 0 && result != (format == VideoStream::kFormatI420 ? luma : rgb)) std::abort();
    return 0;
}
