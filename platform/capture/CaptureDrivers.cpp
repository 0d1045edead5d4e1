// Which driver answers a connection: an installed test pattern, else the cameras in device
// order, else (for driver 0) the test pattern at its defaults.
#include <mutex>
#include <optional>

#include "capture/CaptureDriver.h"
#include "capture/CaptureRecord.h"
#include "capture/TestPatternDriver.h"
#include "capture/V4l2Driver.h"

namespace tessak::platform {
namespace {

std::mutex& SetupMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<TestPatternSetup>& InstalledPattern() {
    static std::optional<TestPatternSetup> setup;
    return setup;
}

std::unique_ptr<CaptureDriver> ConnectTestPattern(UINT index, const TestPatternSetup& setup) {
    if (index != 0 || setup.refuseConnect) return nullptr;
    return std::make_unique<TestPatternDriver>(setup);
}

} // namespace

void UseTestPattern(const TestPatternSetup& setup) {
    std::lock_guard lock(SetupMutex());
    InstalledPattern() = setup;
}

void UseSystemDrivers() {
    std::lock_guard lock(SetupMutex());
    InstalledPattern().reset();
}

std::unique_ptr<CaptureDriver> ConnectCaptureDriver(UINT index) {
    std::optional<TestPatternSetup> installed;
    {
        std::lock_guard lock(SetupMutex());
        installed = InstalledPattern();
    }
    if (installed) return ConnectTestPattern(index, *installed);
    auto cameras = OpenCameras(std::size_t{index} + 1);
    if (index < cameras.size()) return std::move(cameras[index]);
    if (cameras.empty()) return ConnectTestPattern(index, TestPatternSetup{});
    return nullptr;
}

} // namespace tessak::platform
