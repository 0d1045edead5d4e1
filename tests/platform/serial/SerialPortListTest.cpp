// The serial port list over a sysfs and /dev of the test's own, laid out as the kernel lays out
// a USB serial adapter, a USB modem (CDC ACM), a motherboard UART and an 8250 slot without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tessak/platform/serial_ports.h"

namespace {

namespace fs = std::filesystem;
using tessak::platform::ListSerialPorts;
using tessak::platform::SerialPortInfo;

// Each test gets a fresh temporary directory holding both trees. List passes their roots to
// ListSerialPorts, so the ports of the machine running the test play no part.
class FakeSystem : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/tessak-serial-list-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        const fs::path usb = Sys("devices/pci0000:00/usb1/1-2");
        Write(usb / "idVendor", "0403");
        Write(usb / "idProduct", "6001");
        Write(usb / "product", "FT232R USB UART");
        // The line's device lies two levels below the directory with the USB ids, while the
        // modem's below lies one level under it. The lookup has to climb until it finds them.
        Line("ttyUSB0", usb / "1-2:1.0/ttyUSB0", "ftdi_sio");
        const fs::path modem = Sys("devices/pci0000:00/usb1/1-3");
        Write(modem / "idVendor", "2341");
        Write(modem / "idProduct", "0043");
        Write(modem / "product", "Arduino Uno");
        Line("ttyACM0", modem / "1-3:1.0", "cdc_acm");
        // Newer kernels put the serial core's port and controller devices under the hardware.
        const fs::path uart = Sys("devices/pnp0/00:04");
        Line("ttyS0", uart / "00:04:0/00:04:0.0", "port", "4");
        // The chain upwards now has three driver links: port, ctrl and serial. The first two
        // belong to the serial core and must be passed over, as "serial" is the expected driver.
        Link(uart / "00:04:0/driver", Sys("bus/serial-base/drivers/ctrl"));
        Link(uart / "driver", Sys("bus/pnp/drivers/serial"));
        // Made before ttyS2, though the list must put ttyS2 first: lines are ordered by number,
        // not by text.
        Line("ttyS10", Sys("devices/platform/serial8250"), "serial8250", "4");
        Line("ttyS2", Sys("devices/platform/serial8250"), "serial8250", "4");
        // Type 0 marks the slot without a UART; this line must be missing from the list.
        Line("ttyS3", Sys("devices/platform/serial8250"), "serial8250", "0");
        fs::create_directories(Sys("class/tty/tty0")); // a virtual console: no device
        // The relative target counts from the by-id directory and leads to dev/ttyUSB0. That node
        // is never created, so the link has to be matched by its path.
        Link(root_ / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
             "../../ttyUSB0");
        Link(root_ / "dev/serial/by-id/usb-Arduino_Uno_7563-if00", "../../ttyACM0");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Sys(const std::string& path) const { return root_ / "sys" / path; }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The text ends in a newline, as sysfs attributes do, and the reader has to strip it.
        std::ofstream(file) << text << "\n";
    }
    static void Link(const fs::path& link, const fs::path& target) {
        fs::create_directories(link.parent_path());
        // The target need not exist. The driver directories are never made, so only the last part
        // of a link's target can supply the driver name.
        fs::create_directory_symlink(target, link);
    }
    // A tty class entry whose device is `device`, bound to `driver`.
    void Line(const std::string& name, const fs::path& device, const std::string& driver,
              const std::string& type = "") {
        fs::create_directories(device);
        // Three lines share the serial8250 directory, and linking twice would throw. is_symlink
        // looks at the link itself, whose target does not exist.
        if (!fs::is_symlink(device / "driver")) Link(device / "driver", Sys("drivers/" + driver));
        Link(Sys("class/tty/" + name + "/device"), device);
        if (!type.empty()) Write(Sys("class/tty/" + name + "/type"), type);
    }
    std::vector<SerialPortInfo> List() const {
        return ListSerialPorts((root_ / "sys").string(), (root_ / "dev").string());
    }

    fs::path root_;
};

TEST_F(FakeSystem, ListsEveryLineWithItsStableNameUsbIdsAndProduct) {
    const std::string dev = (root_ / "dev").string();
    const std::string byId = dev + "/serial/by-id/";
    // In the expected order. The COM number is one above the ttyS number, so ttyS10 is COM11; USB
    // lines have no COM name.
    struct Expected {
        std::string path, comName, byId, usbId, product, driver;
    } expected[] = {
        {dev + "/ttyACM0", "", byId + "usb-Arduino_Uno_7563-if00", "2341:0043", "Arduino Uno",
         "cdc_acm"},
        {dev + "/ttyS0", "COM1", "", "", "", "serial"},
        {dev + "/ttyS2", "COM3", "", "", "", "serial8250"},
        {dev + "/ttyS10", "COM11", "", "", "", "serial8250"},
        {dev + "/ttyUSB0", "", byId + "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "0403:6001",
         "FT232R USB UART", "ftdi_sio"},
    };
    const auto ports = List();
    // Stops here on a wrong count, since the loop indexes both lists together.
    ASSERT_EQ(ports.size(), std::size(expected));
    for (std::size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(ports[i].path, expected[i].path);
        EXPECT_EQ(ports[i].comName, expected[i].comName);
        EXPECT_EQ(ports[i].byId, expected[i].byId);
        EXPECT_EQ(ports[i].usbId, expected[i].usbId);
        EXPECT_EQ(ports[i].product, expected[i].product);
        EXPECT_EQ(ports[i].driver, expected[i].driver);
    }
}

TEST_F(FakeSystem, AMachineWithoutSysfsOrSerialLinesHasAnEmptyList) {
    EXPECT_TRUE(ListSerialPorts((root_ / "nothing").string(), (root_ / "dev").string()).empty());
    // Removes only the stable names; the lines themselves come from sysfs.
    fs::remove_all(root_ / "dev");
    EXPECT_EQ(List().size(), 5u) << "no /dev/serial/by-id: the lines are still listed";
}

} // namespace
