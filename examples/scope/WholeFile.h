// Whole files in and out, for the scope's recordings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace scope {

// Writes the bytes so that the file appears whole or not at all: they go to a temporary name
// beside the target, which is renamed at the end. On failure the reason is left in *error.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string* error);

// Reads the whole file; on failure the reason is left in *error.
bool ReadWholeFile(const std::string& path, std::vector<char>* bytes, std::string* error);

} // namespace scope
