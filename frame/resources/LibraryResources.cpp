#include "LibraryResources.h"

#include <cstddef>

#include "tessak/platform/resources.h"

extern const unsigned char kLibraryRes[];
extern const std::size_t kLibraryResSize;

HINSTANCE LibraryResourceModule() {
    // The embedded data was checked when the library was built, so registration cannot fail.
    static const HINSTANCE module =
        tessak::platform::RegisterResourceModule(kLibraryRes, kLibraryResSize, "tessak.DLL");
    return module;
}
