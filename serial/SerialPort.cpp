#include "tessak/SerialPort.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "frame/ConsoleErrorReporter.h"
#include "frame/DeviceStatusBoard.h"
#include "frame/FrameworkNew.h"
#include "tessak/platform/afxwin.h"
#include "tessak/platform/commapi.h"
#include "tessak/platform/winuser.h"

namespace {

// The reader's timeouts: a pause of more than 2 ms ends a read, and a read lasts at most
// 1 ms per byte asked plus 1 ms.
COMMTIMEOUTS ReaderTimeouts() {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 2;
    timeouts.ReadTotalTimeoutMultiplier = 1;
    timeouts.ReadTotalTimeoutConstant = 1;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    return timeouts;
}

// Built from zeros, not from the port's settings; the flag bits make the word 0x2015.
DCB LineSettings(int baudRate) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.fBinary = 1;
    dcb.fOutxCtsFlow = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    return dcb;
}

// Opens the port for reading and writing, unshared, existing only, overlapped. A name that opens
// but is no serial line (a file, /dev/null) counts as a port that cannot be opened, with the
// error the serial functions give for it: its reader would otherwise wait for events that never
// come.
HANDLE OpenPort(const char* portName) {
    HANDLE port = CreateFileA(portName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) return port;
    DCB current{};
    current.DCBlength = sizeof(DCB);
    if (GetCommState(port, &current)) return port;
    const DWORD error = GetLastError();
    CloseHandle(port);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// The port whose reader runs on this thread, so that a Close from inside ProcessBuffer does not
// wait for its own thread.
thread_local const SerialPort* runningReader = nullptr;

} // namespace

SerialPort::SerialPort()
    : m_pReadBuffer(nullptr), m_nBufferSize(0), m_hPort(nullptr), m_hClientWindow(nullptr),
      m_nClientMessage(0), m_bStopping(false), m_nSendingTo(0), m_hReaderStop(nullptr),
      m_hReaderEnded(nullptr) {}

SerialPort::~SerialPort() {
    if (m_hPort) Close();
    delete[] m_pReadBuffer;
    tessak::ForgetDevice(this);
}

SerialPort::SerialPort(const SerialPort& other) : SerialPort() {
    CopySettings(other);
}

SerialPort& SerialPort::operator=(const SerialPort& other) {
    if (&other == this) return *this;
    if (m_hPort) Close();
    delete[] m_pReadBuffer;
    m_pReadBuffer = nullptr;
    CopySettings(other);
    return *this;
}

// The buffer and the port stay with their owner; a never-opened source has neither.
void SerialPort::CopySettings(const SerialPort& other) {
    m_nBufferSize = other.m_nBufferSize;
    m_hClientWindow = other.m_hClientWindow;
    m_nClientMessage = other.m_nClientMessage;
}

void SerialPort::Open(const char* portName, int baudRate, HWND clientWindow, int clientMessage,
                      int bufferSize) {
    if (m_hPort) Close();
    m_hClientWindow = clientWindow;
    m_nClientMessage = clientMessage;
    bufferSize = std::max(bufferSize, 1);
    delete[] m_pReadBuffer;
    m_pReadBuffer = nullptr;
    m_pReadBuffer = tessak::NewArray<char>(static_cast<std::size_t>(bufferSize) + 1);
    m_nBufferSize = bufferSize;
    HANDLE port = OpenPort(portName);
    if (port == INVALID_HANDLE_VALUE) {
        ReportFailure("Failed to open port");
        m_hPort = nullptr;
        return;
    }
    m_hPort = port;
    COMMTIMEOUTS timeouts = ReaderTimeouts();
    if (!SetCommTimeouts(m_hPort, &timeouts)) ReportFailure("SetCommTimeouts failed");
    DCB dcb = LineSettings(baudRate);
    if (!SetCommState(m_hPort, &dcb)) ReportFailure("SetCommState failed");
    StartReader();
}

// Without both events the reader could not be told to end, so it is not started at all.
void SerialPort::StartReader() {
    m_bStopping = false;
    m_hReaderStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hReaderEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_hReaderStop || !m_hReaderEnded) {
        ReportFailure("CreateEvent failed");
        ReleaseReaderEvents();
        return;
    }
    // Running from before the reader starts, so that a reader ending at once has the last word.
    tessak::RecordRunning(this, true);
    if (!AfxBeginThread(ReaderThreadProcedure, this, THREAD_PRIORITY_NORMAL, 0, 0, nullptr)) {
        tessak::RecordRunning(this, false);
        ReportFailure("AfxBeginThread failed");
        SetEvent(m_hReaderEnded);
    }
}

UINT SerialPort::ReaderThreadProcedure(LPVOID parameter) {
    auto* port = static_cast<SerialPort*>(parameter);
    const HANDLE ended = port->m_hReaderEnded;
    runningReader = port;
    port->Pump();
    runningReader = nullptr;
    tessak::RecordRunning(port, false);
    // The port may be freed as soon as this is set, so nothing of it is touched afterwards.
    SetEvent(ended);
    return 0;
}

void SerialPort::Close() {
    if (!m_hPort) return;
    // The stop comes first, so a reader between two calls sees it before it starts another.
    m_bStopping = true;
    SetEvent(m_hReaderStop);
    SetCommMask(m_hPort, 0);
    if (runningReader == this) return;
    if (m_nSendingTo == GetCurrentThreadId() && !ReleaseReaderFromHandler()) return;
    WaitForSingleObjectServingSends(m_hReaderEnded, INFINITE);
    CloseHandle(m_hPort);
    m_hPort = nullptr;
    ReleaseReaderEvents();
}

