#include "capture/CaptureStream.h"

#include <mutex>
#include <vector>

#include "capture/CaptureRecord.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {

struct CaptureStream::Shared {
    HWND window;
    std::shared_ptr<CaptureDriver> driver;
    std::shared_ptr<CaptureCallbacks> callbacks;
    std::shared_ptr<Preview> preview;
    BITMAPINFOHEADER format{};
    UINT percentDropForError = 0;
    std::uint64_t framesTaken = 0;
    std::uint64_t framesDropped = 0;
    bool dropsReported = false;
    std::vector<BYTE> buffer;
    std::atomic<bool> stopping{false};
    std::atomic<bool> ended{false};
    // Counts frame callbacks; odd while one runs.
    std::atomic<std::uint64_t> callbackPhase{0};
    // The thread's last act stops the driver, unless the stopper has done it: whoever is first.
    std::once_flag driverStopped;

    void StopDriver() {
        std::call_once(driverStopped, [this] { driver->StopStreaming(); });
    }
    void Loop();
    void DeliverFrame(VIDEOHDR& header, const FrameResult& frame);
    void ReportError(const FrameResult& failure);
    // Delivered or Skipped; a skipped frame counts as dropped.
    void CountFrame(FrameStatus status);
};

std::unique_ptr<CaptureStream> CaptureStream::Start(HWND window,
                                                    std::shared_ptr<CaptureDriver> driver,
                                                    std::shared_ptr<CaptureCallbacks> callbacks,
                                                    std::shared_ptr<Preview> preview,
                                                    const CAPTUREPARMS& parameters) {
    if (!driver->StartStreaming(parameters.dwRequestMicroSecPerFrame)) return nullptr;
    auto shared = std::make_shared<Shared>();
    shared->window = window;
    shared->format = driver->Format();
    shared->buffer.resize(shared->format.biSizeImage);
    shared->preview = std::move(preview);
    shared->percentDropForError = parameters.wPercentDropForError;
    shared->driver = std::move(driver);
    shared->callbacks = std::move(callbacks);
    std::unique_ptr<CaptureStream> stream(new CaptureStream(shared));
    // The thread holds its own reference, released when it returns.
    auto* reference = new std::shared_ptr<Shared>(shared);
    stream->thread_ = CreateThread(nullptr, 0, &CaptureStream::Run, reference, 0, nullptr);
    if (!stream->thread_) {
        delete reference;
        shared->StopDriver();
        return nullptr;
    }
    return stream;
}

CaptureStream::~CaptureStream() {
    Stop();
}

DWORD WINAPI CaptureStream::Run(LPVOID parameter) {
    std::unique_ptr<std::shared_ptr<Shared>> reference(
        static_cast<std::shared_ptr<Shared>*>(parameter));
    Shared& shared = **reference;
    shared.Loop();
    shared.ended = true;
    shared.StopDriver();
    return 0;
}

void CaptureStream::Shared::Loop() {
    VIDEOHDR header{};
    header.lpData = buffer.data();
    header.dwBufferLength = static_cast<DWORD>(buffer.size());
    while (!stopping) {
        const FrameResult result = driver->WaitFrame(buffer);
        switch (result.status) {
        case FrameStatus::Delivered:
            CountFrame(result.status);
            DeliverFrame(header, result);
            break;
        case FrameStatus::Skipped:
            CountFrame(result.status);
            break;
        case FrameStatus::Woken:
            break;
        case FrameStatus::Failed:
            ReportError(result);
            break;
        case FrameStatus::Ended:
            ReportError(result);
            return;
        }
    }
}

void CaptureStream::Shared::DeliverFrame(VIDEOHDR& header, const FrameResult& frame) {
    header.dwBytesUsed = frame.bytesUsed;
    header.dwTimeCaptured = frame.timeCaptured;
    header.dwFlags = VHDR_DONE | VHDR_KEYFRAME;
    if (stopping) return;
    UpdateCaptureRecord([](CaptureRecord& record) { ++record.framesDelivered; });
    preview->Offer(window, format, std::span(buffer).first(frame.bytesUsed));
    const CAPVIDEOCALLBACK callback = callbacks->frame.load();
    if (!callback || !callbacks->frameGate.Enter(stopping)) return;
    ++callbackPhase;
    callback(window, &header);
    ++callbackPhase;
    callbacks->frameGate.Leave();
}

// Too few frames say nothing about a share; past 20 the first excess is reported, once a run.
void CaptureStream::Shared::CountFrame(FrameStatus status) {
    ++framesTaken;
    framesDropped += status == FrameStatus::Skipped;
    if (dropsReported || framesTaken < 20) return;
    if (framesDropped * 100 <= std::uint64_t{percentDropForError} * framesTaken) return;
    dropsReported = true;
    ReportError(FrameResult::Error(FrameStatus::Failed, CAPERR_FRAMES_DROPPED,
                                   std::to_string(framesDropped) + " of " +
                                       std::to_string(framesTaken) + " frames were dropped."));
}

void CaptureStream::Shared::ReportError(const FrameResult& failure) {
    const CAPERRORCALLBACKA callback = callbacks->error.load();
    if (callback && !stopping) callback(window, failure.errorNumber, failure.errorText.c_str());
}

void CaptureStream::Stop() {
    // A handler served during the join below may stop the stream again: the join in progress
    // finishes that stop.
    if (!thread_ || stopInProgress_) return;
    stopInProgress_ = true;
    shared_->stopping = true;
    shared_->driver->Wake();
    shared_->callbacks->frameGate.Wake();
    if (Joinable()) WaitForSingleObjectServingSends(thread_, INFINITE);
    shared_->StopDriver();
    CloseHandle(thread_);
    thread_ = nullptr;
    stopInProgress_ = false;
}

// A frame callback in progress either waits for this thread, which serves it now, or is the
// very call this thread is handling further down its stack: joining would then never end, and
// the thread is left to finish by itself. A thread that handles no sent message is never the
// latter, however long a callback runs.
bool CaptureStream::Joinable() {
    if (!InSendMessage()) return true;
    const std::uint64_t phase = shared_->callbackPhase.load();
    if (phase % 2 == 0) return true;
    WaitForSingleObjectServingSends(thread_, 0);
    return shared_->callbackPhase.load() != phase;
}

bool CaptureStream::Running() const {
    return thread_ && !shared_->ended;
}

} // namespace tessak::platform
