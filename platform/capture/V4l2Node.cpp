/*
 * Forwards open, ioctl, mmap, poll and close to the function table copied at construction, with
 * the table's context as first argument. One descriptor serves them all, from the constructor to
 * the destructor.
 */
#include "capture/V4l2Node.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

namespace tessak::platform {

V4l2Node::V4l2Node(const V4l2Calls& calls, const std::string& path) : calls_(calls), path_(path) {
    fd_ = calls_.open(calls_.context, path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // errno is read at once, before another call can overwrite it.
    if (fd_ < 0) openError_ = errno;
}

V4l2Node::~V4l2Node() {
    if (fd_ >= 0) calls_.close(calls_.context, fd_);
}

int V4l2Node::Ioctl(unsigned long request, void* argument) const {
    for (;;) {
        if (calls_.ioctl(calls_.context, fd_, request, argument) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

void* V4l2Node::Map(std::size_t length, off_t offset) const {
    void* start = calls_.mmap(calls_.context, nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED,
                              fd_, offset);
    // A failed mmap returns MAP_FAILED, which is not null, so it is translated here.
    return start == MAP_FAILED ? nullptr : start;
}

void V4l2Node::Unmap(void* start, std::size_t length) const {
    calls_.munmap(calls_.context, start, length);
}

int V4l2Node::Poll(pollfd* fds, nfds_t count, int timeout) const {
    return calls_.poll(calls_.context, fds, count, timeout);
}

__u32 NodeCapabilities(const v4l2_capability& cap) {
    // Without the flag device_caps is not filled in, and the device-wide set is all there is.
    return (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
}

std::string FieldText(const __u8* field, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(field);
    // A field filled to its last byte has no NUL, so the search stops at `size`.
    return std::string(text, strnlen(text, size));
}

} // namespace tessak::platform
