// Fuzz input registered as resources of a module of its own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "ResBytes.h"
#include "tessak/platform/resources.h"

// A module of the given resources, registered while the object lives. Its last resource's data
// ends where the module's bytes end.
class FuzzModule {
public:
    explicit FuzzModule(const ResBytes& res, const char* fileName = "fuzz.dll")
        : bytes_(res.Unpadded()), module_(tessak::platform::RegisterResourceModule(
                                      bytes_.data(), bytes_.size(), fileName)) {
        // The records are well formed whatever they hold.
        if (module_ == nullptr) std::abort();
    }
    ~FuzzModule() { tessak::platform::UnregisterResourceModule(module_); }
    FuzzModule(const FuzzModule&) = delete;
    FuzzModule& operator=(const FuzzModule&) = delete;

    HINSTANCE Handle() const { return module_; }
    // Where LockResource puts the data of resource 1 of the type.
    const void* Data(LPCSTR type) const {
        return LockResource(
            LoadResource(module_, FindResourceA(module_, MAKEINTRESOURCEA(1), type)));
    }

private:
    std::vector<std::uint8_t> bytes_;
    HINSTANCE module_;
};
