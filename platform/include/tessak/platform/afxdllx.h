// The extension-library preamble. Include this in exactly one source file of an extension
// library. Before any of the library's static objects is constructed it sets the module state's
// lists of run-time classes and class factories aside and empties them, so that what the
// library registers while its static objects are constructed is the library's own;
// AfxInitExtensionModule, called from the library's entry point, gives the application its lists
// back.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/afxdll.h"
#include "tessak/platform/libloaderapi.h"

TESSAK_EXPORT_BEGIN

namespace {

// Runs before the class registrations (TESSAK_CLASSINIT_PRIORITY) and the ordinary static
// objects of the library.
__attribute__((constructor(101))) void AfxExtensionLibraryPreamble() {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    pModuleState->m_pClassInit = pModuleState->m_classList.m_pHead;
    pModuleState->m_pFactoryInit = pModuleState->m_factoryList.m_pHead;
    pModuleState->m_classList.m_pHead = nullptr;
    pModuleState->m_factoryList.m_pHead = nullptr;
}

} // namespace

TESSAK_EXPORT_END
