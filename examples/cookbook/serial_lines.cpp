// Asks a serial sensor to start, then prints each line it sends with the time its last byte
// arrived, in seconds since the port was opened.
//   serial_lines PORT [BAUD [LINES]]
// With LINES it ends after that many lines; otherwise Ctrl-C ends it.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "tessak/SerialLines.h"
#include "tessak/SerialPortIo.h"
#include "tessak/SerialPortStatus.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: serial_lines PORT [BAUD [LINES]]\n");
        return 2;
    }
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;
    const long wanted = argc > 3 ? std::atol(argv[3]) : -1;
    const Clock::time_point start = Clock::now();
    std::mutex mutex;
    std::condition_variable more;
    long lines = 0;
    // Called on the port's reader thread, once for every whole line.
    tessak::SerialLineReader sensor([&](std::string_view line, Clock::time_point arrival) {
        const std::chrono::duration<double> since = arrival - start;
        std::printf("%8.3f s  %.*s\n", since.count(), static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
        std::lock_guard lock(mutex);
        ++lines;
        more.notify_all();
    });
    sensor.Open(argv[1], baud, nullptr, 0, 256);
    std::string error;
    if (tessak::StatusOf(sensor).running && !tessak::WritePort(sensor, "start\r\n", 7, error)) {
        std::fprintf(stderr, "serial_lines: %s\n", error.c_str());
        return 1;
    }
    std::unique_lock lock(mutex);
    while (wanted < 0 || lines < wanted) {
        const tessak::DeviceStatus status = tessak::StatusOf(sensor);
        if (!status.running) {
            std::fprintf(stderr, "serial_lines: %s: %s\n", argv[1], status.failure.c_str());
            return 1;
        }
        more.wait_for(lock, std::chrono::milliseconds(100));
    }
}
