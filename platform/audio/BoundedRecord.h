// A record that keeps only its latest entries while counting every one ever added, so a device
// that runs for hours holds a fixed amount of memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tessak::platform {

// A ring of at most `limit` entries. It grows as entries come (no up-front allocation of the
// whole limit) and, once full, overwrites the oldest in place: adding costs O(1) an entry, and the
// storage never exceeds the limit.
template <class T>
class BoundedRecord {
    static_assert(std::is_trivially_copyable_v<T>, "entries are copied as bytes");

public:
    explicit BoundedRecord(std::size_t limit) : limit_(limit) {}

    // One entry, as a device records each request: no more than a vector's push_back.
    void Add(const T& entry) {
        if (ring_.size() < limit_) {
            if (ring_.size() == ring_.capacity()) Reserve(ring_.size() + 1);
            ring_.push_back(entry);
        } else if (limit_ > 0) {
            ring_[oldest_] = entry;
            oldest_ = oldest_ + 1 == limit_ ? 0 : oldest_ + 1;
        }
        ++total_;
    }

    // Appends `count` entries copied from `data`, which need not be aligned for T (a wave buffer
    // is any char array). Of a run longer than the limit only its tail is stored.
    void Add(const void* data, std::size_t count) {
        total_ += count;
        std::size_t stored = std::min(count, limit_);
        const auto* from = static_cast<const char*>(data) + (count - stored) * sizeof(T);
        if (ring_.size() < limit_) {
            const std::size_t grown = std::min(stored, limit_ - ring_.size());
            Grow(grown, from);
            from += grown * sizeof(T);
            stored -= grown;
        }
        while (stored > 0) { // full: overwrite from the oldest on
            const std::size_t n = std::min(stored, limit_ - oldest_);
            std::memcpy(ring_.data() + oldest_, from, n * sizeof(T));
            oldest_ = (oldest_ + n) % limit_;
            from += n * sizeof(T);
            stored -= n;
        }
    }

    // The latest min(Total(), limit) entries, oldest first.
    std::vector<T> Kept() const {
        const auto oldest = ring_.begin() + static_cast<std::ptrdiff_t>(oldest_);
        std::vector<T> kept(oldest, ring_.end());
        kept.insert(kept.end(), ring_.begin(), oldest);
        return kept;
    }

    // Every entry ever added, kept or not.
    std::uint64_t Total() const { return total_; }

private:
    // Appends while the ring is not yet full.
    void Grow(std::size_t count, const char* from) {
        const std::size_t size = ring_.size();
        if (ring_.capacity() < size + count) Reserve(size + count);
        ring_.resize(size + count);
        if (count > 0) std::memcpy(ring_.data() + size, from, count * sizeof(T));
    }

    // Grows the capacity geometrically, never past the limit.
    void Reserve(std::size_t needed) {
        ring_.reserve(std::min(limit_, std::max(needed, 2 * ring_.capacity())));
    }

    const std::size_t limit_;
    std::vector<T> ring_;
    std::size_t oldest_ = 0; // once full, where the oldest entry is and the next one goes
    std::uint64_t total_ = 0;
};

} // namespace tessak::platform
