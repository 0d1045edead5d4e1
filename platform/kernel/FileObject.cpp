#include "kernel/FileObject.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace tessak::platform {

BOOL FileObject::Size(ULONGLONG&) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

void BeginOverlapped(OVERLAPPED* overlapped) {
    overlapped->Internal = STATUS_PENDING;
    overlapped->InternalHigh = 0;
    if (overlapped->hEvent) ResetEvent(overlapped->hEvent);
}

// The count is stored before the status, and the status with release order, so that a thread
// that sees the status (GetOverlappedResult) also sees the count.
void CompleteOverlapped(OVERLAPPED* overlapped, DWORD error, DWORD bytes) {
    overlapped->InternalHigh = bytes;
    std::atomic_ref(overlapped->Internal).store(error, std::memory_order_release);
    if (overlapped->hEvent) SetEvent(overlapped->hEvent);
}

namespace {

struct DeviceDriver {
    DeviceNamePredicate claimsName;
    DeviceOpener open;
};

class DeviceRegistry {
public:
    void Add(DeviceDriver driver) {
        std::lock_guard lock(mutex_);
        drivers_.push_back(std::move(driver));
    }

    // The opener is copied out, so it runs without the registry's lock held.
    DeviceOpener Find(std::string_view name) {
        std::lock_guard lock(mutex_);
        for (const DeviceDriver& driver : drivers_)
            if (driver.claimsName(name)) return driver.open;
        return {};
    }

private:
    std::mutex mutex_;
    std::vector<DeviceDriver> drivers_;
};

// Never destroyed, and made on first use, so drivers may register from static initialisers in
// any order and names may be opened from static destructors.
DeviceRegistry& Registry() {
    static auto* registry = new DeviceRegistry;
    return *registry;
}

} // namespace

void RegisterDeviceOpener(DeviceNamePredicate claimsName, DeviceOpener open) {
    Registry().Add({std::move(claimsName), std::move(open)});
}

DeviceOpener FindDeviceOpener(std::string_view name) {
    return Registry().Find(name);
}

} // namespace tessak::platform
