/*
 * Judges each frame against a moving due time.
 */
#include "capture/FramePacer.h"

#include <algorithm>

namespace tessak::platform {

FramePacer::FramePacer(Duration requested, Duration granted)
    : requested_(requested), tolerance_(std::min(requested, granted) / 2) {}

bool FramePacer::Keep(Duration timestamp) {
    if (!started_) {
        started_ = true;
        due_ = timestamp + requested_;
        return true;
    }
    // With 66 ms requested and 33 ms granted, frames at 0, 66 and 132 are kept, 33 and 99 dropped.
    if (timestamp + tolerance_ < due_) return false;
    due_ += requested_;
    if (due_ <= timestamp) due_ = timestamp + requested_;
    return true;
}

} // namespace tessak::platform
