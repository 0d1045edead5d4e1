// serialmon: prints every chunk that arrives at a serial port, with its time, size, hex and text.
//
//   serialmon /dev/ttyUSB0 115200
//   serialmon --list
//
// The reading is SerialPort's: a derived class handles each chunk on the reader thread, so the
// program needs no window; the main thread waits for Ctrl-C, or for the reader to end (a port
// that cannot be opened, an adapter unplugged), and then closes the port. A port that fails
// ends the monitor with status 1 and the failure's text.
#include "ParseNumber.h"
#include "tessak/SerialPort.h"
#include "tessak/SerialPortStatus.h"
#include "tessak/platform/serial_ports.h"
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int defaultBaudRate = 115200;
constexpr int bufferSize = 4096;
constexpr int bytesPerLine = 16;

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: serialmon PORT [BAUD]\n"
                 "       serialmon --list\n"
                 "Prints every chunk read from a serial port: the seconds since the start, the\n"
                 "number of bytes, then the bytes in hex and as text ('.' for the unprintable).\n"
                 "  PORT  a device path (/dev/ttyUSB0, /dev/ttyACM0, /dev/pts/3) or COMn\n"
                 "        (/dev/ttyS<n-1>)\n"
                 "  BAUD  the baud rate, any the device takes (default %d)\n"
                 "The line runs at 8 data bits, no parity, one stop bit, with RTS/CTS handshake.\n"
                 "Ctrl-C ends it.\n"
                 "--list prints every serial port: its path (and COMn name), the kernel driver,\n"
                 "a USB adapter's vendor:product and product string, and its stable name under\n"
                 "/dev/serial/by-id, which PORT also takes.\n",
                 defaultBaudRate);
}

void PrintLine(const unsigned char* bytes, int offset, int count) {
    std::printf("  %04x ", offset);
    for (int i = 0; i < bytesPerLine; ++i)
        i < count ? std::printf(" %02x", bytes[i]) : std::printf("   ");
    std::printf("  ");
    for (int i = 0; i < count; ++i)
        std::putchar(std::isprint(bytes[i]) ? bytes[i] : '.');
    std::putchar('\n');
}

class Monitor : public SerialPort {
public:
    ~Monitor() override { Close(); }

    void ProcessBuffer(char* bytes, int count) override {
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start_;
        std::printf("%10.3f s  %d bytes\n", since.count(), count);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes);
        for (int offset = 0; offset < count; offset += bytesPerLine)
            PrintLine(data + offset, offset, std::min(bytesPerLine, count - offset));
        std::fflush(stdout);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool ParseBaudRate(const char* text, int& baudRate) {
    return cli::ParseNumber(std::string_view(text), 1, 100'000'000, &baudRate);
}

void PrintPort(const tessak::platform::SerialPortInfo& port) {
    std::printf("%s", port.path.c_str());
    if (!port.comName.empty()) std::printf(" (%s)", port.comName.c_str());
    if (!port.driver.empty()) std::printf("  %s", port.driver.c_str());
    if (!port.usbId.empty()) std::printf("  USB %s", port.usbId.c_str());
    if (!port.product.empty()) std::printf("  %s", port.product.c_str());
    std::printf("\n");
    if (!port.byId.empty()) std::printf("    by id: %s\n", port.byId.c_str());
}

int Failed(const char* portName, const SerialPort& port) {
    std::fprintf(stderr, "serialmon: %s: %s\n", portName, tessak::StatusOf(port).failure.c_str());
    return 1;
}

int ListPorts() {
    const auto ports = tessak::platform::ListSerialPorts();
    for (const auto& port : ports)
        PrintPort(port);
    if (ports.empty())
        std::printf("no serial ports (a pseudo-terminal's path, /dev/pts/N, opens all the same)\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        PrintUsage(stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--list")) return ListPorts();
    int baudRate = defaultBaudRate;
    if (argc < 2 || argc > 3 || (argc == 3 && !ParseBaudRate(argv[2], baudRate))) {
        PrintUsage(stderr);
        return 2;
    }
    const char* portName = argv[1];
    // Blocked before the reader starts, so only this thread takes the signals, in sigwait.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    Monitor monitor;
    monitor.Open(portName, baudRate, nullptr, 0, bufferSize);
    if (!tessak::StatusOf(monitor).running) return Failed(portName, monitor);
    std::fprintf(stderr, "serialmon: reading %s at %d baud; Ctrl-C ends\n", portName, baudRate);
    // The reader ends without a signal, so the status is looked at between waits.
    const timespec look{0, 100'000'000};
    while (sigtimedwait(&endSignals, nullptr, &look) < 0)
        if (!tessak::StatusOf(monitor).running) return Failed(portName, monitor);
    monitor.Close();
    return 0;
}
