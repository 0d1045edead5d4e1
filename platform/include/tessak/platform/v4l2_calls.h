// The system calls beneath the camera driver, as one table.
//
// The V4L2 driver and libv4lconvert reach a camera only through this table; by default it holds
// the system's own calls on the nodes /dev/video0, /dev/video1, ... A program (a test, a fuzz
// target, a benchmark) may install a table of its own, such as a simulated camera, and the
// driver above it runs unchanged.
//
// Thread safety: install a table while no camera is connected; a connected camera keeps the
// table it was opened with. Every call of a table may come from any thread.
#pragma once

#include "tessak/platform/export.h"

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

struct V4l2Calls {
    void* context = nullptr; // handed to every call
    // The device nodes that may be cameras, in device order ("/dev/video0", ...).
    std::vector<std::string> (*nodes)(void* context) = nullptr;
    // The calls below behave as the system calls of the same name: -1 (MAP_FAILED for mmap)
    // with errno set on failure.
    int (*open)(void* context, const char* path, int flags) = nullptr;
    int (*close)(void* context, int fd) = nullptr;
    int (*ioctl)(void* context, int fd, unsigned long request, void* argument) = nullptr;
    void* (*mmap)(void* context, void* address, std::size_t length, int protection, int flags,
                  int fd, off_t offset) = nullptr;
    int (*munmap)(void* context, void* address, std::size_t length) = nullptr;
    int (*poll)(void* context, pollfd* fds, nfds_t count, int timeout) = nullptr;
};

// The table the next camera connection uses.
void UseV4l2Calls(const V4l2Calls& calls);
// Returns the camera driver to the system's own calls.
void UseSystemV4l2Calls();
// The table in use now.
V4l2Calls CurrentV4l2Calls();

} // namespace tessak::platform

TESSAK_EXPORT_END
