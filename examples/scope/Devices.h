// Which audio devices the scope uses: the machine's, or virtual ones speaking the built-in
// test signal (input) and taking the played samples (output) when the machine has none.
#pragma once

#include <memory>
#include <string>

#include "Options.h"
#include "tessak/platform/virtual_audio.h"

namespace scope {

// The format the scope records and plays: 16-bit mono PCM at `rate`.
WAVEFORMATEX Mono16(int rate);

struct DeviceChoice {
    std::string input;  // what the recording comes from, for the start-up line
    std::string output; // what playback goes to
    std::shared_ptr<tessak::platform::VirtualWaveDevice> virtualIn, virtualOut;
};

// Decides the devices for recording `seconds` at `rate`; an empty input text means the choice
// cannot be met (--input alsa on a machine whose capture devices refuse the format).
DeviceChoice ChooseDevices(InputChoice input, int rate, double seconds);

} // namespace scope
