/*
 * Picks where the sound comes from and where it goes by asking the machine's devices about the
 * exact format to be used, and installs virtual devices where none will do. ChooseDevices gets a
 * device name for each direction from one shared search and takes an empty name as "none". The
 * names serve only the descriptions it returns; virtual devices are handed over as shared
 * pointers, which stay null where a real device was found.
 */
#include "Devices.h"

#include "TestSignal.h"

namespace scope {

namespace tp = tessak::platform;

WAVEFORMATEX Mono16(int rate) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    // One channel of 16 bits is 2 bytes per frame, so a rate of 8000 gives 16000 bytes per second.
    // These two fields must agree with the channel and bit counts if either is changed.
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 2 * format.nSamplesPerSec;
    return format;
}

namespace {

// The name of the first real device that accepts the format, or empty when none does.
template <class Caps, class Count, class GetCaps, class Query>
std::string FirstAccepting(Count count, GetCaps getCaps, Query query, int rate) {
    const WAVEFORMATEX format = Mono16(rate);
    for (UINT id = 0; id < count(); ++id) {
        Caps caps{};
        if (getCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        // WAVE_FORMAT_QUERY only asks whether the format is supported. No device is opened, which
        // is why the query can pass a null handle pointer and has nothing to close.
        if (query(id, &format) == MMSYSERR_NOERROR) return caps.szPname;
    }
    return {};
}

std::string FirstInput(int rate) {
    return FirstAccepting<WAVEINCAPSA>(
        waveInGetNumDevs, waveInGetDevCapsA,
        [](UINT id, const WAVEFORMATEX* f) {
            return waveInOpen(nullptr, id, f, 0, 0, WAVE_FORMAT_QUERY);
        },
        rate);
}

std::string FirstOutput(int rate) {
    return FirstAccepting<WAVEOUTCAPSA>(
        waveOutGetNumDevs, waveOutGetDevCapsA,
        [](UINT id, const WAVEFORMATEX* f) {
            return waveOutOpen(nullptr, id, f, 0, 0, WAVE_FORMAT_QUERY);
        },
        rate);
}

} // namespace

namespace {

std::shared_ptr<tp::VirtualWaveDevice> InstallTestSignal(int rate, double seconds) {
    return tp::InstallVirtualWaveIn({"tessak test signal",
                                     {},
                                     tp::GivenSamples{MakeTestSignal(rate, seconds)},
                                     tp::WavePacing::RealTime});
}

std::shared_ptr<tp::VirtualWaveDevice> InstallSpeaker() {
    return tp::InstallVirtualWaveOut(
        {"tessak virtual speaker", {}, tp::Silence{}, tp::WavePacing::RealTime});
}

} // namespace

DeviceChoice ChooseDevices(InputChoice input, int rate, double seconds) {
    DeviceChoice choice;
    const std::string realIn = input == InputChoice::TestSignal ? "" : FirstInput(rate);
    // Both searches run before anything is installed below, so they cannot find the virtual
    // devices of this same call.
    const std::string realOut = FirstOutput(rate);
    // Leaves before the device order is changed or a device installed, with both descriptions
    // still empty.
    if (input == InputChoice::Alsa && realIn.empty()) return choice;
    if (realIn.empty()) {
        // The recording must come from the test signal even where a real device would take the
        // format, so the real devices are hidden, and playback goes to the virtual speaker.
        tp::SetWaveDeviceOrder(tp::WaveDeviceOrder::VirtualOnly);
        choice.virtualIn = InstallTestSignal(rate, seconds);
        choice.input = input == InputChoice::TestSignal
                           ? "the built-in test signal"
                           : "the built-in test signal (no capture device on this machine)";
    } else {
        choice.input = "capture device '" + realIn + "'";
    }
    // A missing real input forces the virtual speaker even when realOut has a name, because the
    // order set above hides that device.
    if (realIn.empty() || realOut.empty()) {
        choice.virtualOut = InstallSpeaker();
        choice.output = "a virtual speaker";
    } else {
        choice.output = "playback device '" + realOut + "'";
    }
    return choice;
}

} // namespace scope
