// A registry of shared objects by key that holds none of them: an object lives while someone
// holds it, and whoever asks for its key meanwhile gets the same one.
//
// Threads: safe from any thread. `make` runs under the registry's lock, so one key is never made
// twice at once.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace tessak::platform {

template <typename Key, typename Value>
class SharedByKey {
public:
    // The live object of `key`, or null.
    std::shared_ptr<const Value> Live(const Key& key) {
        std::lock_guard lock(mutex_);
        return LiveLocked(key);
    }

    // The live object of `key`, or the one `make` returns (null is not kept).
    template <typename Make>
    std::shared_ptr<const Value> Find(const Key& key, Make make) {
        std::lock_guard lock(mutex_);
        if (std::shared_ptr<const Value> live = LiveLocked(key)) return live;
        std::shared_ptr<const Value> made = make();
        if (!made) return nullptr;
        // Entries of released objects go as new ones come, so the registry never outgrows
        // what is held.
        std::erase_if(held_, [](const auto& entry) { return entry.second.expired(); });
        held_[key] = made;
        return made;
    }

private:
    std::shared_ptr<const Value> LiveLocked(const Key& key) const {
        const auto it = held_.find(key);
        return it == held_.end() ? nullptr : it->second.lock();
    }

    std::mutex mutex_;
    std::map<Key, std::weak_ptr<const Value>> held_;
};

} // namespace tessak::platform
