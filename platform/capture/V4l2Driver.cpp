#include "capture/V4l2Driver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "kernel/KernelObject.h"
#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0');
constexpr unsigned kBufferCount = 4;
constexpr int kLargestDeviceNumber = 63;
constexpr int kFailuresToGiveUp = 3;

int Xioctl(int fd, unsigned long request, void* arg) {
    int result;
    do {
        result = ioctl(fd, request, arg);
    } while (result == -1 && errno == EINTR);
    return result;
}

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

bool IsStreamingCapture(const v4l2_capability& cap) {
    const __u32 caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

std::chrono::microseconds Since(const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
}

} // namespace

std::unique_ptr<V4l2Driver> V4l2Driver::Open(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    v4l2_capability cap{};
    if (Xioctl(fd, VIDIOC_QUERYCAP, &cap) != 0 || !IsStreamingCapture(cap)) {
        close(fd);
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto converter = V4l2Converter::Create(fd);
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (!converter || wake < 0) {
        if (wake >= 0) close(wake);
        close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::string name(reinterpret_cast<const char*>(cap.card),
                     strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    std::unique_ptr<V4l2Driver> driver(
        new V4l2Driver(fd, wake, name + " (" + path + ")", std::move(converter)));
    if (!driver->ApplyFormat(DefaultFormat(BI_RGB)) && !driver->ApplyFormat(DefaultFormat(kI420))) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return driver;
}

V4l2Driver::V4l2Driver(int fd, int wake, std::string name, std::unique_ptr<V4l2Converter> converter)
    : fd_(fd), wake_(wake), name_(std::move(name)), converter_(std::move(converter)) {}

V4l2Driver::~V4l2Driver() {
    StopStreaming();
    converter_.reset();
    close(wake_);
    close(fd_);
}

bool V4l2Driver::SetFormat(const BITMAPINFOHEADER& format) {
    const BITMAPINFOHEADER previous = Format();
    if (ApplyFormat(format)) return true;
    ApplyFormat(previous);
    return false;
}

// The camera is set to the source format the converter chose; a camera that then grants
// something else is refused rather than converted wrongly.
bool V4l2Driver::ApplyFormat(const BITMAPINFOHEADER& format) {
    if (!converter_->Negotiate(format)) return false;
    v4l2_format source = converter_->Source();
    if (Xioctl(fd_, VIDIOC_S_FMT, &source) != 0) return false;
    const v4l2_pix_format& asked = converter_->Source().fmt.pix;
    return source.fmt.pix.pixelformat == asked.pixelformat && source.fmt.pix.width == asked.width &&
           source.fmt.pix.height == asked.height;
}

// Asks the camera for the period; cameras round it to one of theirs, and those that cannot set
// a period at all run at their own, taken here as 30 frames per second.
std::chrono::microseconds V4l2Driver::GrantPeriod(DWORD microSecPerFrame) {
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const DWORD divisor = std::gcd(microSecPerFrame, DWORD{1000000});
    parm.parm.capture.timeperframe = {microSecPerFrame / divisor, 1000000 / divisor};
    Xioctl(fd_, VIDIOC_S_PARM, &parm);
    const v4l2_fract granted = parm.parm.capture.timeperframe;
    if (Xioctl(fd_, VIDIOC_G_PARM, &parm) != 0 || granted.denominator == 0) {
        return std::chrono::microseconds(33333);
    }
    const v4l2_fract now = parm.parm.capture.timeperframe;
    if (now.denominator == 0) return std::chrono::microseconds(33333);
    return std::chrono::microseconds(std::uint64_t{now.numerator} * 1000000 / now.denominator);
}

bool V4l2Driver::StartStreaming(DWORD microSecPerFrame) {
    if (streaming_ || microSecPerFrame == 0) return false;
    const auto requested = std::chrono::microseconds(microSecPerFrame);
    pacer_.emplace(requested, GrantPeriod(microSecPerFrame));
    watchdog_ = std::max(std::chrono::milliseconds(1000),
                         std::chrono::duration_cast<std::chrono::milliseconds>(requested * 5));
    firstTimestamp_.reset();
    if (!MapBuffers()) return false;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Xioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
        UnmapBuffers();
        return false;
    }
    streaming_ = true;
    return true;
}

bool V4l2Driver::MapBuffers() {
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (Xioctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return false;
    for (unsigned i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (Xioctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0) break;
        void* start =
            mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
        if (start == MAP_FAILED) break;
        mappings_.push_back({start, buffer.length});
        if (Xioctl(fd_, VIDIOC_QBUF, &buffer) != 0) break;
    }
    if (mappings_.size() == request.count) return true;
    UnmapBuffers();
    return false;
}

void V4l2Driver::UnmapBuffers() {
    for (const Mapping& m : mappings_)
        munmap(m.start, m.length);
    mappings_.clear();
    v4l2_requestbuffers none{};
    none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    none.memory = V4L2_MEMORY_MMAP;
    Xioctl(fd_, VIDIOC_REQBUFS, &none);
}

void V4l2Driver::StopStreaming() {
    if (!streaming_) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Xioctl(fd_, VIDIOC_STREAMOFF, &type);
    UnmapBuffers();
    streaming_ = false;
}

void V4l2Driver::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

V4l2Driver::Readiness V4l2Driver::Poll(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(std::max<long>(0, left.count())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Readiness::Error;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
            return Readiness::Woken;
        }
        if (ready == 0) return Readiness::Timeout;
        return Readiness::Frame; // readable, or an error condition that the dequeue reports
    }
}

FrameResult V4l2Driver::WaitFrame(std::span<BYTE> buffer) {
    auto deadline = std::chrono::steady_clock::now() + watchdog_;
    for (;;) {
        switch (Poll(deadline)) {
        case Readiness::Woken:
            return FrameResult::Of(FrameStatus::Woken);
        case Readiness::Timeout:
            return FrameResult::Error(FrameStatus::Failed, CAPERR_NO_FRAME,
                                      "No frame from " + name_ + " within " +
                                          std::to_string(watchdog_.count()) + " ms.");
        case Readiness::Error:
            return DeviceError(errno);
        case Readiness::Frame:
            break;
        }
        Taken taken = TakeFrame(buffer);
        if (taken.result) return *taken.result;
        if (taken.delivered) deadline = std::chrono::steady_clock::now() + watchdog_;
    }
}

// Dequeues one frame: a frame to hand on, one skipped (dropped for the period, flagged as
// corrupt or not convertible), or a device error.
V4l2Driver::Taken V4l2Driver::TakeFrame(std::span<BYTE> out) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (Xioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
        if (errno == EAGAIN) return {std::nullopt, false};
        return {DeviceError(errno), false};
    }
    if (buffer.index >= mappings_.size()) return {DeviceError(EINVAL), false};
    const auto timestamp = Since(buffer.timestamp);
    const bool corrupt = (buffer.flags & V4L2_BUF_FLAG_ERROR) != 0;
    if (corrupt || !pacer_->Keep(timestamp)) {
        Requeue(buffer);
        return {std::nullopt, true};
    }
    const Mapping& m = mappings_[buffer.index];
    const auto raw = std::span(static_cast<const BYTE*>(m.start),
                               std::min<std::size_t>(buffer.bytesused, m.length));
    const int bytes = converter_->Convert(raw, out);
    Requeue(buffer);
    if (bytes < 0) return {FrameResult::Of(FrameStatus::Skipped), true}; // a corrupt frame
    failuresInARow_ = 0;
    if (!firstTimestamp_) firstTimestamp_ = timestamp;
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(timestamp - *firstTimestamp_);
    return {FrameResult::Frame(static_cast<DWORD>(bytes), static_cast<DWORD>(since.count())), true};
}

void V4l2Driver::Requeue(v4l2_buffer& buffer) {
    Xioctl(fd_, VIDIOC_QBUF, &buffer);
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

std::vector<std::unique_ptr<V4l2Driver>> OpenCameras(std::size_t count) {
    std::vector<std::unique_ptr<V4l2Driver>> cameras;
    for (int n = 0; n <= kLargestDeviceNumber && cameras.size() < count; ++n) {
        if (auto camera = V4l2Driver::Open("/dev/video" + std::to_string(n))) {
            cameras.push_back(std::move(camera));
        }
    }
    return cameras;
}

} // namespace tessak::platform
