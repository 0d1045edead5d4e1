#include "kernel/UniqueFd.h"

#include <unistd.h>

namespace tessak::platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::Reset(int fd) {
    // close releases the descriptor even when it reports EINTR, so it is never retried.
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

} // namespace tessak::platform
