// What tessak's additions beside SerialPort read of it. Internal to the library.
#pragma once

#include "tessak/SerialPort.h"

struct SerialPortAccess {
    static HANDLE Port(const SerialPort& port) { return port.m_hPort; }
    static std::int64_t ChunkArrival(const SerialPort& port) { return port.m_nChunkArrival; }
};
