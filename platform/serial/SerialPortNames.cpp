#include "serial/SerialPortNames.h"

#include <cctype>
#include <charconv>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "serial/SerialLine.h"

namespace tessak::platform {
namespace {

constexpr std::string_view devicePrefix = R"(\\.\)";

bool StartsWithCom(std::string_view name) {
    return name.size() > 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'c' &&
           std::tolower(static_cast<unsigned char>(name[1])) == 'o' &&
           std::tolower(static_cast<unsigned char>(name[2])) == 'm';
}

std::optional<int> ComNumber(std::string_view name) {
    if (name.starts_with(devicePrefix)) name.remove_prefix(devicePrefix.size());
    if (!StartsWithCom(name)) return std::nullopt;
    const std::string_view digits = name.substr(3);
    if (digits.front() == '0') return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (number < 1 || number > 256) return std::nullopt;
    return number;
}

// Pseudo-terminal slaves have no entry in sysfs; every other terminal's sysfs entry belongs to
// the tty class. The masters' side of pseudo-terminals is a terminal too, but no line: opening
// it makes a new pair whose other end nobody holds.
bool IsTerminalDevice(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const unsigned major = ::major(info.st_rdev);
    if (IsPseudoTerminalMajor(major)) return true;
    if (IsPseudoTerminalMaster(major, ::minor(info.st_rdev))) return false;
    const std::string subsystem = "/sys/dev/char/" + std::to_string(major) + ":" +
                                  std::to_string(::minor(info.st_rdev)) + "/subsystem";
    char target[256];
    const ssize_t length = readlink(subsystem.c_str(), target, sizeof target);
    return length > 0 &&
           std::string_view(target, static_cast<std::size_t>(length)).ends_with("/tty");
}

} // namespace

std::optional<std::string> SerialDevicePath(std::string_view name) {
    if (auto number = ComNumber(name)) return "/dev/ttyS" + std::to_string(*number - 1);
    // A relative path names the same device as the absolute one, from the working folder.
    std::string path(name);
    if (!path.empty() && IsTerminalDevice(path)) return path;
    return std::nullopt;
}

} // namespace tessak::platform
