// Listing the serial ports from sysfs: the tty class for the lines, the USB device above each
// line for its ids and product string, and /dev/serial/by-id for its stable name.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "tessak/platform/serial_ports.h"

namespace tessak::platform {

namespace {

namespace fs = std::filesystem;

// The first line of a sysfs attribute, or empty when it cannot be read.
std::string Attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool HasNoUart(const fs::path& tty) {
    std::error_code error;
    return fs::exists(tty / "type", error) && Attribute(tty / "type") == "0";
}

// The USB device a line hangs off: the nearest folder above it, inside sysfs, with the USB ids.
fs::path UsbDeviceAbove(const fs::path& device, const fs::path& sys) {
    std::error_code error;
    for (fs::path at = device; at.has_relative_path() && at != sys; at = at.parent_path())
        if (fs::exists(at / "idVendor", error) && fs::exists(at / "idProduct", error)) return at;
    return {};
}

// The driver of the hardware: the serial core's own layers between a line and its hardware
// (the "port" and "ctrl" devices of newer kernels) are passed over.
std::string DriverOf(const fs::path& device, const fs::path& sys) {
    for (fs::path at = device; at.has_relative_path() && at != sys; at = at.parent_path()) {
        std::error_code error;
        const std::string driver = fs::read_symlink(at / "driver", error).filename().string();
        if (!error && driver != "port" && driver != "ctrl") return driver;
    }
    return {};
}

std::string ComNameOf(const std::string& name) {
    if (name.rfind("ttyS", 0) != 0 || name.size() == 4 || name.size() > 7) return {};
    if (!std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    const int index = std::stoi(name.substr(4));
    return index < 256 ? "COM" + std::to_string(index + 1) : std::string();
}

// by-id name of each tty, keyed by the tty's name.
std::map<std::string, std::string> StableNames(const fs::path& dev) {
    std::map<std::string, std::string> names;
    std::error_code error;
    const fs::path byId = dev / "serial" / "by-id";
    for (fs::directory_iterator it(byId, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = fs::read_symlink(it->path(), error);
        if (!error) names[target.filename().string()] = it->path().string();
        error.clear();
    }
    return names;
}

SerialPortInfo Describe(const fs::path& tty, const fs::path& sys, const fs::path& dev,
                        const std::map<std::string, std::string>& stableNames) {
    const std::string name = tty.filename().string();
    std::error_code error;
    const fs::path device = fs::canonical(tty / "device", error);
    SerialPortInfo port{(dev / name).string(), ComNameOf(name), {}, {}, {}, DriverOf(device, sys)};
    if (const auto found = stableNames.find(name); found != stableNames.end())
        port.byId = found->second;
    if (const fs::path usb = UsbDeviceAbove(device, sys); !usb.empty()) {
        port.usbId = Attribute(usb / "idVendor") + ":" + Attribute(usb / "idProduct");
        port.product = Attribute(usb / "product");
    }
    return port;
}

bool IsLine(const fs::path& tty) {
    std::error_code error;
    return fs::exists(tty / "device", error) && !HasNoUart(tty);
}

// Names in the order people count them: ttyS2 before ttyS10.
bool NameOrder(const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    const auto stem = [](const std::string& name) {
        return name.find_last_not_of("0123456789") + 1;
    };
    const std::size_t xs = stem(x), ys = stem(y);
    if (x.compare(0, xs, y, 0, ys) != 0) return x.compare(0, xs, y, 0, ys) < 0;
    if (x.size() - xs != y.size() - ys) return x.size() - xs < y.size() - ys;
    return x < y;
}

} // namespace

std::vector<SerialPortInfo> ListSerialPorts(const std::string& sys, const std::string& dev) {
    std::vector<fs::path> ttys;
    std::error_code error;
    const fs::path classTty = fs::path(sys) / "class" / "tty";
    for (fs::directory_iterator it(classTty, error), end; !error && it != end; it.increment(error))
        if (IsLine(it->path())) ttys.push_back(it->path());
    std::sort(ttys.begin(), ttys.end(), NameOrder);
    const auto stableNames = StableNames(dev);
    std::vector<SerialPortInfo> ports;
    for (const auto& tty : ttys)
        ports.push_back(Describe(tty, fs::path(sys), dev, stableNames));
    return ports;
}

std::vector<SerialPortInfo> ListSerialPorts() {
    return ListSerialPorts("/sys", "/dev");
}

} // namespace tessak::platform
