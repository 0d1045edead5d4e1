// The terminal line under a serial port: speed, framing, flow control and modem lines, on termios.
#pragma once

#include <cstdint>

namespace tessak::platform {

enum class LineParity { None, Odd, Even, Mark, Space };
enum class LineStopBits { One, OneAndHalf, Two };

struct LineSettings {
    std::uint32_t baudRate = 9600;
    int dataBits = 8;
    LineParity parity = LineParity::None;
    LineStopBits stopBits = LineStopBits::One;
    bool checkParity = false;
    bool hardwareHandshake = false;
    bool xonXoffOutput = false;
    bool xonXoffInput = false;
    char xonChar = 0x11;
    char xoffChar = 0x13;
};

// Makes the line raw: no echo, no line editing, no signals, no translation of input or output,
// reads that return what has arrived (the timing is the caller's), modem status ignored.
// Returns false with errno set.
bool MakeLineRaw(int fd);

// Applies the settings with any baud rate the driver takes (not only the standard ones). A
// framing the driver does not keep is undone and refused with EOPNOTSUPP, a rate it does not
// reach (within 3 %) with EINVAL. Returns false with errno set.
bool ApplyLineSettings(int fd, const LineSettings& settings);
// The settings in force, as the driver reports them. Returns false with errno set.
bool ReadLineSettings(int fd, LineSettings& settings);

enum class ModemLine { Dtr, Rts };
// Raises or lowers a modem line. A pseudo-terminal has no modem lines and refuses the request
// with ENOTTY or EINVAL; that is accepted as success, since such a line has nothing to raise.
// Any other device that refuses fails. Returns false with errno set.
bool SetModemLine(int fd, ModemLine line, bool raised);

// Pseudo-terminal slaves are the character devices of majors 136 to 143.
constexpr bool IsPseudoTerminalMajor(unsigned major) {
    return major >= 136 && major <= 143;
}

// The multiplexer /dev/ptmx (5, 2) and the old BSD masters (major 2) hand out the masters' side
// of pseudo-terminals.
constexpr bool IsPseudoTerminalMaster(unsigned major, unsigned minor) {
    return (major == 5 && minor == 2) || major == 2;
}

} // namespace tessak::platform
