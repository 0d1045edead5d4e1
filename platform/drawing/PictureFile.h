// The files pictures are read from and written to, opened so that no open waits: a FIFO is
// never waited on for its other end. Internal to the platform layer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tessak::platform {

struct PictureFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using PictureFile = std::unique_ptr<std::FILE, PictureFileCloser>;

// A regular file to read; anything else is refused before a byte is read (ERROR_DIRECTORY for a
// folder, ERROR_NOT_SUPPORTED with *problem "not a regular file" for a FIFO or a device). Null
// with the last error set on failure.
PictureFile OpenPictureFile(const char* path, std::string* problem);

// A file to write, created or emptied; a FIFO nobody reads is refused (ERROR_BROKEN_PIPE), one
// that is read is written as a pipe is. Null with the last error set on failure.
PictureFile CreatePictureFile(const char* path);

} // namespace tessak::platform
