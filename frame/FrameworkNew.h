// The framework's allocator for the library's own buffers: memory running out throws the
// framework's out-of-memory exception (a CMemoryException*, see AfxThrowMemoryException), the
// one exception the library lets through, rather than std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "tessak/platform/afx.h"

namespace tessak {

// An array of `count` default-initialised elements, freed with delete[].
template <class T>
T* NewArray(std::size_t count) {
    if (count <= PTRDIFF_MAX / sizeof(T))
        if (T* block = new (std::nothrow) T[count]) return block;
    AfxThrowMemoryException();
}

// One value-initialised object, freed with delete.
template <class T>
T* NewObject() {
    if (T* object = new (std::nothrow) T{}) return object;
    AfxThrowMemoryException();
}

} // namespace tessak
