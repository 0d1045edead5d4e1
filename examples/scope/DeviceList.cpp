/*
 * Prints the wave devices for capture and then for playback, each with the rates it accepts.
 * ListDirection walks one direction's device numbers and RatesOf tries every rate on each; both
 * are templates because the two directions have separate functions and capability types.
 */
#include "DeviceList.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Devices.h"
#include "tessak/platform/mmsystem.h"

namespace scope {

namespace {

constexpr int kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000};

// The rates a device takes, or the reason it takes none.
template <class Query, class ErrorText>
std::string RatesOf(UINT id, Query query, ErrorText errorText) {
    std::string rates;
    MMRESULT refusal = MMSYSERR_NOERROR;
    for (int rate : kRates) {
        const WAVEFORMATEX format = Mono16(rate);
        const MMRESULT result = query(id, &format);
        if (result == MMSYSERR_NOERROR)
            rates += " " + std::to_string(rate);
        else
            refusal = result;
    }
    // Each accepted rate brings its own leading space, so 8000 and 16000 give " 8000 16000 Hz",
    // ready to follow the colon in the listing.
    if (!rates.empty()) return rates + " Hz";
    char text[MAXERRORLENGTH] = "";
    // Reached only when every rate was refused, so the text explains the last refusal, the one for
    // 192000.
    errorText(refusal, text, sizeof text);
    return std::string(" none: ") + text;
}

template <class Caps, class Count, class GetCaps, class Query, class ErrorText>
void ListDirection(const char* title, Count count, GetCaps getCaps, Query query,
                   ErrorText errorText) {
    std::printf("%s devices (16-bit mono; the rates each takes):\n", title);
    const UINT devices = count();
    if (devices == 0) std::printf("  none\n");
    for (UINT id = 0; id < devices; ++id) {
        Caps caps{};
        // A device that cannot describe itself is left out, but the others keep their numbers.
        if (getCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        std::printf("  %u  %s:%s\n", id, caps.szPname, RatesOf(id, query, errorText).c_str());
    }
}

} // namespace

// Every device, whatever TESSAK_INPUT_DEVICE and TESSAK_OUTPUT_DEVICE choose: their numbers
// here are what the variables take.
void ListDevices() {
    // Must come before the devices are counted. The change lasts for the rest of the process.
    unsetenv("TESSAK_INPUT_DEVICE");
    unsetenv("TESSAK_OUTPUT_DEVICE");
    ListDirection<WAVEINCAPSA>(
        "Capture", waveInGetNumDevs, waveInGetDevCapsA,
        [](UINT id, const WAVEFORMATEX* f) {
            return waveInOpen(nullptr, id, f, 0, 0, WAVE_FORMAT_QUERY);
        },
        waveInGetErrorTextA);
    ListDirection<WAVEOUTCAPSA>(
        "Playback", waveOutGetNumDevs, waveOutGetDevCapsA,
        [](UINT id, const WAVEFORMATEX* f) {
            return waveOutOpen(nullptr, id, f, 0, 0, WAVE_FORMAT_QUERY);
        },
        waveOutGetErrorTextA);
}

} // namespace scope
