// The device a user chooses through TESSAK_INPUT_DEVICE and TESSAK_OUTPUT_DEVICE: by name or by
// number, the chosen device alone is listed; a choice that no device answers is listed as itself
// and fails to open with a text that says why.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "WaveTestSupport.h"
#include "tessak/platform/virtual_audio.h"

using namespace tessak::platform;
using namespace wavetest;

namespace {

// The environment belongs to the whole process, so a choice left set would also hold for the tests
// that run after this one; both variables are removed before the base class cleans up.
class WaveDeviceChoice : public VirtualWaveTest {
protected:
    void TearDown() override {
        unsetenv("TESSAK_INPUT_DEVICE");
        unsetenv("TESSAK_OUTPUT_DEVICE");
        VirtualWaveTest::TearDown();
    }
};

std::vector<std::string> InputNames() {
    std::vector<std::string> names;
    // The count is asked for anew on every call, so the list follows a choice changed since the
    // last one.
    for (UINT id = 0, n = waveInGetNumDevs(); id < n; ++id) {
        WAVEINCAPSA caps{};
        EXPECT_EQ(waveInGetDevCapsA(id, &caps, sizeof caps), MMSYSERR_NOERROR);
        names.push_back(caps.szPname);
    }
    return names;
}

MMRESULT QueryInput(UINT id) {
    // 8000 samples a second of one 16-bit channel: 2 bytes a sample, 16000 bytes a second.
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    return waveInOpen(nullptr, id, &format, 0, 0, WAVE_FORMAT_QUERY);
}

TEST_F(WaveDeviceChoice, TheChosenInputIsListedAloneAndAnUnknownOneFailsWithItsCause) {
    InstallVirtualWaveIn({"Mic"});
    InstallVirtualWaveIn({"Card, Device (hw:1,0,0)"});
    InstallVirtualWaveIn({"Card, Device (hw:1,0,1)"});
    // An empty choice counts as none. A name must match whole, so "Card, Device", the start of two
    // names, finds neither. Numbers count from 0, which makes 3 the first one too many here, and
    // must be digits alone: "+1" and "1 " are not read as 1.
    const struct {
        const char* choice;
        std::vector<std::string> listed;
        MMRESULT opened;
    } cases[] = {
        {"", {"Mic", "Card, Device (hw:1,0,0)", "Card, Device (hw:1,0,1)"}, MMSYSERR_NOERROR},
        {"Card, Device (hw:1,0,1)", {"Card, Device (hw:1,0,1)"}, MMSYSERR_NOERROR},
        {"1", {"Card, Device (hw:1,0,0)"}, MMSYSERR_NOERROR},
        {"0", {"Mic"}, MMSYSERR_NOERROR},
        {"Card, Device", {"Card, Device"}, WAVERR_NOCHOSENINPUT},
        {"3", {"3"}, WAVERR_NOCHOSENINPUT},
        {"+1", {"+1"}, WAVERR_NOCHOSENINPUT},
        {"1 ", {"1 "}, WAVERR_NOCHOSENINPUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        setenv("TESSAK_INPUT_DEVICE", c.choice, 1);
        EXPECT_EQ(InputNames(), c.listed);
        // The choice is the only entry, so it has id 0 whatever its place among the installed
        // devices. One that no device answers is listed as well and fails only here.
        EXPECT_EQ(QueryInput(0), c.opened);
        EXPECT_EQ(waveOutGetNumDevs(), 0u) << "the output list is not touched";
    }
    char text[MAXERRORLENGTH];
    waveInGetErrorTextA(WAVERR_NOCHOSENINPUT, text, sizeof text);
    EXPECT_STREQ(text, "No input device has the name or number that TESSAK_INPUT_DEVICE gives.");
}

TEST_F(WaveDeviceChoice, TheChosenOutputIsOpenedWhereTheFirstDeviceWouldBe) {
    auto first = InstallVirtualWaveOut({"First speaker"});
    auto second = InstallVirtualWaveOut({"Second speaker"});
    setenv("TESSAK_OUTPUT_DEVICE", "Second speaker", 1);
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    // The close leaves no entry, so the open is still the last request on record.
    EXPECT_EQ(second->Requests().back().operation, WaveOperation::Open);
    for (const auto& request : first->Requests())
        EXPECT_NE(request.operation, WaveOperation::Open) << "the first device is never opened";

    setenv("TESSAK_OUTPUT_DEVICE", "Third speaker", 1);
    // The first two speakers are still installed, but a choice that fits neither does not fall
    // back to them.
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    EXPECT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), WAVERR_NOCHOSENOUTPUT);
    char text[MAXERRORLENGTH];
    waveOutGetErrorTextA(WAVERR_NOCHOSENOUTPUT, text, sizeof text);
    EXPECT_STREQ(text, "No output device has the name or number that TESSAK_OUTPUT_DEVICE gives.");
}

} // namespace
