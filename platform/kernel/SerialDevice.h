// A terminal device opened as a serial port, with overlapped waits and reads.
//
// The device owns its descriptor and one worker thread that carries pending operations forward:
// it sleeps in ppoll on the terminal and a wake-up descriptor, with a deadline only while a read's
// timeouts are running, so an idle port costs nothing. Operations that can complete at once do so
// on the caller's thread, without a hand-over.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "kernel/SerialReadTimeouts.h"
#include "tessak/platform/commapi.h"

namespace tessak::platform {

// A descriptor closed when its owner goes.
class SerialDescriptor {
public:
    explicit SerialDescriptor(int fd = -1) : fd_(fd) {}
    ~SerialDescriptor();
    SerialDescriptor(SerialDescriptor&& other) noexcept : fd_(other.Release()) {}
    SerialDescriptor& operator=(SerialDescriptor&&) = delete;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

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
    using Completions = std::vector<Completion>;

    SerialDevice(SerialDescriptor tty, SerialDescriptor wake);
    void Run();
    void Advance(Completions& done);
    void AdvanceRead(Completions& done);
    void AdvanceWait(Completions& done);
    // Reads what has arrived into the pending read; notes a hang-up.
    void Fill(PendingRead& read);
    bool BytesWaiting();
    void ProbeHangUp();
    void CompleteWait(Completions& done, DWORD error, DWORD events);
    void CompleteRead(Completions& done, DWORD error);
    void CancelAll(Completions& done);
    // Sleeps until the terminal or the wake-up descriptor has something, or the deadline; true
    // when the terminal reported a hang-up.
    bool Sleep(bool watchTty, short ttyEvents, std::optional<SerialClock::time_point> deadline);
    void Wake();
    static void Publish(const Completions& done);

    SerialDescriptor tty_;
    SerialDescriptor wake_;
    std::mutex mutex_;
    COMMTIMEOUTS timeouts_{};
    DWORD mask_ = 0;
    bool hungUp_ = false;
    bool stopping_ = false;
    std::optional<PendingWait> wait_;
    std::optional<PendingRead> read_;
    std::thread worker_;
};

} // namespace tessak::platform
