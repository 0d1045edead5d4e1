// A pseudo-terminal, a client window and the console, for SerialPort tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ClientWindow.h"
#include "ConsoleCapture.h"
#include "PseudoTerminal.h"
#include "tessak/SerialPort.h"
#include "tessak/platform/fileapi.h"

namespace tessak::test {

// The number of threads of this process.
inline int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// True when the port can be opened, that is when no SerialPort holds it any more.
inline bool PortIsFree(const PseudoTerminal& terminal) {
    HANDLE port = CreateFileA(terminal.SlavePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return false;
    CloseHandle(port);
    return true;
}

class SerialFixture : public ::testing::Test {
protected:
    void OpenOn(SerialPort& port, const PseudoTerminal& terminal, int bufferSize = 4096) {
        port.Open(terminal.SlavePath().c_str(), 115200, client.Handle(), ClientWindow::chunkMessage,
                  bufferSize);
    }

    PseudoTerminal pty;
    ClientWindow client;
    ConsoleCapture console;
};

} // namespace tessak::test
