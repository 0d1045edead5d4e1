#include "kernel/FileDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace tessak::platform {
namespace {

bool Reads(DWORD access) {
    return access & (GENERIC_READ | GENERIC_ALL);
}
bool Writes(DWORD access) {
    return access & (GENERIC_WRITE | GENERIC_ALL);
}

int OpenFlags(DWORD access) {
    const int mode = Writes(access) ? (Reads(access) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // Non-blocking only while opening, so that a FIFO without a peer cannot hang CreateFileA.
    return mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
}

mode_t CreationMode(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
}

// Linux says "no such file" for a missing directory on the way as well; the system tells the two
// apart.
bool ParentExists(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return true;
    struct stat status {};
    return stat(path.substr(0, slash).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

struct Opened {
    int fd;
    bool existed;
};

// Opens an existing file or, when the disposition allows, creates it; a file that appears or
// vanishes between the two attempts is tried again.
std::optional<Opened> OpenOrCreate(const OpenRequest& request) {
    const int flags = OpenFlags(request.access);
    const std::string path(request.name);
    const bool mayOpen = request.disposition != CREATE_NEW;
    const bool mayCreate = request.disposition == CREATE_NEW ||
                           request.disposition == CREATE_ALWAYS ||
                           request.disposition == OPEN_ALWAYS;
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (mayOpen) {
            const int fd = open(path.c_str(), flags);
            if (fd >= 0) return Opened{fd, true};
            if (errno != ENOENT || !mayCreate) break;
        }
        const int fd =
            open(path.c_str(), flags | O_CREAT | O_EXCL, CreationMode(request.flagsAndAttributes));
        if (fd >= 0) return Opened{fd, false};
        if (errno != EEXIST || !mayOpen) break;
    }
    SetLastErrorFromErrno(errno == EISDIR ? EACCES : errno);
    if (errno == ENOENT && !ParentExists(path)) SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
}

bool ValidRequest(const OpenRequest& request) {
    if (request.name.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (request.disposition < CREATE_NEW || request.disposition > TRUNCATE_EXISTING ||
        (request.disposition == TRUNCATE_EXISTING && !Writes(request.access))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// Directories are not files to read or write; the descriptor goes back to blocking I/O.
bool Usable(int fd, bool& regular) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    regular = S_ISREG(status.st_mode);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool Truncates(const OpenRequest& request, bool existed) {
    return existed &&
           (request.disposition == CREATE_ALWAYS || request.disposition == TRUNCATE_EXISTING);
}

ULONGLONG OffsetOf(const OVERLAPPED& overlapped) {
    return (static_cast<ULONGLONG>(overlapped.OffsetHigh) << 32) | overlapped.Offset;
}

// Moves all of the bytes of a regular file, or up to its end when reading, continuing short
// transfers; anything else (a pipe, a terminal) returns what one transfer moved, as it would block
// waiting for more. Interruptions are retried. Returns the count, or -1 with errno set.
template <class Step>
ssize_t Transfer(bool regular, DWORD size, Step step) {
    DWORD moved = 0;
    while (moved < size) {
        const ssize_t n = step(moved, size - moved);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return moved > 0 ? moved : -1;
        if (n == 0) break;
        moved += static_cast<DWORD>(n);
        if (!regular) break;
    }
    return moved;
}

// Ends an operation the way the API reports it: the count, the OVERLAPPED and the last error.
BOOL Finish(ssize_t moved, DWORD* done, OVERLAPPED* overlapped, DWORD error) {
    const DWORD bytes = moved > 0 ? static_cast<DWORD>(moved) : 0;
    if (done) *done = bytes;
    if (overlapped) CompleteOverlapped(overlapped, error, bytes);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

bool Refuse(DWORD* done, DWORD error) {
    if (done) *done = 0;
    SetLastError(error);
    return false;
}

} // namespace

std::shared_ptr<DiskFile> DiskFile::Open(const OpenRequest& request) {
    if (!ValidRequest(request)) return nullptr;
    const std::optional<Opened> opened = OpenOrCreate(request);
    if (!opened) return nullptr;
    auto file = std::make_shared<DiskFile>(opened->fd, request.access);
    if (!Usable(file->fd_.Get(), file->regular_) || !file->HoldShareMode(request.share))
        return nullptr;
    if (Truncates(request, opened->existed)) {
        if (!file->writable_) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        if (ftruncate(file->fd_.Get(), 0) != 0) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
    }
    const bool announcesExisting =
        request.disposition == CREATE_ALWAYS || request.disposition == OPEN_ALWAYS;
    SetLastError(opened->existed && announcesExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return file;
}

DiskFile::DiskFile(int fd, DWORD access)
    : fd_(fd), readable_(Reads(access)), writable_(Writes(access)) {}

BOOL DiskFile::Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
    if (!readable_) return Refuse(done, ERROR_ACCESS_DENIED);
    if (!buffer && size > 0) return Refuse(done, ERROR_INVALID_PARAMETER);
    if (overlapped) BeginOverlapped(overlapped);
    auto* bytes = static_cast<char*>(buffer);
    const std::optional<ULONGLONG> offset =
        overlapped ? std::optional(OffsetOf(*overlapped)) : std::nullopt;
    const ssize_t moved = Transfer(regular_, size, [&](DWORD at, DWORD left) {
        return offset ? pread(fd_.Get(), bytes + at, left, static_cast<off_t>(*offset + at))
                      : read(fd_.Get(), bytes + at, left);
    });
    DWORD error = moved < 0 ? ErrorFromErrno(errno) : ERROR_SUCCESS;
    if (offset && moved == 0 && size > 0) error = ERROR_HANDLE_EOF;
    return Finish(moved, done, overlapped, error);
}

BOOL DiskFile::Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
    if (!writable_) return Refuse(done, ERROR_ACCESS_DENIED);
    if (!buffer && size > 0) return Refuse(done, ERROR_INVALID_PARAMETER);
    if (overlapped) BeginOverlapped(overlapped);
    const auto* bytes = static_cast<const char*>(buffer);
    const std::optional<ULONGLONG> offset =
        overlapped ? std::optional(OffsetOf(*overlapped)) : std::nullopt;
    const ssize_t moved = Transfer(regular_, size, [&](DWORD at, DWORD left) {
        return offset ? pwrite(fd_.Get(), bytes + at, left, static_cast<off_t>(*offset + at))
                      : write(fd_.Get(), bytes + at, left);
    });
    DWORD error = moved < 0 ? ErrorFromErrno(errno) : ERROR_SUCCESS;
    if (regular_ && moved >= 0 && static_cast<DWORD>(moved) < size) error = ERROR_DISK_FULL;
    return Finish(moved, done, overlapped, error);
}

BOOL DiskFile::Size(ULONGLONG& size) {
    struct stat status {};
    if (fstat(fd_.Get(), &status) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    size = static_cast<ULONGLONG>(status.st_size);
    return TRUE;
}

} // namespace tessak::platform
