// The scope's command line.
#pragma once

#include <optional>
#include <string>

namespace scope {

enum class InputChoice {
    Automatic, // the machine's first capture device, else the built-in test signal
    Alsa,      // the machine's capture devices only
    TestSignal // the built-in test signal only
};

struct Options {
    InputChoice input = InputChoice::Automatic;
    std::string device;       // --device: the capture device's name or number, or empty
    std::string outputDevice; // --output-device: the playback device's, or empty
    int rate = 8000;          // samples per second
    int block = 160;          // samples per block
    double duration = 8.0;    // seconds of recording
    std::string outputDir = "scope-output";
    bool replay = false;                   // replay the saved file into the charts with PlayFile
    std::optional<std::string> replayFile; // replay this raw or WAV file instead of recording
    bool play = false;                     // play the recording back with Play
    double hold = 0;                       // seconds the charts stay on screen at the end
    bool listDevices = false; // list the audio devices and their rates, and do nothing else
};

// The parsed options, or nothing after printing help (exit 0) or an error (exit 2); the exit
// code is left in *exitCode.
std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode);

} // namespace scope
