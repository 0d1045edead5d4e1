/*
 * Links an extension module's classes, factories and resources into the application for as long as
 * the object lives. The constructor takes the lists that AfxInitExtensionModule stored in state,
 * so it has to run after that call; the destructor undoes the links.
 */
#include "framework/Diagnostics.h"
#include "tessak/platform/afxdll.h"
#include "tessak/platform/resources.h"

using tessak::platform::NotifyFrameworkEvent;

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
    m_classList.m_pHead = state.pFirstSharedClass;
    m_factoryList.m_pHead = state.pFirstSharedFactory;
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    // Held to the end, so the hook runs with the lock taken.
    std::lock_guard lock(pModuleState->m_lock);
    pModuleState->m_libraryList.AddTail(this);
    if (m_hResource) tessak::platform::JoinResourceChain(m_hResource);
    NotifyFrameworkEvent(AfxEvent::LibraryLinked, this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    pModuleState->m_libraryList.Remove(this);
    if (m_hResource) tessak::platform::LeaveResourceChain(m_hResource);
    NotifyFrameworkEvent(AfxEvent::LibraryReleased, this);
}
