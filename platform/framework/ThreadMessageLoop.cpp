/*
 * Runs a thread's message loop: Run calls OnIdle while the queue is empty, then PumpMessage takes
 * one message and offers it to PreTranslateMessage before dispatching it. WM_QUIT ends the loop
 * and leaves its exit code in m_nExitCode.
 */
#include "tessak/platform/afxthread.h"
#include "tessak/platform/afxwnd.h"
#include "tessak/platform/winuser.h"

int CWinThread::Run() {
    for (LONG idleCount = 0;; idleCount = 0) {
        MSG msg;
        // An OnIdle that returns TRUE for counts 0 and 1 and FALSE for 2 is called three times;
        // then GetMessageA blocks until a message comes.
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) break;
        if (!PumpMessage()) return ExitInstance();
    }
}

BOOL CWinThread::PumpMessage() {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
        m_nExitCode = static_cast<int>(msg.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // A message posted to the thread has no window, so the thread's own map handles it.
    if (!pMsg->hwnd) return DispatchMessageMap(pMsg->message, pMsg->wParam, pMsg->lParam, nullptr);
    // The window the message is for, then its parents, may take it first (a dialog its keys).
    for (HWND window = pMsg->hwnd; window; window = GetParent(window)) {
        CWnd* object = CWnd::FromHandlePermanent(window);
        if (object && object->PreTranslateMessage(pMsg)) return TRUE;
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG) {
    return FALSE;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_nThreadID) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return PostThreadMessageA(m_nThreadID, message, wParam, lParam);
}
