/*
 * Checks that the serial input queue keeps its byte order when its ring wraps, and accepts only
 * what fits.
 */
#include <gtest/gtest.h>

#include <string>

#include "serial/SerialInputQueue.h"

namespace {

using tessak::platform::SerialInputQueue;

// The string is first made count long as a buffer, then cut to what the queue really gave.
std::string Take(SerialInputQueue& queue, std::size_t count) {
    std::string out(count, '\0');
    out.resize(queue.Take(out.data(), count));
    return out;
}

TEST(SerialInputQueue, KeepsTheOrderAcrossTheEndOfTheRing) {
    SerialInputQueue queue(8);
    EXPECT_EQ(queue.Append("abcdef", 6), 6u);
    EXPECT_EQ(Take(queue, 4), "abcd");
    // Six more fill the ring and wrap past its end.
    EXPECT_EQ(queue.Append("ghijkl", 6), 6u);
    EXPECT_EQ(queue.Room(), 0u);
    EXPECT_EQ(Take(queue, 3), "efg");
    EXPECT_EQ(queue.Append("mno", 3), 3u);
    // Five bytes were left and three came in, so asking for 100 gives 8.
    EXPECT_EQ(Take(queue, 100), "hijklmno");
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(Take(queue, 1), "");
}

TEST(SerialInputQueue, TakesNoMoreThanItHasRoomFor) {
    SerialInputQueue queue(4);
    // The part that fits is kept and the rest is left out: 4 of 6.
    EXPECT_EQ(queue.Append("123456", 6), 4u);
    EXPECT_EQ(queue.Append("7", 1), 0u);
    EXPECT_EQ(Take(queue, 4), "1234");
}

} // namespace
