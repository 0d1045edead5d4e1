// The system's own V4L2 calls, and the table the camera driver takes them from.
#include "tessak/platform/v4l2_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tessak::platform {
namespace {

// The number in "videoN", or -1 for any other name.
int VideoNodeNumber(const char* name) {
    // The bare name "video" is refused here, since strtol would find no digits in the empty tail
    // and return 0, which would pass for video0.
    if (std::strncmp(name, "video", 5) != 0 || name[5] == '\0') return -1;
    char* end = nullptr;
    const long n = std::strtol(name + 5, &end, 10);
    // Text left after the number rules a name out: video10 gives 10, video1a gives -1. The range
    // test also catches a number too long for strtol, which then returns LONG_MAX.
    return *end == '\0' && n >= 0 && n < 1 << 16 ? static_cast<int>(n) : -1;
}

std::vector<std::string> SystemNodes(void*) {
    std::vector<int> numbers;
    if (DIR* dev = opendir("/dev")) {
        while (const dirent* entry = readdir(dev)) {
            const int n = VideoNodeNumber(entry->d_name);
            if (n >= 0) numbers.push_back(n);
        }
        closedir(dev);
    }
    // readdir promises no order, and sorting numbers rather than names puts video2 before video10.
    // Driver numbers are counted in this order.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> nodes;
    for (int n : numbers)
        nodes.push_back("/dev/video" + std::to_string(n));
    return nodes;
}

int SystemOpen(void*, const char* path, int flags) {
    return ::open(path, flags);
}

int SystemClose(void*, int fd) {
    return ::close(fd);
}

int SystemIoctl(void*, int fd, unsigned long request, void* argument) {
    return ::ioctl(fd, request, argument);
}

void* SystemMmap(void*, void* address, std::size_t length, int protection, int flags, int fd,
                 off_t offset) {
    return ::mmap(address, length, protection, flags, fd, offset);
}

int SystemMunmap(void*, void* address, std::size_t length) {
    return ::munmap(address, length);
}

int SystemPoll(void*, pollfd* fds, nfds_t count, int timeout) {
    return ::poll(fds, count, timeout);
}

constexpr V4l2Calls kSystemCalls = {nullptr,      &SystemNodes, &SystemOpen,   &SystemClose,
                                    &SystemIoctl, &SystemMmap,  &SystemMunmap, &SystemPoll};

std::mutex& CallsMutex() {
    static std::mutex mutex;
    return mutex;
}

V4l2Calls& Installed() {
    // Built on first use, so a call made during another file's static initialisation still finds
    // the system table.
    static V4l2Calls calls = kSystemCalls;
    return calls;
}

} // namespace

void UseV4l2Calls(const V4l2Calls& calls) {
    std::lock_guard lock(CallsMutex());
    Installed() = calls;
}

void UseSystemV4l2Calls() {
    UseV4l2Calls(kSystemCalls);
}

// Hands out a copy made under the lock, so a caller keeps one consistent table even if
// UseV4l2Calls installs another meanwhile.
V4l2Calls CurrentV4l2Calls() {
    std::lock_guard lock(CallsMutex());
    return Installed();
}

} // namespace tessak::platform
