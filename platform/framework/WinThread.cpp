/*
 * Starts threads that are each bound to a CWinThread object. CreateThread starts Entry and waits
 * until it has set the thread's currentThread and message queue; Entry then waits for ResumeThread
 * before it runs the worker procedure or InitInstance and Run. When the work is done, Delete
 * destroys the object, on its own thread, if it is set to do so.
 */
#include "framework/Diagnostics.h"
#include "tessak/platform/afxthread.h"
#include "tessak/platform/winuser.h"

using tessak::platform::NotifyFrameworkEvent;

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
thread_local CWinThread* currentThread = nullptr;
} // namespace

// What the new thread needs before it may run: the object, and the event that tells the
// creator its message queue is there.
struct CWinThreadStart {
    CWinThread* thread;
    HANDLE started;

    static DWORD WINAPI Entry(LPVOID parameter);
    static int RunThread(CWinThread* thread);
};

DWORD WINAPI CWinThreadStart::Entry(LPVOID parameter) {
    auto* start = static_cast<CWinThreadStart*>(parameter);
    CWinThread* thread = start->thread;
    currentThread = thread;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the thread's message queue
    HANDLE resume = thread->m_hResume;
    SetEvent(start->started); // from here on the creator's record is gone
    WaitForSingleObject(resume, INFINITE);
    const int exitCode = RunThread(thread);
    // May destroy the object, so the exit code was taken before.
    thread->Delete();
    return static_cast<DWORD>(exitCode);
}

int CWinThreadStart::RunThread(CWinThread* thread) {
    if (thread->m_pfnThreadProc)
        return static_cast<int>(thread->m_pfnThreadProc(thread->m_pThreadParams));
    // Without a procedure this is a user-interface thread; when InitInstance refuses, the loop is
    // skipped.
    if (!thread->InitInstance()) return thread->ExitInstance();
    return thread->Run();
}

CWinThread::CWinThread() {
    NotifyFrameworkEvent(AfxEvent::ThreadObjectConstructed, this);
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {
    NotifyFrameworkEvent(AfxEvent::ThreadObjectConstructed, this);
}

CWinThread::~CWinThread() {
    if (m_hThread) CloseHandle(m_hThread);
    if (m_hResume) CloseHandle(m_hResume);
    // currentThread is per thread, so this clears it only when the object is destroyed on its own
    // thread.
    if (currentThread == this) currentThread = nullptr;
    NotifyFrameworkEvent(AfxEvent::ThreadObjectDestroyed, this);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize,
                              LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (m_hThread) {
        SetLastError(ERROR_INVALID_FUNCTION); // a thread object runs one thread
        return FALSE;
    }
    // start lives on this stack, so the function must not return before the thread is done with
    // it; the wait below sees to that. Both events are manual-reset and stay set.
    CWinThreadStart start{this, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    m_hResume = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD threadId = 0;
    HANDLE thread = start.started && m_hResume
                        ? ::CreateThread(lpSecurityAttrs, nStackSize, &CWinThreadStart::Entry,
                                         &start, 0, &threadId)
                        : nullptr;
    if (!thread) {
        // Saved first, because CloseHandle may change the last error.
        const DWORD error = GetLastError();
        if (start.started) CloseHandle(start.started);
        if (m_hResume) CloseHandle(m_hResume);
        // Cleared so the destructor does not close it a second time.
        m_hResume = nullptr;
        SetLastError(error);
        return FALSE;
    }
    // Stored while the thread is still held, so its code finds them set.
    m_hThread = thread;
    m_nThreadID = threadId;
    WaitForSingleObject(start.started, INFINITE);
    CloseHandle(start.started);
    // With automatic deletion the thread may finish and destroy the object at once, so nothing
    // after this may touch it.
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ResumeThread();
    return TRUE;
}

// Returns the earlier suspend count: 1 when this call let the thread go, 0 when it was already
// running, 0xFFFFFFFF when there is none to resume.
DWORD CWinThread::ResumeThread() {
    if (!m_hResume) return 0xFFFFFFFF;
    // The event stays set once the thread runs, so a second resume finds it set.
    if (WaitForSingleObject(m_hResume, 0) == WAIT_OBJECT_0) return 0;
    SetEvent(m_hResume);
    return 1;
}

BOOL CWinThread::SetThreadPriority(int nPriority) {
    m_nPriority = nPriority;
    return TRUE;
}

BOOL CWinThread::InitInstance() {
    return FALSE; // a class for user-interface threads overrides this
}

int CWinThread::ExitInstance() {
    return m_nExitCode;
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

CWinThread* AfxGetThread() {
    // The main thread has no currentThread, as CreateThread did not start it, so the application
    // object stands for it.
    return currentThread ? currentThread : AfxGetApp();
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority,
                           UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pfnThreadProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* thread = new CWinThread(pfnThreadProc, pParam);
    thread->SetThreadPriority(nPriority);
    if (!thread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* thread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (!thread) {
        // No creation function means the class was the wrong one to pass; with one, null is taken
        // as lack of memory.
        SetLastError(pThreadClass->m_pfnCreateObject ? ERROR_NOT_ENOUGH_MEMORY
                                                     : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!thread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    return thread;
}
