// Another process drives the port: socat joins two pseudo-terminals, and Python's serial module
// writes into the far one, as a device program on the other end of a cable would.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "ChildProcess.h"
#include "ClientWindow.h"
#include "tessak/SerialPort.h"

namespace {

using Child = tessak::test::ChildProcess;
using tessak::test::ClientWindow;

constexpr const char* socat = "/usr/bin/socat";
constexpr const char* python = "/usr/bin/python3";

bool PeerToolsPresent() {
    if (access(socat, X_OK) != 0 || access(python, X_OK) != 0) return false;
    Child probe({python, "-c", "import serial"});
    return probe.Started() && probe.Finish() == 0;
}

std::vector<std::string> PtyNames(const std::string& log) {
    std::vector<std::string> names;
    const std::string marker = "PTY is ";
    for (auto at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const auto start = at + marker.size();
        names.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return names;
}

// Writes the message through pyserial at 115200 baud, then holds the port until its input
// closes, so nothing hangs the line up before the reader has it.
constexpr const char* peerScript = R"(
import serial, sys
port = serial.Serial(sys.argv[1], 115200, rtscts=True, timeout=5)
port.write(b"peer says hello\x00and more\n")
port.flush()
sys.stdin.read()
port.close()
)";

TEST(SerialPeer, AnotherProcessDrivesThePort) {
    if (!PeerToolsPresent()) GTEST_SKIP() << "socat or Python's serial module is not installed";
    Child link({socat, "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
    ASSERT_TRUE(link.Started());
    const auto names = PtyNames(link.Errors("starting data transfer loop"));
    ASSERT_EQ(names.size(), 2u);

    ClientWindow client;
    SerialPort port;
    port.Open(names[0].c_str(), 115200, client.Handle(), ClientWindow::chunkMessage, 4096);
    Child peer({python, "-c", peerScript, names[1]});
    ASSERT_TRUE(peer.Started());
    const std::string expected("peer says hello\0and more\n", 25);
    ASSERT_TRUE(client.WaitForBytes(expected.size()));
    EXPECT_EQ(client.All(), expected);
    port.Close();
    EXPECT_EQ(peer.Finish(), 0);
}

} // namespace
