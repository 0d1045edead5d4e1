/*
 * Moves client headers through an open device on a thread of its own. Add pushes a header onto a
 * lock-free list, the device thread takes it into the queue, transfers its samples piece by piece,
 * then marks it done and notifies the client. The mutex guards the queue and its state, but is
 * released during a transfer. Stop and Reset must therefore interrupt the transfer before they
 * touch the stream or the first header. Closing bars new calls first, then ends the thread, then
 * frees the stream.
 */
#include "audio/WaveQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tessak::platform {

// The cast only satisfies atomic_ref; nothing is written. Acquire pairs with the release in
// StoreFlags, so whoever sees WHDR_DONE also sees the byte count and capture time written before
// it.
DWORD LoadFlags(const WAVEHDR& header) {
    return std::atomic_ref<DWORD>(const_cast<DWORD&>(header.dwFlags))
        .load(std::memory_order_acquire);
}

void StoreFlags(WAVEHDR& header, DWORD flags) {
    std::atomic_ref<DWORD>(header.dwFlags).store(flags, std::memory_order_release);
}

// The count must go up before the call tests Closed(), because a closer sets closed_ first and
// then waits for zero. Testing first would let a call reach a stream that is being freed.
class WaveQueue::UnlockedCall {
public:
    explicit UnlockedCall(WaveQueue& owner) : owner_(owner) {
        owner_.unlockedCalls_.fetch_add(1, std::memory_order_seq_cst);
    }
    ~UnlockedCall() { owner_.unlockedCalls_.fetch_sub(1, std::memory_order_release); }
    UnlockedCall(const UnlockedCall&) = delete;
    UnlockedCall& operator=(const UnlockedCall&) = delete;

private:
    WaveQueue& owner_;
};

WaveQueue::WaveQueue(WaveDirection direction, std::unique_ptr<WaveStream> stream,
                     WaveCallback callback, Wakeup wakeup)
    : direction_(direction), stream_(std::move(stream)), callback_(callback),
      running_(direction == WaveDirection::Output), wakeup_(std::move(wakeup)) {}

WaveQueue::~WaveQueue() {
    EndThread();
}

// The handle is set before the thread starts, since the thread passes it on with each finished
// header.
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
    const UnlockedCall call(*this);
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
    {
        // Must end before WakeForArrival takes the mutex: Close waits for the count while holding
        // that mutex, so the two would deadlock.
        const UnlockedCall call(*this);
        if (Closed()) return MMSYSERR_INVALHANDLE;
        const DWORD flags = LoadFlags(header);
        if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
        if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        if (lost_) return MMSYSERR_NODRIVER;
        const auto operation =
            direction_ == WaveDirection::Input ? WaveOperation::Add : WaveOperation::Write;
        if (MMRESULT refused = stream_->Admit(operation, header)) return refused;
        if (direction_ == WaveDirection::Input) header.dwBytesRecorded = 0;
        // Stored before the push: once the header is in the list the device thread may finish it,
        // and a later store would wipe out WHDR_DONE.
        StoreFlags(header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
        header.lpNext = arrivals_.load(std::memory_order_relaxed);
        // A failed exchange writes the current first arrival into lpNext, so the loop needs no
        // body. Adding A, B, C leaves C, B, A.
        while (
            !arrivals_.compare_exchange_weak(header.lpNext, &header, std::memory_order_seq_cst)) {
        }
    }
    // Either the device thread takes the arrival when it next looks, or it has said it waits
    // (or the device was lost) before this looks: the seq_cst order rules out neither seeing.
    if (idle_.load(std::memory_order_seq_cst) || lost_.load(std::memory_order_seq_cst))
        WakeForArrival();
    return MMSYSERR_NOERROR;
}

void WaveQueue::WakeForArrival() {
    // With the mutex held, the notification cannot fall between the device thread's last look and
    // its sleep.
    std::lock_guard lock(mutex_);
    if (lost_) ReturnAll(); // the device thread returned what it had before this arrived
    changed_.notify_all();
}

void WaveQueue::TakeArrivals() {
    WAVEHDR* newest = arrivals_.exchange(nullptr, std::memory_order_seq_cst);
    const std::size_t end = queue_.size();
    for (; newest; newest = newest->lpNext)
        queue_.push_back(newest);
    // Only the new part is turned round: queue A with arrivals D, C, B becomes A, D, C, B and then
    // A, B, C, D.
    std::reverse(queue_.begin() + static_cast<std::ptrdiff_t>(end), queue_.end());
}

MMRESULT WaveQueue::DeviceState() const {
    if (Closed()) return MMSYSERR_INVALHANDLE;
    return lost_.load(std::memory_order_seq_cst) ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR;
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
    // Comes first because Halt must not run during a transfer; until Resume, Ready() keeps the
    // thread from beginning another.
    Interrupt(lock);
    running_ = false;
    stream_->Halt();
    // A header of 4096 bytes with 1000 filled goes back with dwBytesRecorded 1000; untouched
    // headers stay queued.
    if (!queue_.empty() && headBytes_ > 0) CompleteHead();
    Resume();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue::Reset() {
    std::unique_lock lock(mutex_);
    if (Closed()) return MMSYSERR_INVALHANDLE;
    Interrupt(lock);
    // Output stays running, so the next Add plays at once.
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
        // Refuse new unlocked calls, let those under way finish, then look at what is queued.
        closed_.store(true, std::memory_order_seq_cst);
        WaitForUnlockedCalls();
        // A header added but not yet seen by the device thread counts as queued too.
        TakeArrivals();
        if (!queue_.empty()) {
            closed_.store(false, std::memory_order_seq_cst);
            return WAVERR_STILLPLAYING;
        }
    }
    // Outside the lock, because the thread being joined needs the mutex to finish.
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
    WaitForUnlockedCalls();
    stream_.reset();
}

