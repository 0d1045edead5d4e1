/*
 * Keeps one display back end for the whole process behind a mutex, picked from the registered
 * factories on first use and kept until it is replaced.
 */
#include "drawing/DisplayBackend.h"

#include <mutex>
#include <vector>

namespace tessak::platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<DisplayBackendFactory> factories;
    std::shared_ptr<DisplayBackend> current;
};

// Never destroyed, so windows that end with their threads at exit still find it.
Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

// Factories are tried in the order they registered. They run while the registry's mutex is held,
// so a factory that called back into the functions below would deadlock.
std::shared_ptr<DisplayBackend> Choose(const std::vector<DisplayBackendFactory>& factories) {
    for (const auto& factory : factories)
        if (auto backend = factory()) return backend;
    return std::make_shared<HeadlessDisplay>();
}

} // namespace

void RegisterDisplayBackendFactory(DisplayBackendFactory factory) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.factories.push_back(std::move(factory));
}

std::shared_ptr<DisplayBackend> CurrentDisplayBackend() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (!registry.current) registry.current = Choose(registry.factories);
    return registry.current;
}

std::shared_ptr<DisplayBackend> SetDisplayBackend(std::shared_ptr<DisplayBackend> backend) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (!backend) backend = std::make_shared<HeadlessDisplay>();
    // The swap leaves the previous back end in `backend`, or null if none had been chosen yet.
    // Once `current` is set, later factories are not asked.
    std::swap(registry.current, backend);
    return backend;
}

} // namespace tessak::platform
