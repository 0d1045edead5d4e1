/*
 * Turns the command line into an Options value in one pass from left to right. ParseOptions
 * handles the plain flags itself; for a name in valueOptions it hands the following argument to
 * ApplyValue, which checks it and stores it. The first error ends the pass: Fail prints it and
 * supplies the exit code, and no options are returned. The one rule that concerns two options
 * together is checked after the loop, when both are known.
 */
#include "Options.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "ParseNumber.h"

namespace scope {

namespace {

using cli::ParseNumber;

constexpr const char* usage =
    "usage: scope [options]\n"
    "Records from the first audio input, shows a level trace and a spectrogram in strip\n"
    "charts, saves the recording as a raw float file and a WAV file and the charts as PNG\n"
    "files.\n"
    "\n"
    "  --input auto|alsa|test  where the sound comes from (default auto: the machine's\n"
    "                          capture device, else a built-in test signal)\n"
    "  --device D              the capture device, by its name or its number in\n"
    "                          --list-devices (sets TESSAK_INPUT_DEVICE; never the test\n"
    "                          signal in its place)\n"
    "  --output-device D       the playback device, the same way (TESSAK_OUTPUT_DEVICE)\n"
    "  --rate HZ               samples per second, 1000 ... 192000 (default 8000)\n"
    "  --block N               samples per block, 16 ... 8192 (default 160)\n"
    "  --duration S            seconds to record, up to 3600 (default 8); a key stops early\n"
    "  --out DIR               folder for scope.raw, scope.wav and the chart PNGs (default\n"
    "                          scope-output)\n"
    "  --replay [FILE]         replay the saved recording into the charts afterwards\n"
    "                          (PlayFile); with FILE, a raw float or WAV file, replay that\n"
    "                          instead of recording (a raw file at --rate; a regular\n"
    "                          file of at most 512 MiB)\n"
    "  --play                  play the recording back afterwards (Play)\n"
    "  --hold S                keep the charts on screen S seconds at the end; a key\n"
    "                          closes them (default 0)\n"
    "  --list-devices          list every capture and playback device with the rates it\n"
    "                          takes, and exit\n"
    "  --help                  this text\n";

// The words must match exactly, in lower case; for anything else *out keeps what it had.
bool ParseInput(std::string_view text, InputChoice* out) {
    if (text == "auto")
        *out = InputChoice::Automatic;
    else if (text == "alsa")
        *out = InputChoice::Alsa;
    else if (text == "test")
        *out = InputChoice::TestSignal;
    else
        return false;
    return true;
}

// A name listed here needs its own branch in ApplyValue too. Listed without one, it would have its
// values refused as bad; a branch without a listing would not be reached, as the name would be
// reported as unknown.
constexpr std::string_view valueOptions[] = {"--input", "--device",   "--output-device", "--rate",
                                             "--block", "--duration", "--out",           "--hold"};

bool TakesValue(std::string_view name) {
    for (auto option : valueOptions)
        if (name == option) return true;
    return false;
}

// Applies one option that takes a value; false when the value is not acceptable.
bool ApplyValue(std::string_view name, std::string_view value, Options& options) {
    if (name == "--input") return ParseInput(value, &options.input);
    // The value is stored first and then tested. An empty one is refused because an empty device
    // means that --device was not given; the caller discards the options on false, so the stored
    // value goes no further.
    if (name == "--device") return !(options.device = std::string(value)).empty();
    if (name == "--output-device") return !(options.outputDevice = std::string(value)).empty();
    if (name == "--rate") return ParseNumber(value, 1000, 192000, &options.rate);
    if (name == "--block") return ParseNumber(value, 16, 8192, &options.block);
    // The second test turns 0 away, whatever the range check makes of its lower end.
    if (name == "--duration")
        return ParseNumber(value, 0.0, 3600.0, &options.duration) && options.duration > 0;
    if (name == "--hold") return ParseNumber(value, 0.0, 3600.0, &options.hold);
    if (name == "--out") {
        options.outputDir = std::string(value);
        return !value.empty();
    }
    return false;
}

// The format must hold exactly one %s, which the argument fills; a fixed message is therefore
// passed as the argument of a bare "%s". The result is the exit code for a bad command line, so a
// caller can print and set the code in one statement.
int Fail(const char* format, const char* argument) {
    std::fprintf(stderr, "scope: ");
    std::fprintf(stderr, format, argument);
    std::fprintf(stderr, "\nTry 'scope --help'.\n");
    return 2;
}

} // namespace

// Each return sets *exitCode first, so the caller can return it as it is when there are no
// options.
std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode) {
    Options options;
    // An option given twice keeps its last value: after '--out a --out b' the folder is b.
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        // Arguments before this one have already been checked, so '--bogus --help' is an error
        // with exit code 2, while '--help --bogus' prints the help and gives 0.
        if (name == "--help" || name == "-h") {
            std::fputs(usage, stdout);
            *exitCode = 0;
            return std::nullopt;
        }
        if (name == "--replay") {
            // Set with or without a file name. A following word that starts with '-' is read as
            // the next option, so a file named -x has to be written as ./-x.
            options.replay = true;
            // A following word that is no option names the file, even an empty one: it is then
            // reported as missing rather than taken for no file at all.
            if (i + 1 < argc && argv[i + 1][0] != '-') options.replayFile = argv[++i];
        } else if (name == "--play")
            options.play = true;
        else if (name == "--list-devices")
            options.listDevices = true;
        else if (TakesValue(name)) {
            // The next word is taken as the value whatever it looks like: '--out --play' names a
            // folder --play and leaves play off.
            if (i + 1 >= argc) {
                *exitCode = Fail("%s needs a value", argv[i]);
                return std::nullopt;
            }
            if (!ApplyValue(name, argv[i + 1], options)) {
                std::string both = std::string(argv[i]) + " " + argv[i + 1];
                *exitCode = Fail("bad value in '%s'", both.c_str());
                return std::nullopt;
            }
            // Steps over the value, which would otherwise be read as an option in the next round.
            ++i;
        } else {
            *exitCode = Fail("unknown option '%s'", argv[i]);
            return std::nullopt;
        }
    }
    // Only an explicit '--input test' clashes with --device; the default, auto, passes.
    if (!options.device.empty() && options.input == InputChoice::TestSignal) {
        *exitCode =
            Fail("%s", "--device chooses a capture device, and --input test the test signal");
        return std::nullopt;
    }
    *exitCode = 0;
    return options;
}

} // namespace scope
