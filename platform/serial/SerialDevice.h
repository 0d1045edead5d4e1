// A terminal device opened as a serial port, with overlapped waits and reads.
//
// The device owns its descriptor, an input queue and one worker thread. As a serial driver's
// interrupt handler fills its input buffer, the worker moves what arrives on the line into the
// queue as it arrives, whether or not a read is pending, and carries pending operations forward.
// Reads take their bytes from the queue, so a client busy with one chunk does not hold the line
// still meanwhile, and a read that finds its bytes queued completes at once on the caller's
// thread, without a hand-over. The worker sleeps in ppoll on the terminal and a wake-up
// descriptor, with a deadline only while a read's timeouts are running, so an idle port costs
// nothing.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "kernel/UniqueFd.h"
#include "kernel/Wakeup.h"
#include "serial/SerialInputQueue.h"
#include "serial/SerialReadTimeouts.h"
#include "tessak/platform/commapi.h"

namespace tessak::platform {

class SerialDevice {
public:
    // Opens a terminal exclusively (flock and TIOCEXCL) and makes its line raw. Returns null with
    // the last error set; nothing stays open then.
    static std::unique_ptr<SerialDevice> Open(const char* path);
    // Ends every pending operation with ERROR_OPERATION_ABORTED and stops the worker.
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    int Descriptor() const { return tty_.Get(); }

    void SetTimeouts(const COMMTIMEOUTS& timeouts);
    COMMTIMEOUTS Timeouts();
    void SetMask(DWORD mask);
    DWORD Mask();

    // Each starts an operation on `overlapped`: TRUE when it completed at once (the OVERLAPPED
    // completed too), FALSE with ERROR_IO_PENDING when it goes on, FALSE with another error when
    // it failed at once.
    BOOL StartWait(DWORD* events, OVERLAPPED* overlapped);
    BOOL StartRead(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped);
    // Writes everything, waiting for room as long as it takes.
    BOOL Write(const void* buffer, DWORD size, DWORD* done);
    // Ends the pending operation on `overlapped` (any of them when null).
    BOOL Cancel(const OVERLAPPED* overlapped);

private:
    struct PendingWait {
        DWORD* events;
        OVERLAPPED* overlapped;
    };
    struct PendingRead {
        char* buffer;
        DWORD size;
        OVERLAPPED* overlapped;
        SerialReadTimeouts timeouts;
        DWORD received = 0;
        SerialClock::time_point lastArrival{};
    };
    struct Completion {
        OVERLAPPED* overlapped;
        DWORD error;
        DWORD bytes;
    };
    // At most one wait and one read are pending, so their completions fit in place.
    class Completions {
    public:
        void Add(const Completion& completion) { items_[count_++] = completion; }
        bool Empty() const { return count_ == 0; }
        const Completion* begin() const { return items_.data(); }
        const Completion* end() const { return items_.data() + count_; }

    private:
        std::array<Completion, 2> items_{};
        std::size_t count_ = 0;
    };
    // What the worker does next: read the line at once, or sleep on it (unless it has hung up)
    // until the deadline of a pending read; and how much it may read from it (0 while the queue
    // has too little room).
    struct SleepPlan {
        bool watchLine = false;
        bool readAtOnce = false;
        std::size_t readSize = 0;
        std::optional<SerialClock::time_point> deadline;
    };
    // What the worker brought back from the line, not yet queued.
    struct LineInput {
        std::size_t count = 0;
        bool hungUp = false;
    };

    SerialDevice(UniqueFd tty, Wakeup wake);
    void Run();
    void Receive(const char* bytes, LineInput input);
    SleepPlan Plan(const LineInput& last);
    void Advance(Completions& done);
    void AdvanceRead(Completions& done);
    void AdvanceWait(Completions& done);
    // Moves queued bytes into the pending read.
    void Fill(PendingRead& read);
    // After a read has taken bytes: whether the worker, left idle by a full queue, is to read
    // the line again.
    bool ResumeLine();
    void CompleteWait(Completions& done, DWORD error, DWORD events);
    void CompleteRead(Completions& done, DWORD error);
    void CancelAll(Completions& done);
    // Sleeps until the line or the wake-up descriptor has something, or the deadline; then reads
    // the line once if it has something.
    LineInput SleepAndRead(const SleepPlan& plan, char* bytes);
    LineInput ReadLine(char* bytes, std::size_t size, short seen);
    void Wake();
    static void Publish(const Completions& done);

    UniqueFd tty_;
    Wakeup wake_;
    std::mutex mutex_;
    COMMTIMEOUTS timeouts_{};
    DWORD mask_ = 0;
    bool hungUp_ = false;
    bool stopping_ = false;
    SerialInputQueue input_;
    // The worker has stopped reading the line for lack of room in the queue.
    bool lineParked_ = false;
    // The worker is to sleep on its last plan, rather than read on and plan again first.
    bool workerSleeps_ = true;
    std::optional<PendingWait> wait_;
    std::optional<PendingRead> read_;
    std::thread worker_;
};

} // namespace tessak::platform
