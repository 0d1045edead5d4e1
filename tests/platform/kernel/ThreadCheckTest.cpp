#include <gtest/gtest.h>

#include <thread>

#include "kernel/ThreadCheck.h"

namespace tp = tessak::platform;

// Only builds that check the thread rules can show the check; the others say so.
TEST(ThreadCheck, StopsAtStateTouchedFromAnotherThread) {
#ifdef TESSAK_CHECK_THREADS
    // The dying child is started afresh rather than forked from a process that had threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DWORD owner = 0;
    std::thread([&] { owner = GetCurrentThreadId(); }).join();
    tp::CheckOwningThread(GetCurrentThreadId(), "own state");
    EXPECT_DEATH(tp::CheckOwningThread(owner, "a window's surface"),
                 "a window's surface belongs to thread [0-9]+, but thread [0-9]+ touched it");
#else
    GTEST_SKIP() << "this build does not check thread rules: configure with "
                    "CMAKE_BUILD_TYPE=Debug or TESSAK_SANITIZE";
#endif
}
