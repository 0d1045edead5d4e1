// The test-pattern driver: moving bars at a chosen size and format, with scripted dialog
// answers, refusals and injected errors.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "capture/CaptureDriver.h"

namespace tessak::platform {

class TestPatternDriver : public CaptureDriver {
public:
    explicit TestPatternDriver(TestPatternSetup setup);

    std::string Name() const override { return "tessak test pattern"; }
    BITMAPINFOHEADER Format() const override;
    bool SetFormat(const BITMAPINFOHEADER& format) override;
    void FormatDialog(HWND owner) override;
    bool AcceptParameters(const CAPTUREPARMS& parameters) override;

    bool StartStreaming(DWORD microSecPerFrame) override;
    FrameResult WaitFrame(std::span<BYTE> buffer) override;
    void Wake() override;
    void StopStreaming() override {}

private:
    using Clock = std::chrono::steady_clock;

    // Waits until `deadline` (none: until woken); false when woken first.
    bool WaitUntil(std::optional<Clock::time_point> deadline);
    std::optional<Clock::time_point> NextFrameDue() const;
    bool TakeInjectedError(FrameResult& result);
    FrameResult DeliverFrame(std::span<BYTE> buffer);

    TestPatternSetup setup_;
    PatternSize size_;
    std::vector<BYTE> frame_;

    // Streaming state, used by the streaming thread only.
    Clock::time_point start_;
    std::chrono::microseconds period_{0};
    DWORD delivered_ = 0;
    DWORD produced_ = 0; // delivered and unreadable frames, for the schedule
    std::size_t nextError_ = 0;

    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakePending_ = false;
};

} // namespace tessak::platform
