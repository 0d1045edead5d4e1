// What StatusOf answers for each device object, kept beside the objects rather than in them, so
// that the documented classes keep their members and their layout. Written by the objects' own
// code on whichever thread meets the change (the client's, a device's, the serial reader);
// read by StatusOf on any thread. Internal to the library.
#pragma once

#include <string_view>

#include "tessak/DeviceStatus.h"

namespace tessak {

void RecordRunning(const void* device, bool running);
void RecordFailure(const void* device, std::string_view text);
// The object is gone; an object made later at the same address starts with a clean status.
void ForgetDevice(const void* device);
DeviceStatus ReadDeviceStatus(const void* device);

} // namespace tessak
