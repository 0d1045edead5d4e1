/*
 * Checks how serial port settings are applied, reported back and refused, with a pseudo-terminal
 * as the line. Settings go in through SetCommState on the slave's handle and are seen twice: as
 * termios from the master side, and as a DCB from GetCommState. Refused settings must leave the
 * earlier DCB in force, and handles that are no port must fail in each serial function with a
 * fitting error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>

#include "PseudoTerminal.h"
#include "SerialTestPort.h"

namespace {

using tessak::test::OpenSerial;
using tessak::test::PseudoTerminal;
using tessak::test::ReaderDcb;

// The flags are bit-fields, whose addresses cannot be taken, so the whole word is copied from
// offset 8, after the two 4-byte fields for length and rate.
DWORD FlagWord(const DCB& dcb) {
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const char*>(&dcb) + 8, sizeof word);
    return word;
}

TEST(CommState, ReaderSettingsMakeTheSystemsFlagWord) {
    // 0x2015 is binary mode (0x0001), CTS output flow (0x0004), DTR enabled (0x0010) and RTS
    // handshake (2 in bits 12 and 13, 0x2000).
    EXPECT_EQ(FlagWord(ReaderDcb(CBR_9600)), 0x2015u);
    // The offsets pin the layout that the byte-wise comparisons and FlagWord depend on.
    EXPECT_EQ(offsetof(DCB, ByteSize), 18u);
    EXPECT_EQ(offsetof(DCB, EvtChar), 25u);
}

// Opens the slave side of a fresh pseudo-terminal for each test. TearDown closes the port while
// the terminal still exists, as members are destroyed after it.
class OpenPort : public ::testing::Test {
protected:
    void SetUp() override {
        port = OpenSerial(pty.SlavePath());
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void TearDown() override { CloseHandle(port); }
    // The slave's termios, seen from the master (a pty's master reports its slave's).
    termios Applied() const {
        termios t{};
        tcgetattr(pty.Master(), &t);
        return t;
    }
    PseudoTerminal pty;
    HANDLE port = INVALID_HANDLE_VALUE;
};

// cflagSet holds the bits that must be on and cflagClear those that must be off; bits in neither
// are not checked.
struct LineCase {
    const char* name;
    DCB dcb;
    tcflag_t cflagSet;
    tcflag_t cflagClear;
};

// Changes a copy, so the caller's DCB stays as it was. Hardware handshake needs both directions:
// CTS holds back output and RTS holds back the other side.
DCB With(DCB dcb, BYTE size, BYTE parity, BYTE stop, bool handshake) {
    dcb.ByteSize = size;
    dcb.Parity = parity;
    dcb.StopBits = stop;
    dcb.fOutxCtsFlow = handshake;
    dcb.fRtsControl = handshake ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    return dcb;
}

TEST_F(OpenPort, TermiosAndGetCommStateMatchTheDcb) {
    DCB xonXoff = With(ReaderDcb(CBR_4800), 8, NOPARITY, ONESTOPBIT, false);
    xonXoff.fOutX = xonXoff.fInX = 1;
    xonXoff.XonChar = 0x11;
    xonXoff.XoffChar = 0x13;
    const LineCase cases[] = {
        {"reader 8N1 handshake", ReaderDcb(CBR_115200), CS8 | CRTSCTS | CREAD | CLOCAL,
         PARENB | CSTOPB},
        {"8N2 no handshake", With(ReaderDcb(CBR_9600), 8, NOPARITY, TWOSTOPBITS, false),
         CS8 | CSTOPB, PARENB | CRTSCTS},
        {"any rate", ReaderDcb(250000), CS8 | CRTSCTS, PARENB},
        {"XON/XOFF both ways", xonXoff, CS8, CRTSCTS},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetCommState takes a pointer to non-const, so it gets a copy and c.dcb stays untouched
        // for the comparison at the end.
        DCB dcb = c.dcb;
        ASSERT_TRUE(SetCommState(port, &dcb)) << GetLastError();
        const termios t = Applied();
        // The character size is a field of several bits, so CSIZE is added to the mask to compare
        // the whole field and not just the bits that CS8 sets.
        EXPECT_EQ(t.c_cflag & (c.cflagSet | CSIZE), c.cflagSet);
        EXPECT_EQ(t.c_cflag & c.cflagClear, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | ISTRIP | INLCR), 0u);
        EXPECT_EQ((t.c_iflag & IXON) != 0, dcb.fOutX != 0);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, dcb.fInX != 0);
        DCB back{};
        ASSERT_TRUE(GetCommState(port, &back));
        // Compares all bytes, so the reserved and limit fields must come back unchanged too.
        EXPECT_EQ(std::memcmp(&back, &c.dcb, sizeof(DCB)), 0);
    }
}

TEST_F(OpenPort, StandardRateReachesTheDriver) {
    DCB dcb = ReaderDcb(CBR_115200);
    ASSERT_TRUE(SetCommState(port, &dcb));
    const termios t = Applied();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
}

TEST_F(OpenPort, RefusedSettingsLeaveTheLineAsItWas) {
    struct Refused {
        const char* name;
        DCB dcb;
        DWORD error;
    };
    DCB dsrFlow = ReaderDcb(CBR_9600);
    dsrFlow.fOutxDsrFlow = 1;
    DCB toggle = ReaderDcb(CBR_9600);
    toggle.fRtsControl = RTS_CONTROL_TOGGLE;
    // Values that are no valid setting give ERROR_INVALID_PARAMETER; valid ones that cannot be
    // carried out here give ERROR_NOT_SUPPORTED.
    const Refused cases[] = {
        {"nine data bits", With(ReaderDcb(CBR_9600), 9, NOPARITY, ONESTOPBIT, true),
         ERROR_INVALID_PARAMETER},
        {"parity 5", With(ReaderDcb(CBR_9600), 8, 5, ONESTOPBIT, true), ERROR_INVALID_PARAMETER},
        {"1.5 stop with 8 bits", With(ReaderDcb(CBR_9600), 8, NOPARITY, ONE5STOPBITS, true),
         ERROR_INVALID_PARAMETER},
        {"rate 0", ReaderDcb(0), ERROR_INVALID_PARAMETER},
        {"7 bits, which a pty has not", With(ReaderDcb(CBR_9600), 7, EVENPARITY, ONESTOPBIT, true),
         ERROR_NOT_SUPPORTED},
        {"DSR flow", dsrFlow, ERROR_NOT_SUPPORTED},
        {"RTS toggle", toggle, ERROR_NOT_SUPPORTED},
    };
    // 19200 differs from the rates in the cases, so a refused DCB that was partly stored would
    // show in the comparison.
    DCB good = ReaderDcb(CBR_19200);
    ASSERT_TRUE(SetCommState(port, &good));
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        DCB dcb = c.dcb;
        EXPECT_FALSE(SetCommState(port, &dcb));
        EXPECT_EQ(GetLastError(), c.error);
        DCB back{};
        ASSERT_TRUE(GetCommState(port, &back));
        EXPECT_EQ(std::memcmp(&back, &good, sizeof(DCB)), 0);
    }
}

// A file that is no serial line answers the serial functions with ERROR_INVALID_FUNCTION; a
// handle of something that is no file at all is not a valid handle for them.
TEST(CommState, RefusesHandlesThatAreNoPort) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE file = CreateFileA("/dev/null", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DCB dcb = ReaderDcb(CBR_9600);
    COMMTIMEOUTS timeouts{};
    DWORD mask = 0;
    const std::pair<HANDLE, DWORD> cases[] = {{event, ERROR_INVALID_HANDLE},
                                              {file, ERROR_INVALID_FUNCTION}};
    // GetLastError is read directly after each call, before another one can replace the code.
    for (const auto& [handle, error] : cases) {
        EXPECT_FALSE(SetCommState(handle, &dcb));
        EXPECT_EQ(GetLastError(), error);
        EXPECT_FALSE(GetCommState(handle, &dcb));
        EXPECT_EQ(GetLastError(), error);
        EXPECT_FALSE(SetCommTimeouts(handle, &timeouts));
        EXPECT_EQ(GetLastError(), error);
        EXPECT_FALSE(SetCommMask(handle, EV_RXCHAR));
        EXPECT_EQ(GetLastError(), error);
        EXPECT_FALSE(WaitCommEvent(handle, &mask, nullptr));
        EXPECT_EQ(GetLastError(), error);
    }
    CloseHandle(file);
    CloseHandle(event);
}

} // namespace
