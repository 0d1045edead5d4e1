// StatusOf(SoundStream): tessak's own addition beside SoundStream (see tessak/DeviceStatus.h).
#pragma once

#include "tessak/platform/export.h"

#include "tessak/DeviceStatus.h"
#include "tessak/SoundStream.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

// Whether the object is recording, and the last failure: the text of its last message box (no input
// or output device, a buffer refused), which the listeners' texts led up to.
DeviceStatus StatusOf(const SoundStream& device);

} // namespace tessak

TESSAK_EXPORT_END
