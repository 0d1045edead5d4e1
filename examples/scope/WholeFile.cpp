/*
 * Writes and reads files in one piece and leaves the reason for a failure as text in *error.
 * Writing is left to the platform's ReplaceWholeFile. Reading opens the file first and checks its
 * type and size on the open descriptor, so the file checked is the file read; ReadAll then counts
 * the bytes against the limit again, as the file may still be growing.
 */
#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tessak/platform/whole_files.h"

namespace scope {

namespace {

// Reads errno, so it has to come straight after the call that failed.
bool Fail(std::string* error, const std::string& what) {
    *error = what + ": " + std::strerror(errno);
    return false;
}

bool Refuse(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

// Reads up to `limit` bytes and one more, so that a file that grew beyond the limit is seen.
bool ReadAll(int fd, std::size_t limit, std::vector<char>* bytes) {
    char chunk[65536];
    for (;;) {
        // With a limit of 10 and 8 bytes held, at most 3 more are read; an 11th byte proves the
        // file too large.
        const std::size_t room = std::min(sizeof chunk, limit + 1 - bytes->size());
        const ssize_t got = read(fd, chunk, room);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file; a negative result leaves errno for the caller to report.
        if (got <= 0) return got == 0;
        bytes->insert(bytes->end(), chunk, chunk + got);
        if (bytes->size() > limit) return true;
    }
}

std::string TooLarge(const std::string& path, std::size_t limit) {
    return "cannot read '" + path + "': larger than " + std::to_string(limit >> 20) + " MiB";
}

} // namespace

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string* error) {
    const std::string failure = tessak::platform::ReplaceWholeFile(path, data, size);
    if (failure.empty()) return true;
    return Refuse(error, "cannot write " + path + ": " + failure);
}

// *bytes should come in empty: ReadAll appends to it and counts what it already holds against the
// limit.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<char>* bytes,
                   std::string* error) {
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot read '" + path + "'");
    struct stat info {};
    bool whole = false;
    if (fstat(fd, &info) != 0)
        Fail(error, "cannot read '" + path + "'");
    else if (!S_ISREG(info.st_mode))
        Refuse(error, "cannot read '" + path + "': not a regular file");
    else if (static_cast<std::uintmax_t>(info.st_size) > limit)
        Refuse(error, TooLarge(path, limit));
    else if (!(whole = ReadAll(fd, limit, bytes)))
        Fail(error, "cannot read '" + path + "'");
    else if (bytes->size() > limit)
        whole = Refuse(error, TooLarge(path, limit));
    // The failing branches arrive here too, after their message has been made, so closing cannot
    // disturb the errno they report.
    close(fd);
    return whole;
}

} // namespace scope
