/*
 * Forwards V4L2 calls to the table that was in force before and notes what passes, to keep a copy
 * of the last buffer dequeued. Three notes lead to a buffer's bytes: a format call gives the
 * layout, VIDIOC_QUERYBUF ties an index to an offset, and mmap ties the offset to an address. A
 * dequeue then goes from index to offset to address and copies. One mutex guards the notes and the
 * copy, so a test may ask for it from another thread than the capturing one.
 */
#include "CameraTap.h"

#include <sys/mman.h>

#include <cstring>

namespace lab {

CameraTap::CameraTap() : system_(tessak::platform::CurrentV4l2Calls()) {
    tessak::platform::V4l2Calls tapped = system_;
    // The callbacks capture nothing, so each finds its tap through the context and passes on the
    // saved table's own context.
    tapped.context = this;
    tapped.nodes = [](void* context) {
        auto* self = static_cast<CameraTap*>(context);
        return self->system_.nodes(self->system_.context);
    };
    tapped.open = [](void* context, const char* path, int flags) {
        auto* self = static_cast<CameraTap*>(context);
        return self->system_.open(self->system_.context, path, flags);
    };
    tapped.close = [](void* context, int fd) {
        auto* self = static_cast<CameraTap*>(context);
        return self->system_.close(self->system_.context, fd);
    };
    tapped.poll = [](void* context, pollfd* fds, nfds_t count, int timeout) {
        auto* self = static_cast<CameraTap*>(context);
        return self->system_.poll(self->system_.context, fds, count, timeout);
    };
    tapped.ioctl = &Ioctl;
    tapped.mmap = &Mmap;
    tapped.munmap = &Munmap;
    tessak::platform::UseV4l2Calls(tapped);
}

CameraTap::~CameraTap() {
    tessak::platform::UseV4l2Calls(system_);
}

std::optional<RawFrame> CameraTap::Last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

int CameraTap::Ioctl(void* context, int fd, unsigned long request, void* argument) {
    auto* self = static_cast<CameraTap*>(context);
    // Called without the mutex, so a driver call that blocks does not hold up Last.
    const int result = self->system_.ioctl(self->system_.context, fd, request, argument);
    if (result != 0) return result;
    std::lock_guard lock(self->mutex_);
    if (request == VIDIOC_S_FMT || request == VIDIOC_G_FMT) {
        const auto* format = static_cast<const v4l2_format*>(argument);
        if (format->type == V4L2_BUF_TYPE_VIDEO_CAPTURE) self->format_ = format->fmt.pix;
    } else if (request == VIDIOC_QUERYBUF) {
        const auto* buffer = static_cast<const v4l2_buffer*>(argument);
        self->offsets_[buffer->index] = buffer->m.offset;
    } else if (request == VIDIOC_DQBUF) {
        // The copy is made before the caller gets the buffer back and can queue it for the driver
        // to fill again.
        self->Taken(*static_cast<const v4l2_buffer*>(argument));
    }
    return result;
}

void CameraTap::Taken(const v4l2_buffer& buffer) {
    const auto offset = offsets_.find(buffer.index);
    if (offset == offsets_.end()) return;
    const auto mapping = mappings_.find(offset->second);
    if (mapping == mappings_.end()) return;
    // A bytesused beyond the mapping is cut to its length: 5000 in a mapping of 4096 copies 4096
    // bytes.
    const std::size_t used = std::min<std::size_t>(buffer.bytesused, mapping->second.second);
    const auto* start = static_cast<const std::uint8_t*>(mapping->second.first);
    last_ = RawFrame{format_, {start, start + used}, buffer.timestamp, buffer.sequence};
}

void* CameraTap::Mmap(void* context, void* address, std::size_t length, int protection, int flags,
                      int fd, off_t offset) {
    auto* self = static_cast<CameraTap*>(context);
    void* mapped =
        self->system_.mmap(self->system_.context, address, length, protection, flags, fd, offset);
    if (mapped != MAP_FAILED) {
        std::lock_guard lock(self->mutex_);
        self->mappings_[offset] = {mapped, length};
    }
    return mapped;
}

int CameraTap::Munmap(void* context, void* address, std::size_t length) {
    auto* self = static_cast<CameraTap*>(context);
    {
        std::lock_guard lock(self->mutex_);
        // The note goes before the memory does, so that no later dequeue copies from an address
        // already unmapped.
        std::erase_if(self->mappings_, [&](const auto& m) { return m.second.first == address; });
    }
    return self->system_.munmap(self->system_.context, address, length);
}

} // namespace lab
