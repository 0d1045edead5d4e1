// State that a header calls "the owning thread's alone" is touched by no other thread. Builds
// made with TESSAK_CHECK_THREADS (debug builds and the sanitized ones) stop at the first call
// that breaks such a rule, naming the state and both threads; other builds compile it away.
#pragma once

#include "tessak/platform/kernel.h"

namespace tessak::platform {

[[noreturn]] void ReportForeignThread(const char* what, DWORD owner);

inline void CheckOwningThread([[maybe_unused]] DWORD owner, [[maybe_unused]] const char* what) {
#ifdef TESSAK_CHECK_THREADS
    if (owner != GetCurrentThreadId()) ReportForeignThread(what, owner);
#endif
}

} // namespace tessak::platform
