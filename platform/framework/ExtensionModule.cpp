/*
 * Starts and ends an extension module under the module state's lock. While the module loads, its
 * classes and factories gather in the application's lists, the application's own being set aside;
 * initialisation moves them into state and puts the set-aside lists back. Termination deletes the
 * libraries linked for the module.
 */
#include "framework/Diagnostics.h"
#include "tessak/platform/afxdll.h"

using tessak::platform::NotifyFrameworkEvent;

namespace {

// Gives the application the lists the preamble set aside.
void RestoreSetAsideLists(AFX_MODULE_STATE* pModuleState) {
    pModuleState->m_classList.m_pHead = pModuleState->m_pClassInit;
    pModuleState->m_factoryList.m_pHead = pModuleState->m_pFactoryInit;
    pModuleState->m_pClassInit = nullptr;
    pModuleState->m_pFactoryInit = nullptr;
}

} // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    if (state.bInitialized) return TRUE;
    if (tessak::platform::TakeExtensionModuleInitFault()) {
        // A failed start also puts the application's lists back, and state is left uninitialised.
        RestoreSetAsideLists(pModuleState);
        NotifyFrameworkEvent(AfxEvent::ExtensionModuleInitFailed, &state);
        return FALSE;
    }
    state.hModule = hModule;
    state.hResource = hModule;
    // Read before the restore, which overwrites both heads.
    state.pFirstSharedClass = pModuleState->m_classList.GetHead();
    state.pFirstSharedFactory = pModuleState->m_factoryList.GetHead();
    RestoreSetAsideLists(pModuleState);
    state.bInitialized = TRUE;
    NotifyFrameworkEvent(AfxEvent::ExtensionModuleInitialized, &state);
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    if (!state.bInitialized) return;
    CDynLinkLibrary* library = pModuleState->m_libraryList.GetHead();
    while (library) {
        // Fetched before the delete, which unlinks and frees library. That destructor takes m_lock
        // again, so the lock must be recursive.
        CDynLinkLibrary* next = AfxLibraryList::GetNext(library);
        if (bAll || library->m_hModule == state.hModule) delete library;
        library = next;
    }
    state.bInitialized = FALSE;
    NotifyFrameworkEvent(AfxEvent::ExtensionModuleTerminated, &state);
}
