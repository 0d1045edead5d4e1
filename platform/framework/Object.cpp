/*
 * Gives objects a runtime type: a chain of CRuntimeClass records, each leading to its base.
 * AFX_CLASSINIT objects register the records in the module state during static initialisation,
 * which is how FromName finds a class by its text name and CreateObject can then make an instance.
 */
#include <cstring>

#include "tessak/platform/afxdll.h"

// The root has no base, which ends the walk in IsDerivedFrom, and no creation function, so
// CreateObject returns null for it.
CRuntimeClass CObject::classCObject = {
    "CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject TESSAK_CLASSINIT_PRIORITY(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const {
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // A class counts as derived from itself: for CDialog the walk tries CDialog, then CWnd, and on
    // upwards.
    for (const CRuntimeClass* c = this; c; c = c->GetBaseClass())
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

namespace {

CRuntimeClass* FindClass(const AfxClassList& list, LPCSTR name) {
    for (CRuntimeClass* c = list.GetHead(); c; c = AfxClassList::GetNext(c))
        if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
    return nullptr;
}

} // namespace

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return nullptr;
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    // The application's classes win over a library's of the same name.
    if (CRuntimeClass* c = FindClass(pModuleState->m_classList, lpszClassName)) return c;
    for (CDynLinkLibrary* library = pModuleState->m_libraryList.GetHead(); library;
         library = AfxLibraryList::GetNext(library))
        if (CRuntimeClass* c = FindClass(library->m_classList, lpszClassName)) return c;
    return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    std::lock_guard lock(pModuleState->m_lock);
    pModuleState->m_classList.AddHead(pNewClass);
}
