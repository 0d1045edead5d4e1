/*
 * Opens a camera node, agrees a format with it and streams its frames through memory-mapped
 * buffers. ConnectCamera picks the node and Open builds the driver, which is returned once a first
 * format has been applied. StartStreaming then settles the frame period, maps and queues the
 * buffers and starts the camera; WaitFrame loops through polling, dequeuing, pacing, converting
 * and requeuing until it has something to report. StopStreaming undoes the start. The converter
 * holds the current format of both sides, so a failed format change is followed by applying the
 * earlier one again.
 */
#include "capture/V4l2Driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "capture/ChosenCamera.h"
#include "capture/V4l2Cameras.h"
#include "capture/VideoFormatDialog.h"
#include "kernel/KernelObject.h"
#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');
constexpr unsigned kBufferCount = 4;
// DeviceError reports the first two failures in a row as Failed and the third as Ended; a
// converted frame between them starts the count again.
constexpr int kFailuresToGiveUp = 3;
// Cameras commonly take a second or more to deliver their first frame while they settle their
// exposure; only a first frame later than this is reported as missing.
constexpr std::chrono::milliseconds kFirstFrameWait{5000};

BITMAPINFOHEADER DefaultFormat(DWORD compression) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = 320;
    header.biHeight = 240;
    header.biPlanes = 1;
    header.biBitCount = compression == kI420 ? 12 : 24;
    header.biCompression = compression;
    return header;
}

std::chrono::microseconds Since(const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
}

v4l2_buffer CaptureBuffer(__u32 index = 0) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}

} // namespace

CameraConnection V4l2Driver::Refuse(DWORD error, std::string failure) {
    SetLastError(error);
    return {nullptr, std::move(failure)};
}

CameraConnection V4l2Driver::Open(const V4l2Calls& calls, const std::string& path) {
    auto node = std::make_unique<V4l2Node>(calls, path);
    if (!node->IsOpen()) {
        SetLastErrorFromErrno(node->OpenError());
        return {nullptr, OpenFailureText(path, node->OpenError())};
    }
    NodeProbe probe{path, 0, {}};
    if (node->Ioctl(VIDIOC_QUERYCAP, &probe.cap) != 0 || !probe.IsCamera()) {
        return Refuse(ERROR_NOT_SUPPORTED, path + " is not a video capture device that streams.");
    }
    CameraInfo description;
    description.path = path;
    DescribeNode(probe.cap, description);
    description.formats = EnumerateFormats(*node);
    auto converter = V4l2Converter::Create(*node);
    if (!converter) {
        return Refuse(ERROR_NOT_ENOUGH_MEMORY, path + " could not be prepared for conversion.");
    }
    std::optional<Wakeup> wake = Wakeup::Create();
    if (!wake)
        return {nullptr, path + " could not be opened: no descriptor is left for its waits."};
    std::unique_ptr<V4l2Driver> driver(new V4l2Driver(
        std::move(node), std::move(*wake), std::move(description), std::move(converter)));
    // BGR24 is tried first and I420 second. EBUSY skips the second try, because a camera held by
    // another program would refuse that format too, and the user is told that it is in use rather
    // than that its formats do not fit.
    int error = driver->ApplyFormat(DefaultFormat(BI_RGB));
    if (error != 0 && error != EBUSY) error = driver->ApplyFormat(DefaultFormat(kI420));
    if (error == EBUSY) return Refuse(ERROR_BUSY, BusyText(driver->name_));
    if (error != 0) {
        return Refuse(ERROR_NOT_SUPPORTED,
                      UnconvertibleText(driver->name_, driver->description_.formats));
    }
    return {std::move(driver), {}};
}

V4l2Driver::V4l2Driver(std::unique_ptr<V4l2Node> node, Wakeup wake, CameraInfo description,
                       std::unique_ptr<V4l2Converter> converter)
    : node_(std::move(node)), wake_(std::move(wake)), description_(std::move(description)),
      name_(description_.name + " (" + description_.path + ")"), converter_(std::move(converter)) {}

V4l2Driver::~V4l2Driver() {
    // Streaming stops while the node is still open, since stopping makes requests on it. The
    // converter goes next because it reaches the device through the node, which must outlive it.
    StopStreaming();
    converter_.reset();
}

bool V4l2Driver::SetFormat(const BITMAPINFOHEADER& format) {
    // The earlier format is read first, because ApplyFormat changes the converter's output even
    // when the camera then refuses. On failure it is applied again to bring converter and camera
    // back together; the outcome of that is not reported.
    const BITMAPINFOHEADER previous = Format();
    if (ApplyFormat(format) == 0) return true;
    ApplyFormat(previous);
    return false;
}

