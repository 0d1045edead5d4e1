// The camera driver: a V4L2 capture device, its frames converted by libv4lconvert into I420 or
// bottom-up BGR24 and paced to the requested frame period. Every call it makes on the device
// goes through the V4L2 call table it was opened with.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"
#include "capture/FramePacer.h"
#include "capture/V4l2Converter.h"
#include "capture/V4l2Node.h"
#include "capture/VideoFormatDialog.h"
#include "kernel/Wakeup.h"
#include "tessak/platform/cameras.h"

namespace tessak::platform {

class V4l2Driver;

// A camera driver, or why there is none.
struct CameraConnection {
    std::unique_ptr<V4l2Driver> driver;
    std::string failure;
};

class V4l2Driver : public CaptureDriver {
public:
    // Opens the camera at `path` in 320 × 240 BGR24 (or I420 where the camera cannot give
    // BGR24). Without a driver the failure says why, and the last error is set: there is no such
    // device (ERROR_FILE_NOT_FOUND), it may not be opened (ERROR_ACCESS_DENIED), another program
    // uses it (ERROR_BUSY), it is not a streaming capture device or offers nothing to convert
    // from (ERROR_NOT_SUPPORTED), or the error of the open.
    static CameraConnection Open(const V4l2Calls& calls, const std::string& path);
    ~V4l2Driver() override;

    std::string Name() const override { return name_; }
    // What the camera offers, from the same enumeration as ListCameras.
    const CameraInfo& Description() const { return description_; }
    BITMAPINFOHEADER Format() const override { return converter_->Output(); }
    bool SetFormat(const BITMAPINFOHEADER& format) override;
    // The camera's formats, sizes and rates to choose from (tessak/platform/camera_dialog.h).
    void FormatDialog(HWND owner) override;
    bool AcceptParameters(const CAPTUREPARMS&) override { return true; }

    bool StartStreaming(DWORD microSecPerFrame) override;
    std::string StartFailure() const override { return startFailure_; }
    FrameResult WaitFrame(std::span<BYTE> buffer) override;
    void Wake() override;
    void StopStreaming() override;

private:
    struct Mapping {
        void* start;
        std::size_t length;
    };
    enum class Readiness { Frame, Woken, Timeout, Error };

    V4l2Driver(std::unique_ptr<V4l2Node> node, Wakeup wake, CameraInfo description,
               std::unique_ptr<V4l2Converter> converter);
    static CameraConnection Refuse(DWORD error, std::string failure);
    // 0, or the error that kept the camera from taking the format.
    void ApplyChoice(const CameraChoice& choice);
    // The camera format is the converter's choice unless one is given.
    int ApplyFormat(const BITMAPINFOHEADER& format,
                    std::optional<__u32> pixelformat = std::nullopt);
    std::chrono::microseconds GrantPeriod(DWORD microSecPerFrame);
    int MapBuffers();
    void UnmapBuffers();
    Readiness Poll(std::chrono::steady_clock::time_point deadline);
    // What one dequeue gave: a result to hand on (none for a frame dropped or not there after
    // all), and whether the camera delivered anything, which feeds the watchdog.
    struct Taken {
        std::optional<FrameResult> result;
        bool delivered;
    };
    Taken TakeFrame(std::span<BYTE> buffer);
    FrameResult Deliver(const v4l2_buffer& buffer, std::span<BYTE> out);
    FrameResult DeviceError(int error);
    void Requeue(v4l2_buffer& buffer);

    std::unique_ptr<V4l2Node> node_;
    Wakeup wake_;
    CameraInfo description_;
    // The frame period chosen in the format dialog, which the camera runs at from then on.
    std::optional<CameraInterval> chosenInterval_;
    std::string name_;
    std::unique_ptr<V4l2Converter> converter_;
    std::vector<Mapping> mappings_;
    bool streaming_ = false;
    std::string startFailure_;
    std::optional<FramePacer> pacer_;
    std::chrono::milliseconds watchdog_{1000};
    std::optional<std::chrono::microseconds> firstTimestamp_;
    bool sawFrame_ = false; // the camera has delivered since streaming started
    int failuresInARow_ = 0;
};

// Camera `index` of the current V4L2 call table, counted as ListCameras counts them.
CameraConnection ConnectCamera(UINT index);

} // namespace tessak::platform
