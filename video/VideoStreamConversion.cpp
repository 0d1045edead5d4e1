// VideoStream::ConvertToIntelImg: the current frame into an image's pixels.
#include "FrameConversion.h"
#include "tessak/VideoStream.h"

namespace {

// Whether the image holds every logical pixel (x, y), 0 <= x < w and 0 <= y < h. Computed wide,
// so no origin or size can overflow the test.
bool Contains(const IntelImg& image, int w, int h) {
    const long long left = image.OrigX(), top = image.OrigY();
    return image.Width() > 0 && image.Height() > 0 && left <= 0 && top <= 0 &&
           left + image.Width() >= w && top + image.Height() >= h;
}

bool FitsBuffer(long long bytes) {
    return bytes <= VideoStream::kFrameBufferBytes;
}

const tessak::video::RowKernels& Kernels() {
    return tessak::video::UsableKernels().front();
}

} // namespace

// Beyond the limits of the frame record (an image that does not hold the frame, a frame larger
// than the buffer, an I420 frame of odd size or whose plane size is not its width times height,
// no frame buffer) the result is 0 and nothing is written: the conversion never writes outside
// the image nor reads outside the buffer.
int VideoStream::ConvertToIntelImg(IntelImg* image) {
    if (!image || !m_frameBuffer) return 0;
    switch (m_formatCode) {
    case kFormatRgb:
        return ConvertRgb(*image);
    case kFormatI420:
        return ConvertI420(*image);
    default:
        return 0;
    }
}

int VideoStream::ConvertRgb(IntelImg& image) const {
    const int w = m_frameWidth, h = m_frameHeight;
    if (w <= 0 || h <= 0) return 0;
    if (!FitsBuffer(3LL * w * h) || !Contains(image, w, h)) return 0;
    tessak::video::BgrFrameToImage(Kernels(), m_frameBuffer, w, h, image);
    return 3 * w * h;
}

int VideoStream::ConvertI420(IntelImg& image) const {
    const int w = m_frameWidth, h = m_frameHeight;
    if (image.Width() != w || image.Height() != h) return 0;
    if (w <= 0 || h <= 0 || w % 2 != 0 || h % 2 != 0) return 0;
    if (!FitsBuffer(3LL * w * h / 2) || m_planeSize != w * h) return 0;
    if (image.OrigX() != 0 || image.OrigY() != 0) return 0;
    tessak::video::I420FrameToImage(Kernels(), m_frameBuffer, w, h, image);
    return w * h;
}
