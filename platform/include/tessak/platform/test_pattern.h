// The test-pattern capture driver: a virtual camera for tests and examples.
//
// After UseTestPattern, driver 0 of every capture window connected afterwards is the test
// pattern with the given setup, whatever cameras the machine has. Without that call driver 0
// is the first camera; where none can be used the connection fails and says why, and the test
// pattern never stands in for it.
//
// The pattern is a set of colour bars that move one pixel to the left per frame over a vertical
// grey gradient, in uncompressed bottom-up BGR (BI_RGB), I420 or YUY2.
//
// Thread safety: every function may be called from any thread.
#pragma once

#include "tessak/platform/export.h"

#include <string>
#include <vector>

#include "tessak/platform/vfw.h"

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

enum class PatternFormat {
    Rgb24, // BI_RGB, 24 bits per pixel, bottom-up rows of blue-green-red
    I420,  // four-character code I420, 12 bits per pixel
    Yuy2,  // four-character code YUY2, 16 bits per pixel (packed, not understood by every client)
};

struct PatternSize {
    LONG width = 320;
    LONG height = 240;
    PatternFormat format = PatternFormat::Rgb24;
};

enum class Pacing {
    RequestedPeriod, // one frame per dwRequestMicroSecPerFrame, as a camera would deliver them
    AsFastAsTaken,   // the next frame as soon as the previous one has been handled
};

// A driver error delivered through the error callback after a number of frames.
struct InjectedError {
    DWORD afterFrames = 0;
    int number = 0;
    std::string text;
};

struct TestPatternSetup {
    PatternSize size;
    Pacing pacing = Pacing::RequestedPeriod;
    DWORD frameCount = 0; // frames delivered per streaming run; 0 is no limit
    // Frames at the start of each run that cannot be read (as a camera's first frames often
    // cannot): they are skipped, and count as dropped.
    DWORD unreadableFrames = 0;
    std::vector<InjectedError> errors = {};
    // The user's answer to the format dialog: the format chosen, or none (the dialog is cancelled).
    bool dialogChooses = false;
    PatternSize dialogChoice = {};
    // Refusals: WM_CAP_DRIVER_CONNECT, WM_CAP_SET_SEQUENCE_SETUP, WM_CAP_SEQUENCE_NOFILE.
    bool refuseConnect = false;
    bool refuseParameters = false;
    bool refuseStreaming = false;
};

void UseTestPattern(const TestPatternSetup& setup);
// Returns driver 0 to the machine's first camera.
void UseSystemDrivers();

// What the capture layer was asked, process-wide, since the start or the last ResetCaptureRecord.
// `events` lists the requests handled in order, each as a short phrase: "window", "connect 0",
// "disconnect", "get parameters", "set parameters", "preview on", "preview off (visible)" or
// "preview off (hidden)", "format dialog", "get format size", "get format", "set format",
// "error callback set", "error callback removed", "frame callback set", "frame callback
// removed", "stream start", "stop", "abort".
struct CaptureRecord {
    int windowsCreated = 0;
    int connects = 0;
    int dialogs = 0;
    DWORD framesDelivered = 0;
    CAPTUREPARMS lastParameters{};
    std::vector<std::string> events;
};

CaptureRecord RecordedCapture();
void ResetCaptureRecord();

} // namespace tessak::platform

TESSAK_EXPORT_END
