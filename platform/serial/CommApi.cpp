/*
 * Implements the Win32 serial calls on top of SerialFile. Apart from GetOverlappedResult, each
 * function turns its handle into a port through Port and then hands the work to the port itself
 * (line state, event waits) or to its Device (timeouts, mask, cancelling). The handle is checked
 * before the pointers, so its error wins when both are bad. An overlapped operation is followed
 * through the caller's OVERLAPPED alone: Internal holds STATUS_PENDING and later a Win32 error
 * code, InternalHigh the byte count.
 */
#include <atomic>

#include "kernel/CallBoundary.h"
#include "serial/SerialFile.h"
#include "tessak/platform/commapi.h"

using tessak::platform::SerialFile;

namespace {

// The serial port a handle names. A file of another kind (a disk file, /dev/null) is no serial
// line: ERROR_INVALID_FUNCTION, as its driver answers the serial functions; a handle that names
// no file at all is ERROR_INVALID_HANDLE.
std::shared_ptr<SerialFile> Port(HANDLE file) {
    auto object = tessak::platform::LookupHandleAs<tessak::platform::FileObject>(file);
    if (!object) return nullptr;
    auto port = std::dynamic_pointer_cast<SerialFile>(std::move(object));
    if (!port) SetLastError(ERROR_INVALID_FUNCTION);
    return port;
}

// Returns FALSE so that a caller can set the error and leave in one statement.
BOOL InvalidParameter() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

BOOL SetCommState(HANDLE file, LPDCB dcb) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto port = Port(file);
        if (!port) return FALSE;
        if (!dcb) return InvalidParameter();
        return port->SetState(*dcb);
    });
}

BOOL GetCommState(HANDLE file, LPDCB dcb) {
    auto port = Port(file);
    if (!port) return FALSE;
    if (!dcb) return InvalidParameter();
    return port->GetState(*dcb);
}

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto port = Port(file);
        if (!port) return FALSE;
        if (!timeouts) return InvalidParameter();
        port->Device().SetTimeouts(*timeouts);
        return TRUE;
    });
}

BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    auto port = Port(file);
    if (!port) return FALSE;
    if (!timeouts) return InvalidParameter();
    *timeouts = port->Device().Timeouts();
    return TRUE;
}

BOOL SetCommMask(HANDLE file, DWORD eventMask) {
    auto port = Port(file);
    if (!port) return FALSE;
    port->Device().SetMask(eventMask);
    return TRUE;
}

BOOL GetCommMask(HANDLE file, LPDWORD eventMask) {
    auto port = Port(file);
    if (!port) return FALSE;
    if (!eventMask) return InvalidParameter();
    *eventMask = port->Device().Mask();
    return TRUE;
}

BOOL WaitCommEvent(HANDLE file, LPDWORD eventMask, LPOVERLAPPED overlapped) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto port = Port(file);
        if (!port) return FALSE;
        // Neither pointer is checked here; WaitEvent receives both as they came, null included.
        return port->WaitEvent(eventMask, overlapped);
    });
}

BOOL CancelIoEx(HANDLE file, LPOVERLAPPED overlapped) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto port = Port(file);
        if (!port) return FALSE;
        return port->Device().Cancel(overlapped);
    });
}

// The status is read atomically: the thread that completes the operation stores it last.
BOOL GetOverlappedResult(HANDLE, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait) {
    if (!overlapped) return InvalidParameter();
    std::atomic_ref<ULONG_PTR> status(overlapped->Internal);
    // The event alone proves nothing, as it may have been set earlier or for something else, so
    // the status is loaded again after every wait. The acquire load also makes the results written
    // before the final status visible to this thread.
    while (status.load(std::memory_order_acquire) == STATUS_PENDING) {
        if (!wait) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        // Without an event there is nothing to block on, so a waiting caller is refused while the
        // operation is pending.
        if (!overlapped->hEvent) return InvalidParameter();
        if (WaitForSingleObject(overlapped->hEvent, INFINITE) != WAIT_OBJECT_0) return FALSE;
    }
    // Stored before the outcome is looked at, so the caller gets the count of a failed operation
    // too.
    if (bytesTransferred) *bytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
    const DWORD error = static_cast<DWORD>(status.load(std::memory_order_acquire));
    if (error == ERROR_SUCCESS) return TRUE;
    SetLastError(error);
    return FALSE;
}
