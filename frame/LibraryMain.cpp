// Loading and unloading the library: it joins the client's framework as an extension library.
//
// Load: the preamble (afxdllx.h) sets the module state's class and factory lists aside; KyUI is
// constructed; the entry point initialises the extension module and creates the library's
// CDynLinkLibrary. Unload: the entry point terminates the extension module, then KyUI is
// destroyed. The order of the definitions below is what makes this order.
#include "frame/resources/LibraryResources.h"
#include "tessak/CKyUI.h"
#include "tessak/platform/afxdllx.h"
#include "tessak/platform/resources.h"

CKyUI KyUI;

namespace {

AFX_EXTENSION_MODULE extensionModule;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(extensionModule, instance)) return FALSE;
        // The library's dialogs, menus and icons are registered as a resource module of their own.
        extensionModule.hResource = LibraryResourceModule();
        new CDynLinkLibrary(extensionModule, FALSE);
    } else if (reason == DLL_PROCESS_DETACH) {
        const HINSTANCE resources = extensionModule.hResource;
        AfxTermExtensionModule(extensionModule, FALSE);
        // The resource data goes away with the library.
        tessak::platform::UnregisterResourceModule(resources);
    }
    return TRUE;
}

} // namespace

TESSAK_DLL_ENTRY_POINT(DllMain);
