// Serial communications: line settings, timeouts, events and overlapped completion.
//
// A serial port is opened with CreateFileA under its device path (/dev/ttyUSB0, /dev/ttyACM0, a
// pseudo-terminal slave such as /dev/pts/3, any terminal device) or under a system name: "COMn" and
// "\\.\COMn" (n from 1 to 256, letters in any case) name /dev/ttyS<n-1>. The port is opened
// exclusively whatever the share mode asks: a second opener, in this process or another, fails
// with ERROR_ACCESS_DENIED. The line starts raw (no echo, no line editing, no character
// translation), with the speed and framing the device had.
//
// With FILE_FLAG_OVERLAPPED, WaitCommEvent and ReadFile either complete before they return (TRUE)
// or answer FALSE with ERROR_IO_PENDING and complete later, setting the OVERLAPPED's event; one
// wait and one read may be pending at a time (a second fails with ERROR_BUSY). Without the flag
// both block until they complete. Writes always complete before WriteFile returns.
//
// A port whose device goes away (a USB adapter unplugged, the other side of a pseudo-terminal
// closed) fails every pending and later wait and read with ERROR_DEVICE_NOT_CONNECTED; bytes that
// had arrived before are still delivered first.
//
// Received bytes are taken from the line as they arrive, into the port's input queue of 64 KiB,
// whether or not a read is pending, and reads take them from there in order. While the queue is
// full, the terminal's own buffer and then its flow control hold the line back.
//
// Thread safety: every function may be called from any thread, and one port from several.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/fileapi.h"

TESSAK_EXPORT_BEGIN

// The line settings. The flag bits share one 32-bit word in this order.
struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
};
static_assert(sizeof(DCB) == 28, "DCB keeps the system's 28-byte layout");
using LPDCB = DCB*;

inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ODDPARITY = 1;
inline constexpr BYTE EVENPARITY = 2;
inline constexpr BYTE MARKPARITY = 3;
inline constexpr BYTE SPACEPARITY = 4;

inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr BYTE ONE5STOPBITS = 1;
inline constexpr BYTE TWOSTOPBITS = 2;

inline constexpr DWORD DTR_CONTROL_DISABLE = 0;
inline constexpr DWORD DTR_CONTROL_ENABLE = 1;
inline constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;

inline constexpr DWORD RTS_CONTROL_DISABLE = 0;
inline constexpr DWORD RTS_CONTROL_ENABLE = 1;
inline constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
inline constexpr DWORD RTS_CONTROL_TOGGLE = 3;

inline constexpr DWORD CBR_110 = 110;
inline constexpr DWORD CBR_300 = 300;
inline constexpr DWORD CBR_600 = 600;
inline constexpr DWORD CBR_1200 = 1200;
inline constexpr DWORD CBR_2400 = 2400;
inline constexpr DWORD CBR_4800 = 4800;
inline constexpr DWORD CBR_9600 = 9600;
inline constexpr DWORD CBR_14400 = 14400;
inline constexpr DWORD CBR_19200 = 19200;
inline constexpr DWORD CBR_38400 = 38400;
inline constexpr DWORD CBR_57600 = 57600;
inline constexpr DWORD CBR_115200 = 115200;

// Any rate the device's driver takes may be asked for, not only the CBR_ ones. Parity checking
// (fParity), CTS output flow and RTS handshake (one hardware handshake on Linux: either turns both
// on), XON/XOFF both ways, DTR and RTS enabled or disabled are honoured; DSR flow control, DSR
// sensitivity, DTR handshake and RTS toggle are refused with ERROR_NOT_SUPPORTED. fNull,
// fErrorChar, fAbortOnError, the limits and the special characters other than XonChar and XoffChar
// are kept for GetCommState but change nothing. Devices without modem lines (pseudo-terminals)
// take the DTR and RTS settings without effect. A framing the device cannot speak (a
// pseudo-terminal has only 8 data bits without parity) is refused with ERROR_NOT_SUPPORTED, and
// the line stays as it was.
BOOL SetCommState(HANDLE file, LPDCB dcb);
// The settings in force: speed, framing and flow control as the device reports them, the rest as
// last set.
BOOL GetCommState(HANDLE file, LPDCB dcb);

// Read timeouts in milliseconds, with the system's meaning: a read ends when its buffer is full;
// when ReadIntervalTimeout (if not 0) passes after a received chunk without another; or when
// ReadTotalTimeoutMultiplier * bytes asked + ReadTotalTimeoutConstant (if not both 0) has passed
// since it began. All zero: a read waits until its buffer is full. ReadIntervalTimeout MAXDWORD
// with both totals 0: a read returns at once with what has arrived. ReadIntervalTimeout and
// ReadTotalTimeoutMultiplier MAXDWORD with a constant between: a read returns as soon as anything
// has arrived, or with nothing after the constant. The timers run to the microsecond, not in the
// terminal driver's tenths of seconds. Write timeouts are kept but not used.
struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;
inline constexpr DWORD MAXDWORD = 0xFFFFFFFF;

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);

// Events. Only EV_RXCHAR is ever reported: a wait for it completes as soon as received bytes
// wait to be read (also those that arrived before the wait began, so none is left waiting for a
// later byte). The other bits may be set and are kept, but never reported.
inline constexpr DWORD EV_RXCHAR = 0x0001;
inline constexpr DWORD EV_RXFLAG = 0x0002;
inline constexpr DWORD EV_TXEMPTY = 0x0004;
inline constexpr DWORD EV_CTS = 0x0008;
inline constexpr DWORD EV_DSR = 0x0010;
inline constexpr DWORD EV_RLSD = 0x0020;
inline constexpr DWORD EV_BREAK = 0x0040;
inline constexpr DWORD EV_ERR = 0x0080;
inline constexpr DWORD EV_RING = 0x0100;

// Replaces the event mask. A wait that is pending meanwhile completes successfully with an empty
// event mask, whichever thread calls this.
BOOL SetCommMask(HANDLE file, DWORD eventMask);
BOOL GetCommMask(HANDLE file, LPDWORD eventMask);
// Waits for one of the events in the mask. *eventMask receives the events that occurred; for a
// pending wait it is written when the wait completes, so it must stay valid until then. A mask of
// 0 fails with ERROR_INVALID_PARAMETER.
BOOL WaitCommEvent(HANDLE file, LPDWORD eventMask, LPOVERLAPPED overlapped);

// The outcome of an overlapped operation: its byte count, TRUE on success, or FALSE with the
// operation's error. While it runs: with wait FALSE, FALSE with ERROR_IO_INCOMPLETE; with wait
// TRUE, it waits for the OVERLAPPED's event first (which then must not be null). An operation that
// has already completed is reported at once, without waiting on the event, so the event may have
// been waited for before.
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait);

// Ends the port's pending operation that uses this OVERLAPPED, or all of them when it is null; each
// completes with ERROR_OPERATION_ABORTED (a read keeps the bytes it had gathered). FALSE with
// ERROR_NOT_FOUND when nothing was pending.
BOOL CancelIoEx(HANDLE file, LPOVERLAPPED overlapped);

TESSAK_EXPORT_END
