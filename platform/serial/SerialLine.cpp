#include "serial/SerialLine.h"

// termios2 carries any baud rate (BOTHER); it comes from the kernel's own header, which must not
// meet the C library's <termios.h> in one file.
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tessak::platform {
namespace {

bool GetTermios(int fd, termios2& t) {
    return ioctl(fd, TCGETS2, &t) == 0;
}

bool SetTermios(int fd, const termios2& t) {
    return ioctl(fd, TCSETS2, &t) == 0;
}

// Standard rates keep their own codes, so tools that know only those read the speed right; any
// other rate goes as BOTHER with the number itself.
tcflag_t BaudCode(std::uint32_t rate) {
    struct Code {
        std::uint32_t rate;
        tcflag_t code;
    };
    static constexpr Code codes[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const Code& c : codes)
        if (c.rate == rate) return c.code;
    return BOTHER;
}

tcflag_t SizeFlag(int dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

int DataBits(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

tcflag_t ParityFlags(LineParity parity) {
    switch (parity) {
    case LineParity::None:
        return 0;
    case LineParity::Odd:
        return PARENB | PARODD;
    case LineParity::Even:
        return PARENB;
    case LineParity::Mark:
        return PARENB | CMSPAR | PARODD;
    case LineParity::Space:
        return PARENB | CMSPAR;
    }
    return 0;
}

LineParity Parity(tcflag_t cflag) {
    if (!(cflag & PARENB)) return LineParity::None;
    const bool odd = cflag & PARODD;
    if (cflag & CMSPAR) return odd ? LineParity::Mark : LineParity::Space;
    return odd ? LineParity::Odd : LineParity::Even;
}

void SetControlFlags(termios2& t, const LineSettings& s) {
    t.c_cflag &=
        ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    t.c_cflag |= BaudCode(s.baudRate) | CREAD | CLOCAL | HUPCL | SizeFlag(s.dataBits) |
                 ParityFlags(s.parity);
    // 1.5 stop bits exist only with 5 data bits, where the UART gives them for CSTOPB.
    if (s.stopBits != LineStopBits::One) t.c_cflag |= CSTOPB;
    if (s.hardwareHandshake) t.c_cflag |= CRTSCTS;
    t.c_ispeed = s.baudRate;
    t.c_ospeed = s.baudRate;
}

void SetInputFlags(termios2& t, const LineSettings& s) {
    t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
    if (s.checkParity) t.c_iflag |= INPCK;
    if (s.xonXoffOutput) t.c_iflag |= IXON;
    if (s.xonXoffInput) t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = static_cast<cc_t>(s.xonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(s.xoffChar);
}

// Whether the line runs at the rate asked for, within the 3 % two UARTs can still talk across;
// a driver that cannot reach a rate keeps another one without a word (a 16550 tops out at
// 115200) and reports the one it kept.
bool RunsAt(std::uint32_t granted, std::uint32_t asked) {
    const auto difference = granted > asked ? granted - asked : asked - granted;
    return std::uint64_t{difference} * 100 <= std::uint64_t{asked} * 3;
}

} // namespace

bool MakeLineRaw(int fd) {
    termios2 t{};
    if (!GetTermios(fd, t)) return false;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    // One byte makes a read return; with the descriptor non-blocking an empty line then answers
    // EAGAIN, so a read of 0 bytes can only mean that the line has hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return SetTermios(fd, t);
}

// Some drivers quietly keep a framing or a rate of their own (a pseudo-terminal is always 8
// bits without parity); a line that would then not speak as asked is put back as it was.
bool ApplyLineSettings(int fd, const LineSettings& settings) {
    termios2 before{};
    if (!GetTermios(fd, before)) return false;
    termios2 t = before;
    SetControlFlags(t, settings);
    SetInputFlags(t, settings);
    if (!SetTermios(fd, t)) return false;
    LineSettings applied;
    if (!ReadLineSettings(fd, applied)) return false;
    const bool framed = applied.dataBits == settings.dataBits &&
                        applied.parity == settings.parity && applied.stopBits == settings.stopBits;
    const bool paced = RunsAt(applied.baudRate, settings.baudRate);
    if (framed && paced) return true;
    SetTermios(fd, before);
    errno = framed ? EINVAL : EOPNOTSUPP;
    return false;
}

bool ReadLineSettings(int fd, LineSettings& settings) {
    termios2 t{};
    if (!GetTermios(fd, t)) return false;
    settings.baudRate = t.c_ospeed;
    settings.dataBits = DataBits(t.c_cflag);
    settings.parity = Parity(t.c_cflag);
    if (!(t.c_cflag & CSTOPB))
        settings.stopBits = LineStopBits::One;
    else
        settings.stopBits = settings.dataBits == 5 ? LineStopBits::OneAndHalf : LineStopBits::Two;
    settings.checkParity = t.c_iflag & INPCK;
    settings.hardwareHandshake = t.c_cflag & CRTSCTS;
    settings.xonXoffOutput = t.c_iflag & IXON;
    settings.xonXoffInput = t.c_iflag & IXOFF;
    settings.xonChar = static_cast<char>(t.c_cc[VSTART]);
    settings.xoffChar = static_cast<char>(t.c_cc[VSTOP]);
    return true;
}

bool SetModemLine(int fd, ModemLine line, bool raised) {
    int bits = line == ModemLine::Dtr ? TIOCM_DTR : TIOCM_RTS;
    if (ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
    const int refusal = errno;
    struct stat info {};
    if ((refusal == ENOTTY || refusal == EINVAL) && fstat(fd, &info) == 0 &&
        IsPseudoTerminalMajor(major(info.st_rdev)))
        return true;
    errno = refusal;
    return false;
}

} // namespace tessak::platform
