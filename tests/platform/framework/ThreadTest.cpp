#include <gtest/gtest.h>

#include "tessak/platform/afxthread.h"
#include "tessak/platform/winuser.h"

namespace {

struct WorkerRecord {
    LPVOID parameter = nullptr;
    CWinThread* threadObject = nullptr;
};

UINT Worker(LPVOID parameter) {
    auto* record = static_cast<WorkerRecord*>(parameter);
    record->parameter = parameter;
    record->threadObject = AfxGetThread();
    return 9;
}

TEST(WinThread, IsNotStartedByConstruction) {
    CWinThread thread;
    EXPECT_EQ(thread.m_hThread, nullptr);
    EXPECT_EQ(thread.m_nThreadID, 0u);
    EXPECT_FALSE(thread.PostThreadMessage(WM_USER, 0, 0));
    EXPECT_EQ(thread.ResumeThread(), 0xFFFFFFFFu);
}

TEST(WinThread, WorkerRunsItsProcedureAndEndsWithItsResult) {
    WorkerRecord record;
    CWinThread* thread =
        AfxBeginThread(&Worker, &record, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(thread->ResumeThread(), 1u);
    EXPECT_EQ(thread->ResumeThread(), 0u);
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);

    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &exitCode));
    EXPECT_EQ(exitCode, 9u);
    EXPECT_EQ(record.parameter, &record);
    EXPECT_EQ(record.threadObject, thread);
    EXPECT_FALSE(thread->CreateThread()); // one thread per object
    delete thread;
}

TEST(WinThread, RunTimeClassFormRefusesClassesItCannotStart) {
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CCmdTarget)), nullptr); // not a thread class
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWinThread)), nullptr); // not creatable
    EXPECT_EQ(AfxBeginThread(static_cast<CRuntimeClass*>(nullptr)), nullptr);
    EXPECT_EQ(AfxBeginThread(static_cast<AFX_THREADPROC>(nullptr), nullptr), nullptr);
}

} // namespace
