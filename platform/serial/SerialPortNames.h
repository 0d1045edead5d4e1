// Which names CreateFileA hands to the serial driver, and the device each one means.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessak::platform {

// "COMn" and "\\.\COMn" (n from 1 to 256, any case, no leading zero) give /dev/ttyS<n-1>, whether
// or not that exists; a path that names a terminal device (a serial adapter, a pseudo-terminal
// slave) gives itself. Any other name gives nothing and stays with the file system.
std::optional<std::string> SerialDevicePath(std::string_view name);

} // namespace tessak::platform
