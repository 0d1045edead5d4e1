/*
 * Keeps the ring as a head index and a size, so that full and empty stay distinct; it takes no
 * lock, and SerialDevice calls it under its own mutex.
 */
#include "serial/SerialInputQueue.h"

#include <algorithm>
#include <cstring>

namespace tessak::platform {

SerialInputQueue::SerialInputQueue(std::size_t capacity)
    : ring_(std::make_unique<char[]>(capacity)), capacity_(capacity) {}

// Each copy is split where the ring wraps.
std::size_t SerialInputQueue::Append(const char* bytes, std::size_t count) {
    count = std::min(count, Room());
    // With capacity 8, head 6 and size 1, three bytes start at 7: one goes there, two at 0.
    const std::size_t tail = (head_ + size_) % capacity_;
    const std::size_t first = std::min(count, capacity_ - tail);
    std::memcpy(ring_.get() + tail, bytes, first);
    std::memcpy(ring_.get(), bytes + first, count - first);
    size_ += count;
    return count;
}

std::size_t SerialInputQueue::Take(char* out, std::size_t count) {
    count = std::min(count, size_);
    const std::size_t first = std::min(count, capacity_ - head_);
    std::memcpy(out, ring_.get() + head_, first);
    std::memcpy(out + first, ring_.get(), count - first);
    head_ = (head_ + count) % capacity_;
    size_ -= count;
    return count;
}

} // namespace tessak::platform
