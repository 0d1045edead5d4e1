// Which driver answers a connection: an installed test pattern, else the cameras in device
// order.
#include <mutex>
#include <optional>

#include "capture/CaptureDriver.h"
#include "capture/TestPatternDriver.h"
#include "capture/V4l2Driver.h"

namespace tessak::platform {
namespace {

std::mutex& SetupMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty means that the cameras answer; SetupMutex must be held for every access.
std::optional<TestPatternSetup>& InstalledPattern() {
    static std::optional<TestPatternSetup> setup;
    return setup;
}

DriverConnection ConnectTestPattern(UINT index, const TestPatternSetup& setup) {
    // An installed pattern hides the cameras at every index, so index 1 fails here and does not
    // reach a second camera.
    if (index != 0) return {nullptr, "The test pattern is driver 0 only."};
    if (setup.refuseConnect) return {nullptr, "The test pattern refused the connection."};
    return {std::make_unique<TestPatternDriver>(setup), {}};
}

} // namespace

void UseTestPattern(const TestPatternSetup& setup) {
    std::lock_guard lock(SetupMutex());
    // Applies to later connections only; a driver already connected is not replaced.
    InstalledPattern() = setup;
}

void UseSystemDrivers() {
    std::lock_guard lock(SetupMutex());
    InstalledPattern().reset();
}

DriverConnection ConnectCaptureDriver(UINT index) {
    std::optional<TestPatternSetup> installed;
    {
        std::lock_guard lock(SetupMutex());
        // Copied so that the mutex is free while a driver is connected, and a concurrent
        // UseTestPattern or UseSystemDrivers cannot change the setup in use.
        installed = InstalledPattern();
    }
    if (installed) return ConnectTestPattern(index, *installed);
    CameraConnection camera = ConnectCamera(index);
    return {std::move(camera.driver), std::move(camera.failure)};
}

} // namespace tessak::platform
