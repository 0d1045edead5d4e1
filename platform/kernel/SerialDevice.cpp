/*
 * Runs overlapped reads and event waits on a terminal line. A request is first tried on the
 * calling thread; if it cannot finish there, it is parked in read_ or wait_, which hold one
 * request each, for the worker thread. mutex_ guards these slots, the mask, the timeouts and the
 * hang-up flag. Callers change state under the lock, release it and call Wake; the worker then
 * advances both requests, publishes what finished outside the lock, and sleeps until input, a
 * hang-up, a deadline or the next wake. Write uses neither the lock nor the worker.
 */
#include "kernel/SerialDevice.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

#include "kernel/FileObject.h"
#include "kernel/SerialLine.h"

namespace tessak::platform {
namespace {

// Errors of a read that mean the line has gone away rather than that this read failed.
bool IsHangUp(int errnum) {
    return errnum == EIO || errnum == ENXIO || errnum == ENODEV;
}

SerialDescriptor OpenTerminal(const char* path) {
    // O_NONBLOCK lets Fill read until the line is empty without blocking while it holds the lock.
    // O_NOCTTY keeps the line from becoming the process's controlling terminal.
    SerialDescriptor tty(open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (tty.Get() < 0) {
        SetLastErrorFromErrno(errno);
        return tty;
    }
    if (!isatty(tty.Get())) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return SerialDescriptor();
    }
    // flock keeps out every other opener that asks for the lock (this layer, in any process, and
    // the usual serial tools); TIOCEXCL keeps out the other unprivileged openers too.
    if (flock(tty.Get(), LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere is reported as ERROR_ACCESS_DENIED; ErrorFromErrno would make it
        // ERROR_SHARING_VIOLATION.
        SetLastError(errno == EWOULDBLOCK ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
        return SerialDescriptor();
    }
    if (ioctl(tty.Get(), TIOCEXCL) != 0 || !MakeLineRaw(tty.Get())) {
        // Recorded before the next ioctl, which may change errno.
        SetLastErrorFromErrno(errno);
        ioctl(tty.Get(), TIOCNXCL);
        return SerialDescriptor();
    }
    return tty;
}

timespec Remaining(SerialClock::time_point deadline) {
    // A deadline already past gives zero, so ppoll polls once instead of getting a negative time.
    const auto left = std::max(deadline - SerialClock::now(), SerialClock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // 1.5 seconds left becomes 1 second and 500,000,000 nanoseconds.
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void CompleteAtOnce(OVERLAPPED* overlapped, DWORD error, DWORD bytes) {
    CompleteOverlapped(overlapped, error, bytes);
    SetLastError(error);
}

} // namespace

SerialDescriptor::~SerialDescriptor() {
    if (fd_ >= 0) close(fd_);
}

std::unique_ptr<SerialDevice> SerialDevice::Open(const char* path) {
    SerialDescriptor tty = OpenTerminal(path);
    if (tty.Get() < 0) return nullptr;
    SerialDescriptor wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wake.Get() < 0) {
        SetLastErrorFromErrno(errno);
        ioctl(tty.Get(), TIOCNXCL);
        return nullptr;
    }
    const int fd = tty.Get();
    try {
        return std::unique_ptr<SerialDevice>(new SerialDevice(std::move(tty), std::move(wake)));
    } catch (const std::system_error&) {
        // The device was never made, so its descriptor closed without TIOCNXCL.
        ioctl(fd, TIOCNXCL);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

SerialDevice::SerialDevice(SerialDescriptor tty, SerialDescriptor wake)
    : tty_(std::move(tty)), wake_(std::move(wake)) {
    // Started in the body, once the members are built, because Run uses them at once.
    worker_ = std::thread([this] { Run(); });
}

SerialDevice::~SerialDevice() {
    Completions done;
    {
        std::lock_guard lock(mutex_);
        // Stopping and cancelling share one lock, so the worker cannot complete a request in
        // between. The join comes before the descriptors close, since the worker may still be
        // polling them.
        stopping_ = true;
        CancelAll(done);
    }
    Publish(done);
    // Without this the worker could sleep with no deadline and the join would never return.
    Wake();
    worker_.join();
    // The exclusive mark lives on in the terminal after the descriptor closes.
    ioctl(tty_.Get(), TIOCNXCL);
}

void SerialDevice::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    std::lock_guard lock(mutex_);
    timeouts_ = timeouts;
}

COMMTIMEOUTS SerialDevice::Timeouts() {
    std::lock_guard lock(mutex_);
    return timeouts_;
}

void SerialDevice::SetMask(DWORD mask) {
    Completions done;
    {
        std::lock_guard lock(mutex_);
        mask_ = mask;
        // A new mask ends the pending wait as a success with no events.
        CompleteWait(done, ERROR_SUCCESS, 0);
    }
    Publish(done);
    Wake();
}

DWORD SerialDevice::Mask() {
    std::lock_guard lock(mutex_);
    return mask_;
}

BOOL SerialDevice::StartWait(DWORD* events, OVERLAPPED* overlapped) {
    std::unique_lock lock(mutex_);
    if (mask_ == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Refused before BeginOverlapped, so the caller's OVERLAPPED is left as it was.
    if (wait_) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    BeginOverlapped(overlapped);
    if ((mask_ & EV_RXCHAR) && BytesWaiting()) {
        *events = EV_RXCHAR;
        CompleteAtOnce(overlapped, ERROR_SUCCESS, 0);
        return TRUE;
    }
    // An empty input queue looks the same on a silent line and a dead one, so the line itself is
    // asked before the wait is parked.
    ProbeHangUp();
    if (hungUp_) {
        CompleteAtOnce(overlapped, ERROR_DEVICE_NOT_CONNECTED, 0);
        return FALSE;
    }
    // Stored before the unlock and the wake, so the worker finds it on its next round.
    wait_ = PendingWait{events, overlapped};
    lock.unlock();
    Wake();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL SerialDevice::StartRead(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
    std::unique_lock lock(mutex_);
    if (read_) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    BeginOverlapped(overlapped);
    const auto now = SerialClock::now();
    PendingRead read{static_cast<char*>(buffer), size, overlapped,
                     SerialReadTimeouts(timeouts_, size, now)};
    // Safe from interleaving with the worker, which also reads only under the lock and only for a
    // parked read.
    Fill(read);
    const bool over = read.timeouts.IsOver(read.received, read.lastArrival, SerialClock::now());
    if (over || hungUp_) {
        // Bytes received before a hang-up count as a success: with 5 bytes read the call returns
        // TRUE and 5, and a later read that gets nothing reports the lost device.
        const DWORD error = read.received == 0 && hungUp_ ? ERROR_DEVICE_NOT_CONNECTED : 0;
        if (done) *done = read.received;
        CompleteAtOnce(overlapped, error, read.received);
        return error == 0 ? TRUE : FALSE;
    }
    read_ = read;
    lock.unlock();
    Wake();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

// Blocks until the line has taken all the bytes or an error ends the loop; done then holds the
// count written so far.
BOOL SerialDevice::Write(const void* buffer, DWORD size, DWORD* done) {
    const char* bytes = static_cast<const char*>(buffer);
    DWORD written = 0;
    while (written < size) {
        const ssize_t n = write(tty_.Get(), bytes + written, size - written);
        if (n > 0) {
            // The line may take only part: if 60 of 100 bytes go through, the next write starts at
            // offset 60.
            written += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // EAGAIN means the output queue is full, so poll waits, without a time limit, for
            // room.
            pollfd room{tty_.Get(), POLLOUT, 0};
            if (poll(&room, 1, -1) >= 0 && !(room.revents & (POLLHUP | POLLERR))) continue;
            errno = EIO;
        }
        if (done) *done = written;
        SetLastError(IsHangUp(errno) ? ERROR_DEVICE_NOT_CONNECTED : ErrorFromErrno(errno));
        return FALSE;
    }
    if (done) *done = written;
    return TRUE;
}

BOOL SerialDevice::Cancel(const OVERLAPPED* overlapped) {
    Completions done;
    {
        std::lock_guard lock(mutex_);
        // A null overlapped matches both pending requests; otherwise only the one started with
        // that OVERLAPPED ends.
        if (wait_ && (!overlapped || wait_->overlapped == overlapped))
            CompleteWait(done, ERROR_OPERATION_ABORTED, 0);
        if (read_ && (!overlapped || read_->overlapped == overlapped))
            CompleteRead(done, ERROR_OPERATION_ABORTED);
    }
    Publish(done);
    Wake();
    // Nothing matched, perhaps because the worker had already completed the request.
    if (done.empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

void SerialDevice::Run() {
    // Carries what Sleep saw to the next round, where it is merged into hungUp_ under the lock.
    bool hangUpSeen = false;
    for (;;) {
        Completions done;
        bool watchTty = false;
        short ttyEvents = 0;
        std::optional<SerialClock::time_point> deadline;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            hungUp_ = hungUp_ || hangUpSeen;
            // Each round checks the requests afresh rather than the reason for waking, so a
            // spurious or merged wake does no harm.
            Advance(done);
            // A hung-up line reports itself for ever, so it is watched no longer.
            watchTty = (wait_ || read_) && !hungUp_;
            // Input is watched only if a request would use it; otherwise unread bytes would make
            // ppoll return at once, over and over. Hang-ups are reported even with no events asked
            // for.
            if (read_ || (wait_ && (mask_ & EV_RXCHAR))) ttyEvents = POLLIN;
            if (read_) deadline = read_->timeouts.Deadline(read_->received, read_->lastArrival);
        }
        // Outside the lock, so a thread released by the event can start its next request without
        // waiting for this one.
        Publish(done);
        hangUpSeen = Sleep(watchTty, ttyEvents, deadline);
    }
}

void SerialDevice::Advance(Completions& done) {
    // The read goes first because its Fill may discover a hang-up, which the wait then sees in the
    // same round.
    if (read_) AdvanceRead(done);
    if (wait_) AdvanceWait(done);
}

void SerialDevice::AdvanceRead(Completions& done) {
    // Filled before the timeout is judged, so bytes that arrived by the deadline still count.
    Fill(*read_);
    if (read_->received == 0 && hungUp_)
        CompleteRead(done, ERROR_DEVICE_NOT_CONNECTED);
    else if (hungUp_ ||
             read_->timeouts.IsOver(read_->received, read_->lastArrival, SerialClock::now()))
        CompleteRead(done, ERROR_SUCCESS);
}

void SerialDevice::AdvanceWait(Completions& done) {
    // Bytes still queued are reported before the hang-up.
    if ((mask_ & EV_RXCHAR) && BytesWaiting())
        CompleteWait(done, ERROR_SUCCESS, EV_RXCHAR);
    else if (hungUp_)
        CompleteWait(done, ERROR_DEVICE_NOT_CONNECTED, 0);
}

// Takes what the line has now, up to the size asked for, and leaves it to the caller to judge
// whether the read is over. The caller holds mutex_.
void SerialDevice::Fill(PendingRead& read) {
    while (read.received < read.size) {
        const ssize_t n =
            ::read(tty_.Get(), read.buffer + read.received, read.size - read.received);
        if (n > 0) {
            read.received += static_cast<DWORD>(n);
            // The gap between bytes is timed from here.
            read.lastArrival = SerialClock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // 0 bytes from a non-blocking raw line with VMIN 1 means the line has hung up.
        if (n == 0 || IsHangUp(errno)) hungUp_ = true;
        // Also reached when the line is merely empty for now (EAGAIN), which leaves hungUp_
        // unchanged.
        return;
    }
}

bool SerialDevice::BytesWaiting() {
    int count = 0;
    return ioctl(tty_.Get(), FIONREAD, &count) == 0 && count > 0;
}

void SerialDevice::ProbeHangUp() {
    // No events are requested because poll reports hang-ups and errors regardless; the zero
    // timeout keeps it from waiting under the lock.
    pollfd line{tty_.Get(), 0, 0};
    if (poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL))) hungUp_ = true;
}

void SerialDevice::CompleteWait(Completions& done, DWORD error, DWORD events) {
    if (!wait_) return;
    *wait_->events = events;
    // Queued and cleared under the caller's lock, so a request is completed once even when Cancel
    // and the worker compete for it.
    done.push_back({wait_->overlapped, error, 0});
    wait_.reset();
}

void SerialDevice::CompleteRead(Completions& done, DWORD error) {
    if (!read_) return;
    // The byte count goes along even with an error, so a cancelled read still reports what it had
    // received.
    done.push_back({read_->overlapped, error, read_->received});
    read_.reset();
}

void SerialDevice::CancelAll(Completions& done) {
    CompleteWait(done, ERROR_OPERATION_ABORTED, 0);
    CompleteRead(done, ERROR_OPERATION_ABORTED);
}

bool SerialDevice::Sleep(bool watchTty, short ttyEvents,
                         std::optional<SerialClock::time_point> deadline) {
    // ppoll ignores a descriptor of -1, which turns the terminal off while the wake descriptor
    // stays watched.
    pollfd fds[2] = {{wake_.Get(), POLLIN, 0}, {watchTty ? tty_.Get() : -1, ttyEvents, 0}};
    timespec timeout{};
    if (deadline) timeout = Remaining(*deadline);
    // An interrupted sleep counts as no hang-up, and the next round checks everything again.
    if (ppoll(fds, 2, deadline ? &timeout : nullptr, nullptr) < 0) return false;
    if (fds[0].revents & POLLIN) {
        eventfd_t count;
        // Reading resets the counter, so several wakes merge into one; left unread, it would end
        // every later sleep at once.
        eventfd_read(wake_.Get(), &count);
    }
    return fds[1].revents & (POLLHUP | POLLERR | POLLNVAL);
}

void SerialDevice::Wake() {
    // The count stays until it is read, so a wake sent just before the worker sleeps is not lost.
    eventfd_write(wake_.Get(), 1);
}

// The OVERLAPPED may be reused or gone as soon as its status is visible, so its event is taken
// first and the status is stored last, with release order for the thread that reads it.
void SerialDevice::Publish(const Completions& done) {
    for (const Completion& c : done) {
        const HANDLE event = c.overlapped->hEvent;
        c.overlapped->InternalHigh = c.bytes;
        std::atomic_ref<ULONG_PTR>(c.overlapped->Internal)
            .store(c.error, std::memory_order_release);
        // Signalled after the status is stored, so a thread that waits on the event finds the
        // result in place.
        if (event) SetEvent(event);
    }
}

} // namespace tessak::platform
