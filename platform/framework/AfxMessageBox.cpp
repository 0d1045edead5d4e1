/*
 * Shows a message box titled with the application's name, over the current thread's main window.
 */
#include "tessak/platform/afxwnd.h"

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    CWinThread* thread = AfxGetThread();
    const HWND owner = thread && thread->m_pMainWnd ? thread->m_pMainWnd->m_hWnd : nullptr;
    return MessageBoxA(owner, lpszText, AfxGetAppName(), nType);
}
