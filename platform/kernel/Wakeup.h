#pragma once

#include <optional>

#include "kernel/UniqueFd.h"

namespace tessak::platform {

// A wake-up descriptor (eventfd) that a waiting thread polls beside its device or connection, so
// another thread can interrupt the wait at once. Signal and Clear may be called from any thread.
class Wakeup {
public:
    // Nothing, with the last error set, when the system can make no more descriptors; a device
    // whose waits could not be interrupted is not to be opened.
    static std::optional<Wakeup> Create();

    void Signal() const;
    // Takes back every signal given so far.
    void Clear() const;
    bool Signalled() const;
    int Descriptor() const { return fd_.Get(); }

    // Waits until the wake-up or one of `others` is readable, or the timeout (ms, −1 none)
    // passes. True when the wake-up itself is signalled.
    bool Wait(int timeoutMs, const int* others = nullptr, int otherCount = 0) const;

private:
    explicit Wakeup(UniqueFd fd) : fd_(std::move(fd)) {}

    UniqueFd fd_;
};

} // namespace tessak::platform
