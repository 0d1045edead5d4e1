// Writing to a SerialPort, and the arrival time of each chunk it reads: tessak's own additions
// beside SerialPort, whose documented calls only read.
//
//   port.Open("/dev/ttyACM0", 115200, window, WM_APP + 1, 4096);
//   std::string error;
//   if (!tessak::WritePort(port, "read\n", 5, error)) std::fprintf(stderr, "%s\n", error.c_str());
//
// Thread safety: WritePort may be called from the client's thread (the one that opens and closes
// the port) or from the reader thread (a derived ProcessBuffer answering a chunk), never while
// another thread opens or closes the port; writes from both threads do not interleave their
// bytes. ChunkArrival is for the reader thread's ProcessBuffer and for the handler of the client
// message, while the chunk is being handed over.
#pragma once

#include "tessak/platform/export.h"

#include <chrono>
#include <cstddef>
#include <string>

#include "tessak/SerialPort.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

// Writes every byte to the open port and returns once the line has taken them all. With the
// port's hardware handshake, a far end that holds CTS low holds the write until it lets go.
// False, with the reason in `error` ("WriteFile failed: (1167) The device is not connected.",
// or the port not being open), when the bytes could not all be written.
bool WritePort(SerialPort& port, const void* bytes, std::size_t count, std::string& error);

// When the read that delivered the chunk now being handed over completed, on the steady clock:
// at most the port's 2 ms pause after its last byte arrived. The epoch before the first chunk.
std::chrono::steady_clock::time_point ChunkArrival(const SerialPort& port);

} // namespace tessak

TESSAK_EXPORT_END
