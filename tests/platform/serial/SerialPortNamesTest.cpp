/*
 * Checks how SerialDevicePath turns a port name into a device path. COM1 to COM256 become the ttyS
 * device numbered one lower, and a path to a terminal comes back as it was given; other names
 * yield nullopt.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PseudoTerminal.h"
#include "serial/SerialPortNames.h"

namespace {

using tessak::platform::SerialDevicePath;

TEST(SerialPortNames, SystemNamesMapToTheNumberedSerialDevices) {
    struct Case {
        const char* name;
        std::optional<std::string> path;
    };
    // COM0 and COM257 lie just outside the range. A leading zero, a missing number or trailing
    // text is refused, and so is an existing path that is no serial line, such as /tmp.
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},       {R"(\\.\COM12)", "/dev/ttyS11"},
        {"com3", "/dev/ttyS2"},       {"COM256", "/dev/ttyS255"},
        {"COM0", std::nullopt},       {"COM257", std::nullopt},
        {"COM01", std::nullopt},      {"COM", std::nullopt},
        {"COM1x", std::nullopt},      {R"(\\.\LPT1)", std::nullopt},
        {"readme.txt", std::nullopt}, {"/dev/null", std::nullopt},
        {"/tmp", std::nullopt},       {"/dev/no-such-device", std::nullopt},
        {"/dev/ptmx", std::nullopt},  {"/dev/zero", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialDevicePath(c.name), c.path) << c.name;
}

TEST(SerialPortNames, TerminalDevicesAreTheirOwnPortsByAbsoluteOrRelativePath) {
    tessak::test::PseudoTerminal pty;
    EXPECT_EQ(SerialDevicePath(pty.SlavePath()), pty.SlavePath());
    const std::string relative = std::filesystem::relative(pty.SlavePath()).string();
    ASSERT_NE(relative.front(), '/');
    EXPECT_EQ(SerialDevicePath(relative), relative);
}

} // namespace
