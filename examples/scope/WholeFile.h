// Whole files in and out, for the scope's recordings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace scope {

// Writes the bytes so that the file appears whole or not at all, as the platform's
// ReplaceWholeFile does: never through a file or link planted under a name that could be
// guessed. On failure the reason is left in *error.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string* error);

// Reads the whole of a regular file of at most `limit` bytes; on failure the reason is left in
// *error. Anything else (a device such as /dev/zero, a FIFO, a folder) is refused without
// waiting for it, and so is a larger file, before a byte is read.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<char>* bytes,
                   std::string* error);

} // namespace scope
