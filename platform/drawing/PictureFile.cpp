// Opening picture files (drawing/PictureFile.h).
#include "drawing/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/KernelObject.h"
#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

// The opened file as a stream whose reads and writes wait as a file's do: the open alone was
// not to wait.
PictureFile StreamOf(int fd, const char* mode) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    PictureFile file(fdopen(fd, mode));
    if (!file) {
        SetLastErrorFromErrno(errno);
        close(fd);
    }
    return file;
}

} // namespace

// The open does not wait for a FIFO's reader: a FIFO that nobody reads is refused (as a pipe
// whose other end has closed), one that is read is written as a pipe is.
PictureFile CreatePictureFile(const char* path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int fd =
        open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno == ENXIO)
            SetLastError(ERROR_BROKEN_PIPE);
        else
            SetLastErrorFromErrno(errno);
        return nullptr;
    }
    return StreamOf(fd, "wb");
}

// A picture is read only from a regular file: the open never waits for a FIFO's writer, and a
// folder or a device (/dev/zero, a terminal) is refused before a byte is read.
PictureFile OpenPictureFile(const char* path, std::string* problem) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    struct stat status {};
    const bool known = fstat(fd, &status) == 0;
    const int error = errno;
    if (!known || !S_ISREG(status.st_mode)) {
        close(fd);
        if (!known)
            SetLastErrorFromErrno(error);
        else if (S_ISDIR(status.st_mode))
            SetLastError(ERROR_DIRECTORY);
        else {
            SetLastError(ERROR_NOT_SUPPORTED);
            if (problem) *problem = "not a regular file";
        }
        return nullptr;
    }
    return StreamOf(fd, "rb");
}

} // namespace tessak::platform
