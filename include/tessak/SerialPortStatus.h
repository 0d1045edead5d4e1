// StatusOf(SerialPort): tessak's own addition beside SerialPort (see tessak/DeviceStatus.h).
#pragma once

#include "tessak/platform/export.h"

#include "tessak/DeviceStatus.h"
#include "tessak/SerialPort.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

// Whether the object is reading, and the last failure: the last line it printed on the console
// ("Failed to open port: (2) ..."), without the line end. The reader ending by itself (the far end
// gone, a wait that failed) makes running false.
DeviceStatus StatusOf(const SerialPort& device);

} // namespace tessak

TESSAK_EXPORT_END
