/*
 * Checks how events and threads behave as objects to wait on. Each test creates its own handles,
 * drives them with set, reset or resume, and reads the state back through the wait results. A zero
 * timeout polls the state without blocking, while the thread tests wait up to 5000 ms so that a
 * hang ends as a failure.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "tessak/platform/kernel.h"

namespace {

TEST(Events, AutoResetReleasesOneWait) {
    // The arguments ask for auto-reset and initially signalled, so the first wait succeeds and
    // consumes the signal.
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Events, ManualResetStaysSignalledUntilReset) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Events, WaitForAnyReportsTheLowestSignalled) {
    HANDLE events[3];
    for (HANDLE& e : events)
        e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetEvent(events[2]);
    SetEvent(events[1]);
    // Events 1 and 2 are both signalled, 2 first, yet the result is index 1: array position
    // decides, not the order of setting.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    for (HANDLE e : events)
        CloseHandle(e);
}

DWORD SetThenReturn(LPVOID parameter) {
    SetEvent(static_cast<HANDLE>(parameter));
    return 42;
}

TEST(Threads, HandleSignalsWhenTheRoutineReturns) {
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, SetThenReturn, started, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // The thread has already ended, so its SetEvent has happened and polling is enough.
    EXPECT_EQ(WaitForSingleObject(started, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(started);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, SetThenReturn, started, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(WaitForSingleObject(started, 20), WAIT_TIMEOUT);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    // ResumeThread returns the suspend count from before the call, 1 for a thread created
    // suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(started);
}

} // namespace
