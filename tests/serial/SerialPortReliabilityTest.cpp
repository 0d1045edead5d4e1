#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <vector>

#include "SerialFixture.h"

namespace {

using tessak::test::ClientWindow;
using tessak::test::PseudoTerminal;
using tessak::test::ThreadCount;

char PatternByte(std::uint64_t i) {
    return static_cast<char>((i * 2654435761u) >> 13);
}

// Writes the pattern into the pty on a thread of its own, at full speed, until `total` bytes
// are written or it is stopped.
class BurstWriter {
public:
    BurstWriter(const PseudoTerminal& pty, std::uint64_t total)
        : stop_(eventfd(0, EFD_CLOEXEC)), thread_([this, &pty, total] { Run(pty, total); }) {}
    ~BurstWriter() {
        eventfd_write(stop_, 1);
        thread_.join();
        close(stop_);
    }

private:
    void Run(const PseudoTerminal& pty, std::uint64_t total) {
        std::vector<char> block(64 * 1024);
        for (std::uint64_t written = 0; written < total;) {
            const std::size_t size =
                static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - written));
            for (std::size_t i = 0; i < size; ++i)
                block[i] = PatternByte(written + i);
            if (!pty.Write(block.data(), size, stop_)) return;
            written += size;
        }
    }

    int stop_;
    std::thread thread_;
};

// Checks each chunk against the pattern as it arrives.
struct PatternCheck {
    std::uint64_t position = 0;
    std::uint64_t mismatches = 0;
    std::uint64_t chunks = 0;
    void operator()(const char* bytes, int count) {
        ++chunks;
        for (int i = 0; i < count; ++i)
            if (bytes[i] != PatternByte(position + static_cast<std::uint64_t>(i))) ++mismatches;
        if (bytes[count] != '\0') ++mismatches;
        position += static_cast<std::uint64_t>(count);
    }
};

class SerialPortReliability : public tessak::test::SerialFixture {};

TEST_F(SerialPortReliability, SixtyFourMebibytesArriveCompleteAndInOrder) {
    constexpr std::uint64_t total = 64ull << 20;
    PatternCheck check;
    client.onChunk = [&check](const char* bytes, int count) { check(bytes, count); };
    SerialPort port;
    OpenOn(port, pty, 4096);
    BurstWriter writer(pty, total);
    ASSERT_TRUE(client.WaitForBytes(total, 240'000)) << check.position << " bytes arrived";
    port.Close();
    EXPECT_EQ(check.position, total);
    EXPECT_EQ(check.mismatches, 0u);
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortReliability, AThousandOpenCloseCycles) {
    SerialPort port;
    for (int i = 0; i < 1000; ++i) {
        OpenOn(port, pty, 64);
        port.Close();
    }
    OpenOn(port, pty, 64);
    pty.Write("alive");
    ASSERT_TRUE(client.WaitForBytes(5));
    EXPECT_EQ(client.All(), "alive");
    port.Close();
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortReliability, CloseAndDestructionDuringABurstEndTheReaderSilently) {
    PatternCheck check;
    client.onChunk = [&check](const char* bytes, int count) { check(bytes, count); };
    // The stream starts once the line is raw, so no byte of it meets the terminal's editing.
    std::optional<BurstWriter> writer;
    {
        SerialPort destroyed;
        OpenOn(destroyed, pty, 512);
        writer.emplace(pty, UINT64_MAX);
        ASSERT_TRUE(client.WaitForBytes(1 << 20));
    }
    EXPECT_EQ(check.mismatches, 0u) << "chunks stay whole and in order up to the end";
    // The bytes the first reader had not delivered are gone with it, so the second one picks
    // up the stream somewhere later.
    client.onChunk = [](const char*, int) {};
    SerialPort closed;
    OpenOn(closed, pty, 512);
    ASSERT_TRUE(client.WaitForBytes(client.received_ + (1 << 20)));
    closed.Close();
    EXPECT_TRUE(console.Lines().empty());
}

// Announces each chunk before the reader sends it, so the test knows the reader is blocked in
// its send while the client's thread is not serving.
class AnnouncingPort : public SerialPort {
public:
    AnnouncingPort() : sending(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~AnnouncingPort() override {
        Close();
        CloseHandle(sending);
    }
    void ProcessBuffer(char* bytes, int count) override {
        SetEvent(sending);
        SerialPort::ProcessBuffer(bytes, count);
    }
    HANDLE sending;
};

TEST_F(SerialPortReliability, CloseServesTheSendTheReaderIsBlockedIn) {
    AnnouncingPort port;
    OpenOn(port, pty);
    pty.Write("pending");
    ASSERT_EQ(WaitForSingleObject(port.sending, 10'000), WAIT_OBJECT_0);
    port.Close();
    EXPECT_EQ(client.All(), "pending");
    EXPECT_TRUE(console.Lines().empty());
}

// The handler's Close answers the chunk, so the reader ends and the port is closed before Close
// returns, while the handler still reads the bytes it was given.
TEST_F(SerialPortReliability, CloseFromTheHandlerOfTheChunkClosesThePortBeforeItReturns) {
    SerialPort port;
    OpenOn(port, pty);
    int closes = 0;
    bool freeInHandler = false;
    std::string bytesAfterClose;
    client.onChunk = [&](const char* bytes, int count) {
        port.Close();
        ++closes;
        freeInHandler = tessak::test::PortIsFree(pty);
        bytesAfterClose.assign(bytes, static_cast<std::size_t>(count));
    };
    pty.Write("bye");
    ASSERT_TRUE(client.WaitForBytes(3));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(freeInHandler);
    EXPECT_EQ(bytesAfterClose, "bye");
    port.Close();
    EXPECT_TRUE(tessak::test::PortIsFree(pty));
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SerialPortReliability, AHangUpMidStreamEndsTheReaderWithOneReport) {
    SerialPort port;
    OpenOn(port, pty);
    // The port's own device thread stays until Close; the reader is the one that must go.
    const int whileOpen = ThreadCount();
    pty.Write("first half");
    ASSERT_TRUE(client.WaitForBytes(10));
    pty.HangUp();
    ASSERT_TRUE(console.WaitForLines(1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ThreadCount() != whileOpen - 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(ThreadCount(), whileOpen - 1) << "the reader has ended";
    const auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("failed: (1167) The device is not connected."), std::string::npos)
        << lines[0];
    port.Close();
    EXPECT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(client.All(), "first half");
}

} // namespace
