/*
 * Reads a regular file whole, up to a limit, and replaces one by way of a temporary file that is
 * renamed over it, so the path leads to the old content or the new, not to a half-written mix. For
 * a replacement, the real target and its permissions are settled first, and the rename comes only
 * after the data is written and the file closed. Functions that return a string give the reason
 * for a failure, or an empty string on success.
 */
#include "tessak/platform/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "kernel/UniqueFd.h"

namespace tessak::platform {
namespace {

std::string SystemText(int error) {
    return std::strerror(error);
}

struct Target {
    std::string path;
    mode_t permissions = 0666; // before the umask, for a new file
    bool existed = false;
};

// Where the bytes go; the reason there is nowhere, or empty.
std::string Destination(const std::string& path, Target& target) {
    // Set before the lookup, since a path that does not exist yet is a valid target and returns
    // early with the defaults for a new file.
    target.path = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? "" : SystemText(errno);
    // The link is followed to its end, because a rename onto the link's own path would replace the
    // link and leave the file behind it unchanged. A dangling link fails in realpath.
    if (S_ISLNK(status.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (!resolved) return SystemText(errno);
        target.path = resolved.get();
        if (stat(target.path.c_str(), &status) != 0) return SystemText(errno);
    }
    if (S_ISDIR(status.st_mode)) return "it is a folder";
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    target.permissions = status.st_mode & 07777;
    target.existed = true;
    return {};
}

// The temporary file shares the target's folder, so the rename stays within one file system.
// O_EXCL makes a name already taken fail instead of opening that file; only then is another number
// tried.
UniqueFd CreateBeside(const std::string& target, std::string& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target + ".partial-" + std::to_string(random());
        UniqueFd fd(
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.Get() >= 0 || errno != EEXIST) return fd;
    }
    return UniqueFd();
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string WriteBeside(const Target& target, const unsigned char* data, std::size_t size) {
    std::string temporary;
    UniqueFd fd = CreateBeside(target.path, temporary);
    if (fd.Get() < 0) return SystemText(errno);
    // The mode given to open is cut by the umask, so an existing file's permissions are set again
    // here, before any data is written.
    const bool written = (!target.existed || fchmod(fd.Get(), target.permissions) == 0) &&
                         WriteAll(fd.Get(), data, size);
    // Saved at once, as close may overwrite errno.
    const int writeError = errno;
    // A close can report a write error that came late, so it is checked before the rename. Release
    // keeps the destructor from closing the descriptor twice.
    const bool closed = close(fd.Release()) == 0;
    std::string failure = !written ? SystemText(writeError) : !closed ? SystemText(errno) : "";
    if (failure.empty() && std::rename(temporary.c_str(), target.path.c_str()) != 0)
        failure = SystemText(errno);
    if (!failure.empty()) std::remove(temporary.c_str());
    return failure;
}

} // namespace

std::string ReadWholeFile(const std::string& path, std::size_t limit,
                          std::vector<unsigned char>& bytes) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging; the type check below then
    // refuses it.
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) return SystemText(errno);
    struct stat status {};
    if (fstat(file.Get(), &status) != 0) return SystemText(errno);
    if (S_ISDIR(status.st_mode)) return "it is a folder";
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > limit)
        return "the file has " + std::to_string(size) + " bytes, more than the " +
               std::to_string(limit) + " read at most";
    bytes.resize(static_cast<std::size_t>(size));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return SystemText(errno);
        // The file ended before the size fstat gave, so it was shortened in between.
        if (got == 0) return "the file changed while read";
        done += static_cast<std::size_t>(got);
    }
    return {};
}

std::string ReplaceWholeFile(const std::string& path, const void* data, std::size_t size) {
    Target target;
    std::string failure = Destination(path, target);
    if (failure.empty())
        failure = WriteBeside(target, static_cast<const unsigned char*>(data), size);
    return failure;
}

} // namespace tessak::platform
