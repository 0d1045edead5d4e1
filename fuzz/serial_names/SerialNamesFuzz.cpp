// Arbitrary text as a name given to CreateFileA (up to its first NUL, as a C string ends): the
// serial driver claims it only as a COM name, which gives /dev/ttyS0 to /dev/ttyS255, or as a
// path to a character device. Nothing is opened; the names are only looked at.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "serial/SerialPortNames.h"

namespace {

bool IsComDevice(std::string_view path) {
    constexpr std::string_view prefix = "/dev/ttyS";
    if (!path.starts_with(prefix)) return false;
    path.remove_prefix(prefix.size());
    int number = -1;
    const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), number);
    return error == std::errc() && end == path.data() + path.size() && number >= 0 &&
           number <= 255 && std::to_string(number) == path;
}

bool IsCharacterDevice(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    const std::string name(text, size == 0 ? 0 : strnlen(text, size));
    const auto path = tessak::platform::SerialDevicePath(name);
    if (path && !IsComDevice(*path) && !IsCharacterDevice(*path)) std::abort();
    return 0;
}
