// Keeps SIGPIPE off the calling thread for the guard's life. Writing to a connection whose
// peer has gone raises SIGPIPE, and its default action ends the whole program; a library must
// not change the process's handler, so the signal is blocked on this thread only (it is sent
// to the thread that wrote) and one raised meanwhile is taken back before the mask returns.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace tessak::platform {

class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeGuard() {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

} // namespace tessak::platform
