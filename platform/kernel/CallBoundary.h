// Where the layer's C-style calls meet their callers. No exception may cross into a caller that
// expects a C function: the layer's own work (allocating a queue entry, a string, a handle, a
// surface; starting a thread; taking a lock) runs inside Guarded, which turns an exception into
// the call's failure value with the last error set. A window procedure's own exceptions are the
// client's and are not the layer's to swallow, so procedures are called outside it.
#pragma once

#include <utility>

#include "tessak/platform/kernel.h"

namespace tessak::platform {

// The error number for the exception being handled: ERROR_NOT_ENOUGH_MEMORY when memory or a
// system resource ran out, ERROR_GEN_FAILURE for anything else.
DWORD ErrorOfCurrentException() noexcept;

template <class Result, class Body>
Result Guarded(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        SetLastError(ErrorOfCurrentException());
        return failure;
    }
}

} // namespace tessak::platform
