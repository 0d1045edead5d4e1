// The bytes a serial port has received and no read has taken yet, as a driver's input buffer
// holds them: a ring of fixed size, filled from the line and emptied by reads, in order.
#pragma once

#include <cstddef>
#include <memory>

namespace tessak::platform {

class SerialInputQueue {
public:
    explicit SerialInputQueue(std::size_t capacity);

    std::size_t Size() const { return size_; }
    std::size_t Room() const { return capacity_ - size_; }
    std::size_t Capacity() const { return capacity_; }

    // Appends up to Room() bytes; returns how many were taken.
    std::size_t Append(const char* bytes, std::size_t count);
    // Moves up to `count` of the oldest bytes into `out`; returns how many.
    std::size_t Take(char* out, std::size_t count);

private:
    std::unique_ptr<char[]> ring_;
    std::size_t capacity_;
    std::size_t head_ = 0; // the oldest byte
    std::size_t size_ = 0;
};

} // namespace tessak::platform
