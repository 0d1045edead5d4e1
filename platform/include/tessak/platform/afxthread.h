// Threads of the framework: CWinThread, AfxBeginThread, and the application object CWinApp.
//
// A CWinThread is a thread object; constructing one starts nothing (no handle, id 0). Started
// with CreateThread (or AfxBeginThread), a worker runs its thread procedure; a user-interface
// thread (no procedure: a class derived from CWinThread, created through its run-time class)
// runs InitInstance, then its message loop (Run) until WM_QUIT, then ExitInstance, whose result
// is the thread's exit code. Messages posted to the thread (PostThreadMessage) reach its message
// map; messages for its windows go to their window procedures.
//
// By default (m_bAutoDelete TRUE) the object deletes itself when its thread ends, closing
// m_hThread; a caller that wants to wait for the thread sets m_bAutoDelete to FALSE before the
// thread can end (create it suspended), waits on m_hThread and deletes the object itself.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/afxmsg.h"
#include "tessak/platform/kernel.h"

TESSAK_EXPORT_BEGIN

struct MSG;
class CWnd;

inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;

using AFX_THREADPROC = UINT (*)(LPVOID pParam);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    // Starts the thread. With CREATE_SUSPENDED it waits for ResumeThread before its procedure
    // or InitInstance runs. Once this returns TRUE the thread has a message queue, so a message
    // posted to it at once is not lost.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    // Returns the previous suspend count (1 or 0), or 0xFFFFFFFF for a thread not created.
    DWORD ResumeThread();
    // The priority is kept and reported; threads of this platform all run at the same one.
    int GetThreadPriority() const { return m_nPriority; }
    BOOL SetThreadPriority(int nPriority);
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    operator HANDLE() const { return m_hThread; }

    virtual BOOL InitInstance();
    // The message loop: returns ExitInstance's result once WM_QUIT arrives.
    virtual int Run();
    // TRUE when the message was handled here: a thread message the message map has an entry
    // for. Other thread messages are dropped.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Gets and handles one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();
    // Deletes the object when m_bAutoDelete is set; called as the thread ends.
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;

private:
    friend struct CWinThreadStart;
    int m_nPriority = THREAD_PRIORITY_NORMAL;
    HANDLE m_hResume = nullptr; // set while the thread waits to be resumed
    int m_nExitCode = 0;
};

// Starts a worker thread running pfnThreadProc(pParam); null when it cannot start.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Creates an object of the class (which must derive from CWinThread and be dynamically
// creatable) and starts it as a user-interface thread; null when that is not possible.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// The thread object of the calling thread: the one it was started for, or the application
// object on any other thread; null when there is none.
CWinThread* AfxGetThread();

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The application's name; without one, the program's file name.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;

private:
    CString m_appName;
};

// The application object, or null before one is constructed.
CWinApp* AfxGetApp();
// The application's name, or the program's file name when there is no application object.
LPCSTR AfxGetAppName();
// Runs the application object on the calling thread: InitInstance, then its message loop.
int AfxWinMain();

TESSAK_EXPORT_END
