#include "windows/WindowDirectory.h"

namespace tessak::platform {

// Handles go up in steps of 2, so consecutive windows fall into consecutive shards.
WindowDirectory::Shard& WindowDirectory::ShardOf(HWND window) {
    return shards_[(reinterpret_cast<ULONG_PTR>(window) >> 2) % kShards]; // multiples of 4
}

void WindowDirectory::Add(HWND window, WindowTarget target) {
    Shard& shard = ShardOf(window);
    std::lock_guard lock(shard.mutex);
    shard.targets.emplace(window, std::move(target));
}

void WindowDirectory::Remove(HWND window) {
    Shard& shard = ShardOf(window);
    std::lock_guard lock(shard.mutex);
    shard.targets.erase(window);
}

std::optional<WindowTarget> WindowDirectory::Find(HWND window) {
    Shard& shard = ShardOf(window);
    std::lock_guard lock(shard.mutex);
    auto it = shard.targets.find(window);
    if (it == shard.targets.end()) return std::nullopt;
    return it->second;
}

WindowDirectory& Directory() {
    // Never destroyed: threads ending during exit still find it.
    static auto* directory = new WindowDirectory;
    return *directory;
}

} // namespace tessak::platform
