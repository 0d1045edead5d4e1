// Framework diagnostics: a hook that is told of the framework's life-cycle events, so that a
// program or a test can follow what loading and unloading a library do, and a fault to inject
// into the next extension-module initialisation.
//
// The hook is called on the thread where the event happens, possibly while a library is being
// loaded or unloaded; it must not load or unload libraries itself.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

enum class AfxEvent {
    ExtensionModuleInitialized, // object: the AFX_EXTENSION_MODULE record
    ExtensionModuleInitFailed,  // object: the record
    ExtensionModuleTerminated,  // object: the record
    LibraryLinked,              // object: the CDynLinkLibrary, now in the chains
    LibraryReleased,         // object: the CDynLinkLibrary, out of the chains and being destroyed
    ThreadObjectConstructed, // object: the CWinThread
    ThreadObjectDestroyed,   // object: the CWinThread
};

using AFX_EVENT_HOOK = void (*)(AfxEvent event, const void* object);

// Installs a hook (null removes it) and returns the previous one.
AFX_EVENT_HOOK AfxSetEventHook(AFX_EVENT_HOOK hook);
// Makes the next AfxInitExtensionModule in the process fail (answer FALSE), once.
void AfxFailNextExtensionModuleInit();

TESSAK_EXPORT_END
