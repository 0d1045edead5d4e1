// Lines from a serial port: tessak's own addition beside SerialPort, for the sensors that send
// text a line at a time. A chunk ends wherever the line paused, so one chunk may hold half a
// line, or several; LineSplitter hands over whole lines, each with the arrival time of the chunk
// that completed it (ChunkArrival, tessak/SerialPortIo.h: at most the port's 2 ms pause after
// the line's last byte).
//
//   tessak::SerialLineReader sensor([](std::string_view line, auto arrival) {
//       std::printf("%.*s\n", int(line.size()), line.data());   // on the reader thread
//   });
//   sensor.Open("/dev/ttyUSB0", 9600, nullptr, 0, 256);
//
// A line ends at "\n", "\r\n" or "\r" (a CR LF split between two chunks ends one line, not
// two), and is handed over without its end. A line longer than the longest allowed (a device
// that never ends its lines, a wrong baud rate) is handed over in pieces of that length, the
// line end after the last full piece ending it rather than adding an empty line. The
// bytes are passed as they are, NUL bytes included.
#pragma once

#include "tessak/platform/export.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "tessak/SerialPort.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

class LineSplitter {
public:
    using Clock = std::chrono::steady_clock;
    using Listener = std::function<void(std::string_view line, Clock::time_point arrival)>;
    static constexpr std::size_t kDefaultLongestLine = 4096;

    explicit LineSplitter(Listener listener, std::size_t longestLine = kDefaultLongestLine);

    // Hands each line that these bytes complete to the listener, in order, with `arrival`, and
    // keeps the unfinished rest for the next call.
    void Feed(const char* bytes, std::size_t count, Clock::time_point arrival);
    // Hands the unfinished rest over as a line (at the end of the input), with the arrival of
    // its last byte; nothing when there is none.
    void Flush();

private:
    void Deliver(Clock::time_point arrival);

    Listener listener_;
    std::size_t longestLine_;
    std::string pending_;
    Clock::time_point pendingArrival_;
    bool afterCarriageReturn_ = false;
    bool cutAtLongest_ = false;
};

// A SerialPort whose chunks go through a LineSplitter instead of to a window: the listener is
// called on the reader thread, for every line, until Close. Open's window and message are not
// used (pass nullptr and 0).
class SerialLineReader : public SerialPort {
public:
    explicit SerialLineReader(LineSplitter::Listener listener,
                              std::size_t longestLine = LineSplitter::kDefaultLongestLine);
    // Closes the port first, so that the reader never calls into a part already destroyed.
    ~SerialLineReader() override;

    void ProcessBuffer(char* bytes, int count) override;

private:
    LineSplitter splitter_;
};

} // namespace tessak

TESSAK_EXPORT_END
