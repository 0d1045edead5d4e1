/*
 * Replaces the global allocation operators with malloc and free and keeps one program-wide record
 * of what passes through them. The throwing and non-throwing operators here all end in Allocate or
 * Free, which keep the live count at all times but count, log and fail allocations only while the
 * record is armed. An ArmedAllocator holds no data itself: it resets and arms that shared record,
 * so a second one alive at the same time would restart the first one's counters and disarm it on
 * leaving.
 */
#include "CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace tessak::test {
namespace {

// Plain fixed storage, so that logging never allocates through the operator it replaces.
constexpr int Capacity = 256;
struct State {
    long live = 0;
    bool armed = false;
    int failing = 0;
    int count = 0;
    const void* allocated[Capacity] = {};
    int allocatedCount = 0;
    const void* freed[Capacity] = {};
    int freedCount = 0;
};
State state;

void* Allocate(std::size_t bytes) {
    // The count moves before the comparison, so the first armed allocation is number 1 and a
    // `failing` of 0 matches none. The failed one is counted but is neither live nor logged.
    if (state.armed && ++state.count == state.failing) throw std::bad_alloc();
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) throw std::bad_alloc();
    ++state.live;
    if (state.armed && state.allocatedCount < Capacity)
        state.allocated[state.allocatedCount++] = block;
    return block;
}

void Free(void* block) {
    if (!block) return;
    --state.live;
    // A block allocated before arming is logged here too if it is freed while armed.
    if (state.armed && state.freedCount < Capacity) state.freed[state.freedCount++] = block;
    std::free(block);
}

} // namespace

long LiveBlocks() {
    return state.live;
}

ArmedAllocator::ArmedAllocator(int failing) {
    state.armed = true;
    state.failing = failing;
    state.count = 0;
    state.allocatedCount = 0;
    state.freedCount = 0;
}

ArmedAllocator::~ArmedAllocator() {
    state.armed = false;
}

void ArmedAllocator::CopyLog(AllocationLog& into) const {
    // Growing the vectors goes through Allocate and Free, which would write into the arrays being
    // copied and could hit the chosen failure. The live count still moves if they grow.
    state.armed = false;
    into.allocated.assign(state.allocated, state.allocated + state.allocatedCount);
    into.freed.assign(state.freed, state.freed + state.freedCount);
    state.armed = true;
}

int ArmedAllocator::Allocations() const {
    return state.count;
}

} // namespace tessak::test

void* operator new(std::size_t bytes) {
    return tessak::test::Allocate(bytes);
}
void operator delete(void* block) noexcept {
    tessak::test::Free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    tessak::test::Free(block);
}
// Replaced as well, since some run-times (the address sanitizer's) do not route them through
// the single-object forms.
void* operator new[](std::size_t bytes) {
    return tessak::test::Allocate(bytes);
}
void operator delete[](void* block) noexcept {
    tessak::test::Free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    tessak::test::Free(block);
}

namespace {

void* AllocateOrNull(std::size_t bytes) noexcept {
    try {
        return tessak::test::Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// The non-throwing forms answer a failure with null, as the standard ones do.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    tessak::test::Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    tessak::test::Free(block);
}
