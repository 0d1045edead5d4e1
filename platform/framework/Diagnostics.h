// Reporting framework events to the diagnostics hook, and the injected initialisation fault.
#pragma once

#include "tessak/platform/afxdiag.h"

namespace tessak::platform {

void NotifyFrameworkEvent(AfxEvent event, const void* object);
// True once after AfxFailNextExtensionModuleInit.
bool TakeExtensionModuleInitFault();

} // namespace tessak::platform