// An unlocked call that began before the queue was closed ends within a few instructions.
void WaveQueue::WaitForUnlockedCalls() const {
    while (unlockedCalls_.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void WaveQueue::Interrupt(std::unique_lock<std::mutex>& lock) {
    // Raised before the wait, which gives up the mutex and would otherwise let the thread begin a
    // new transfer.
    ++interrupting_;
    wakeup_.Signal();
    changed_.wait(lock, [this] { return !busy_; });
}

void WaveQueue::Resume() {
    // A count, not a flag, as Stop and Reset may overlap on two threads; the wake-up stays
    // signalled until the last one is through.
    if (--interrupting_ == 0) wakeup_.Clear();
    changed_.notify_all();
}

void WaveQueue::EndThread() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // The signal ends a transfer under way, the notification below ends a wait for headers;
        // the thread may be in either.
        wakeup_.Signal();
        changed_.notify_all();
    }
    // The test allows a second call, as when the destructor follows Close.
    if (thread_.joinable()) thread_.join();
}

bool WaveQueue::Ready() const {
    return running_ && interrupting_ == 0 && !lost_ && !queue_.empty();
}

// Says it waits before it looks at the arrivals a last time, so an Add either is seen or sees
// that it must wake the thread.
bool WaveQueue::ReadyOrClosing() {
    TakeArrivals();
    if (closing_ || Ready()) return true;
    idle_.store(true, std::memory_order_seq_cst);
    TakeArrivals();
    const bool ready = closing_ || Ready();
    if (ready) idle_.store(false, std::memory_order_relaxed);
    return ready;
}

void WaveQueue::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ReadyOrClosing(); });
        idle_.store(false, std::memory_order_relaxed);
        if (closing_) return;
        WAVEHDR& head = *queue_.front();
        // Devices move whole 16-bit samples; an odd last byte is never filled or played.
        const DWORD capacity = head.dwBufferLength & ~DWORD{1};
        // A buffer of 101 bytes has capacity 100; one of 0 or 1 bytes skips the transfer and is
        // completed at once.
        if (headBytes_ < capacity) MoveIntoHead(lock, head, capacity);
        // After a loss the queue has been emptied, so there is no head left to complete.
        if (!lost_ && !queue_.empty() && headBytes_ >= capacity) CompleteHead();
    }
}

void WaveQueue::MoveIntoHead(std::unique_lock<std::mutex>& lock, WAVEHDR& head, DWORD capacity) {
    std::span<char> rest(head.lpData + headBytes_, capacity - headBytes_);
    busy_ = true;
    // While busy_ is set the head stays in the queue, since Stop and Reset wait for it to clear;
    // Add can go on meanwhile.
    lock.unlock();
    const Transfer moved = stream_->Move(rest, wakeup_);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    // Two bytes a sample, so 480 samples add 960. An interrupted transfer may have moved some, so
    // this counts whatever the status.
    headBytes_ += static_cast<DWORD>(moved.samples * 2);
    if (moved.lost) lostSamples_.fetch_add(moved.lost, std::memory_order_relaxed);
    if (moved.samples > 0)
        lastCapturedNs_ =
            moved.capturedNs ? moved.capturedNs : NanosecondsOf(std::chrono::steady_clock::now());
    if (moved.status == TransferStatus::Lost) {
        lost_.store(true, std::memory_order_seq_cst);
        ReturnAll();
    }
}

// Needs the mutex and a queue that is not empty.
void WaveQueue::CompleteHead() {
    WAVEHDR& head = *queue_.front();
    queue_.pop_front();
    if (direction_ == WaveDirection::Input) {
        head.dwBytesRecorded = headBytes_;
        // The driver's own field of the header; published to the client with WHDR_DONE.
        head.reserved = headBytes_ > 0 ? lastCapturedNs_ : 0;
    }
    headBytes_ = 0;
    // The last write to the header: once WHDR_DONE is visible, the client may reuse it.
    StoreFlags(head, (LoadFlags(head) & ~WHDR_INQUEUE) | WHDR_DONE);
    // Posted under the lock, so that notifications keep the queue's order whichever thread
    // returns a buffer; posting never runs client code.
    callback_.Notify(DoneMessage(), self_, &head);
}

MMRESULT WaveQueue::CaptureTime(const WAVEHDR& header, ULONGLONG& nanoseconds) {
    const DWORD flags = LoadFlags(header);
    if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    nanoseconds = (flags & WHDR_DONE) ? header.reserved : 0;
    return MMSYSERR_NOERROR;
}

// With 960 bytes in the first of three input headers, they go back with 960, 0 and 0 bytes
// recorded.
void WaveQueue::ReturnAll() {
    TakeArrivals();
    while (!queue_.empty())
        CompleteHead();
}

} // namespace tessak::platform
