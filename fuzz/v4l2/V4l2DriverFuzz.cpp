// The camera driver over the simulated camera, with the camera's answers and frames taken from
// the input: any field of any ioctl's answer, its error, the bytes of each frame. Whatever the
// camera says, the driver reads only within what it mapped (AddressSanitizer watches), a
// delivered frame is exactly the size of the granted format, and when the driver is gone every
// buffer is unmapped and the camera closed.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "camera/SimulatedCamera.h"
#include "capture/V4l2Driver.h"

using namespace tessak::platform;

namespace {

// Deals the input out from front to back. Past the end Byte gives 0, so a short input still
// answers every question put to it.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // The first byte read is the highest: 12 34 56 78 in hexadecimal give 0x12345678.
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | Byte();
        return w;
    }
    // Small values mostly, now and then anything.
    std::uint32_t Value() { return Byte() < 192 ? Byte() * 16u : Word(); }
    // Stops at the end of the input instead of padding with zeros, so a huge count from Value
    // cannot make a huge vector.
    std::vector<std::uint8_t> Bytes(std::size_t count) {
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < count && at_ < size_)
            bytes.push_back(data_[at_++]);
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr int kErrors[] = {EINVAL, EBUSY, ENODEV, EAGAIN, EIO, EINTR, ENOMEM};
constexpr __u32 kFormats[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_H264,
                              V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_YUV420};

// The pixel format changes only when the byte before it is odd; the four sizes are replaced each
// time, with no regard to whether they fit together.
void ChangePix(Reader& in, v4l2_pix_format& pix) {
    pix.width = in.Value();
    pix.height = in.Value();
    pix.bytesperline = in.Value();
    pix.sizeimage = in.Value();
    if (in.Byte() & 1) pix.pixelformat = kFormats[in.Byte() % std::size(kFormats)];
}

// The index runs from 0 to 9, so it can name a buffer that was not granted. The flags are flipped
// rather than replaced: a zero word leaves them as the camera set them.
void ChangeBuffer(Reader& in, v4l2_buffer& buffer) {
    buffer.index = in.Byte() % 10;
    buffer.bytesused = in.Value();
    buffer.length = in.Value();
    buffer.flags ^= in.Word();
    buffer.m.offset = in.Value();
}

// Changes one answer as the input says; most answers stay as the camera gave them.
void Change(Reader& in, unsigned long request, void* argument, int& error) {
    // Of the 256 choices, 0 to 159 keep the answer, 160 to 175 turn it into an error and 176 to
    // 255 alter its fields. A used-up input reads as 0, so from then on the camera's answers
    // stand.
    const std::uint8_t choice = in.Byte();
    if (choice < 160) return;
    if (choice < 176) {
        error = kErrors[in.Byte() % std::size(kErrors)];
        return;
    }
    switch (request) {
    case VIDIOC_QUERYCAP:
        static_cast<v4l2_capability*>(argument)->device_caps = in.Word();
        break;
    case VIDIOC_ENUM_FMT:
        static_cast<v4l2_fmtdesc*>(argument)->pixelformat =
            kFormats[in.Byte() % std::size(kFormats)];
        break;
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        // Type 0 is none of the kinds V4L2 defines. For a discrete size (type 1) the first two
        // values below are the width and height, as both forms share a union.
        size->type = in.Byte() % 4;
        // A braced list is evaluated left to right, so the same input fills the same fields with
        // any compiler; function arguments would not promise that.
        size->stepwise = {in.Value(), in.Value(), in.Value(), in.Value(), in.Value(), in.Value()};
        break;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* interval = static_cast<v4l2_frmivalenum*>(argument);
        interval->type = in.Byte() % 4;
        interval->stepwise = {
            {in.Value(), in.Value()}, {in.Value(), in.Value()}, {in.Value(), in.Value()}};
        break;
    }
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT:
        ChangePix(in, static_cast<v4l2_format*>(argument)->fmt.pix);
        break;
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM:
        // Either part of the fraction may be 0, the denominator included.
        static_cast<v4l2_streamparm*>(argument)->parm.capture.timeperframe = {in.Value(),
                                                                              in.Value()};
        break;
    case VIDIOC_REQBUFS:
        // From 0 to 11 buffers granted, whatever number the driver asked for.
        static_cast<v4l2_requestbuffers*>(argument)->count = in.Byte() % 12;
        break;
    case VIDIOC_QUERYBUF:
    case VIDIOC_DQBUF:
        ChangeBuffer(in, *static_cast<v4l2_buffer*>(argument));
        break;
    default:
        break;
    }
}

