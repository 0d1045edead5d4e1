/*
 * Passes framework events to one process-wide hook, if set, and holds a fault flag that one
 * initialisation of an extension module consumes.
 */
#include "framework/Diagnostics.h"

#include <atomic>

namespace {
std::atomic<AFX_EVENT_HOOK> eventHook{nullptr};
std::atomic<bool> initFault{false};
} // namespace

AFX_EVENT_HOOK AfxSetEventHook(AFX_EVENT_HOOK hook) {
    return eventHook.exchange(hook);
}

void AfxFailNextExtensionModuleInit() {
    initFault = true;
}

namespace tessak::platform {

void NotifyFrameworkEvent(AfxEvent event, const void* object) {
    if (AFX_EVENT_HOOK hook = eventHook.load()) hook(event, object);
}

bool TakeExtensionModuleInitFault() {
    // The exchange clears the flag as it reads it, so just one caller sees true.
    return initFault.exchange(false);
}

} // namespace tessak::platform
