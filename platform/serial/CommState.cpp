/*
 * Converts between a DCB and the LineSettings of a line. LineSettingsFromDcb checks a DCB and
 * returns an error code without touching the last error; StoreLineSettings writes settings over an
 * existing DCB, and DcbForLine uses it to build one from defaults. The two hardware handshake
 * fields of a DCB become a single flag, so the way back needs the DCB's earlier contents to tell
 * which of them was asked for.
 */
#include "serial/CommState.h"

namespace tessak::platform {
namespace {

bool ParityFromDcb(BYTE parity, LineParity& line) {
    static constexpr LineParity parities[] = {LineParity::None, LineParity::Odd, LineParity::Even,
                                              LineParity::Mark, LineParity::Space};
    // Keeps the index inside the table, whose order is that of the DCB's parity values.
    if (parity > SPACEPARITY) return false;
    line = parities[parity];
    return true;
}

BYTE DcbParity(LineParity parity) {
    // Relies on LineParity having the same numeric values as the DCB's constants; reordering the
    // enum would break this direction.
    return static_cast<BYTE>(parity);
}

// 1.5 stop bits go only with 5 data bits, 2 only with more, as a UART has them.
bool StopBitsFromDcb(BYTE stopBits, int dataBits, LineStopBits& line) {
    // `line` is set even when the pairing is refused, as for 1.5 stop bits with 8 data bits.
    switch (stopBits) {
    case ONESTOPBIT:
        line = LineStopBits::One;
        return true;
    case ONE5STOPBITS:
        line = LineStopBits::OneAndHalf;
        return dataBits == 5;
    case TWOSTOPBITS:
        line = LineStopBits::Two;
        return dataBits != 5;
    default:
        return false;
    }
}

BYTE DcbStopBits(LineStopBits stopBits) {
    switch (stopBits) {
    case LineStopBits::OneAndHalf:
        return ONE5STOPBITS;
    case LineStopBits::Two:
        return TWOSTOPBITS;
    default:
        return ONESTOPBIT;
    }
}

bool Unsupported(const DCB& dcb) {
    return dcb.fOutxDsrFlow || dcb.fDsrSensitivity || dcb.fDtrControl == DTR_CONTROL_HANDSHAKE ||
           dcb.fDtrControl > DTR_CONTROL_HANDSHAKE || dcb.fRtsControl == RTS_CONTROL_TOGGLE;
}

} // namespace

// Fills `line` while it checks, so after an error the settings may be half changed and must not be
// used.
DWORD LineSettingsFromDcb(const DCB& dcb, LineSettings& line) {
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8) return ERROR_INVALID_PARAMETER;
    line.baudRate = dcb.BaudRate;
    line.dataBits = dcb.ByteSize;
    if (!ParityFromDcb(dcb.Parity, line.parity)) return ERROR_INVALID_PARAMETER;
    if (!StopBitsFromDcb(dcb.StopBits, line.dataBits, line.stopBits))
        return ERROR_INVALID_PARAMETER;
    // Comes after the range checks, so a DCB that is both invalid and unsupported reports
    // ERROR_INVALID_PARAMETER.
    if (Unsupported(dcb)) return ERROR_NOT_SUPPORTED;
    line.checkParity = dcb.fParity;
    line.hardwareHandshake = dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE;
    line.xonXoffOutput = dcb.fOutX;
    line.xonXoffInput = dcb.fInX;
    line.xonChar = dcb.XonChar;
    line.xoffChar = dcb.XoffChar;
    return ERROR_SUCCESS;
}

// `dcb` must be initialised: its CTS and RTS fields are read below, and fields not written here,
// such as fDtrControl, keep their values.
void StoreLineSettings(const LineSettings& line, DCB& dcb) {
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = line.baudRate;
    dcb.ByteSize = static_cast<BYTE>(line.dataBits);
    dcb.Parity = DcbParity(line.parity);
    dcb.StopBits = DcbStopBits(line.stopBits);
    dcb.fParity = line.checkParity;
    dcb.fOutX = line.xonXoffOutput;
    dcb.fInX = line.xonXoffInput;
    dcb.XonChar = line.xonChar;
    dcb.XoffChar = line.xoffChar;
    // The one hardware handshake serves both directions; a DCB that asked for one of them keeps
    // its own view of the other.
    if (!line.hardwareHandshake) {
        // Only a handshake setting of RTS is replaced; a line held disabled stays so.
        dcb.fOutxCtsFlow = 0;
        if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) dcb.fRtsControl = RTS_CONTROL_ENABLE;
    } else if (!dcb.fOutxCtsFlow && dcb.fRtsControl != RTS_CONTROL_HANDSHAKE) {
        // Reached when the line uses the handshake but the DCB shows neither half of it; then both
        // are set.
        dcb.fOutxCtsFlow = 1;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    }
}

DCB DcbForLine(const LineSettings& line) {
    DCB dcb{};
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    // Set before the call below, which turns it into the handshake value if the line uses one.
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    StoreLineSettings(line, dcb);
    return dcb;
}

} // namespace tessak::platform
