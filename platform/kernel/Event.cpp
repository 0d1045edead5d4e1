/*
 * Exposes Event objects through handles: creation puts a new object in the handle table, and the
 * other calls look it up and change its signalled state. The security attributes and name are
 * ignored, so each creation makes a separate event.
 */
#include "kernel/Event.h"

#include <memory>
#include <vector>

#include "kernel/CallBoundary.h"
#include "tessak/platform/kernel.h"

using tessak::platform::Event;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
    return tessak::platform::Guarded<HANDLE>(nullptr, [&]() -> HANDLE {
        auto reset = manualReset ? Event::Reset::Manual : Event::Reset::Automatic;
        return tessak::platform::AddHandle(std::make_shared<Event>(reset, initialState != FALSE));
    });
}

BOOL SetEvent(HANDLE event) {
    auto object = tessak::platform::LookupHandleAs<Event>(event);
    if (!object) return FALSE;
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = tessak::platform::LookupHandleAs<Event>(event);
    if (!object) return FALSE;
    object->Clear();
    return TRUE;
}
