#include "tessak/SerialPortIo.h"

#include <algorithm>
#include <mutex>

#include "frame/ConsoleErrorReporter.h"
#include "serial/SerialPortAccess.h"
#include "tessak/platform/commapi.h"
#include "tessak/platform/kernel.h"

namespace tessak {
namespace {

// One writer at a time, so that the bytes of two threads' writes never interleave.
std::mutex writing;

// The overlapped port is written with its own record, apart from the reader's.
bool WriteAll(HANDLE port, const char* bytes, std::size_t count, std::string& error) {
    OVERLAPPED overlapped{};
    while (count > 0) {
        const auto part = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(port, bytes, part, &written, &overlapped) &&
            (GetLastError() != ERROR_IO_PENDING ||
             !GetOverlappedResult(port, &overlapped, &written, TRUE))) {
            error = ConsoleErrorLine("WriteFile failed", GetLastError());
            return false;
        }
        if (written == 0) {
            error = "WriteFile failed: the port took no byte";
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

} // namespace

bool WritePort(SerialPort& port, const void* bytes, std::size_t count, std::string& error) {
    const HANDLE handle = SerialPortAccess::Port(port);
    if (!handle) {
        error = "WriteFile failed: the port is not open";
        return false;
    }
    std::lock_guard lock(writing);
    return WriteAll(handle, static_cast<const char*>(bytes), count, error);
}

std::chrono::steady_clock::time_point ChunkArrival(const SerialPort& port) {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(SerialPortAccess::ChunkArrival(port))));
}

} // namespace tessak
