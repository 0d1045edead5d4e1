#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace tessak::test {
namespace {

// Plain fixed storage, so that logging never allocates through the operator it replaces.
constexpr int Capacity = 256;
struct Arming {
    int failing = 0;
    int count = 0;
    const void* allocated[Capacity] = {};
    int allocatedCount = 0;
    const void* freed[Capacity] = {};
    int freedCount = 0;
};
Arming arming;
std::atomic<long> live{0};
// Only the thread that armed sees the arming; the flag is a plain value, so reading it takes
// nothing from the heap.
thread_local bool armedHere = false;

void* Allocate(std::size_t bytes) {
    if (armedHere && ++arming.count == arming.failing) throw std::bad_alloc();
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) throw std::bad_alloc();
    live.fetch_add(1, std::memory_order_relaxed);
    if (armedHere && arming.allocatedCount < Capacity)
        arming.allocated[arming.allocatedCount++] = block;
    return block;
}

void Free(void* block) {
    if (!block) return;
    live.fetch_sub(1, std::memory_order_relaxed);
    if (armedHere && arming.freedCount < Capacity) arming.freed[arming.freedCount++] = block;
    std::free(block);
}

} // namespace

long LiveBlocks() {
    return live.load(std::memory_order_relaxed);
}

ArmedAllocator::ArmedAllocator(int failing) {
    arming = Arming{};
    arming.failing = failing;
    armedHere = true;
}

ArmedAllocator::~ArmedAllocator() {
    armedHere = false;
}

void ArmedAllocator::CopyLog(AllocationLog& into) const {
    armedHere = false;
    into.allocated.assign(arming.allocated, arming.allocated + arming.allocatedCount);
    into.freed.assign(arming.freed, arming.freed + arming.freedCount);
    armedHere = true;
}

int ArmedAllocator::Allocations() const {
    return arming.count;
}

bool ArmedAllocator::Failed() const {
    return arming.failing != 0 && arming.count >= arming.failing;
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
