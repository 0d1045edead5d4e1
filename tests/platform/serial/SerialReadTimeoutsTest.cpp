/*
 * Checks when a serial read ends, without a port and without waiting. A SerialReadTimeouts is
 * built from the timeouts, the size asked for and a start time, then questioned about moments the
 * test makes up.
 */
#include <gtest/gtest.h>

#include "serial/SerialReadTimeouts.h"

namespace {

using namespace std::chrono_literals;
using tessak::platform::SerialClock;
using tessak::platform::SerialReadTimeouts;

const SerialClock::time_point start{};

// The state of a read at one instant: bytes received so far, and two offsets from the start. With
// no bytes received, lastArrival has no meaning.
struct Moment {
    DWORD received;
    SerialClock::duration lastArrival;
    SerialClock::duration now;
    bool over;
};

struct Case {
    const char* name;
    COMMTIMEOUTS timeouts;
    DWORD size;
    std::vector<Moment> moments;
};

TEST(SerialReadTimeouts, EndReadsAsTheSystemDoes) {
    // For 16 bytes the reader's total is 16 x 1 + 1 = 17 ms. A chunk at 3 ms moves the end to 3 +
    // 2 = 5 ms. In the last case a year exceeds any 32-bit count of milliseconds, so a wrapped
    // product would end the read.
    const Case cases[] = {
        {"reader: nothing arrives, size + 1 ms in all",
         {2, 1, 1, 0, 0},
         16,
         {{0, 0ms, 16ms, false}, {0, 0ms, 17ms, true}}},
        {"reader: a pause of 2 ms after a chunk",
         {2, 1, 1, 0, 0},
         16,
         {{5, 3ms, 4900us, false}, {5, 3ms, 5ms, true}, {5, 14ms, 16ms, true}}},
        {"reader: the gap timer restarts at each chunk",
         {2, 1, 1, 0, 0},
         4096,
         {{5, 3ms, 4ms, false}, {9, 4500us, 6ms, false}, {9, 4500us, 6500us, true}}},
        {"a full buffer ends any read", {0, 0, 0, 0, 0}, 8, {{8, 1ms, 1ms, true}}},
        {"no timeouts: only a full buffer",
         {0, 0, 0, 0, 0},
         8,
         {{0, 0ms, 1h, false}, {7, 1ms, 1h, false}}},
        {"interval MAXDWORD, no totals: at once", {MAXDWORD, 0, 0, 0, 0}, 8, {{0, 0ms, 0ms, true}}},
        {"first bytes or the constant",
         {MAXDWORD, MAXDWORD, 100, 0, 0},
         8,
         {{0, 0ms, 99ms, false}, {0, 0ms, 100ms, true}, {1, 5ms, 5ms, true}}},
        {"total only: a pause does not end it",
         {0, 0, 500, 0, 0},
         8,
         {{3, 1ms, 400ms, false}, {3, 1ms, 500ms, true}}},
        {"interval only: waits for the first byte",
         {10, 0, 0, 0, 0},
         8,
         {{0, 0ms, 1h, false}, {2, 20ms, 29ms, false}, {2, 20ms, 30ms, true}}},
        {"large products do not wrap",
         {0, MAXDWORD - 1, MAXDWORD - 1, 0, 0},
         4096,
         {{0, 0ms, 24h * 365, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SerialReadTimeouts rule(c.timeouts, c.size, start);
        for (const Moment& m : c.moments)
            EXPECT_EQ(rule.IsOver(m.received, start + m.lastArrival, start + m.now), m.over)
                << m.received << " bytes at " << m.now.count();
    }
}

TEST(SerialReadTimeouts, TheDeadlineIsTheEarlierOfTheTwoTimers) {
    const SerialReadTimeouts rule({2, 1, 1, 0, 0}, 16, start);
    // Without any bytes the gap timer is not running, so only the total counts.
    EXPECT_EQ(rule.Deadline(0, start), start + 17ms);
    EXPECT_EQ(rule.Deadline(3, start + 4ms), start + 6ms);
    // The gap would end at 18 ms, after the total of 17 ms.
    EXPECT_EQ(rule.Deadline(3, start + 16ms), start + 17ms);
    const SerialReadTimeouts none({0, 0, 0, 0, 0}, 16, start);
    EXPECT_EQ(none.Deadline(3, start + 4ms), std::nullopt);
}

} // namespace
