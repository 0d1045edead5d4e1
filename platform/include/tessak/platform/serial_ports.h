// The serial ports of the machine, as the kernel's sysfs describes them: what serialmon --list
// prints, and what a program offers its user to choose from.
#pragma once

#include "tessak/platform/export.h"

#include <string>
#include <vector>

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

struct SerialPortInfo {
    std::string path; // the device node, /dev/ttyUSB0
    std::string
        comName;       // COMn for /dev/ttyS<n-1> (n up to 256), which CreateFileA takes; else empty
    std::string byId;  // its stable name under /dev/serial/by-id, or empty
    std::string usbId; // the USB adapter's vendor:product in hex ("0403:6001"), or empty
    std::string product; // the USB adapter's product string, or empty
    std::string driver;  // the kernel driver behind it (ftdi_sio, cdc_acm, serial), or empty
};

// Every serial line the kernel knows, in name order: each tty in /sys/class/tty with a device
// behind it, except 8250-style ports that have no UART (their type reads 0). Pseudo-terminals
// are not listed; their paths open all the same.
std::vector<SerialPortInfo> ListSerialPorts();

// The same over another root: sysfs at `sys` and device nodes at `dev` (for tests).
std::vector<SerialPortInfo> ListSerialPorts(const std::string& sys, const std::string& dev);

} // namespace tessak::platform

TESSAK_EXPORT_END
