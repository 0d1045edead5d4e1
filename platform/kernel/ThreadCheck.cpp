/*
 * Prints the state's name with the owning and the calling thread's ids to stderr, then aborts at
 * the offending call.
 */
#include "kernel/ThreadCheck.h"

#include <cstdio>
#include <cstdlib>

namespace tessak::platform {

void ReportForeignThread(const char* what, DWORD owner) {
    std::fprintf(stderr, "tessak: %s belongs to thread %lu, but thread %lu touched it\n", what,
                 static_cast<unsigned long>(owner),
                 static_cast<unsigned long>(GetCurrentThreadId()));
    std::abort();
}

} // namespace tessak::platform
