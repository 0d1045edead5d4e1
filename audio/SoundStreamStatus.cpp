#include "tessak/SoundStreamStatus.h"

#include "frame/DeviceStatusBoard.h"

tessak::DeviceStatus tessak::StatusOf(const SoundStream& device) {
    return ReadDeviceStatus(&device);
}
