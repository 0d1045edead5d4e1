// What the window layer keeps for each thread, reached through one thread-local pointer: the
// thread's queue (made on first use), the windows it owns, and the sent message it is handling.
//
// Only the thread itself touches its context, so none of it is locked: a thread creates and
// destroys its own windows, and a send or dispatch to one of them finds it here without the
// window table's lock.
#pragma once

#include <array>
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
        Recent* recent = recent_ ? &(*recent_)[SlotOf(handle)] : nullptr;
        if (recent && recent->handle == handle) return recent->window;
        auto it = windows_.find(handle);
        if (it == windows_.end()) return nullptr;
        if (recent) *recent = Recent{handle, it->second};
        return it->second;
    }
    void Add(Window& window) {
        if (!recent_) recent_ = std::make_unique<RecentSlots>();
        windows_.emplace(window.handle, &window);
    }
    void Remove(HWND handle) {
        windows_.erase(handle);
        if (!recent_) return;
        if (Recent& recent = (*recent_)[SlotOf(handle)]; recent.handle == handle) recent = Recent{};
    }
    void Clear() {
        windows_.clear();
        recent_.reset();
    }

private:
    // The windows found last, one per slot: a thread mostly sends to the same few windows over
    // and over, and handles go up in steps of 2, so that up to kRecent windows made one after
    // another each keep a slot of their own. A handle is never reused, so an entry can only be
    // of a window that is still here. The slots live on the heap: a library's thread-local
    // storage must stay small, or one loaded into a running program can take the room others
    // need.
    static constexpr std::size_t kRecent = 64;
    struct Recent {
        HWND handle = nullptr;
        Window* window = nullptr;
    };
    using RecentSlots = std::array<Recent, kRecent>;
    static std::size_t SlotOf(HWND handle) {
        return (reinterpret_cast<ULONG_PTR>(handle) >> 2) % kRecent; // multiples of 4
    }

    std::unordered_map<HWND, Window*> windows_;
    std::unique_ptr<RecentSlots> recent_;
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
