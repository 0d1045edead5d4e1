/*
 * Acts as a camera that follows a prepared setup, with painted frames, errors and unreadable
 * frames. WaitFrame first looks for an error due now, then waits for the next frame's time or a
 * Wake, then delivers or skips. produced_ counts every attempt and sets the timing; delivered_
 * counts frames handed over and sets the picture number, the error positions and the end.
 * StartStreaming resets both and has to come before WaitFrame. The mutex guards the wake flag.
 */
#include "capture/TestPatternDriver.h"

#include <algorithm>
#include <cstring>

#include "capture/CaptureRecord.h"
#include "capture/TestPattern.h"

namespace tessak::platform {

TestPatternDriver::TestPatternDriver(TestPatternSetup setup)
    : setup_(std::move(setup)), size_(setup_.size) {
    // TakeInjectedError walks the list once from front to back, so it needs this order; errors
    // with equal counts keep the order they were given in.
    std::stable_sort(setup_.errors.begin(), setup_.errors.end(),
                     [](const InjectedError& a, const InjectedError& b) {
                         return a.afterFrames < b.afterFrames;
                     });
    // A setup that asks for a size the pattern cannot paint falls back to the default size.
    if (!PatternSizeFromHeader(PatternFormatHeader(size_), size_)) size_ = PatternSize{};
}

BITMAPINFOHEADER TestPatternDriver::Format() const {
    return PatternFormatHeader(size_);
}

bool TestPatternDriver::SetFormat(const BITMAPINFOHEADER& format) {
    return PatternSizeFromHeader(format, size_);
}

void TestPatternDriver::FormatDialog(HWND) {
    UpdateCaptureRecord([](CaptureRecord& record) { ++record.dialogs; });
    if (setup_.dialogChooses) SetFormat(PatternFormatHeader(setup_.dialogChoice));
}

bool TestPatternDriver::AcceptParameters(const CAPTUREPARMS&) {
    return !setup_.refuseParameters;
}

bool TestPatternDriver::StartStreaming(DWORD microSecPerFrame) {
    if (setup_.refuseStreaming) return false;
    frame_.assign(Format().biSizeImage, 0);
    start_ = Clock::now();
    period_ = std::chrono::microseconds(microSecPerFrame);
    delivered_ = 0;
    produced_ = 0;
    nextError_ = 0;
    return true;
}

FrameResult TestPatternDriver::WaitFrame(std::span<BYTE> buffer) {
    FrameResult result = FrameResult::Of(FrameStatus::Skipped);
    if (TakeInjectedError(result)) return result;
    if (!WaitUntil(NextFrameDue())) return FrameResult::Of(FrameStatus::Woken);
    return DeliverFrame(buffer);
}

void TestPatternDriver::Wake() {
    std::lock_guard lock(mutex_);
    // The flag stays set until a wait takes it, so a wake that comes between two waits is not
    // lost.
    wakePending_ = true;
    woken_.notify_all();
}

bool TestPatternDriver::WaitUntil(std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return wakePending_; };
    if (deadline) {
        // A deadline already past skips the wait but not the flag check below, so a driver running
        // late can still be woken.
        if (*deadline > Clock::now()) woken_.wait_until(lock, *deadline, woken);
    } else {
        woken_.wait(lock, woken);
    }
    const bool wasWoken = wakePending_;
    wakePending_ = false;
    return !wasWoken;
}

// Past the frame count no frame is ever due: the driver waits to be woken.
std::optional<TestPatternDriver::Clock::time_point> TestPatternDriver::NextFrameDue() const {
    // A frameCount of 0 means no end.
    if (setup_.frameCount != 0 && delivered_ >= setup_.frameCount) return std::nullopt;
    if (setup_.pacing == Pacing::AsFastAsTaken) return start_;
    // Counted from the start, so delays do not add up: at 40 ms, attempt 3 is due at 120 ms
    // however late attempt 2 was.
    return start_ + period_ * produced_;
}

bool TestPatternDriver::TakeInjectedError(FrameResult& result) {
    while (nextError_ < setup_.errors.size()) {
        const InjectedError& error = setup_.errors[nextError_];
        if (error.afterFrames > delivered_) return false;
        // Moves on before returning, so an error is reported once. Two errors at count 5 come from
        // two successive calls, before the sixth frame.
        ++nextError_;
        if (error.afterFrames < delivered_) continue; // its moment has passed
        result = FrameResult::Error(FrameStatus::Failed, error.number, error.text);
        return true;
    }
    return false;
}

FrameResult TestPatternDriver::DeliverFrame(std::span<BYTE> buffer) {
    // A skipped frame uses up its time slot too: with unreadableFrames 2, the third attempt
    // delivers picture 0, two periods after the start.
    if (produced_++ < setup_.unreadableFrames) return FrameResult::Of(FrameStatus::Skipped);
    PaintTestPattern(size_, delivered_, frame_);
    const std::size_t bytes = std::min(buffer.size(), frame_.size());
    std::memcpy(buffer.data(), frame_.data(), bytes);
    // produced_ is already one ahead, hence the minus 1. Paced frames carry their scheduled time,
    // not the moment they were taken.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        setup_.pacing == Pacing::AsFastAsTaken ? Clock::now() - start_ : period_ * (produced_ - 1));
    ++delivered_;
    return FrameResult::Frame(static_cast<DWORD>(bytes), static_cast<DWORD>(elapsed.count()));
}

} // namespace tessak::platform
