// Streaming without a file: a thread of the capture layer that takes frames from the driver and
// hands each to the frame callback, and driver errors to the error callback.
#pragma once

#include <atomic>
#include <memory>

#include "capture/CallbackGate.h"
#include "capture/CaptureDriver.h"
#include "capture/Preview.h"

namespace tessak::platform {

// The callbacks of one capture window; the window's thread sets them, the streams read them.
struct CaptureCallbacks {
    std::atomic<CAPERRORCALLBACKA> error{nullptr};
    std::atomic<CAPVIDEOCALLBACK> frame{nullptr};
    CallbackGate frameGate;
};

class CaptureStream {
public:
    // Starts the driver at the requested period and the thread; null when either fails.
    static std::unique_ptr<CaptureStream> Start(HWND window, std::shared_ptr<CaptureDriver> driver,
                                                std::shared_ptr<CaptureCallbacks> callbacks,
                                                std::shared_ptr<Preview> preview,
                                                const CAPTUREPARMS& parameters);
    // Stops the thread before the stream goes away.
    ~CaptureStream();

    // Ends streaming: no callback starts after this returns, and the driver has stopped
    // streaming. The thread is woken and joined while messages sent to this thread are served.
    // Called from within the frame callback's notification (the thread is blocked in a call
    // that this thread is handling), it cannot be joined: the thread then finishes by itself
    // once that call returns, without touching the driver again, so the driver is stopped here
    // at once and a stream started next is not stopped by the old thread's end. Everything the
    // thread uses is shared with it, so nothing it touches goes away before it does.
    void Stop();
    // False once the thread has ended by itself (the device is gone).
    bool Running() const;

private:
    struct Shared;
    explicit CaptureStream(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    static DWORD WINAPI Run(LPVOID parameter);
    bool Joinable();

    std::shared_ptr<Shared> shared_;
    HANDLE thread_ = nullptr;
    bool stopInProgress_ = false;
};

} // namespace tessak::platform
