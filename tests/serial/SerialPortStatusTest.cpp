// StatusOf(SerialPort): reading or not, and the console's last line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SerialFixture.h"
#include "tessak/SerialPortStatus.h"

namespace {

using tessak::test::ClientWindow;

// Compares the status of a port with what the console captured, in three endings: an open that
// fails, a line that hangs up and a plain Close. The first two must leave the one printed line as
// the failure, the last must leave it empty.
class SerialPortStatusTest : public tessak::test::SerialFixture {};

// Polls, because the reader stops on its own thread. The status is read once more after the loop,
// so a stop right at the deadline still counts.
bool WaitUntilStopped(const SerialPort& port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tessak::StatusOf(port).running && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return !tessak::StatusOf(port).running;
}

TEST_F(SerialPortStatusTest, AMissingPortIsNotRunningAndSaysWhatTheConsoleSaid) {
    SerialPort port;
    port.Open("/dev/ttyS-no-such-port", 9600, client.Handle(), ClientWindow::chunkMessage, 64);
    const tessak::DeviceStatus status = tessak::StatusOf(port);
    EXPECT_FALSE(status.running);
    // Comparing whole lists also proves that exactly one line was printed.
    EXPECT_EQ(console.Lines(), std::vector<std::string>{status.failure});
}

// The reader writes the status on its own thread while this one reads it.
TEST_F(SerialPortStatusTest, AHangUpEndsTheRunningWithTheReadersReport) {
    SerialPort port;
    EXPECT_EQ(tessak::StatusOf(port).failure, "");
    OpenOn(port, pty);
    EXPECT_TRUE(tessak::StatusOf(port).running);
    pty.Write("bytes");
    ASSERT_TRUE(client.WaitForBytes(5));
    pty.HangUp();
    ASSERT_TRUE(WaitUntilStopped(port));
    // The status and the printed line are seen separately, so a stopped reader is not taken as
    // proof that its line has arrived.
    ASSERT_TRUE(console.WaitForLines(1));
    EXPECT_EQ(console.Lines(), std::vector<std::string>{tessak::StatusOf(port).failure});
    port.Close();
}

TEST_F(SerialPortStatusTest, CloseEndsTheRunningWithoutAFailure) {
    SerialPort port;
    OpenOn(port, pty);
    EXPECT_TRUE(tessak::StatusOf(port).running);
    port.Close();
    EXPECT_FALSE(tessak::StatusOf(port).running);
    EXPECT_EQ(tessak::StatusOf(port).failure, "");
}

} // namespace
