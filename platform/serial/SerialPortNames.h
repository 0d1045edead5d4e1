// Which names CreateFileA hands to the serial driver, and the device each one means.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessak::platform {

// "COMn" and "\\.\COMn" (n from 1 to 256, any case, no leading zero) give /dev/ttyS<n-1>, whether
// or not that exists; a path, absolute or relative, that names a terminal line (a serial
// adapter, a pseudo-terminal slave) gives itself. Any other name (a file, /dev/null, the
// pseudo-terminal multiplexer /dev/ptmx) gives nothing and stays with the file system, whose
// handle the serial functions refuse with ERROR_INVALID_FUNCTION.
std::optional<std::string> SerialDevicePath(std::string_view name);

} // namespace tessak::platform
