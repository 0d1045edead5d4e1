/*
 * Registers the application object in the module state and runs it. The first CWinApp constructed
 * becomes the current one, which AfxWinMain starts: InitInstance, then Run if that succeeded, else
 * ExitInstance at once. So the object has to exist before AfxWinMain is called.
 */
#include <cerrno>

#include "tessak/platform/afxdll.h"
#include "tessak/platform/afxthread.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

LPCSTR ProgramName() {
    return program_invocation_short_name;
}

} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_hInstance(AfxGetInstanceHandle()), m_appName(lpszAppName ? lpszAppName : ProgramName()) {
    m_pszAppName = m_appName;
    m_nThreadID = GetCurrentThreadId();
    // Keeps Delete from destroying the object.
    m_bAutoDelete = FALSE;
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    if (!pModuleState->m_pCurrentWinApp) {
        pModuleState->m_pCurrentWinApp = this;
        pModuleState->m_lpszCurrentAppName = m_pszAppName;
    }
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    if (pModuleState->m_pCurrentWinApp == this) {
        pModuleState->m_pCurrentWinApp = nullptr;
        pModuleState->m_lpszCurrentAppName = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

LPCSTR AfxGetAppName() {
    LPCSTR name = AfxGetModuleState()->m_lpszCurrentAppName;
    // Without an application the program's file name stands in.
    return name ? name : ProgramName();
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
