// The interface every capture driver offers the capture window, and how driver 0 is found.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "tessak/platform/test_pattern.h"
#include "tessak/platform/vfw.h"

namespace tessak::platform {

enum class FrameStatus {
    Delivered, // a frame is in the buffer
    Skipped,   // nothing this time (a dropped or unreadable frame); ask again
    Woken,     // Wake was called; the streaming thread should look whether to stop
    Failed,    // a driver error: report it, then ask again
    Ended,     // the device is gone: report the error and end streaming
};

struct FrameResult {
    FrameStatus status = FrameStatus::Skipped;
    DWORD bytesUsed = 0;    // Delivered: bytes written at the start of the buffer
    DWORD timeCaptured = 0; // Delivered: milliseconds since streaming began
    int errorNumber = 0;    // Failed, Ended
    std::string errorText;  // Failed, Ended

    static FrameResult Of(FrameStatus status) { return {status, 0, 0, 0, {}}; }
    static FrameResult Frame(DWORD bytes, DWORD time) {
        return {FrameStatus::Delivered, bytes, time, 0, {}};
    }
    static FrameResult Error(FrameStatus status, int number, std::string text) {
        return {status, 0, 0, number, std::move(text)};
    }
};

// Thread rules: everything but WaitFrame and Wake runs on the capture window's thread, and the
// format is not changed while streaming. While streaming, WaitFrame runs on the streaming thread
// only, and Wake may come from any thread.
class CaptureDriver {
public:
    virtual ~CaptureDriver() = default;

    virtual std::string Name() const = 0;
    // The current format. biSizeImage is the largest frame the driver delivers in it.
    virtual BITMAPINFOHEADER Format() const = 0;
    // Takes a new format; false, with the format unchanged, when the driver cannot deliver it.
    virtual bool SetFormat(const BITMAPINFOHEADER& format) = 0;
    // The driver's format dialog, modal on the calling thread; it may change the format.
    virtual void FormatDialog(HWND owner) = 0;
    virtual bool AcceptParameters(const CAPTUREPARMS& parameters) = 0;

    // Starts delivering frames at one frame per `microSecPerFrame`; false when it cannot.
    virtual bool StartStreaming(DWORD microSecPerFrame) = 0;
    // Why the last StartStreaming failed, in words for the user; empty when it did not fail
    // or the driver cannot tell.
    virtual std::string StartFailure() const { return {}; }
    // Waits for the next frame and writes at most buffer.size() bytes of it.
    virtual FrameResult WaitFrame(std::span<BYTE> buffer) = 0;
    virtual void Wake() = 0;
    // Called once the streaming thread has ended.
    virtual void StopStreaming() = 0;
};

// A connected driver, or why none could be connected.
struct DriverConnection {
    std::unique_ptr<CaptureDriver> driver;
    std::string failure;
};

// Driver `index`: the cameras in device order; a test pattern installed by UseTestPattern
// replaces them all as driver 0. Without a driver the failure says why: no camera, a camera
// that may not be opened or is in use, one with nothing to convert from. A camera that cannot
// be used is never replaced by the test pattern.
DriverConnection ConnectCaptureDriver(UINT index);

} // namespace tessak::platform
