// When a serial read is over, from the port's COMMTIMEOUTS.
#pragma once

#include <chrono>
#include <optional>

#include "tessak/platform/commapi.h"

namespace tessak::platform {

using SerialClock = std::chrono::steady_clock;

// The rule for one read of a given size, fixed when the read begins.
class SerialReadTimeouts {
public:
    SerialReadTimeouts(const COMMTIMEOUTS& timeouts, DWORD size, SerialClock::time_point start);

    // Whether the read is over with `received` bytes, the last of them having arrived at
    // `lastArrival`.
    bool IsOver(DWORD received, SerialClock::time_point lastArrival,
                SerialClock::time_point now) const;
    // When the read will be over if nothing more arrives; none while only arrivals can end it.
    std::optional<SerialClock::time_point> Deadline(DWORD received,
                                                    SerialClock::time_point lastArrival) const;

private:
    DWORD size_;
    bool returnAtOnce_ = false;
    bool returnOnFirstBytes_ = false;
    std::optional<SerialClock::time_point> totalDeadline_;
    std::optional<SerialClock::duration> interval_;
};

} // namespace tessak::platform
