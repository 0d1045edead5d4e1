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
    std::string input;   // what the recording comes from, for the start-up line
    std::string output;  // what playback goes to
    std::string failure; // why no input could be chosen
    std::shared_ptr<tessak::platform::VirtualWaveDevice> virtualIn, virtualOut;
};

// The devices --device and --output-device name, handed to the platform layer as
// TESSAK_INPUT_DEVICE and TESSAK_OUTPUT_DEVICE (an empty name leaves the variable as it is).
void UseChosenDevices(const std::string& input, const std::string& output);

// Decides the devices for recording `seconds` at `rate`. An empty input text means the choice
// cannot be met (--input alsa, or a chosen capture device, where no device takes the format);
// the reason is then in `failure`. A chosen device is never replaced by the test signal or the
// virtual speaker; the test signal, which plays to the virtual speaker, sets a chosen playback
// device aside and says so.
DeviceChoice ChooseDevices(InputChoice input, int rate, double seconds);

} // namespace scope
