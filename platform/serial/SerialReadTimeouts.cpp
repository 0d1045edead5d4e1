/*
 * Turns one set of COMMTIMEOUTS into the stopping rule for one read. The constructor reduces the
 * settings to a few flags and limits, which do not change afterwards. IsOver tests the byte count
 * and flags first, then compares the clock with Deadline, so a caller that waits until Deadline
 * and one that polls IsOver meet the same limit.
 */
#include "serial/SerialReadTimeouts.h"

#include <algorithm>

namespace tessak::platform {
namespace {

// Longer than any read could be waited for, and far from the clock's overflow.
constexpr ULONGLONG longestTimeout = 1ULL << 40;

SerialClock::duration Milliseconds(ULONGLONG count) {
    return std::chrono::milliseconds(std::min(count, longestTimeout));
}

} // namespace

SerialReadTimeouts::SerialReadTimeouts(const COMMTIMEOUTS& t, DWORD size,
                                       SerialClock::time_point start)
    : size_(size) {
    const DWORD interval = t.ReadIntervalTimeout;
    const DWORD multiplier = t.ReadTotalTimeoutMultiplier;
    const DWORD constant = t.ReadTotalTimeoutConstant;
    if (interval == MAXDWORD && multiplier == 0 && constant == 0) {
        returnAtOnce_ = true;
        return;
    }
    if (interval == MAXDWORD && multiplier == MAXDWORD && constant != 0 && constant != MAXDWORD) {
        returnOnFirstBytes_ = true;
        totalDeadline_ = start + Milliseconds(constant);
        return;
    }
    // 64 bits, so a large multiplier times a large buffer cannot wrap into a short timeout.
    if (multiplier != 0 || constant != 0)
        totalDeadline_ = start + Milliseconds(ULONGLONG{multiplier} * size + constant);
    // Zero sets no gap limit, and neither does a MAXDWORD that fell through both special cases
    // above.
    if (interval != 0 && interval != MAXDWORD) interval_ = Milliseconds(interval);
}

bool SerialReadTimeouts::IsOver(DWORD received, SerialClock::time_point lastArrival,
                                SerialClock::time_point now) const {
    // A read of zero bytes is over at once, since 0 >= 0.
    if (received >= size_ || returnAtOnce_) return true;
    if (returnOnFirstBytes_ && received > 0) return true;
    const auto deadline = Deadline(received, lastArrival);
    return deadline && now >= *deadline;
}

std::optional<SerialClock::time_point>
SerialReadTimeouts::Deadline(DWORD received, SerialClock::time_point lastArrival) const {
    std::optional<SerialClock::time_point> deadline = totalDeadline_;
    // The gap counts only after a first byte. With the total ending at 600 ms, an interval of 20
    // ms and the last byte at 100 ms, the deadline is 120 ms.
    if (interval_ && received > 0) {
        const auto gapEnds = lastArrival + *interval_;
        deadline = deadline ? std::min(*deadline, gapEnds) : gapEnds;
    }
    return deadline;
}

} // namespace tessak::platform
