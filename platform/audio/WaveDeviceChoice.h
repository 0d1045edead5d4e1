// The device a user chooses for each direction through the environment (mmsystem.h, "Choosing
// a device").
#pragma once

#include "audio/WaveDriver.h"

namespace tessak::platform {

// The list as the client sees it: the whole list when no device is chosen; otherwise the chosen
// device alone, or an entry that names the choice and refuses to open when no device matches.
WaveDeviceList ApplyDeviceChoice(WaveDirection direction, WaveDeviceList devices);

} // namespace tessak::platform
