// Which ALSA devices are listed, and where: `default` first, then the configured plugin devices
// that open in that direction, then the installed virtual devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlsaFileDevices.h"
#include "tessak/platform/virtual_audio.h"

using namespace tessak::platform;

namespace {

std::vector<std::string> InputNames() {
    std::vector<std::string> names;
    for (UINT id = 0, n = waveInGetNumDevs(); id < n; ++id) {
        WAVEINCAPSA caps{};
        waveInGetDevCapsA(id, &caps, sizeof caps);
        names.push_back(caps.szPname);
    }
    return names;
}

std::vector<std::string> OutputNames() {
    std::vector<std::string> names;
    for (UINT id = 0, n = waveOutGetNumDevs(); id < n; ++id) {
        WAVEOUTCAPSA caps{};
        waveOutGetDevCapsA(id, &caps, sizeof caps);
        names.push_back(caps.szPname);
    }
    return names;
}

// `default` is a capture device here; `absent` names a card that does not exist.
const char* kMore = "pcm.default { type asym capture.pcm { type plug slave.pcm { type null } } }\n"
                    "pcm.absent { type hw card 97 hint { show on description \"Absent\" } }\n";

TEST(AlsaDeviceList, DefaultFirstThenPluginsThatOpenThenVirtualOnes) {
    UninstallVirtualWaveDevices();
    SetWaveDeviceOrder(WaveDeviceOrder::RealThenVirtual);
    wavetest::AlsaFileDevices devices({}, kMore);
    InstallVirtualWaveIn({"Virtual mic"});
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"Default ALSA device", "Tessak file capture",
                                                      "Virtual mic"}));
    EXPECT_EQ(OutputNames(), std::vector<std::string>{"Tessak file playback"});
    SetWaveDeviceOrder(WaveDeviceOrder::VirtualOnly);
    EXPECT_EQ(InputNames(), std::vector<std::string>{"Virtual mic"});
    UninstallVirtualWaveDevices();
}

} // namespace