// One byte sets up the camera: its two low bits choose the formats, the next three the faults. For
// example 0x16 gives the webcam formats, busy at setting the format and an unplugging, but not
// busy at stream on.
simcam::CameraModel Camera(Reader& in) {
    simcam::CameraModel camera;
    const std::uint8_t setup = in.Byte();
    switch (setup % 4) {
    case 0:
        camera.formats = {simcam::YuyvFormat()};
        break;
    case 1:
        camera.formats = {simcam::MjpegFormat()};
        break;
    case 2:
        camera.formats = simcam::WebcamFormats();
        break;
    default:
        camera.formats = {simcam::UnconvertibleFormat(), simcam::YuyvFormat()};
        break;
    }
    camera.faults.busyAtSetFormat = setup & 0x04;
    camera.faults.busyAtStreamOn = setup & 0x08;
    if (setup & 0x10) camera.faults.unplugAtSequence = in.Byte() % 8;
    camera.faults.pollReturnsAtOnce = true;
    return camera;
}

// Width and height lie between 0 and 1999, so an empty picture may be asked for too. Fields not
// set here stay zero.
BITMAPINFOHEADER Wanted(Reader& in) {
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof wanted;
    wanted.biWidth = static_cast<LONG>(in.Value() % 2000);
    wanted.biHeight = static_cast<LONG>(in.Value() % 2000);
    wanted.biCompression = in.Byte() & 1 ? MAKEFOURCC('I', '4', '2', '0') : BI_RGB;
    return wanted;
}

void Stream(Reader& in, V4l2Driver& driver) {
    if (!driver.StartStreaming(33333)) return;
    // Read after the start has succeeded, and used both to size the buffer and to judge each
    // delivered frame.
    const DWORD frameBytes = driver.Format().biSizeImage;
    std::vector<BYTE> buffer(frameBytes);
    const int waits = 1 + in.Byte() % 8;
    for (int i = 0; i < waits; ++i) {
        const FrameResult r = driver.WaitFrame(buffer);
        if (r.status == FrameStatus::Delivered && r.bytesUsed != frameBytes) std::abort();
        // Leaves only the loop, so StopStreaming still runs. A status that is neither Delivered
        // nor Ended uses up one of the 1 to 8 waits.
        if (r.status == FrameStatus::Ended) break;
    }
    driver.StopStreaming();
}

} // namespace

// The setup, the hooks and the steps below draw on one Reader, so what a byte means depends on the
// calls the driver has made before it. The hooks hold the Reader by reference, and it is declared
// first so that it outlives the cameras.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    simcam::SimulatedCameras cameras({Camera(in)});
    const bool replaceFrames = in.Byte() & 1;
    // Set before connecting, so that the answers to the driver's first questions can be changed as
    // well.
    cameras.SetHooks([&](unsigned long request, void* argument,
                         int& error) { Change(in, request, argument, error); },
                     [&](std::vector<simcam::Byte>& bytes) {
                         // The replacement may be shorter or longer than the format's frame, or
                         // empty once the input is used up.
                         if (replaceFrames) bytes = in.Bytes(in.Value());
                     });
    {
        // The connection lives in a block of its own: its driver must be destroyed before the
        // counters below are compared.
        CameraConnection connection = ConnectCamera(0);
        if (connection.driver) {
            // The result is not looked at; streaming is tried even after a refused format.
            if (in.Byte() & 1) connection.driver->SetFormat(Wanted(in));
            Stream(in, *connection.driver);
        } else if (connection.failure.empty()) {
            std::abort(); // a refusal always says why
        }
    }
    const simcam::Counters after = cameras.Of();
    if (after.mapped != 0 || after.opens != after.closes) std::abort();
    return 0;
}
