/*
 * Serves the file calls on a serial port by passing them to the terminal device behind it. A
 * static initializer registers the opener, which turns a port name into a device path and seeds
 * the remembered DCB from the line's settings. Reads and event waits share one path that either
 * leaves the operation pending on the caller's OVERLAPPED or blocks until it ends, while writes
 * run to their end on the calling thread. Setting and getting the line state share a mutex, so the
 * terminal and the remembered DCB are seen together.
 */
#include "serial/SerialFile.h"

#include <cerrno>

#include "kernel/CallBoundary.h"
#include "serial/CommState.h"
#include "serial/SerialPortNames.h"

namespace tessak::platform {
namespace {

std::shared_ptr<FileObject> OpenSerialFile(const OpenRequest& request) {
    const auto path = SerialDevicePath(request.name);
    if (!path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto device = SerialDevice::Open(path->c_str());
    if (!device) return nullptr;
    LineSettings line;
    ReadLineSettings(device->Descriptor(), line);
    const auto completion = (request.flagsAndAttributes & FILE_FLAG_OVERLAPPED)
                                ? SerialFile::Completion::Overlapped
                                : SerialFile::Completion::Blocking;
    return std::make_shared<SerialFile>(std::move(device), request.access, completion,
                                        DcbForLine(line));
}

// The variable exists for its initializer's side effect: it registers the opener before any call
// can need it.
[[maybe_unused]] const bool registered = [] {
    RegisterDeviceOpener([](std::string_view name) { return SerialDevicePath(name).has_value(); },
                         OpenSerialFile);
    return true;
}();

BOOL Refuse(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace

SerialFile::SerialFile(std::unique_ptr<SerialDevice> device, DWORD access, Completion completion,
                       const DCB& state)
    : device_(std::move(device)), access_(access), completion_(completion), state_(state) {}

// A blocking handle, or a call without an OVERLAPPED, runs the operation on a record of its own
// and waits for it; an OVERLAPPED given to a blocking handle still receives the outcome.
template <class Start>
BOOL SerialFile::Perform(OVERLAPPED* overlapped, DWORD* done, Start start) {
    if (completion_ == Completion::Overlapped && overlapped) return start(overlapped);
    OVERLAPPED own{};
    own.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!own.hEvent) return FALSE;
    DWORD bytes = 0;
    // Guarded here as well, so the event is closed whatever the start does.
    BOOL ok = Guarded(FALSE, [&] { return start(&own); });
    // An operation that completed at once goes through here too, because its byte count is fetched
    // from the record. One that failed at once skips it and reports 0 bytes.
    if (ok || GetLastError() == ERROR_IO_PENDING)
        ok = GetOverlappedResult(nullptr, &own, &bytes, TRUE);
    // Taken before CloseHandle and CompleteOverlapped, which may change the last error.
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(own.hEvent);
    if (done) *done = bytes;
    if (overlapped) CompleteOverlapped(overlapped, error, bytes);
    SetLastError(error);
    return ok;
}

BOOL SerialFile::Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
    if (!(access_ & GENERIC_READ)) return Refuse(ERROR_ACCESS_DENIED);
    if (!buffer && size) return Refuse(ERROR_NOACCESS);
    return Perform(overlapped, done, [&](OVERLAPPED* record) {
        return device_->StartRead(buffer, size, done, record);
    });
}

// Never returns ERROR_IO_PENDING, even on an overlapped handle. A failure still reports what went
// out: if the line hangs up after 10 of 100 bytes, the caller gets FALSE and a count of 10.
BOOL SerialFile::Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
    if (!(access_ & GENERIC_WRITE)) return Refuse(ERROR_ACCESS_DENIED);
    if (!buffer && size) return Refuse(ERROR_NOACCESS);
    if (overlapped) BeginOverlapped(overlapped);
    DWORD written = 0;
    const BOOL ok = device_->Write(buffer, size, &written);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (done) *done = written;
    if (overlapped) CompleteOverlapped(overlapped, error, written);
    SetLastError(error);
    return ok;
}

// On an overlapped handle `events` is written when the wait completes, possibly by the worker, so
// it must live until then.
BOOL SerialFile::WaitEvent(DWORD* events, OVERLAPPED* overlapped) {
    if (!events) return Refuse(ERROR_INVALID_PARAMETER);
    return Perform(overlapped, nullptr,
                   [&](OVERLAPPED* record) { return device_->StartWait(events, record); });
}

BOOL SerialFile::SetState(const DCB& dcb) {
    LineSettings line;
    if (const DWORD error = LineSettingsFromDcb(dcb, line); error != ERROR_SUCCESS)
        return Refuse(error);
    const int fd = device_->Descriptor();
    std::lock_guard lock(stateMutex_);
    // RTS is raised for every control but disable, DTR for enable alone. The chain stops at the
    // first failure, so errno belongs to that step.
    if (!ApplyLineSettings(fd, line) ||
        !SetModemLine(fd, ModemLine::Dtr, dcb.fDtrControl == DTR_CONTROL_ENABLE) ||
        !SetModemLine(fd, ModemLine::Rts, dcb.fRtsControl != RTS_CONTROL_DISABLE)) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    state_ = dcb;
    return TRUE;
}

BOOL SerialFile::GetState(DCB& dcb) {
    LineSettings line;
    std::lock_guard lock(stateMutex_);
    if (!ReadLineSettings(device_->Descriptor(), line)) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    // The remembered DCB supplies the fields a terminal cannot report; the live settings then
    // overwrite the rest.
    dcb = state_;
    StoreLineSettings(line, dcb);
    return TRUE;
}

} // namespace tessak::platform
