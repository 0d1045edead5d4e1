/*
 * Settles where the scope records from and plays to, by asking the platform's wave devices whether
 * they take 16-bit mono at the wanted rate. ChooseDevices looks for an accepting device in each
 * direction, then keeps the real ones, installs virtual ones or reports a failure. The names of
 * chosen devices travel in two environment variables, which are shared by the whole process, so
 * UseChosenDevices must run before ChooseDevices for its names to count.
 */
#include "Devices.h"

#include "TestSignal.h"

#include <cstdlib>

namespace scope {

namespace tp = tessak::platform;

WAVEFORMATEX Mono16(int rate) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    // One channel of 16 bits is 2 bytes a sample, so a rate of 16000 gives 32000 bytes per second.
    // These fields must agree with each other if the channels or bits change.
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
        // A device that cannot give its name is passed over, since the name is the result and an
        // empty one means that none was found.
        if (getCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        if (query(id, &format) == MMSYSERR_NOERROR) return caps.szPname;
    }
    return {};
}

std::string FirstInput(int rate) {
    return FirstAccepting<WAVEINCAPSA>(
        waveInGetNumDevs, waveInGetDevCapsA,
        [](UINT id, const WAVEFORMATEX* f) {
            // With WAVE_FORMAT_QUERY the call only asks whether the format is taken; it opens no
            // device, so there is no handle to close.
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

constexpr const char* kInputVariable = "TESSAK_INPUT_DEVICE";
constexpr const char* kOutputVariable = "TESSAK_OUTPUT_DEVICE";

enum class WaveSide { Input, Output };

bool Chosen(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as no choice.
    return value && *value;
}

// Why the chosen device does not serve: the wave layer's text for its refusal of the format.
std::string ChosenRefusal(WaveSide side, int rate) {
    const WAVEFORMATEX format = Mono16(rate);
    const bool input = side == WaveSide::Input;
    // FirstAccepting drops the result codes, so the question is put again here to get one that can
    // be turned into text.
    const MMRESULT result = input ? waveInOpen(nullptr, 0, &format, 0, 0, WAVE_FORMAT_QUERY)
                                  : waveOutOpen(nullptr, 0, &format, 0, 0, WAVE_FORMAT_QUERY);
    char text[MAXERRORLENGTH] = "";
    (input ? waveInGetErrorTextA : waveOutGetErrorTextA)(result, text, sizeof text);
    const char* variable = input ? kInputVariable : kOutputVariable;
    return std::string("cannot use the device ") + variable + " chooses ('" +
           std::getenv(variable) + "') at " + std::to_string(rate) + " Hz: " + text;
}

std::string NoCaptureText(int rate) {
    return "no capture device takes 16-bit mono at " + std::to_string(rate) +
           " Hz (try --input test)";
}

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

void UseChosenDevices(const std::string& input, const std::string& output) {
    // The final 1 overwrites, so a name given on the command line wins over a value already in the
    // environment.
    if (!input.empty()) setenv(kInputVariable, input.c_str(), 1);
    if (!output.empty()) setenv(kOutputVariable, output.c_str(), 1);
}

DeviceChoice ChooseDevices(InputChoice input, int rate, double seconds) {
    DeviceChoice choice;
    const bool inputChosen = Chosen(kInputVariable), outputChosen = Chosen(kOutputVariable);
    // The test signal is a device of the scope's own, asked for by --input test.
    if (input == InputChoice::TestSignal) unsetenv(kInputVariable);
    const std::string realIn = input == InputChoice::TestSignal ? "" : FirstInput(rate);
    // Looked up before the real devices may be hidden below, so a name here does not yet mean that
    // playback will use it.
    const std::string realOut = FirstOutput(rate);
    if ((input == InputChoice::Alsa || inputChosen) && realIn.empty()) {
        choice.failure = inputChosen ? ChosenRefusal(WaveSide::Input, rate) : NoCaptureText(rate);
        return choice;
    }
    if (realIn.empty()) {
        // The recording must come from the test signal even where a real device would take the
        // format, so the real devices are hidden, and playback goes to the virtual speaker.
        tp::SetWaveDeviceOrder(tp::WaveDeviceOrder::VirtualOnly);
        // Sets a chosen playback device aside; outputChosen still remembers it for the text below.
        unsetenv(kOutputVariable);
        choice.virtualIn = InstallTestSignal(rate, seconds);
        choice.input = input == InputChoice::TestSignal
                           ? "the built-in test signal"
                           : "the built-in test signal (no capture device on this machine)";
    } else {
        choice.input = "capture device '" + realIn + "'";
    }
    // Real playback is used only together with real capture. With the test signal, realOut is
    // ignored even when it names a device.
    if (!realOut.empty() && !realIn.empty()) {
        choice.output = "playback device '" + realOut + "'";
    } else if (outputChosen && !realIn.empty()) {
        // The chosen playback device refused the format, so virtualOut stays empty and the text
        // carries the reason. Unlike a refused capture device, this leaves failure empty and
        // recording can go on.
        choice.output = "nothing: " + ChosenRefusal(WaveSide::Output, rate);
    } else {
        // Reached with the test signal, or with real capture when no playback device was chosen
        // and none takes the format.
        choice.virtualOut = InstallSpeaker();
        choice.output = outputChosen ? "a virtual speaker (the test signal plays there, not to the "
                                       "device " +
                                           std::string(kOutputVariable) + " chooses)"
                                     : "a virtual speaker";
    }
    return choice;
}

} // namespace scope
