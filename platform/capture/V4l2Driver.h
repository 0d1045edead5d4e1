// The camera driver: a V4L2 capture device, its frames converted by libv4lconvert into I420 or
// bottom-up BGR24 and paced to the requested frame period.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"
#include "capture/FramePacer.h"
#include "capture/V4l2Converter.h"

namespace tessak::platform {

class V4l2Driver : public CaptureDriver {
public:
    // Opens the capture device at `path` in 320 × 240 BGR24 (or I420 where the camera cannot
    // give BGR24). Null, with the last error set, when there is no such device
    // (ERROR_FILE_NOT_FOUND), it is not a streaming capture device or offers nothing to convert
    // from (ERROR_NOT_SUPPORTED), or it cannot be opened (the error of the open).
    static std::unique_ptr<V4l2Driver> Open(const std::string& path);
    ~V4l2Driver() override;

    std::string Name() const override { return name_; }
    BITMAPINFOHEADER Format() const override { return converter_->Output(); }
    bool SetFormat(const BITMAPINFOHEADER& format) override;
    // A camera has no dialog of its own here: the format stays as it is (a program sets one
    // with WM_CAP_SET_VIDEOFORMAT).
    void FormatDialog(HWND) override {}
    bool AcceptParameters(const CAPTUREPARMS&) override { return true; }

    bool StartStreaming(DWORD microSecPerFrame) override;
    FrameResult WaitFrame(std::span<BYTE> buffer) override;
    void Wake() override;
    void StopStreaming() override;

private:
    struct Mapping {
        void* start;
        std::size_t length;
    };
    enum class Readiness { Frame, Woken, Timeout, Error };

    V4l2Driver(int fd, int wake, std::string name, std::unique_ptr<V4l2Converter> converter);
    bool ApplyFormat(const BITMAPINFOHEADER& format);
    std::chrono::microseconds GrantPeriod(DWORD microSecPerFrame);
    bool MapBuffers();
    void UnmapBuffers();
    Readiness Poll(std::chrono::steady_clock::time_point deadline);
    // What one dequeue gave: a result to hand on (none for a frame dropped or not there after
    // all), and whether the camera delivered anything, which feeds the watchdog.
    struct Taken {
        std::optional<FrameResult> result;
        bool delivered;
    };
    Taken TakeFrame(std::span<BYTE> buffer);
    FrameResult DeviceError(int error);
    void Requeue(v4l2_buffer& buffer);

    int fd_;
    int wake_;
    std::string name_;
    std::unique_ptr<V4l2Converter> converter_;
    std::vector<Mapping> mappings_;
    bool streaming_ = false;
    std::optional<FramePacer> pacer_;
    std::chrono::milliseconds watchdog_{1000};
    std::optional<std::chrono::microseconds> firstTimestamp_;
    int failuresInARow_ = 0;
};

// The camera drivers of this machine in device order, opened; the first `count` of them at most.
std::vector<std::unique_ptr<V4l2Driver>> OpenCameras(std::size_t count);

} // namespace tessak::platform
