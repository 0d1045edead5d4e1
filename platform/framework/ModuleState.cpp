/*
 * Holds the one module state of the process and the functions that read or change it. Static
 * objects such as factories register here while modules load, so the state is made on first use,
 * whatever the order of their construction. Resource handle calls are passed on to the platform's
 * resource functions.
 */
#include "tessak/platform/afxdll.h"
#include "tessak/platform/libloaderapi.h"
#include "tessak/platform/resources.h"

AFX_MODULE_STATE* AfxGetModuleState() {
    // Never destroyed: libraries unloaded at exit still take themselves out of its chains.
    static AFX_MODULE_STATE* const moduleState = [] {
        auto* state = new AFX_MODULE_STATE;
        // A null name asks for the program's own module.
        state->m_hCurrentInstanceHandle = GetModuleHandleA(nullptr);
        return state;
    }();
    return moduleState;
}

HINSTANCE AfxGetInstanceHandle() {
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle() {
    return tessak::platform::GetApplicationResourceModule();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    tessak::platform::SetApplicationResourceModule(hInstResource);
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    return tessak::platform::FindResourceModuleInChain(lpszName, lpszType);
}

COleObjectFactory::COleObjectFactory(CRuntimeClass* pRuntimeClass)
    : m_pRuntimeClass(pRuntimeClass) {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    // The newest factory becomes the head, which AfxInitExtensionModule later takes for the
    // module.
    pModuleState->m_factoryList.AddHead(this);
}

COleObjectFactory::~COleObjectFactory() {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    pModuleState->m_factoryList.Remove(this);
}
