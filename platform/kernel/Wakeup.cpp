/*
 * Keeps the wake-up as an eventfd counter: Signal adds one, which makes the descriptor readable,
 * and Clear reads the counter back to zero. Signalled and Wait only poll, so a signal stays set
 * until Clear.
 */
#include "kernel/Wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "kernel/KernelObject.h"

namespace tessak::platform {

std::optional<Wakeup> Wakeup::Create() {
    UniqueFd fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd) {
        SetLastErrorFromErrno(errno);
        return std::nullopt;
    }
    return Wakeup(std::move(fd));
}

void Wakeup::Signal() const {
    const std::uint64_t one = 1;
    while (write(fd_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Wakeup::Clear() const {
    std::uint64_t value;
    // The descriptor is non-blocking, so with no signal pending the read fails with EAGAIN and the
    // loop ends.
    while (read(fd_.Get(), &value, sizeof value) < 0 && errno == EINTR) {
    }
}

bool Wakeup::Signalled() const {
    pollfd p{fd_.Get(), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

bool Wakeup::Wait(int timeoutMs, const int* others, int otherCount) const {
    // The wake-up's own descriptor goes first, so fds[0] answers for it below.
    std::vector<pollfd> fds{{fd_.Get(), POLLIN, 0}};
    for (int i = 0; i < otherCount; ++i)
        fds.push_back({others[i], POLLIN, 0});
    while (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno == EINTR) {
    }
    return (fds[0].revents & POLLIN) != 0;
}

} // namespace tessak::platform
