// An example's last word on a failure that escapes its code.
#pragma once

#include <functional>

namespace cli {

// Runs the program's body and returns its exit status. Memory running out (the framework's
// CMemoryException or std::bad_alloc) or another exception ends it with "<program>: <reason>"
// on standard error and status 1, never with an uncaught exception.
int Guarded(const char* program, const std::function<int()>& body);

} // namespace cli