// The camera is set to the source format the converter chose; a camera that then grants
// something else is refused rather than converted wrongly.
int V4l2Driver::ApplyFormat(const BITMAPINFOHEADER& format, std::optional<__u32> pixelformat) {
    const bool negotiated = pixelformat ? converter_->NegotiateFrom(format, *pixelformat)
                                        : converter_->Negotiate(format);
    if (!negotiated) return EINVAL;
    v4l2_format source = converter_->Source();
    if (const int error = node_->Ioctl(VIDIOC_S_FMT, &source)) return error;
    const v4l2_pix_format& asked = converter_->Source().fmt.pix;
    // A driver may report success and still adjust the format: if 640 × 480 was asked for and 352
    // × 288 came back, the result is EINVAL. Row stride and frame size are not compared, as
    // UseGranted takes them from the device.
    const bool granted = source.fmt.pix.pixelformat == asked.pixelformat &&
                         source.fmt.pix.width == asked.width &&
                         source.fmt.pix.height == asked.height;
    return granted && converter_->UseGranted(source) ? 0 : EINVAL;
}

void V4l2Driver::FormatDialog(HWND owner) {
    std::vector<CameraFormat> convertible;
    for (const CameraFormat& format : description_.formats)
        if (V4l2Converter::CanConvertFrom(format.fourcc)) convertible.push_back(format);
    const v4l2_pix_format& source = converter_->Source().fmt.pix;
    const CameraChoice current{source.pixelformat, source.width, source.height,
                               chosenInterval_.value_or(CameraInterval{})};
    if (const auto choice = RunVideoFormatDialog(owner, convertible, current)) ApplyChoice(*choice);
}

// The camera takes the chosen format at the chosen size; where it cannot, it keeps the one it had.
void V4l2Driver::ApplyChoice(const CameraChoice& choice) {
    const BITMAPINFOHEADER previous = Format();
    // The camera's pixel format is remembered along with the output: restoring the output alone
    // would let the converter choose a source of its own, perhaps not the one in use before.
    const __u32 previousSource = converter_->Source().fmt.pix.pixelformat;
    BITMAPINFOHEADER wanted = previous;
    wanted.biWidth = static_cast<LONG>(choice.width);
    wanted.biHeight = static_cast<LONG>(choice.height);
    if (ApplyFormat(wanted, choice.fourcc) != 0) {
        ApplyFormat(previous, previousSource);
        return;
    }
    if (choice.interval.numerator != 0) chosenInterval_ = choice.interval;
}

// Asks the camera for the period (the one chosen in the format dialog, else the requested
// one); cameras round it to one of theirs, and those that cannot set a period at all run at
// their own, taken here as 30 frames per second.
std::chrono::microseconds V4l2Driver::GrantPeriod(DWORD microSecPerFrame) {
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The period becomes a fraction of a second in lowest terms: 40000 µs shares the divisor 40000
    // with 1000000 and gives 1/25, while 33333 µs shares only 1 and stays 33333/1000000.
    const DWORD divisor = std::gcd(microSecPerFrame, DWORD{1000000});
    parm.parm.capture.timeperframe = {microSecPerFrame / divisor, 1000000 / divisor};
    if (chosenInterval_)
        parm.parm.capture.timeperframe = {chosenInterval_->numerator, chosenInterval_->denominator};
    // The result is not checked here: a camera that cannot set a period may still report the one
    // it runs at, which VIDIOC_G_PARM asks for below.
    node_->Ioctl(VIDIOC_S_PARM, &parm);
    const v4l2_fract granted = parm.parm.capture.timeperframe;
    if (node_->Ioctl(VIDIOC_G_PARM, &parm) != 0 || granted.denominator == 0) {
        return std::chrono::microseconds(33333);
    }
    const v4l2_fract now = parm.parm.capture.timeperframe;
    if (now.denominator == 0) return std::chrono::microseconds(33333);
    // The multiplication is done in 64 bits, since a numerator above 4294 would overflow 32. A
    // period of 1/30 gives 33333 µs.
    return std::chrono::microseconds(std::uint64_t{now.numerator} * 1000000 / now.denominator);
}

