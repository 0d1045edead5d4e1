// The module state and extension libraries.
//
// The process has one module state: the application's run-time classes and class factories,
// its instance and resource handles, and the chain of extension libraries (CDynLinkLibrary
// objects) in load order. An extension library joins it in three steps: its preamble
// (afxdllx.h) sets the module state's class and factory lists aside and empties them, so that
// the classes registered while the library's static objects are constructed become its own;
// AfxInitExtensionModule takes those into the library's AFX_EXTENSION_MODULE record and gives
// the application its lists back; a CDynLinkLibrary made from the record puts the library's
// classes and resources into the chains. AfxTermExtensionModule takes them out again.
//
// Thread safety: the lists change only while a library loads or unloads; every function here
// takes the module state's lock, so a lookup from another thread sees a whole chain.
#pragma once

#include "tessak/platform/export.h"

#include <mutex>

#include "tessak/platform/afxmsg.h"

TESSAK_EXPORT_BEGIN

class CWinApp;
class CDynLinkLibrary;

// A class factory record, for a class whose objects a module creates on request by name.
class COleObjectFactory : public CCmdTarget {
public:
    // Registers the factory in the module state's factory list.
    explicit COleObjectFactory(CRuntimeClass* pRuntimeClass);
    ~COleObjectFactory() override;

    CRuntimeClass* m_pRuntimeClass;
    COleObjectFactory* m_pNextFactory = nullptr;
};

using AfxClassList = CTypedSimpleList<CRuntimeClass, &CRuntimeClass::m_pNextClass>;
using AfxFactoryList = CTypedSimpleList<COleObjectFactory, &COleObjectFactory::m_pNextFactory>;

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
    CRuntimeClass* pFirstSharedClass;
    COleObjectFactory* pFirstSharedFactory;
};

// Takes the classes and factories registered since the preamble into the record and gives the
// module state its own lists back. FALSE when the module cannot be initialised; the lists are
// given back then too, and the library's classes are in neither.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the CDynLinkLibrary objects of this module (bAll FALSE) or of every extension module
// (bAll TRUE), taking their classes and resources out of the chains.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    // Joins the module state's chain of libraries (at its end) and the resource chain.
    CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
    AfxClassList m_classList;
    AfxFactoryList m_factoryList;
    BOOL m_bSystem;
    CDynLinkLibrary* m_pNextDLL = nullptr;
};

using AfxLibraryList = CTypedSimpleList<CDynLinkLibrary, &CDynLinkLibrary::m_pNextDLL>;

struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp = nullptr;
    HINSTANCE m_hCurrentInstanceHandle = nullptr; // the program's module
    LPCSTR m_lpszCurrentAppName = nullptr;

    AfxClassList m_classList;
    AfxFactoryList m_factoryList;
    // What an extension library's preamble set aside, until AfxInitExtensionModule.
    CRuntimeClass* m_pClassInit = nullptr;
    COleObjectFactory* m_pFactoryInit = nullptr;

    // Extension libraries in load order.
    AfxLibraryList m_libraryList;

    std::recursive_mutex m_lock;
};

AFX_MODULE_STATE* AfxGetModuleState();

HINSTANCE AfxGetInstanceHandle();
// The application's own module of compiled resources, first in the resource chain (null until
// the application registers one).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// The module whose resources hold a resource of this name and type: the application's first,
// then each extension library's in load order; null when none has it.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

TESSAK_EXPORT_END
