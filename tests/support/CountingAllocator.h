// A replacement of the global operator new for one test program (link CountingAllocator.cpp into
// it): it counts the blocks that are live, and, while armed, logs what the arming thread allocates
// and frees and fails one chosen allocation of that thread. Other threads' allocations are neither
// counted towards the failing one nor logged, so a device or display thread running meanwhile
// does not move the failure.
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

// While an ArmedAllocator exists, the `failing`-th allocation of the thread that made it
// (counting from 1; 0 for none) fails: the throwing forms throw std::bad_alloc, the non-throwing
// ones answer null. The thread's allocations and frees are logged meanwhile.
class ArmedAllocator {
public:
    explicit ArmedAllocator(int failing);
    ~ArmedAllocator();
    ArmedAllocator(const ArmedAllocator&) = delete;
    ArmedAllocator& operator=(const ArmedAllocator&) = delete;

    // The log so far, into vectors whose reserved capacity should hold it, so that taking it
    // changes no count.
    void CopyLog(AllocationLog& into) const;
    // The thread's allocations since arming, the failed one included.
    int Allocations() const;
    // Whether the failing allocation was reached.
    bool Failed() const;
};

} // namespace tessak::test
