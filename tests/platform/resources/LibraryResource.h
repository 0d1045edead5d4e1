// The bytes of one of the library's resources, read back through the resource functions.
#pragma once

#include <gtest/gtest.h>

#include <span>

#include "resources/LibraryResources.h"
#include "tessak/platform/resources.h"

inline std::span<const BYTE> LibraryResource(WORD id, LPCSTR type) {
    HINSTANCE module = LibraryResourceModule();
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), 0x0409);
    EXPECT_NE(found, nullptr) << "resource " << id << " in US English";
    if (found == nullptr) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return {data, SizeofResource(module, found)};
}
