// A stretch of SoundStream code that sends messages to the listeners, whose handlers may destroy
// the stream or start a device search over before the send returns.
#pragma once

#include "tessak/SoundStream.h"

// Lives on the stack of the sending function; calls nest, innermost first in the stream's chain.
// The stream's destructor marks every call in progress, so each can return without touching the
// object again. No lock and no allocation: it costs two stores and a load on the per-block path.
class SoundStream::ListenerCall {
public:
    // With `runs`, the call begins a new run of that counter and is superseded once it changes.
    explicit ListenerCall(SoundStream& stream, std::uint32_t* runs = nullptr)
        : stream_(stream), outer_(stream.m_calls), runs_(runs), run_(runs ? ++*runs : 0) {
// The destructor takes this call off the chain again whenever the stream still exists; gcc
// cannot see that through the flag, and takes the chain for a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        stream.m_calls = this;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    ~ListenerCall() {
        if (alive_) stream_.m_calls = outer_;
    }
    ListenerCall(const ListenerCall&) = delete;
    ListenerCall& operator=(const ListenerCall&) = delete;

    bool StreamAlive() const {
        return alive_;
    }
    // The stream is gone, or a listener began another run of the counter.
    bool Superseded() const {
        return !alive_ || (runs_ && *runs_ != run_);
    }

    // The destructor's notice to every call in progress.
    static void StreamDestroyed(ListenerCall* innermost) {
        for (; innermost; innermost = innermost->outer_)
            innermost->alive_ = false;
    }

private:
    SoundStream& stream_;
    ListenerCall* const outer_;
    const std::uint32_t* const runs_;
    const std::uint32_t run_;
    bool alive_ = true;
};