bool V4l2Driver::StartStreaming(DWORD microSecPerFrame) {
    startFailure_.clear();
    if (streaming_ || microSecPerFrame == 0) return false;
    // A wake meant for an earlier run must not end the first wait of this one.
    wake_.Clear();
    const auto requested = std::chrono::microseconds(microSecPerFrame);
    pacer_.emplace(requested, GrantPeriod(microSecPerFrame));
    // Five requested periods, but at least a second: 66667 µs gives 333 ms and so 1000 ms, while a
    // period of 1 s gives 5000 ms.
    watchdog_ = std::max(std::chrono::milliseconds(1000),
                         std::chrono::duration_cast<std::chrono::milliseconds>(requested * 5));
    firstTimestamp_.reset();
    sawFrame_ = false;
    int error = MapBuffers();
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (error == 0) error = node_->Ioctl(VIDIOC_STREAMON, &type);
    if (error != 0) {
        // MapBuffers may have stopped halfway with some buffers mapped; they are given back so
        // that a later start or format change does not meet a busy device.
        UnmapBuffers();
        startFailure_ = error == EBUSY
                            ? BusyText(name_)
                            : name_ + " could not start streaming: " + std::strerror(error) + ".";
        return false;
    }
    streaming_ = true;
    return true;
}

int V4l2Driver::MapBuffers() {
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (const int error = node_->Ioctl(VIDIOC_REQBUFS, &request)) return error;
    if (request.count == 0) return ENOMEM;
    int error = 0;
    for (unsigned i = 0; i < request.count && error == 0; ++i) {
        v4l2_buffer buffer = CaptureBuffer(i);
        if ((error = node_->Ioctl(VIDIOC_QUERYBUF, &buffer)) != 0) break;
        void* start = node_->Map(buffer.length, buffer.m.offset);
        if (!start) {
            error = ENOMEM;
            break;
        }
        // Buffers are added in index order, so mappings_[i] belongs to the device's buffer i,
        // which Deliver relies on. The entry is made before queuing, so UnmapBuffers also finds it
        // when VIDIOC_QBUF fails.
        mappings_.push_back({start, buffer.length});
        error = node_->Ioctl(VIDIOC_QBUF, &buffer);
    }
    return error;
}

void V4l2Driver::UnmapBuffers() {
    // Unmapping comes first because drivers can refuse to free buffers that are still mapped. The
    // request for zero buffers then frees them; while they exist, a device commonly refuses a new
    // format.
    for (const Mapping& m : mappings_)
        node_->Unmap(m.start, m.length);
    mappings_.clear();
    v4l2_requestbuffers none{};
    none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    none.memory = V4L2_MEMORY_MMAP;
    node_->Ioctl(VIDIOC_REQBUFS, &none);
}

void V4l2Driver::StopStreaming() {
    if (!streaming_) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    node_->Ioctl(VIDIOC_STREAMOFF, &type);
    UnmapBuffers();
    streaming_ = false;
}

void V4l2Driver::Wake() {
    wake_.Signal();
}

V4l2Driver::Readiness V4l2Driver::Poll(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is worked out afresh on each pass, so signals that interrupt the poll do
        // not lengthen the wait. It is cut to whole milliseconds: with 0.4 ms left it is 0, and
        // the poll looks once without waiting.
        if (left.count() < 0) return Readiness::Timeout;
        pollfd fds[2] = {{node_->Fd(), POLLIN, 0}, {wake_.Descriptor(), POLLIN, 0}};
        const int ready = node_->Poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Readiness::Error;
        // The wake is looked at before the frame, so a camera with a frame ready at each poll
        // cannot hold it back. Clearing it here uses it up for this one wait.
        if (fds[1].revents & POLLIN) {
            wake_.Clear();
            return Readiness::Woken;
        }
        if (ready == 0) return Readiness::Timeout;
        if (fds[0].revents & POLLIN) return Readiness::Frame;
        return Readiness::Error; // POLLERR or POLLHUP: the dequeue tells what happened
    }
}

FrameResult V4l2Driver::WaitFrame(std::span<BYTE> buffer) {
    const auto wait = sawFrame_ ? watchdog_ : std::max(watchdog_, kFirstFrameWait);
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const Readiness readiness = Poll(deadline);
        if (readiness == Readiness::Woken) return FrameResult::Of(FrameStatus::Woken);
        if (readiness == Readiness::Timeout) {
            return FrameResult::Error(FrameStatus::Failed, CAPERR_NO_FRAME,
                                      "No frame from " + name_ + " within " +
                                          std::to_string(wait.count()) + " ms.");
        }
        Taken taken = TakeFrame(buffer);
        // A device in error that has nothing to dequeue has failed, not merely been slow.
        if (!taken.result && readiness == Readiness::Error) return DeviceError(EIO);
        if (taken.result) return *taken.result;
        // Frames dropped by the pacer or flagged corrupt still show that the camera is alive, so
        // they move the deadline on. An empty dequeue does not, or a device that keeps signalling
        // without a frame could hold the caller here for good.
        if (taken.delivered) deadline = std::chrono::steady_clock::now() + watchdog_;
    }
}

