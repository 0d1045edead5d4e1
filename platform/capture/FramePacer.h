// Keeps a requested frame period from a camera that delivers faster: frames are kept or dropped
// by their timestamps.
#pragma once

#include <chrono>

namespace tessak::platform {

class FramePacer {
public:
    using Duration = std::chrono::microseconds;

    // `requested` is the period the client asked for, `granted` the one the camera delivers at.
    FramePacer(Duration requested, Duration granted);

    // Whether the frame captured at `timestamp` is handed on. The first frame is always kept;
    // after it, a frame is kept once a requested period has passed since the last kept one was
    // due, less half a camera period, so jitter does not drop a frame that is on time. After a
    // stall the schedule starts again from the late frame instead of keeping a burst.
    bool Keep(Duration timestamp);

private:
    Duration requested_;
    Duration tolerance_;
    bool started_ = false;
    Duration due_{0};
};

} // namespace tessak::platform
