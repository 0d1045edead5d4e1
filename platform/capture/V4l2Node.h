// One open V4L2 device node, reached through the V4L2 call table it was opened with.
#pragma once

#include <linux/videodev2.h>

#include <string>

#include "tessak/platform/v4l2_calls.h"

namespace tessak::platform {

class V4l2Node {
public:
    // Opens `path` read-write and non-blocking; OpenError() tells why when it could not.
    V4l2Node(const V4l2Calls& calls, const std::string& path);
    ~V4l2Node();
    V4l2Node(const V4l2Node&) = delete;
    V4l2Node& operator=(const V4l2Node&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int OpenError() const { return openError_; }
    const std::string& Path() const { return path_; }
    int Fd() const { return fd_; }
    const V4l2Calls& Calls() const { return calls_; }

    // 0, or the error number of the request; an interrupted request is made again.
    int Ioctl(unsigned long request, void* argument) const;
    // Null when the buffer cannot be mapped.
    void* Map(std::size_t length, off_t offset) const;
    void Unmap(void* start, std::size_t length) const;
    // As poll(2) over `fds`, which include this node's descriptor where the caller put it.
    int Poll(pollfd* fds, nfds_t count, int timeout) const;

private:
    V4l2Calls calls_;
    std::string path_;
    int fd_ = -1;
    int openError_ = 0;
};

// The capabilities of the node itself, whatever other nodes its device has.
__u32 NodeCapabilities(const v4l2_capability& cap);
// A NUL-padded V4L2 text field as a string.
std::string FieldText(const __u8* field, std::size_t size);

} // namespace tessak::platform
