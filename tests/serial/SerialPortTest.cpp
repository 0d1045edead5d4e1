/*
 * Drives SerialPort over a pseudo-terminal and checks what reaches the client window, the console
 * and the line settings. A typical test opens the port, writes into the terminal and blocks in
 * WaitForBytes, where the test's thread takes in the reader's sends. Failures show up as printed
 * lines, so an empty console after Close means nothing was reported. Whether a port was let go is
 * seen from outside, by opening the same device again. The ports are locals of the tests, so they
 * are destroyed before the fixture's window and terminal.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <termios.h>

#include "SerialFixture.h"

namespace {

using tessak::test::ClientWindow;
using tessak::test::PortIsFree;
using tessak::test::PseudoTerminal;
using tessak::test::ThreadCount;

class SerialPortTest : public tessak::test::SerialFixture {};

TEST_F(SerialPortTest, AMissingPortPrintsOneLineAndStaysClosed) {
    // Taken before the Open, so an equal count at the end shows that the failed Open left no
    // thread behind.
    const int threads = ThreadCount();
    SerialPort port;
    port.Open("/dev/ttyS-no-such-port", 9600, client.Handle(), ClientWindow::chunkMessage, 64);
    port.Close();
    const auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Failed to open port: (2) No file of that name exists.");
    EXPECT_EQ(ThreadCount(), threads);
}

// Something that opens but is no serial line fails the Open at once with one line that says
// so, and starts no reader; a folder is refused as on the system, with a text that names it.
TEST_F(SerialPortTest, WhatIsNoSerialLineFailsTheOpenWithOneLine) {
    const std::string file = ::testing::TempDir() + "serial-port-not-a-line.txt";
    std::ofstream(file) << "not a line";
    const std::string notALine =
        "Failed to open port: (1) The function is not valid for this object (a serial function "
        "on what is not a serial line, for one).";
    struct Case {
        std::string name;
        std::string line;
    };
    const Case cases[] = {
        {"/dev/null", notALine},
        {"/dev/zero", notALine},
        {file, notALine},
        {"/dev/ptmx", notALine},
        {::testing::TempDir(),
         "Failed to open port: (5) Access was refused: the object is in use, protected, or a "
         "folder."},
    };
    const int threads = ThreadCount();
    // The capture keeps the lines of earlier cases, so the expected total grows by one a case,
    // from 1 after /dev/null to 5 after the folder.
    std::size_t printed = 0;
    for (const Case& c : cases) {
        SerialPort port;
        port.Open(c.name.c_str(), 9600, client.Handle(), ClientWindow::chunkMessage, 64);
        // Counted before Close, which could otherwise end a wrongly started reader and hide it.
        EXPECT_EQ(ThreadCount(), threads) << c.name;
        port.Close();
        const auto lines = console.Lines();
        ASSERT_EQ(lines.size(), ++printed) << c.name;
        EXPECT_EQ(lines.back(), c.line) << c.name;
    }
    std::remove(file.c_str());
}

TEST_F(SerialPortTest, ARelativePathToATerminalIsThatTerminal) {
    SerialPort port;
    // Relative to the current directory of the test process, so the path starts with no /dev
    // prefix that Open could recognise.
    const std::string relative = std::filesystem::relative(pty.SlavePath()).string();
    port.Open(relative.c_str(), 115200, client.Handle(), ClientWindow::chunkMessage, 64);
    pty.Write("abc", 3);
    ASSERT_TRUE(client.WaitForBytes(3));
    port.Close();
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortTest, FiveBytesArriveWithTheirCountAndATerminatingNul) {
    SerialPort port;
    OpenOn(port, pty);
    // The length is given because the NUL after the first letter would end a plain C string at one
    // byte.
    pty.Write("a\0bcd", 5);
    ASSERT_TRUE(client.WaitForBytes(5));
    ASSERT_EQ(client.chunks.size(), 1u);
    EXPECT_EQ(client.chunks[0].bytes, std::string("a\0bcd", 5));
    EXPECT_TRUE(client.chunks[0].terminated);
    port.Close();
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortTest, ABurstLongerThanTheBufferArrivesInOrderInChunksOfAtMostTheBuffer) {
    std::string burst;
    // The repeating alphabet makes a lost or swapped chunk change the text, since 16 is no
    // multiple of 26.
    for (int i = 0; i < 1000; ++i)
        burst += static_cast<char>('A' + i % 26);
    SerialPort port;
    OpenOn(port, pty, 16);
    pty.Write(burst);
    ASSERT_TRUE(client.WaitForBytes(burst.size()));
    EXPECT_EQ(client.All(), burst);
    // 1000 / 16 is 62 in whole numbers, a lower bound; full chunks of 16 would make 63, and
    // shorter reads make more.
    EXPECT_GE(client.chunks.size(), burst.size() / 16);
    for (const auto& chunk : client.chunks) {
        EXPECT_LE(chunk.bytes.size(), 16u);
        EXPECT_TRUE(chunk.terminated);
    }
}

// Handles the chunks on the reader thread instead of sending them.
class CollectingPort : public SerialPort {
public:
    // Closes here, while the mutex, the string and the override still exist. Left to the base
    // destructor, the reader could still call ProcessBuffer after these members are gone.
    ~CollectingPort() override { Close(); }
    void ProcessBuffer(char* bytes, int count) override {
        // The reader thread appends while the test's thread reads in WaitFor, so both take the
        // mutex.
        std::lock_guard lock(mutex_);
        received_.append(bytes, static_cast<std::size_t>(count));
        arrived_.notify_all();
    }
    std::string WaitFor(std::size_t size) {
        std::unique_lock lock(mutex_);
        // The predicate covers bytes that arrived before the wait began. On a timeout the partial
        // text is returned, and the caller's comparison shows what is missing.
        arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= size; });
        return received_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string received_;
};

TEST_F(SerialPortTest, ADerivedProcessBufferReceivesEveryChunkInsteadOfTheWindow) {
    CollectingPort port;
    // With a buffer of 8, the 37 characters need at least five chunks, so the override is called
    // repeatedly.
    OpenOn(port, pty, 8);
    const std::string text = "every chunk goes to the derived class";
    pty.Write(text);
    EXPECT_EQ(port.WaitFor(text.size()), text);
    port.Close();
    EXPECT_TRUE(client.chunks.empty());
}

TEST_F(SerialPortTest, OpenCloseOpenUsesAFreshPortEachTime) {
    SerialPort port;
    OpenOn(port, pty);
    port.Close();
    OpenOn(port, pty);
    pty.Write("again");
    ASSERT_TRUE(client.WaitForBytes(5));
    EXPECT_EQ(client.All(), "again");
    port.Close();
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortTest, OpenOnAnOpenPortClosesTheOldOneFirst) {
    PseudoTerminal second;
    SerialPort port;
    OpenOn(port, pty);
    // The same object is opened again without a Close, on a different terminal, so the first one
    // can be probed separately.
    OpenOn(port, second);
    // The first port is free again, so this layer can open it; its bytes reach nobody.
    EXPECT_TRUE(PortIsFree(pty));
    second.Write("new");
    ASSERT_TRUE(client.WaitForBytes(3));
    EXPECT_EQ(client.All(), "new");
}

TEST_F(SerialPortTest, CloseWhileTheReaderWaitsPrintsNothing) {
    SerialPort port;
    OpenOn(port, pty);
    port.Close();
    // A second Close on a port that is already closed must return quietly as well.
    port.Close();
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortTest, TheLineRunsRaw8N1WithHardwareHandshakeAtTheRateAsked) {
    SerialPort port;
    OpenOn(port, pty);
    termios t{};
    // On a pseudo-terminal the master side reports the settings the port made on the slave side.
    ASSERT_EQ(tcgetattr(pty.Master(), &t), 0);
    // The mask holds the parity and stop bit flags too, so equality also proves them clear: no
    // parity and one stop bit.
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS),
              static_cast<tcflag_t>(CS8 | CRTSCTS));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortTest, CopiesNeverShareABufferOrAPort) {
    SerialPort never;
    // Copying a port that was never opened is covered too, where there is no buffer or handle to
    // take over.
    SerialPort copyOfNever(never);
    SerialPort opened;
    OpenOn(opened, pty);
    SerialPort copy(opened);
    SerialPort assigned;
    assigned = opened;
    // Closing the copies leaves the original's port open and its reader running.
    copy.Close();
    assigned.Close();
    pty.Write("still here");
    // The bytes can arrive only if the original still has its own handle, buffer and reader after
    // both copies were closed.
    ASSERT_TRUE(client.WaitForBytes(10));
    EXPECT_EQ(client.All(), "still here");
    // Assigning over an open port closes it first.
    opened = never;
    // The probe asks for exclusive access, so it succeeds only once the assignment has released
    // the terminal.
    EXPECT_TRUE(PortIsFree(pty));
}

TEST_F(SerialPortTest, TheDestructorClosesAnOpenPort) {
    {
        // The inner scope ends the port's life without a Close, leaving the release to the
        // destructor before the terminal is probed.
        SerialPort port;
        OpenOn(port, pty);
    }
    EXPECT_TRUE(PortIsFree(pty));
    EXPECT_TRUE(console.Lines().empty());
}

} // namespace
