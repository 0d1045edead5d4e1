#include "serial/SerialDevice.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "kernel/FileObject.h"
#include "serial/SerialLine.h"

namespace tessak::platform {
namespace {

// What the port keeps of received bytes that no read has taken yet. Beyond it the terminal's own
// buffer, and then its flow control, hold the line back.
constexpr std::size_t inputQueueSize = 64 * 1024;
// What the worker reads from the line at a time: all that the terminal's own buffer holds.
constexpr std::size_t lineChunk = 4096;

// Errors of a read that mean the line has gone away rather than that this read failed.
bool IsHangUp(int errnum) {
    return errnum == EIO || errnum == ENXIO || errnum == ENODEV;
}

constexpr short lineGone = POLLHUP | POLLERR | POLLNVAL;

UniqueFd OpenTerminal(const char* path) {
    UniqueFd tty(open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (tty.Get() < 0) {
        SetLastErrorFromErrno(errno);
        return tty;
    }
    if (!isatty(tty.Get())) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return UniqueFd();
    }
    // flock keeps out every other opener that asks for the lock (this layer, in any process, and
    // the usual serial tools); TIOCEXCL keeps out the other unprivileged openers too.
    if (flock(tty.Get(), LOCK_EX | LOCK_NB) != 0) {
        SetLastError(errno == EWOULDBLOCK ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
        return UniqueFd();
    }
    if (ioctl(tty.Get(), TIOCEXCL) != 0 || !MakeLineRaw(tty.Get())) {
        SetLastErrorFromErrno(errno);
        ioctl(tty.Get(), TIOCNXCL);
        return UniqueFd();
    }
    return tty;
}

timespec Remaining(SerialClock::time_point deadline) {
    const auto left = std::max(deadline - SerialClock::now(), SerialClock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void CompleteAtOnce(OVERLAPPED* overlapped, DWORD error, DWORD bytes) {
    CompleteOverlapped(overlapped, error, bytes);
    SetLastError(error);
}

} // namespace

std::unique_ptr<SerialDevice> SerialDevice::Open(const char* path) {
    UniqueFd tty = OpenTerminal(path);
    if (!tty) return nullptr;
    std::optional<Wakeup> wake = Wakeup::Create();
    if (!wake) {
        ioctl(tty.Get(), TIOCNXCL);
        return nullptr;
    }
    const int fd = tty.Get();
    try {
        return std::unique_ptr<SerialDevice>(new SerialDevice(std::move(tty), std::move(*wake)));
    } catch (const std::system_error&) {
        // The device was never made, so its descriptor closed without TIOCNXCL.
        ioctl(fd, TIOCNXCL);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

SerialDevice::SerialDevice(UniqueFd tty, Wakeup wake)
    : tty_(std::move(tty)), wake_(std::move(wake)), input_(inputQueueSize) {
    worker_ = std::thread([this] { Run(); });
}

SerialDevice::~SerialDevice() {
    Completions done;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        CancelAll(done);
    }
    Publish(done);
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
        CompleteWait(done, ERROR_SUCCESS, 0);
    }
    Publish(done);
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
    if (wait_) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    BeginOverlapped(overlapped);
    if ((mask_ & EV_RXCHAR) && input_.Size() > 0) {
        *events = EV_RXCHAR;
        CompleteAtOnce(overlapped, ERROR_SUCCESS, 0);
        return TRUE;
    }
    if (hungUp_) {
        CompleteAtOnce(overlapped, ERROR_DEVICE_NOT_CONNECTED, 0);
        return FALSE;
    }
    // The worker watches the line all along, so it needs no word of the wait: its next arrival
    // or the hang-up completes it.
    wait_ = PendingWait{events, overlapped};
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
    Fill(read);
    const bool resume = ResumeLine();
    const bool over = read.timeouts.IsOver(read.received, read.lastArrival, SerialClock::now());
    if (over || hungUp_) {
        lock.unlock();
        if (resume) Wake();
        const DWORD error = read.received == 0 && hungUp_ ? ERROR_DEVICE_NOT_CONNECTED : 0;
        if (done) *done = read.received;
        CompleteAtOnce(overlapped, error, read.received);
        return error == 0 ? TRUE : FALSE;
    }
    // A worker that reads on at once plans again before it sleeps; a sleeping one is told, so
    // that it sleeps no longer than the read's deadline.
    read_ = read;
    const bool tell = resume || workerSleeps_;
    lock.unlock();
    if (tell) Wake();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL SerialDevice::Write(const void* buffer, DWORD size, DWORD* done) {
    const char* bytes = static_cast<const char*>(buffer);
    DWORD written = 0;
    while (written < size) {
        const ssize_t n = write(tty_.Get(), bytes + written, size - written);
        if (n > 0) {
            written += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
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
        if (wait_ && (!overlapped || wait_->overlapped == overlapped))
            CompleteWait(done, ERROR_OPERATION_ABORTED, 0);
        if (read_ && (!overlapped || read_->overlapped == overlapped))
            CompleteRead(done, ERROR_OPERATION_ABORTED);
    }
    // A worker that still sleeps towards the deadline of a cancelled read only wakes once for
    // nothing, so it is not told.
    Publish(done);
    if (done.Empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

void SerialDevice::Run() {
    // The kernel may otherwise end a sleep up to 50 us after its deadline, which the 2 ms
    // interval timeouts of serial readers would feel.
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::vector<char> bytes(lineChunk);
    LineInput input;
    for (;;) {
        Completions done;
        SleepPlan plan;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            Receive(bytes.data(), input);
            Advance(done);
            plan = Plan(input);
        }
        Publish(done);
        input = plan.readAtOnce ? ReadLine(bytes.data(), plan.readSize, 0)
                                : SleepAndRead(plan, bytes.data());
    }
}

// The plan read no more than the room the queue had, and only reads have taken from it since.
void SerialDevice::Receive(const char* bytes, LineInput input) {
    input_.Append(bytes, input.count);
    hungUp_ = hungUp_ || input.hungUp;
}

// A full queue parks the reading of the line until reads have emptied half of it, so the worker
// is woken once for many chunks and then reads the terminal's whole buffer at a time. While the
// line delivers, the next read follows at once, without a sleep in between: the terminal itself
// waits for the rest of a burst under way.
SerialDevice::SleepPlan SerialDevice::Plan(const LineInput& last) {
    SleepPlan plan;
    // A hung-up line reports itself for ever, so it is watched no longer.
    plan.watchLine = !hungUp_;
    lineParked_ = input_.Room() < (lineParked_ ? input_.Capacity() / 2 : lineChunk);
    plan.readSize = lineParked_ ? 0 : lineChunk;
    plan.readAtOnce = plan.watchLine && plan.readSize > 0 && last.count > 0;
    if (read_) plan.deadline = read_->timeouts.Deadline(read_->received, read_->lastArrival);
    workerSleeps_ = !plan.readAtOnce;
    return plan;
}

void SerialDevice::Advance(Completions& done) {
    if (read_) AdvanceRead(done);
    if (wait_) AdvanceWait(done);
}

void SerialDevice::AdvanceRead(Completions& done) {
    Fill(*read_);
    if (read_->received == 0 && hungUp_)
        CompleteRead(done, ERROR_DEVICE_NOT_CONNECTED);
    else if (hungUp_ ||
             read_->timeouts.IsOver(read_->received, read_->lastArrival, SerialClock::now()))
        CompleteRead(done, ERROR_SUCCESS);
}

void SerialDevice::AdvanceWait(Completions& done) {
    if ((mask_ & EV_RXCHAR) && input_.Size() > 0)
        CompleteWait(done, ERROR_SUCCESS, EV_RXCHAR);
    else if (hungUp_)
        CompleteWait(done, ERROR_DEVICE_NOT_CONNECTED, 0);
}

// Bytes count as arrived for the read's interval timeout when the read receives them, as they
// did when the read took them from the terminal itself.
void SerialDevice::Fill(PendingRead& read) {
    const std::size_t taken = input_.Take(read.buffer + read.received, read.size - read.received);
    if (taken == 0) return;
    read.received += static_cast<DWORD>(taken);
    read.lastArrival = SerialClock::now();
}

bool SerialDevice::ResumeLine() {
    if (!lineParked_ || input_.Room() < input_.Capacity() / 2) return false;
    lineParked_ = false;
    return true;
}

void SerialDevice::CompleteWait(Completions& done, DWORD error, DWORD events) {
    if (!wait_) return;
    *wait_->events = events;
    done.Add({wait_->overlapped, error, 0});
    wait_.reset();
}

void SerialDevice::CompleteRead(Completions& done, DWORD error) {
    if (!read_) return;
    done.Add({read_->overlapped, error, read_->received});
    read_.reset();
}

void SerialDevice::CancelAll(Completions& done) {
    CompleteWait(done, ERROR_OPERATION_ABORTED, 0);
    CompleteRead(done, ERROR_OPERATION_ABORTED);
}

SerialDevice::LineInput SerialDevice::SleepAndRead(const SleepPlan& plan, char* bytes) {
    const short lineEvents = plan.readSize ? POLLIN : 0;
    pollfd fds[2] = {{wake_.Descriptor(), POLLIN, 0},
                     {plan.watchLine ? tty_.Get() : -1, lineEvents, 0}};
    timespec timeout{};
    if (plan.deadline) timeout = Remaining(*plan.deadline);
    if (ppoll(fds, 2, plan.deadline ? &timeout : nullptr, nullptr) < 0) return {};
    if (fds[0].revents & POLLIN) wake_.Clear();
    if (fds[1].revents == 0) return {};
    return ReadLine(bytes, plan.readSize, fds[1].revents);
}

// 0 bytes from a non-blocking raw line with VMIN 1 means that the line has hung up; so does any
// failure but an empty line, and a hang-up that poll reported once nothing more can be read.
SerialDevice::LineInput SerialDevice::ReadLine(char* bytes, std::size_t size, short seen) {
    if (size == 0) return {0, (seen & lineGone) != 0};
    const ssize_t n = ::read(tty_.Get(), bytes, size);
    if (n > 0) return {static_cast<std::size_t>(n), false};
    const bool empty = n < 0 && (errno == EAGAIN || errno == EINTR);
    return {0, !empty || (seen & lineGone) != 0};
}

void SerialDevice::Wake() {
    wake_.Signal();
}

// The OVERLAPPED may be reused or gone as soon as its status is visible, so its event is taken
// first and the status is stored last, with release order for the thread that reads it.
void SerialDevice::Publish(const Completions& done) {
    for (const Completion& c : done) {
        const HANDLE event = c.overlapped->hEvent;
        c.overlapped->InternalHigh = c.bytes;
        std::atomic_ref<ULONG_PTR>(c.overlapped->Internal)
            .store(c.error, std::memory_order_release);
        if (event) SetEvent(event);
    }
}

} // namespace tessak::platform
