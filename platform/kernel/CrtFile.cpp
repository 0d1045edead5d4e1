/*
 * Carries the CRT-style file calls over to Linux descriptors, translating flags and mode on open
 * and reporting failure as -1 with errno set.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "tessak/platform/crt.h"

namespace {

constexpr int KnownFlags =
    _O_WRONLY | _O_RDWR | _O_APPEND | _O_CREAT | _O_TRUNC | _O_EXCL | _O_TEXT | _O_BINARY;

// Unknown bits, or both access bits together, are refused. _O_TEXT and _O_BINARY pass but change
// nothing, so bytes are never translated.
bool LinuxFlags(int flags, int& linux) {
    if ((flags & ~KnownFlags) != 0 || (flags & (_O_WRONLY | _O_RDWR)) == (_O_WRONLY | _O_RDWR))
        return false;
    linux = (flags & _O_RDWR) ? O_RDWR : (flags & _O_WRONLY) ? O_WRONLY : O_RDONLY;
    if (flags & _O_APPEND) linux |= O_APPEND;
    if (flags & _O_CREAT) linux |= O_CREAT;
    if (flags & _O_TRUNC) linux |= O_TRUNC;
    if (flags & _O_EXCL) linux |= O_EXCL;
    // Programs started by exec don't inherit the descriptor, and opening a terminal doesn't make
    // it the controlling one.
    linux |= O_CLOEXEC | O_NOCTTY;
    return true;
}

// A file the system lets one write can always be read as well.
mode_t LinuxMode(int pmode) {
    return (pmode & _S_IWRITE) ? 0666 : 0444;
}

} // namespace

int _open(const char* path, int flags, int pmode) {
    int linux = 0;
    if (!path || !LinuxFlags(flags, linux)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = open(path, linux, LinuxMode(pmode));
    if (fd < 0) return -1;
    struct stat status {};
    // Linux opens a directory for reading without complaint, so it is turned away here. errno is
    // set after close, which could overwrite it.
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

int _close(int fd) {
    return close(fd);
}

int _read(int fd, void* buffer, unsigned int count) {
    // The limit keeps the byte count within the int result.
    if (count > INT_MAX || (!buffer && count > 0)) {
        errno = EINVAL;
        return -1;
    }
    ssize_t n;
    do {
        n = read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

int _write(int fd, const void* buffer, unsigned int count) {
    if (count > INT_MAX || (!buffer && count > 0)) {
        errno = EINVAL;
        return -1;
    }
    ssize_t n;
    // Only a signal before any transfer causes a retry; a short write is returned as is, leaving
    // the rest to the caller.
    do {
        n = write(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}
