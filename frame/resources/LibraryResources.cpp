#include "LibraryResources.h"

#include <cstddef>
#include <mutex>

#include "tessak/platform/resources.h"

extern const unsigned char kLibraryRes[];
extern const std::size_t kLibraryResSize;

HINSTANCE LibraryResourceModule() {
    // The embedded data was checked when the library was built, so only memory running out can
    // fail the registration; the next call then tries again rather than keep the failure.
    static std::mutex mutex;
    static HINSTANCE module = nullptr;
    std::lock_guard lock(mutex);
    if (!module)
        module =
            tessak::platform::RegisterResourceModule(kLibraryRes, kLibraryResSize, "tessak.DLL");
    return module;
}
