#include "tessak/VideoStreamStatus.h"

#include "frame/DeviceStatusBoard.h"

tessak::DeviceStatus tessak::StatusOf(const VideoStream& device) {
    return ReadDeviceStatus(&device);
}
