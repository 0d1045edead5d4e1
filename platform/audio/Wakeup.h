#pragma once

namespace tessak::platform {

// A wake-up descriptor (eventfd) that a device thread polls beside its device, so another thread
// can interrupt a wait at once.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    void Signal();
    void Clear();
    bool Signalled() const;
    int Descriptor() const { return fd_; }

    // Waits until the wake-up or one of `others` is readable, or the timeout (ms, −1 none)
    // passes. True when the wake-up itself is signalled.
    bool Wait(int timeoutMs, const int* others = nullptr, int otherCount = 0) const;

private:
    int fd_;
};

} // namespace tessak::platform
