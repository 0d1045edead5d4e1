// What the window layer keeps for each thread, reached through one thread-local pointer: the
// thread's queue (made on first use), the windows it owns, and the sent message it is handling.
//
// Only the thread itself touches its context, so none of it is locked: a thread creates and
// destroys its own windows, and a send or dispatch to one of them finds it here without the
// window table's lock.
#pragma once

#include <memory>
#include <unordered_map>

#include "windows/Window.h"

namespace tessak::platform {

class MessageQueue;
struct SentMessage;

// The windows of one thread, from creation until retirement (alive or being destroyed).
class OwnWindows {
public:
    Window* Find(HWND handle) const {
        if (handle == lastHandle_) return lastWindow_;
        auto it = windows_.find(handle);
        if (it == windows_.end()) return nullptr;
        lastHandle_ = handle;
        lastWindow_ = it->second;
        return it->second;
    }
    void Add(Window& window) { windows_.emplace(window.handle, &window); }
    void Remove(HWND handle) {
        windows_.erase(handle);
        if (handle != lastHandle_) return;
        lastHandle_ = nullptr;
        lastWindow_ = nullptr;
    }
    void Clear() {
        windows_.clear();
        lastHandle_ = nullptr;
        lastWindow_ = nullptr;
    }

private:
    std::unordered_map<HWND, Window*> windows_;
    // The last one found: a thread mostly sends to the same few windows over and over.
    mutable HWND lastHandle_ = nullptr;
    mutable Window* lastWindow_ = nullptr;
};

struct ThreadContext {
    std::shared_ptr<MessageQueue> queue; // null until the thread first needs one
    OwnWindows windows;
    // The message sent from another thread that this thread is handling now, innermost first;
    // the layer's own tasks run on the owner are no such message, so they hide the ones further
    // out.
    SentMessage* handlingNow = nullptr;
};

// Null until the thread's first use of the window layer; constant-initialised, so reading it is
// one thread-local load.
extern constinit thread_local ThreadContext* currentContext;

// Makes the calling thread's context; it ends with the thread.
ThreadContext& MakeCurrentContext();

inline ThreadContext& CurrentContext() {
    ThreadContext* context = currentContext;
    return context ? *context : MakeCurrentContext();
}

} // namespace tessak::platform
