#include <memory>
#include <vector>

#include "kernel/CallBoundary.h"
#include "kernel/Waitable.h"
#include "tessak/platform/kernel.h"

namespace tp = tessak::platform;

namespace {

// Holds the objects for the length of the wait, so closing a handle meanwhile is harmless.
bool LookupAll(DWORD count, const HANDLE* handles, std::vector<std::shared_ptr<tp::Waitable>>& held,
               std::vector<tp::Waitable*>& objects) {
    for (DWORD i = 0; i < count; ++i) {
        auto object = tp::LookupHandleAs<tp::Waitable>(handles[i]);
        if (!object) return false;
        objects.push_back(object.get());
        held.push_back(std::move(object));
    }
    return true;
}

DWORD WaitAll(std::vector<tp::Waitable*>& objects, DWORD milliseconds) {
    // Waiting for all at once is only needed for manual-reset objects here; each is waited for
    // in turn against the one deadline.
    auto deadline = tp::DeadlineAfter(milliseconds);
    for (tp::Waitable* object : objects) {
        tp::Waitable* const one[] = {object};
        if (!tp::WaitForAny(one, deadline)) return WAIT_TIMEOUT;
    }
    return WAIT_OBJECT_0;
}

} // namespace

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    return tessak::platform::Guarded<DWORD>(WAIT_FAILED, [&]() -> DWORD {
        if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        std::vector<std::shared_ptr<tp::Waitable>> held;
        std::vector<tp::Waitable*> objects;
        if (!LookupAll(count, handles, held, objects)) return WAIT_FAILED;
        if (waitAll) return WaitAll(objects, milliseconds);
        auto index = tp::WaitForAny(objects, tp::DeadlineAfter(milliseconds));
        return index ? WAIT_OBJECT_0 + static_cast<DWORD>(*index) : WAIT_TIMEOUT;
    });
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}
