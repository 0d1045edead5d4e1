#include "kernel/FileShareLock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "tessak/platform/fileapi.h"

namespace tessak::platform {
namespace {

enum class Slot { Reads, Writes, DeniesReading, DeniesWriting };

constexpr off_t SlotOffset(Slot slot) {
    return INT64_MAX - 16 + static_cast<off_t>(slot);
}

struct flock SlotLock(Slot slot, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = SlotOffset(slot);
    lock.l_len = 1;
    return lock;
}

// False only when the file system keeps no such locks; the share mode then goes unenforced.
bool Take(int fd, Slot slot) {
    struct flock lock = SlotLock(slot, F_RDLCK);
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when another open of the file holds a lock on the slot.
bool HeldByOthers(int fd, Slot slot) {
    struct flock lock = SlotLock(slot, F_WRLCK);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
    return lock.l_type != F_UNLCK;
}

// A readable descriptor of the same file, opened anew so that it has an open of its own.
int ReopenForReading(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

} // namespace

bool FileShareLock::Acquire(int fd, bool reads, bool writes, DWORD share) {
    if (writes && !reads) {
        lockFd_.Reset(ReopenForReading(fd));
        if (!lockFd_) return true;
        fd = lockFd_.Get();
    }
    const bool deniesReading = !(share & FILE_SHARE_READ);
    const bool deniesWriting = !(share & FILE_SHARE_WRITE);
    struct Claim {
        bool wanted;
        Slot own;
        Slot conflicting;
    };
    const Claim claims[] = {{reads, Slot::Reads, Slot::DeniesReading},
                            {writes, Slot::Writes, Slot::DeniesWriting},
                            {deniesReading, Slot::DeniesReading, Slot::Reads},
                            {deniesWriting, Slot::DeniesWriting, Slot::Writes}};
    for (const Claim& claim : claims)
        if (claim.wanted && !Take(fd, claim.own)) return true;
    for (const Claim& claim : claims) {
        if (claim.wanted && HeldByOthers(fd, claim.conflicting)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
    }
    return true;
}

} // namespace tessak::platform
