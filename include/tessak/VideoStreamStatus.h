// StatusOf(VideoStream): tessak's own addition beside VideoStream (see tessak/DeviceStatus.h).
#pragma once

#include "tessak/platform/export.h"

#include "tessak/DeviceStatus.h"
#include "tessak/VideoStream.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

// Whether the object is streaming, and the last failure: the text of its last message box (with the
// cause the capture layer gives, as the box shows it) or of the last driver error, which
// StatusText() also holds.
DeviceStatus StatusOf(const VideoStream& device);

} // namespace tessak

TESSAK_EXPORT_END
