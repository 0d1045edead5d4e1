// An open wave device: the queue of headers a client has handed over, and the device thread that
// fills (input) or plays (output) them in queue order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/WaveCallback.h"
#include "audio/WaveDriver.h"

namespace tessak::platform {

// dwFlags of a queued header is shared with the device thread, so it is read and written
// atomically on both sides.
DWORD LoadFlags(const WAVEHDR& header);
void StoreFlags(WAVEHDR& header, DWORD flags);

// Once closed (Close, or Abandon when its handle is dropped otherwise) a queue has let go of its
// device and thread, and refuses every call with MMSYSERR_INVALHANDLE, so a caller still holding
// it after the handle is gone is answered as for a stale handle.
//
// A block's round trip takes no lock while the device thread has work: Prepare touches only the
// header and the device's admission, and Add pushes the header onto a list of arrivals (linked
// through lpNext) that the device thread takes over under the mutex when it next looks at the
// queue. Add takes the mutex only to wake a device thread that ran out of buffers, or to return
// the header of a device that was lost meanwhile.
class WaveQueue final {
public:
    WaveQueue(WaveDirection direction, std::unique_ptr<WaveStream> stream, WaveCallback callback,
              Wakeup wakeup);
    ~WaveQueue();

    // Starts the device thread and sends the open notification; `self` is the handle the client
    // got, passed back with every notification.
    void Opened(HANDLE self);

    WaveDirection Direction() const { return direction_; }
    MMRESULT Prepare(WAVEHDR& header);
    MMRESULT Unprepare(WAVEHDR& header);
    // waveInAddBuffer, waveOutWrite.
    MMRESULT Add(WAVEHDR& header);
    MMRESULT Start();
    MMRESULT Stop();
    MMRESULT Reset();
    // Fails with WAVERR_STILLPLAYING while headers are queued; otherwise ends the thread and
    // releases the device.
    MMRESULT Close();
    // Ends the thread and releases the device whatever is queued: the handle was dropped without
    // waveInClose/waveOutClose. Queued headers are left as they are.
    void Abandon();
    bool Closed() const { return closed_.load(std::memory_order_acquire); }
    // MMSYSERR_NODRIVER once the device thread found the device gone (and returned every header).
    MMRESULT DeviceState() const;
    // Input: the samples lost to overruns since the device was opened (waveInGetLostSamples).
    ULONGLONG LostSamples() const { return lostSamples_.load(std::memory_order_relaxed); }
    // Input: when the last sample of a returned header was captured (waveInGetCaptureTime).
    static MMRESULT CaptureTime(const WAVEHDR& header, ULONGLONG& nanoseconds);

private:
    // Counts a call that runs without the mutex, so the device is not released under it.
    class UnlockedCall;

    void Run();
    bool ReadyOrClosing();
    bool Ready() const;
    // Moves the arrivals, in the order they were added, behind the queued headers. Under the
    // mutex.
    void TakeArrivals();
    void WakeForArrival();
    // Stops the device thread's transfer and waits until it is out of it.
    void Interrupt(std::unique_lock<std::mutex>& lock);
    void Resume();
    void MoveIntoHead(std::unique_lock<std::mutex>& lock, WAVEHDR& head, DWORD capacity);
    void CompleteHead();
    void ReturnAll();
    void EndThread();
    void ReleaseDevice();
    void WaitForUnlockedCalls() const;
    UINT DoneMessage() const;

    const WaveDirection direction_;
    std::unique_ptr<WaveStream> stream_; // released once closed
    const WaveCallback callback_;
    HANDLE self_ = nullptr;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<WAVEHDR*> queue_;
    DWORD headBytes_ = 0; // bytes of the first queued header already filled or played
    bool running_;        // input: between waveInStart and waveInStop/Reset; output: always
    int interrupting_ = 0;
    bool busy_ = false;              // the device thread is inside a transfer
    std::atomic<bool> lost_ = false; // written under the mutex, read also without it
    bool closing_ = false;
    std::atomic<bool> closed_ = false;         // written under the mutex, read also without it
    std::atomic<WAVEHDR*> arrivals_ = nullptr; // added, not yet taken over; newest first
    std::atomic<bool> idle_ = false;           // the device thread waits for an arrival
    std::atomic<int> unlockedCalls_ = 0;
    std::atomic<ULONGLONG> lostSamples_ = 0; // added to by the device thread only
    std::uint64_t lastCapturedNs_ = 0;       // of the last sample moved; under the mutex
    Wakeup wakeup_;
    std::thread thread_;
};

} // namespace tessak::platform
