// Lines from chunks, the chunks' arrival times, and writing to the port.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "SerialFixture.h"
#include "tessak/SerialLines.h"
#include "tessak/SerialPortIo.h"

namespace {

using Clock = std::chrono::steady_clock;

// Checks line splitting in two ways: made-up chunk times go straight into a LineSplitter, so text
// and time can be compared exactly, and real bytes go through a pseudo-terminal, where an arrival
// can only be bounded by clock readings taken before and after. The port tests wait with a
// deadline for data to come through before they compare it. They also cover the opposite
// direction, from the port to the far end, and the error texts of refused writes.
struct Line {
    std::string text;
    Clock::time_point arrival;
    bool operator==(const Line&) const = default;
};

// Small distinct times counted from the clock's epoch, so a case can name the chunk that a line's
// time must come from.
Clock::time_point At(int milliseconds) {
    return Clock::time_point(std::chrono::milliseconds(milliseconds));
}

std::vector<Line> Split(const std::vector<std::pair<std::string, int>>& chunks,
                        std::size_t longest = tessak::LineSplitter::kDefaultLongestLine) {
    std::vector<Line> lines;
    tessak::LineSplitter splitter(
        [&](std::string_view text, Clock::time_point arrival) {
            lines.push_back({std::string(text), arrival});
        },
        longest);
    for (const auto& [bytes, time] : chunks)
        splitter.Feed(bytes.data(), bytes.size(), At(time));
    // Hands over a last line that no line end closed: "y=2" in the first case comes out here, with
    // the time 4 of the last chunk.
    splitter.Flush();
    return lines;
}

TEST(LineSplitter, HandsOverWholeLinesWithTheTimeOfTheChunkThatEndedThem) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> chunks;
        std::vector<Line> lines;
        std::size_t longest = tessak::LineSplitter::kDefaultLongestLine;
    };
    // A CR ends its line at once and an LF right after it adds none, even in the next chunk:
    // "x=1\r" at 3 gives x=1 at 3, and the "\n" at 4 gives nothing. With a longest line of 4,
    // "abcdef" hands over "abcd" at 1 and keeps "ef", which becomes "efg" at 2.
    const Case cases[] = {
        {"lines across chunks",
         {{"t=21.5\r\nh", 1}, {"=40\nx", 2}, {"=1\r", 3}, {"\ny=2", 4}},
         {{"t=21.5", At(1)}, {"h=40", At(2)}, {"x=1", At(3)}, {"y=2", At(4)}}},
        {"empty lines and bare CRs",
         {{"\n\r\ra\n", 1}},
         {{"", At(1)}, {"", At(1)}, {"", At(1)}, {"a", At(1)}}},
        {"NUL bytes stay", {{std::string("a\0b\n", 4), 1}}, {{std::string("a\0b", 3), At(1)}}},
        {"a line longer than allowed comes in pieces",
         {{"abcdef", 1}, {"g\n", 2}},
         {{"abcd", At(1)}, {"efg", At(2)}},
         4},
        // A piece that fills the longest line is followed by no empty line where its end comes.
        {"lines of exactly the longest length",
         {{"abcd\nefgh", 1}, {"\r\nijklmnop\r", 2}, {"\n\n", 3}},
         {{"abcd", At(1)}, {"efgh", At(1)}, {"ijkl", At(2)}, {"mnop", At(2)}, {"", At(3)}},
         4},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.chunks, c.longest), c.lines) << c.what;
}

class SerialLinesTest : public tessak::test::SerialFixture {};

// A sensor's lines, written in pieces that the port reads as several chunks.
TEST_F(SerialLinesTest, ASensorsLinesArriveWholeWithTimesOfTheirLastByte) {
    // Declared before the reader, so these outlive it and its callback even when an assertion
    // leaves the test early.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Line> lines;
    tessak::SerialLineReader sensor([&](std::string_view text, Clock::time_point arrival) {
        std::lock_guard lock(mutex);
        lines.push_back({std::string(text), arrival});
        arrived.notify_all();
    });
    OpenOn(sensor, pty);
    // Taken before the first write, so no arrival may be earlier.
    const Clock::time_point before = Clock::now();
    pty.Write("temp 21.5\r\nhum");
    pty.Write("idity 40\r\n");
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        arrived.wait_for(lock, std::chrono::seconds(10), [&] { return lines.size() == 2; }));
    EXPECT_EQ(lines[0].text, "temp 21.5");
    EXPECT_EQ(lines[1].text, "humidity 40");
    EXPECT_LE(before, lines[0].arrival);
    // Equal times are allowed, since both lines may end in the same chunk.
    EXPECT_LE(lines[0].arrival, lines[1].arrival);
    EXPECT_LE(lines[1].arrival, Clock::now());
    // A callback waiting for this mutex could not return, so a Close that waits for the reader
    // would hang if it were still held.
    lock.unlock();
    sensor.Close();
}

TEST_F(SerialLinesTest, WritesReachTheFarEndAndAClosedPortIsRefused) {
    SerialPort port;
    std::string error;
    EXPECT_FALSE(tessak::WritePort(port, "x", 1, error));
    EXPECT_EQ(error, "WriteFile failed: the port is not open");
    OpenOn(port, pty);
    const std::string command = "measure\r\n";
    ASSERT_TRUE(tessak::WritePort(port, command.data(), command.size(), error)) << error;
    // The CR LF must come out unchanged, so the line may not translate output.
    EXPECT_EQ(pty.Read(command.size(), std::chrono::seconds(10)), command);
    pty.HangUp();
    EXPECT_FALSE(tessak::WritePort(port, "x", 1, error));
    EXPECT_EQ(error, "WriteFile failed: (1167) The device is not connected.");
    port.Close();
}

// The default ProcessBuffer's client window reads the chunk's time while it handles it.
TEST_F(SerialLinesTest, EveryChunkHasTheTimeItsReadCompleted) {
    SerialPort port;
    OpenOn(port, pty);
    // Before the first chunk the time is the clock's epoch, which no real arrival is expected to
    // equal.
    EXPECT_EQ(tessak::ChunkArrival(port), Clock::time_point());
    const Clock::time_point before = Clock::now();
    pty.Write("ping");
    ASSERT_TRUE(client.WaitForBytes(4));
    const Clock::time_point arrival = tessak::ChunkArrival(port);
    EXPECT_LE(before, arrival);
    EXPECT_LE(arrival, Clock::now());
    port.Close();
}

} // namespace
