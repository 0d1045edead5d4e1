// Waiting the way Python expects: the calling thread handles its messages (the library's
// blocks, frames and chunks come to its windows) with the GIL released, and a signal such as
// Ctrl-C ends the wait at once with its exception.
#pragma once

#include <functional>

namespace tessak::python {

// Handles the calling thread's messages until `done()` is true (true) or `seconds` have passed
// (false; a negative time waits for ever). `done` runs without the GIL, so it reads C++ state
// only. Throws pybind11::error_already_set when a signal handler raised.
bool WaitFor(const std::function<bool()>& done, double seconds);

// Handles the messages waiting for the calling thread, without waiting for more.
void HandleWaitingMessages();

// Seconds on the monotonic clock (time.monotonic's clock).
double Now();

} // namespace tessak::python
