// scope --list-devices: every capture and playback device the platform finds, with the rates
// at which each takes the scope's format.
#pragma once

namespace scope {

void ListDevices();

} // namespace scope
