// Which ALSA devices are listed, and where: `default` first, then the configured plugin devices
// that open in that direction, then the installed virtual devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AlsaFileDevices.h"
#include "WaveTestSupport.h"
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

// A file microphone over the null device captures as fast as the file is read: every open says
// so once on standard error, while a query and the playback side stay quiet.
TEST(AlsaDeviceList, CaptureWithoutAClockIsNotedOncePerOpen) {
    UninstallVirtualWaveDevices();
    SetWaveDeviceOrder(WaveDeviceOrder::RealThenVirtual);
    wavetest::AlsaFileDevices devices({1, 2, 3});
    const std::vector<std::string> inputs = InputNames(), outputs = OutputNames();
    const auto input = static_cast<UINT>(
        std::find(inputs.begin(), inputs.end(), devices.kCaptureName) - inputs.begin());
    ASSERT_LT(input, inputs.size());
    ASSERT_EQ(outputs, std::vector<std::string>{devices.kPlaybackName});
    const WAVEFORMATEX format = wavetest::Mono16(8000);
    const std::string note = std::string("tessak: the capture device \"") + devices.kCaptureName +
                             "\" has no clock (it ends in ALSA's null device): its samples "
                             "arrive as fast as they are read, not in real time\n";

    testing::internal::CaptureStderr();
    HWAVEIN in = nullptr;
    for (int open = 0; open < 2; ++open) {
        ASSERT_EQ(waveInOpen(&in, input, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        waveInClose(in);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), note + note);

    testing::internal::CaptureStderr();
    EXPECT_EQ(waveInOpen(nullptr, input, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    waveOutClose(out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
