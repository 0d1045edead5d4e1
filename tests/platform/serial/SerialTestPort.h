// Opening the slave of a pseudo-terminal as a serial port.
#pragma once

#include <string>

#include "tessak/platform/commapi.h"

namespace tessak::test {

inline HANDLE OpenSerial(const std::string& path, DWORD flags = FILE_FLAG_OVERLAPPED) {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

// The settings of the serial reader: 8N1, CTS output flow, RTS handshake, DTR on, binary.
inline DCB ReaderDcb(DWORD baudRate) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = baudRate;
    dcb.fBinary = 1;
    dcb.fOutxCtsFlow = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    return dcb;
}

// An OVERLAPPED with an automatic-reset event of its own.
struct OverlappedRecord {
    OVERLAPPED overlapped{};
    OverlappedRecord() { overlapped.hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr); }
    ~OverlappedRecord() { CloseHandle(overlapped.hEvent); }
    OverlappedRecord(const OverlappedRecord&) = delete;
    OverlappedRecord& operator=(const OverlappedRecord&) = delete;
    OVERLAPPED* operator&() { return &overlapped; }
    // True when the operation completed within a generous deadline (a hang fails the test).
    bool Completes() { return WaitForSingleObject(overlapped.hEvent, 5000) == WAIT_OBJECT_0; }
};

} // namespace tessak::test
