#include "audio/WaveQueue.h"

#include <atomic>

namespace tessak::platform {

DWORD LoadFlags(const WAVEHDR& header) {
    return std::atomic_ref<DWORD>(const_cast<DWORD&>(header.dwFlags))
        .load(std::memory_order_acquire);
}

void StoreFlags(WAVEHDR& header, DWORD flags) {
    std::atomic_ref<DWORD>(header.dwFlags).store(flags, std::memory_order_release);
}

WaveQueue::WaveQueue(WaveDirection direction, std::unique_ptr<WaveStream> stream,
                     WaveCallback callback)
    : direction_(direction), stream_(std::move(stream)), callback_(callback),
      running_(direction == WaveDirection::Output) {}

WaveQueue::~WaveQueue() {
    EndThread();
}

void WaveQueue::Opened(HANDLE self) {
    self_ = self;
    thread_ = std::thread([this] { Run(); });
    callback_.Notify(direction_ == WaveDirection::Input ? MM_WIM_OPEN : MM_WOM_OPEN, self_,
                     nullptr);
}

UINT WaveQueue::DoneMessage() const {
    return direction_ == WaveDirection::Input ? MM_WIM_DATA : MM_WOM_DONE;
}

MMRESULT WaveQueue::Prepare(WAVEHDR& header) {
    std::lock_guard lock(mutex_);
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (lost_) return MMSYSERR_NODRIVER;
    const DWORD flags = LoadFlags(header);
    if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (MMRESULT refused = stream_->Admit(WaveOperation::Prepare, header)) return refused;
    StoreFlags(header, flags | WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue::Unprepare(WAVEHDR& header) {
    std::lock_guard lock(mutex_);
    if (Closed()) return MMSYSERR_INVALHANDLE;
    const DWORD flags = LoadFlags(header);
    if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    StoreFlags(header, flags & ~WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue::Add(WAVEHDR& header) {
    std::lock_guard lock(mutex_);
    if (Closed()) return MMSYSERR_INVALHANDLE;
    const DWORD flags = LoadFlags(header);
    if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (lost_) return MMSYSERR_NODRIVER;
    const auto operation =
        direction_ == WaveDirection::Input ? WaveOperation::Add : WaveOperation::Write;
    if (MMRESULT refused = stream_->Admit(operation, header)) return refused;
    if (direction_ == WaveDirection::Input) header.dwBytesRecorded = 0;
    StoreFlags(header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
    const bool wasReady = Ready();
    queue_.push_back(&header);
    // Only the device thread waits for the queue, and only while it is not ready.
    if (!wasReady && Ready()) changed_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue::Start() {
    std::lock_guard lock(mutex_);
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (lost_) return MMSYSERR_NODRIVER;
    if (!running_) {
        stream_->Begin();
        running_ = true;
        changed_.notify_all();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue::Stop() {
    std::unique_lock lock(mutex_);
    if (Closed()) return MMSYSERR_INVALHANDLE;
    if (!running_) return MMSYSERR_NOERROR;
    Interrupt(lock);
    running_ = false;
    stream_->Halt();
    if (!queue_.empty() && headBytes_ > 0) CompleteHead();
    Resume();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue::Reset() {
    std::unique_lock lock(mutex_);
    if (Closed()) return MMSYSERR_INVALHANDLE;
    Interrupt(lock);
    if (direction_ == WaveDirection::Input) running_ = false;
    stream_->Halt();
    ReturnAll();
    Resume();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue::Close() {
    {
        std::lock_guard lock(mutex_);
        if (Closed()) return MMSYSERR_INVALHANDLE;
        if (!queue_.empty()) return WAVERR_STILLPLAYING;
        closed_.store(true, std::memory_order_release);
    }
    ReleaseDevice();
    callback_.Notify(direction_ == WaveDirection::Input ? MM_WIM_CLOSE : MM_WOM_CLOSE, self_,
                     nullptr);
    return MMSYSERR_NOERROR;
}

void WaveQueue::Abandon() {
    {
        std::lock_guard lock(mutex_);
        if (Closed()) return;
        closed_.store(true, std::memory_order_release);
    }
    ReleaseDevice();
}

// Every call sees the queue closed before it could reach the stream, and the thread has ended.
void WaveQueue::ReleaseDevice() {
    EndThread();
    std::lock_guard lock(mutex_);
    stream_.reset();
}

void WaveQueue::Interrupt(std::unique_lock<std::mutex>& lock) {
    ++interrupting_;
    wakeup_.Signal();
    changed_.wait(lock, [this] { return !busy_; });
}

void WaveQueue::Resume() {
    if (--interrupting_ == 0) wakeup_.Clear();
    changed_.notify_all();
}

void WaveQueue::EndThread() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        wakeup_.Signal();
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

bool WaveQueue::Ready() const {
    return running_ && interrupting_ == 0 && !lost_ && !queue_.empty();
}

void WaveQueue::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || Ready(); });
        if (closing_) return;
        WAVEHDR& head = *queue_.front();
        // Devices move whole 16-bit samples; an odd last byte is never filled or played.
        const DWORD capacity = head.dwBufferLength & ~DWORD{1};
        if (headBytes_ < capacity) MoveIntoHead(lock, head, capacity);
        if (!lost_ && !queue_.empty() && headBytes_ >= capacity) CompleteHead();
    }
}

void WaveQueue::MoveIntoHead(std::unique_lock<std::mutex>& lock, WAVEHDR& head, DWORD capacity) {
    std::span<char> rest(head.lpData + headBytes_, capacity - headBytes_);
    busy_ = true;
    lock.unlock();
    const Transfer moved = stream_->Move(rest, wakeup_);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    headBytes_ += static_cast<DWORD>(moved.samples * 2);
    if (moved.status == TransferStatus::Lost) {
        lost_ = true;
        ReturnAll();
    }
}

void WaveQueue::CompleteHead() {
    WAVEHDR& head = *queue_.front();
    queue_.pop_front();
    if (direction_ == WaveDirection::Input) head.dwBytesRecorded = headBytes_;
    headBytes_ = 0;
    StoreFlags(head, (LoadFlags(head) & ~WHDR_INQUEUE) | WHDR_DONE);
    // Posted under the lock, so that notifications keep the queue's order whichever thread
    // returns a buffer; posting never runs client code.
    callback_.Notify(DoneMessage(), self_, &head);
}

void WaveQueue::ReturnAll() {
    while (!queue_.empty())
        CompleteHead();
}

} // namespace tessak::platform
