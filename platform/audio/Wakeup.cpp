/*
 * Wraps an eventfd as a latch: once signalled it stays readable, and waits return at once, until
 * Clear resets the counter.
 */
#include "audio/Wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tessak::platform {

Wakeup::Wakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Without a wake-up descriptor no device thread could be stopped; that is not recoverable.
    if (fd_ < 0) std::abort();
}

Wakeup::~Wakeup() {
    close(fd_);
}

void Wakeup::Signal() {
    const std::uint64_t one = 1;
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Wakeup::Clear() {
    std::uint64_t value;
    // The read takes the whole count, so one Clear undoes several signals; with none pending the
    // non-blocking read just fails.
    while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

bool Wakeup::Signalled() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

bool Wakeup::Wait(int timeoutMs, const int* others, int otherCount) const {
    std::vector<pollfd> fds{{fd_, POLLIN, 0}};
    for (int i = 0; i < otherCount; ++i)
        fds.push_back({others[i], POLLIN, 0});
    while (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno == EINTR) {
    }
    // Another descriptor becoming readable also ends the wait, but gives false.
    return (fds[0].revents & POLLIN) != 0;
}

} // namespace tessak::platform
