#include <algorithm>
#include <utility>

#include "tessak/SerialLines.h"

namespace tessak {

LineSplitter::LineSplitter(Listener listener, std::size_t longestLine)
    : listener_(std::move(listener)), longestLine_(std::max<std::size_t>(longestLine, 1)) {}

void LineSplitter::Feed(const char* bytes, std::size_t count, Clock::time_point arrival) {
    for (std::size_t i = 0; i < count; ++i) {
        const char byte = bytes[i];
        const bool lineFeedAfterCr = byte == '\n' && afterCarriageReturn_;
        afterCarriageReturn_ = byte == '\r';
        // The end of a line already handed over when it reached the longest length.
        const bool endOfCutLine = std::exchange(cutAtLongest_, false);
        if (lineFeedAfterCr) continue; // the second half of a CR LF already ended its line
        if (byte == '\n' || byte == '\r') {
            if (!endOfCutLine) Deliver(arrival);
            continue;
        }
        pending_ += byte;
        pendingArrival_ = arrival;
        if (pending_.size() == longestLine_) {
            Deliver(arrival);
            cutAtLongest_ = true;
        }
    }
}

void LineSplitter::Flush() {
    if (!pending_.empty()) Deliver(pendingArrival_);
}

// The line is moved out before the listener runs, so a listener that feeds more is safe.
void LineSplitter::Deliver(Clock::time_point arrival) {
    const std::string line = std::exchange(pending_, {});
    if (listener_) listener_(line, arrival);
}

} // namespace tessak
