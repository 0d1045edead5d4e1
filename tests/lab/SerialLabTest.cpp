// SerialPort on the guest's 8250 UART (QEMU's 16550, its far end a socket that
// tests/lab/uart_host.py serves on the host): a mebibyte byte for byte at each rate, the line
// settings as the kernel shows them, and the far end hanging up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ClientWindow.h"
#include "ConsoleCapture.h"
#include "LabGuest.h"
#include "LabPattern.h"
#include "ThreadTimes.h"
#include "tessak/SerialPort.h"

using tessak::test::ClientWindow;
using tessak::test::ConsoleCapture;

namespace {

constexpr const char* kUart = "/dev/ttyS1";
constexpr std::size_t kMebibyte = 1 << 20;
// TCG moves about 35 KiB a second through the UART.
constexpr DWORD kPatience = 180000;

// What the command prints on standard output.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, n);
        pclose(out);
    }
    return text;
}

// Whether stty's listing has the setting as a word of its own ("cs8", "-parenb").
bool Shows(const std::string& listing, const std::string& setting) {
    std::string spaced = listing;
    for (char& c : spaced)
        if (c == ';' || c == '\n') c = ' ';
    return (" " + spaced + " ").find(" " + setting + " ") != std::string::npos;
}

class SerialLab : public testing::Test {
protected:
    // A line to the host side, written beside the port the library holds.
    void Tell(const std::string& command) {
        const int fd = open(kUart, O_WRONLY | O_NOCTTY);
        ASSERT_GE(fd, 0);
        const std::string line = command + "\n";
        EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        tcdrain(fd);
        close(fd);
    }

    ClientWindow client;
    ConsoleCapture console;
};

struct Rate {
    int baud;
    // Whether the 16550 runs at it: its clock of 1.8432 MHz tops out at 115200.
    bool reachable;
};

class Rates : public SerialLab, public testing::WithParamInterface<Rate> {};

// The library asks for 8N1, CTS output flow control and RTS handshake (crtscts to the kernel),
// DTR on, binary; stty shows what the kernel keeps. A rate the UART cannot reach is refused:
// SetCommState reports it and the line keeps every setting it had, rather than the library's
// settings at a rate nobody asked for.
TEST_P(Rates, AMebibyteArrivesByteForByteOnTheLineTheLibrarySet) {
    const Rate rate = GetParam();
    const std::string stty = std::string("stty -F ") + kUart + " -a";
    const std::string before = Output(stty);
    SerialPort port;
    port.Open(kUart, rate.baud, client.Handle(), ClientWindow::chunkMessage, 4096);
    const std::string settings = Output(stty);
    std::fprintf(stderr, "%s after Open at %d:\n%s", stty.c_str(), rate.baud, settings.c_str());
    const std::vector<std::string> lines = console.Lines();
    if (!rate.reachable) {
        EXPECT_EQ(settings, before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "SetCommState failed: (87) A parameter is not valid.");
        return;
    }
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(Shows(settings, "speed " + std::to_string(rate.baud) + " baud")) << settings;
    for (const char* setting : {"cs8", "-parenb", "-cstopb", "crtscts", "-ixon", "-ixoff", "cread",
                                "-icanon", "-echo", "-opost"})
        EXPECT_TRUE(Shows(settings, setting)) << setting << " in\n" << settings;
    Tell("SEND " + std::to_string(kMebibyte) + " " + std::to_string(rate.baud));
    ASSERT_TRUE(client.WaitForBytes(kMebibyte, kPatience)) << client.received_ << " bytes came";
    port.Close();
    const std::string got = client.All();
    ASSERT_EQ(got.size(), kMebibyte);
    const std::string want = lab::Pattern(kMebibyte, static_cast<std::uint32_t>(rate.baud));
    const auto at = std::mismatch(want.begin(), want.end(), got.begin());
    EXPECT_TRUE(at.first == want.end()) << "the first wrong byte is at " << at.first - want.begin();
    EXPECT_TRUE(console.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Uart, Rates,
                         testing::Values(Rate{9600, true}, Rate{115200, true}, Rate{921600, false}),
                         [](const auto& info) { return std::to_string(info.param.baud); });

// With a socket behind it the 16550's modem lines never change, so the far end hanging up
// reaches the guest as nothing at all: the reader reports nothing, stays, and spends no CPU
// waiting; the line works again once the far end is back, and Close ends the reader.
TEST_F(SerialLab, TheFarEndHangingUpCostsTheReaderNoCpu) {
    SerialPort port;
    port.Open(kUart, 115200, client.Handle(), ClientWindow::chunkMessage, 4096);
    Tell("SEND 64 1");
    ASSERT_TRUE(client.WaitForBytes(64, kPatience));
    Tell("CLOSE");
    const auto before = lab::ThreadCpuTimes();
    // A second with nothing to do: long enough for a spinning reader to show. The threads
    // measured are the port's, not this one, which serves the window meanwhile.
    client.WaitForBytes(65, 1000);
    const auto spent = lab::CpuSpentSince(before, lab::ThreadCpuTimes());
    std::fprintf(stderr, "CPU the port's threads spent in the second after the hang-up: %lld us\n",
                 static_cast<long long>(spent.count()));
    EXPECT_LT(spent, std::chrono::milliseconds(50));
    EXPECT_TRUE(console.Lines().empty());
    // The host side takes the line again within a second or so; until then what is told is lost.
    bool back = false;
    for (int attempt = 0; attempt < 60 && !back; ++attempt) {
        Tell("SEND 16 2");
        back = client.WaitForBytes(64 + 16, 1000);
    }
    EXPECT_TRUE(back) << "the line works again once the far end is back";
    port.Close();
    EXPECT_TRUE(console.Lines().empty());
}

} // namespace
