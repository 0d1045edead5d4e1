// The serial monitor example, run on a pseudo-terminal as a user would run it on an adapter.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "PseudoTerminal.h"

namespace {

using tessak::test::ChildProcess;

// Runs the monitor program as a child process and judges it by its output, its error stream and
// its exit status. Tests wait for a text on a pipe before they act or compare, so they need no
// fixed sleeps. Finish comes last, as it closes the child's input and reaps it. The exit statuses
// checked are 0 for success, 1 for a port that can't be opened and 2 for bad arguments.
TEST(SerialMonitor, PrintsEachChunkWithItsSizeHexAndTextAndEndsOnCtrlC) {
    tessak::test::PseudoTerminal pty;
    ChildProcess monitor({SERIALMON_PATH, pty.SlavePath(), "57600"});
    ASSERT_TRUE(monitor.Started());
    // Waiting for the banner keeps the bytes from being written before the monitor has announced
    // that it is reading.
    ASSERT_NE(monitor.Errors("Ctrl-C ends").find("reading " + pty.SlavePath() + " at 57600 baud"),
              std::string::npos);
    pty.Write(std::string("hi\x01\xff", 4));
    // The bytes 01 and ff have no printable form and show as dots, so "hi.." marks the end of the
    // text column.
    const std::string output = monitor.Output("hi..");
    EXPECT_NE(output.find(" s  4 bytes\n  0000  68 69 01 ff"), std::string::npos) << output;
    EXPECT_NE(output.find("  hi..\n"), std::string::npos) << output;
    monitor.Signal(SIGINT);
    // Finish gives -1 for a child killed by a signal, so 0 proves that the monitor handled SIGINT
    // and ended by itself.
    EXPECT_EQ(monitor.Finish(), 0);
}

// The machine's own ports: each line names a device node, and an 8250 port its COM name.
TEST(SerialMonitor, ListsTheMachinesSerialPorts) {
    ChildProcess monitor({SERIALMON_PATH, "--list"});
    ASSERT_TRUE(monitor.Started());
    // A byte the list is not expected to hold, so the read goes on until the monitor closes its
    // output.
    const std::string out = monitor.Output("\x04");
    EXPECT_EQ(monitor.Finish(), 0) << out;
    ASSERT_FALSE(out.empty());
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    by id: /dev/serial/by-id/", 0) == 0 ||
            line.rfind("no serial ports", 0) == 0)
            continue;
        ASSERT_EQ(line.rfind("/dev/tty", 0), 0u) << line;
        const std::regex legacy("/dev/ttyS([0-9]+) \\(COM([0-9]+)\\).*");
        std::smatch number;
        if (std::regex_match(line, number, legacy)) {
            // COM names count from 1 and ttyS nodes from 0: /dev/ttyS0 must be COM1.
            EXPECT_EQ(std::stoi(number[2]), std::stoi(number[1]) + 1) << line;
        }
    }
}

TEST(SerialMonitor, ExplainsItselfAndRefusesBadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool usageOnOutput;
    };
    const Case cases[] = {
        {{SERIALMON_PATH, "--help"}, 0, true},
        {{SERIALMON_PATH}, 2, false},
        {{SERIALMON_PATH, "/dev/pts/0", "fast"}, 2, false},
        {{SERIALMON_PATH, "/dev/no-such-port"}, 1, false},
        {{SERIALMON_PATH, "--list", "extra"}, 2, false},
    };
    for (const Case& c : cases) {
        ChildProcess monitor(c.arguments);
        ASSERT_TRUE(monitor.Started());
        const std::string out = monitor.Output("\x04");
        const std::string err = monitor.Errors("\x04");
        EXPECT_EQ(monitor.Finish(), c.status) << c.arguments.back();
        // Only a request for help puts the usage on standard output; after an error it must not
        // start there.
        EXPECT_EQ(out.rfind("usage: serialmon", 0) == 0, c.usageOnOutput) << out;
        EXPECT_FALSE(err.empty() && out.empty());
    }
}

// The port's own failure, as the console got it, and no wait for a signal that never comes.
TEST(SerialMonitor, AMissingPortEndsItWithTheCause) {
    ChildProcess monitor({SERIALMON_PATH, "/dev/ttyUSB-no-such-adapter"});
    ASSERT_TRUE(monitor.Started());
    const std::string err = monitor.Errors("\n");
    // Finish has no deadline of its own, so a monitor that stayed running would hang the test
    // here.
    EXPECT_EQ(monitor.Finish(), 1);
    EXPECT_EQ(err, "serialmon: /dev/ttyUSB-no-such-adapter: Failed to open port: (2) No file of "
                   "that name exists.\n");
}

} // namespace
