/*
 * Checks the life of framework threads: construction alone starts nothing, a worker's return value
 * becomes the exit code, and a user-interface thread ends once its main window is destroyed. Both
 * running threads are created suspended, so that the test can clear m_bAutoDelete first; otherwise
 * the object could delete itself while the test still uses it. The test then waits on the thread
 * handle before it reads any results and deletes the object.
 */
#include <gtest/gtest.h>

#include "tessak/platform/afxwin.h"

namespace {

struct WorkerRecord {
    LPVOID parameter = nullptr;
    CWinThread* threadObject = nullptr;
};

// Writes to the record without a lock, which works because the test reads it only after waiting
// for the thread to end.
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
    // The all-ones value is how ResumeThread reports failure, here because there is no thread to
    // resume.
    EXPECT_EQ(thread.ResumeThread(), 0xFFFFFFFFu);
}

TEST(WinThread, WorkerRunsItsProcedureAndEndsWithItsResult) {
    WorkerRecord record;
    CWinThread* thread =
        AfxBeginThread(&Worker, &record, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    // The return value is the suspend count before the call: 1 for the suspended start, then 0
    // once the thread has been released.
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

constexpr UINT WM_CLOSE_MAIN = WM_APP + 2;

// A user-interface thread with a main window; a thread message tells it to destroy the window.
class CWindowThread : public CWinThread {
    DECLARE_DYNCREATE(CWindowThread)
public:
    BOOL InitInstance() override {
        if (!m_window.Create(nullptr, "main", WS_OVERLAPPED, RECT{0, 0, 10, 10}, nullptr, 0))
            return FALSE;
        // Being the main window is what makes the destruction of this window end the thread's
        // message loop.
        m_pMainWnd = &m_window;
        windowThread = GetWindowThreadProcessId(m_window.m_hWnd, nullptr);
        return TRUE;
    }
    // A window can be destroyed only by the thread that created it, so the test posts a message
    // instead of calling DestroyWindow itself.
    void OnCloseMain(WPARAM, LPARAM) { m_window.DestroyWindow(); }

    CWnd m_window;
    DWORD windowThread = 0;

    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CWindowThread, CWinThread)
BEGIN_MESSAGE_MAP(CWindowThread, CWinThread)
ON_THREAD_MESSAGE(WM_CLOSE_MAIN, OnCloseMain)
END_MESSAGE_MAP()

TEST(WinThread, DestroyingTheMainWindowEndsTheThreadsLoop) {
    auto* thread = static_cast<CWindowThread*>(
        AfxBeginThread(RUNTIME_CLASS(CWindowThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    // This may arrive before InitInstance has run, so the message has to wait in the queue until
    // the loop reads it.
    ASSERT_TRUE(thread->PostThreadMessage(WM_CLOSE_MAIN, 0, 0));
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(thread->windowThread, thread->m_nThreadID);
    EXPECT_EQ(thread->m_pMainWnd, nullptr);
    EXPECT_EQ(thread->m_window.m_hWnd, nullptr);
    delete thread;
}

} // namespace