// The reader is sending its chunk to this thread. Only queued, the send is served by the wait
// in Close, and the reader then ends at once. Being handled (Close is called from the chunk's
// handler), the reply lets the reader's send return now, with the stop already set, so the
// reader ends without reading again and without waiting for the handler; the chunk's bytes stay
// where they are until the handler returns. The reply goes to the innermost send this thread is
// handling, so a Close from the handler of another thread's send answers that one with 0. False
// in the one case where the reader still cannot end: its send is handled further up this
// thread's stack, below that other handler; the port is then left to the next Close, Open or the
// destructor, as nothing is freed under the reader. The wait that tells this case apart is
// long, since a released reader needs only to be scheduled.
bool SerialPort::ReleaseReaderFromHandler() {
    constexpr DWORD releaseTime = 5000;
    if (!InSendMessage()) return true;
    ReplyMessage(0);
    return WaitForSingleObjectServingSends(m_hReaderEnded, releaseTime) == WAIT_OBJECT_0 ||
           m_nSendingTo != GetCurrentThreadId();
}

void SerialPort::ReleaseReaderEvents() {
    if (m_hReaderStop) CloseHandle(m_hReaderStop);
    if (m_hReaderEnded) CloseHandle(m_hReaderEnded);
    m_hReaderStop = nullptr;
    m_hReaderEnded = nullptr;
}

void SerialPort::Pump() {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!overlapped.hEvent) Report("CreateEvent failed");
    if (!SetCommMask(m_hPort, EV_RXCHAR)) Report("SetCommMask failed");
    for (;;) {
        DWORD eventMask = 0;
        if (!WaitForEvent(overlapped, eventMask)) break;
        // An empty mask is how Close ends the reader.
        if (eventMask == 0) break;
        if ((eventMask & EV_RXCHAR) && !ReadBurst(overlapped)) break;
    }
    if (overlapped.hEvent) CloseHandle(overlapped.hEvent);
}

// Starts a wait and sees it through; false when the reader is to end.
bool SerialPort::WaitForEvent(OVERLAPPED& overlapped, DWORD& eventMask) {
    if (Stopping()) return false;
    if (WaitCommEvent(m_hPort, &eventMask, &overlapped)) return true;
    if (GetLastError() != ERROR_IO_PENDING) {
        Report("WaitCommEvent failed");
        return false;
    }
    DWORD unused = 0;
    const Completion completion = Complete(overlapped, unused);
    if (completion == Completion::Failed) Report("GetOverlappedResult failed");
    return completion == Completion::Done;
}

// Reads until the port has nothing more; false when the reader is to end.
bool SerialPort::ReadBurst(OVERLAPPED& overlapped) {
    for (;;) {
        if (Stopping()) return false;
        DWORD count = 0;
        if (!ReadFile(m_hPort, m_pReadBuffer, static_cast<DWORD>(m_nBufferSize), &count,
                      &overlapped)) {
            if (GetLastError() != ERROR_IO_PENDING) return ReadFailed("ReadFile failed");
            const Completion completion = Complete(overlapped, count);
            if (completion == Completion::Stopped) return false;
            if (completion == Completion::Failed) return ReadFailed("GetOverlappedResult failed");
        }
        if (count == 0) return true;
        m_nChunkArrival = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
        m_pReadBuffer[count] = '\0';
        ProcessBuffer(m_pReadBuffer, static_cast<int>(count));
    }
}

// A failed read ends only its burst, unless the port has gone away: waiting on it again could
// only fail again, so the reader ends with this one report.
bool SerialPort::ReadFailed(const char* text) {
    const DWORD error = GetLastError();
    Report(text);
    return error != ERROR_DEVICE_NOT_CONNECTED && !Stopping();
}

// Waits for the pending operation, or for Close, which then cancels it.
SerialPort::Completion SerialPort::Complete(OVERLAPPED& overlapped, DWORD& count) {
    if (overlapped.hEvent) {
        const HANDLE events[] = {overlapped.hEvent, m_hReaderStop};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            CancelIoEx(m_hPort, &overlapped);
            GetOverlappedResult(m_hPort, &overlapped, &count, TRUE);
            return Completion::Stopped;
        }
    }
    return GetOverlappedResult(m_hPort, &overlapped, &count, TRUE) ? Completion::Done
                                                                   : Completion::Failed;
}

// Asked before every call on the port, so it is a plain flag rather than a wait on the event.
bool SerialPort::Stopping() const {
    return m_bStopping.load();
}

// Once Close has begun, whatever fails is the port being closed, and is not reported.
void SerialPort::Report(const char* text) const {
    const DWORD error = GetLastError();
    if (Stopping()) return;
    SetLastError(error);
    ReportFailure(text);
}

// The console's line, which StatusOf also gives.
void SerialPort::ReportFailure(const char* text) const {
    const DWORD error = GetLastError();
    tessak::RecordFailure(this, ConsoleErrorLine(text, error));
    SetLastError(error);
    ReportLastErrorToConsole(text);
}

void SerialPort::ProcessBuffer(char* bytes, int count) {
    m_nSendingTo = GetWindowThreadProcessId(m_hClientWindow, nullptr);
    SendMessageA(m_hClientWindow, static_cast<UINT>(m_nClientMessage),
                 reinterpret_cast<WPARAM>(bytes), static_cast<LPARAM>(count));
    m_nSendingTo = 0;
}
