// Where the layer's C-style calls meet their callers. No exception of the layer's own may cross
// into a caller that expects a C function: the layer's work (allocating a queue entry, a string, a
// handle, a surface; starting a thread; taking a lock) runs inside Guarded, which turns an
// exception into the call's failure value with the last error set (ERROR_NOT_ENOUGH_MEMORY when
// memory ran out). Every exported C-style call that can allocate is guarded as a whole, at its
// outermost function; window procedures of the layer's own (the controls) answer their messages'
// own failure codes (LB_ERRSPACE, …) rather than throw.
//
// A client's code that the layer calls back (a window or dialog procedure, a timer procedure)
// may throw: that exception is the client's, not the layer's to swallow or to turn into a
// failure value. It leaves the procedure through CallClient, which marks that very exception so
// that every guard of the layer lets it pass, and comes out unchanged from the call the client
// made (DispatchMessageA, SendMessageA to a window of the same thread, CreateWindowExA during
// WM_CREATE, …). A message sent from another thread is still answered (with 0) when its
// procedure throws.
#pragma once

#include <utility>

#include "tessak/platform/kernel.h"

namespace tessak::platform {

// The error number for the exception being handled: ERROR_NOT_ENOUGH_MEMORY when memory or a
// system resource ran out, ERROR_GEN_FAILURE for anything else.
DWORD ErrorOfCurrentException() noexcept;

// Whether the exception being handled on this thread is one that came out of client code.
bool ClientThrowing() noexcept;
// Marks the exception being handled as the client's.
void MarkClientThrowing() noexcept;

template <class Result, class Body>
Result Guarded(Result failure, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        if (ClientThrowing()) throw;
        SetLastError(ErrorOfCurrentException());
        return failure;
    }
}

// Calls client code from inside the layer, so that what it throws reaches the client unchanged.
template <class Procedure, class... Arguments>
auto CallClient(Procedure procedure, Arguments... arguments) {
    try {
        return procedure(arguments...);
    } catch (...) {
        MarkClientThrowing();
        throw;
    }
}

} // namespace tessak::platform
