#include "tessak/SerialPortStatus.h"

#include "frame/DeviceStatusBoard.h"

tessak::DeviceStatus tessak::StatusOf(const SerialPort& device) {
    return ReadDeviceStatus(&device);
}
