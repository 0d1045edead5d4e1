/*
 * Keeps a Win32-style last error for each thread and turns errno values into it. System calls
 * elsewhere fail with an errno, which SetLastErrorFromErrno maps through ErrorFromErrno and stores
 * for GetLastError to return.
 */
#include <cerrno>

#include "kernel/KernelObject.h"
#include "tessak/platform/kernel.h"

namespace {
// Being thread-local, it needs no lock, and a failure on one thread cannot overwrite the error
// another is about to read.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

namespace tessak::platform {

DWORD ErrorFromErrno(int errnum) {
    switch (errnum) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EISDIR:
        return ERROR_DIRECTORY;
    case EBUSY:
        return ERROR_BUSY;
    // EWOULDBLOCK has the same value on Linux, so a separate case for it would not compile.
    case EAGAIN:
        return ERROR_SHARING_VIOLATION;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EINTR:
        return ERROR_OPERATION_ABORTED;
    case ENODEV:
    case ENXIO:
        return ERROR_DEV_NOT_EXIST;
    case EIO:
        return ERROR_GEN_FAILURE;
    case ENOTTY:
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    case EFBIG:
        return ERROR_FILE_INVALID;
    case EFAULT:
        return ERROR_NOACCESS;
    case ENOSYS:
        return ERROR_CALL_NOT_IMPLEMENTED;
    // An errno without a case still reads as a failure, never as ERROR_SUCCESS.
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Pass errno straight after the failing call, before another call can change it.
void SetLastErrorFromErrno(int errnum) {
    SetLastError(ErrorFromErrno(errnum));
}

} // namespace tessak::platform
