/*
 * Replaces the program's operator new and delete so that a test can make large allocations fail.
 * While a LargeAllocationFailure exists, requests of its size or more throw bad_alloc or, in the
 * non-throwing forms, return null. The limit is one value for all threads and does not nest: the
 * first destructor lifts it.
 */
#include "LargeAllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The smallest size that fails; 0 means no limit.
std::atomic<std::size_t> failingFrom{0};

void* Allocate(std::size_t bytes) {
    const std::size_t limit = failingFrom.load(std::memory_order_relaxed);
    if (limit != 0 && bytes >= limit) throw std::bad_alloc();
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
}

} // namespace

namespace testing_windows {

LargeAllocationFailure::LargeAllocationFailure(std::size_t fromBytes) {
    failingFrom = fromBytes;
}

LargeAllocationFailure::~LargeAllocationFailure() {
    failingFrom = 0;
}

} // namespace testing_windows

void* operator new(std::size_t bytes) {
    return Allocate(bytes);
}
void* operator new[](std::size_t bytes) {
    return Allocate(bytes);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

// The exception must be caught here, as leaving a noexcept function would end the program.
void* AllocateOrNull(std::size_t bytes) noexcept {
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// The non-throwing forms too, since some run-times (the address sanitizer's) do not route them
// through the forms above.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
