#include "capture/FramePacer.h"

#include <gtest/gtest.h>

#include <string>

using std::chrono::microseconds;
using tessak::platform::FramePacer;

namespace {

struct PacingCase {
    const char* name;
    long requested;
    long granted;
    std::vector<long> timestamps;
    std::string kept; // one letter per timestamp: k kept, d dropped
};

void PrintTo(const PacingCase& c, std::ostream* out) {
    *out << c.name;
}

class FramePacerTest : public testing::TestWithParam<PacingCase> {};

TEST_P(FramePacerTest, KeepsTheRequestedPeriod) {
    const PacingCase& c = GetParam();
    FramePacer pacer{microseconds(c.requested), microseconds(c.granted)};
    std::string kept;
    for (long t : c.timestamps)
        kept += pacer.Keep(microseconds(t)) ? 'k' : 'd';
    EXPECT_EQ(kept, c.kept);
}

std::vector<long> Every(long period, int count, long jitter = 0) {
    std::vector<long> out;
    for (int i = 0; i < count; ++i)
        out.push_back(i * period + (i % 2 ? jitter : -jitter));
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacerTest,
    testing::Values(
        // A 30 fps camera asked for 5 fps: every sixth frame.
        PacingCase{"camera30at5", 200000, 33333, Every(33333, 13), "kdddddkdddddk"},
        // Jitter of a millisecond either way does not drop a frame that is on time.
        PacingCase{"jitter", 200000, 33333, Every(33333, 13, 1000), "kdddddkdddddk"},
        // A camera slower than asked: every frame is kept.
        PacingCase{"slowCamera", 200000, 250000, Every(250000, 4), "kkkk"},
        // After a stall the schedule restarts at the late frame: no burst of catch-up frames.
        PacingCase{"stall", 200000, 33333, {0, 1000000, 1033333, 1200000}, "kkdk"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
