// A replacement of the global operator new for one test program: it counts the blocks that are
// live, and, while armed, logs what is allocated and freed and fails one chosen allocation.
#pragma once

#include <cstddef>
#include <vector>

namespace tessak::test {

struct AllocationLog {
    std::vector<const void*> allocated;
    std::vector<const void*> freed;
};

// Blocks allocated and not yet freed, over the whole program.
long LiveBlocks();

// While an ArmedAllocator exists, the `failing`-th allocation (counting from 1; 0 for none)
// throws std::bad_alloc, and the allocations and frees are logged.
class ArmedAllocator {
public:
    explicit ArmedAllocator(int failing);
    ~ArmedAllocator();
    ArmedAllocator(const ArmedAllocator&) = delete;
    ArmedAllocator& operator=(const ArmedAllocator&) = delete;

    // The log so far, into vectors whose reserved capacity should hold it, so that taking it
    // changes no count.
    void CopyLog(AllocationLog& into) const;
    int Allocations() const;
};

} // namespace tessak::test
