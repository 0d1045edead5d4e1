// Where posts and sends find the queue of a window of another thread: every window's queue and
// thread by handle, in shards with a lock each, so that threads addressing different windows
// seldom meet, and none waits for the window table's lock. It changes with the table, under the
// table's lock, and holds the same windows (alive or being destroyed).
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "tessak/platform/winuser.h"

namespace tessak::platform {

class MessageQueue;

struct WindowTarget {
    std::shared_ptr<MessageQueue> queue;
    DWORD threadId = 0;
};

class WindowDirectory {
public:
    void Add(HWND window, WindowTarget target);
    void Remove(HWND window);
    std::optional<WindowTarget> Find(HWND window);

private:
    static constexpr std::size_t kShards = 64;
    // One cache line each, so that threads using neighbouring shards do not share one.
    struct alignas(64) Shard {
        std::mutex mutex;
        std::unordered_map<HWND, WindowTarget> targets;
    };
    Shard& ShardOf(HWND window);

    std::array<Shard, kShards> shards_;
};

WindowDirectory& Directory();

} // namespace tessak::platform
