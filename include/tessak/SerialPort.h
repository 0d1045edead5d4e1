// SerialPort: opens a serial port, reads it on a thread of its own (the reader thread) and hands
// every received chunk to ProcessBuffer, which by default sends it to a client window.
//
// The line runs at the baud rate asked for, 8 data bits, no parity, one stop bit, CTS output flow
// control, RTS handshake, DTR on, binary. A read delivers at most the buffer size; it ends when
// the buffer is full, at a pause of more than 2 ms after a byte, or (buffer size + 1) ms after it
// began. The client window receives the client message with wParam = the address of the bytes,
// followed by a NUL, and lParam = their count; it is sent from the reader thread, so the bytes
// are valid only while the window procedure handles it, and they may contain NUL bytes.
//
// Failures are printed on standard output, one line each: the text ("Failed to open port",
// "SetCommTimeouts failed", "SetCommState failed", "CreateEvent failed", "SetCommMask failed",
// "WaitCommEvent failed", "GetOverlappedResult failed", "ReadFile failed"), the number of the
// last system error in parentheses and its text. Nothing is shown in a window or returned.
//
// Threads: Open, Close, the copy operations and the destructor belong to the client's thread;
// Pump and ProcessBuffer run on the reader thread. Close ends the reader before it returns and
// meanwhile handles messages sent to the calling thread's windows, so a client window whose
// thread is in Close still receives the chunks the reader is sending. The destructor closes a
// port that is still open. Open on an open port ends the old reader before it replaces the
// buffer. Close called from the reader thread itself (in a ProcessBuffer of a derived class)
// only asks the reader to end after that call; the port is closed by the next Close, Open or the
// destructor on the client's thread. A Close from inside the handler of the client message
// answers that message at once (ReplyMessage), which releases the reader, and then waits for
// it as usual, so the port is closed when Close returns; the chunk's bytes stay valid until the
// handler returns. Two rules follow from the reader's use of the object: a class that replaces
// ProcessBuffer closes the port in its own destructor (the reader must not call into a part
// already destroyed), and the handler of the client message neither reopens nor destroys the
// port (post a message and do it from there).
#pragma once

#include "tessak/platform/export.h"

#include <atomic>
#include <cstdint>

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

struct OVERLAPPED;

class SerialPort {
public:
    // All fields zero; nothing opened.
    SerialPort();
    // Closes the port if it is open (ending the reader), then frees the read buffer.
    virtual ~SerialPort();

    // A copy of a port that was never opened holds the same values. A copy of an opened port
    // takes its client window, client message and buffer size, but no buffer and no port of its
    // own: it is closed until it is opened itself, since a buffer or a port never has two owners.
    SerialPort(const SerialPort& other);
    // Closes this port first if it is open, then copies as the copy constructor does.
    SerialPort& operator=(const SerialPort& other);

    // Opens and configures the port and starts the reader thread. Names are device paths
    // (/dev/ttyUSB0, /dev/pts/3) or COMn and \\.\COMn for /dev/ttyS<n-1>. A buffer size below 1
    // is taken as 1, so every read can deliver a byte.
    void Open(const char* portName, int baudRate, HWND clientWindow, int clientMessage,
              int bufferSize);
    // Wakes the reader thread, waits until it has ended and closes the port. With no port open
    // it has no effect.
    void Close();
    // The reader loop, run by the reader thread.
    void Pump();
    // Sends the client message to the client window; a derived class may handle the bytes
    // itself, on the reader thread.
    virtual void ProcessBuffer(char* bytes, int count);

private:
    // Our additions beside the class (tessak/SerialPortIo.h) reach the port through it.
    friend struct SerialPortAccess;

    enum class Completion { Done, Failed, Stopped };

    static UINT ReaderThreadProcedure(LPVOID parameter);
    void StartReader();
    void ReleaseReaderEvents();
    void CopySettings(const SerialPort& other);
    bool WaitForEvent(OVERLAPPED& overlapped, DWORD& eventMask);
    bool ReadBurst(OVERLAPPED& overlapped);
    bool ReadFailed(const char* text);
    Completion Complete(OVERLAPPED& overlapped, DWORD& count);
    bool Stopping() const;
    bool ReleaseReaderFromHandler();
    void Report(const char* text) const;
    void ReportFailure(const char* text) const;

    char* m_pReadBuffer;
    int m_nBufferSize;
    HANDLE m_hPort;
    HWND m_hClientWindow;
    int m_nClientMessage;

    // The reader's end: Close sets the flag and the first event (which wakes a reader that
    // waits); the reader thread sets the second event as its last act.
    std::atomic<bool> m_bStopping;
    // The thread whose window the default ProcessBuffer is sending to, 0 when it is not.
    std::atomic<DWORD> m_nSendingTo;
    HANDLE m_hReaderStop;
    HANDLE m_hReaderEnded;
    // When the read of the chunk now being handed to ProcessBuffer completed, in nanoseconds of
    // the steady clock.
    std::atomic<std::int64_t> m_nChunkArrival{0};
};

TESSAK_EXPORT_END
