// The system's own V4L2 calls with a tap on them: every buffer the camera driver dequeues is
// copied as the kernel filled it, with the kernel's timestamp, so a test can hold what the
// library made of a frame against the frame's own bytes.
#pragma once

#include <linux/videodev2.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "tessak/platform/v4l2_calls.h"

namespace lab {

struct RawFrame {
    v4l2_pix_format format; // as the camera last granted it
    std::vector<std::uint8_t> bytes;
    timeval timestamp;
    std::uint32_t sequence;
};

class CameraTap {
public:
    // Installs the tap in place of the system's calls; the destructor puts those back.
    CameraTap();
    ~CameraTap();
    CameraTap(const CameraTap&) = delete;
    CameraTap& operator=(const CameraTap&) = delete;

    // The last buffer dequeued, if any.
    std::optional<RawFrame> Last() const;

private:
    static int Ioctl(void* context, int fd, unsigned long request, void* argument);
    static void* Mmap(void* context, void* address, std::size_t length, int protection, int flags,
                      int fd, off_t offset);
    static int Munmap(void* context, void* address, std::size_t length);
    void Taken(const v4l2_buffer& buffer);

    tessak::platform::V4l2Calls system_;
    mutable std::mutex mutex_;
    v4l2_pix_format format_{};
    std::map<off_t, std::pair<void*, std::size_t>> mappings_; // by mmap offset
    std::map<std::uint32_t, off_t> offsets_;                  // buffer index to offset
    std::optional<RawFrame> last_;
};

} // namespace lab