// Dequeues one frame: a frame to hand on, one skipped (dropped for the period, flagged as
// corrupt or not convertible), or a device error.
V4l2Driver::Taken V4l2Driver::TakeFrame(std::span<BYTE> out) {
    v4l2_buffer buffer = CaptureBuffer();
    if (const int error = node_->Ioctl(VIDIOC_DQBUF, &buffer)) {
        if (error == EAGAIN) return {std::nullopt, false};
        return {DeviceError(error), false};
    }
    sawFrame_ = true;
    if (buffer.index >= mappings_.size()) return {DeviceError(EINVAL), false};
    const bool corrupt = (buffer.flags & V4L2_BUF_FLAG_ERROR) != 0;
    if (corrupt || !pacer_->Keep(Since(buffer.timestamp))) {
        Requeue(buffer);
        return {std::nullopt, true};
    }
    // The conversion reads straight from the mapped buffer, so the requeue must wait until it is
    // done; any earlier, the camera could overwrite the frame while it is being read.
    FrameResult result = Deliver(buffer, out);
    Requeue(buffer);
    return {result, true};
}

// Converts a dequeued frame; one that cannot be converted (a corrupt frame) is skipped.
FrameResult V4l2Driver::Deliver(const v4l2_buffer& buffer, std::span<BYTE> out) {
    const Mapping& m = mappings_[buffer.index];
    const auto raw = std::span(static_cast<const BYTE*>(m.start),
                               std::min<std::size_t>(buffer.bytesused, m.length));
    const int bytes = converter_->Convert(raw, out);
    // Unlike a frame dropped in TakeFrame, this one gives a result, so WaitFrame returns Skipped
    // to its caller instead of waiting on.
    if (bytes < 0) return FrameResult::Of(FrameStatus::Skipped);
    failuresInARow_ = 0;
    const auto timestamp = Since(buffer.timestamp);
    // Times count from the first converted frame of the run, which gets 0; a frame stamped 66700
    // µs later gets 66 ms.
    if (!firstTimestamp_) firstTimestamp_ = timestamp;
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(timestamp - *firstTimestamp_);
    return FrameResult::Frame(static_cast<DWORD>(bytes), static_cast<DWORD>(since.count()));
}

void V4l2Driver::Requeue(v4l2_buffer& buffer) {
    node_->Ioctl(VIDIOC_QBUF, &buffer);
}

// An unplugged camera ends streaming; other failures are reported and streaming goes on, until
// a few in a row without a frame between them show that the device has stopped working.
FrameResult V4l2Driver::DeviceError(int error) {
    if (error == ENODEV) {
        return FrameResult::Error(FrameStatus::Ended, CAPERR_DEVICE_LOST,
                                  name_ + " is no longer connected.");
    }
    if (++failuresInARow_ >= kFailuresToGiveUp) {
        return FrameResult::Error(FrameStatus::Ended, CAPERR_DEVICE_LOST,
                                  name_ + " stopped working: " + std::strerror(error) + ".");
    }
    return FrameResult::Error(FrameStatus::Failed, CAPERR_DRIVER_FAILURE,
                              name_ + " failed: " + std::strerror(error) + ".");
}

// Driver numbers go to the nodes in device order that are cameras or may be ones; a camera the
// user chose is driver 0 alone.
CameraConnection ConnectCamera(UINT index) {
    const V4l2Calls calls = CurrentV4l2Calls();
    const std::vector<NodeProbe> probes = ProbeNodes(calls);
    std::vector<const NodeProbe*> cameras;
    for (const NodeProbe& probe : probes)
        if (probe.TakesDriverNumber()) cameras.push_back(&probe);
    const ChosenCamera choice = ChooseCamera(cameras);
    // A chosen camera leaves a list of one. When a choice was made but gave no camera, the list is
    // emptied, so every index fails and the choice's own failure text is returned.
    if (choice.made) cameras.assign(choice.camera ? 1 : 0, choice.camera);
    if (index < cameras.size()) return V4l2Driver::Open(calls, cameras[index]->path);
    SetLastError(ERROR_FILE_NOT_FOUND);
    if (choice.made && !choice.camera) return {nullptr, choice.failure};
    return {nullptr, cameras.empty()
                         ? NoCameraText(probes)
                         : NoSuchCameraText(index, static_cast<unsigned>(cameras.size()))};
}

} // namespace tessak::platform
