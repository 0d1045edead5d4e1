// The scope, run headless on its built-in test signal: what it prints, the raw recording and
// the two chart pictures it leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../platform/audio/AlsaFileDevices.h"
#include "DecodedPng.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using tessak::testing::DecodePng;
using tessak::testing::RunProgram;

// Gives each test a new, empty directory and removes it afterwards, so files of one run cannot
// satisfy the checks of another.
class ScopeExample : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessak-scope-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The arguments are appended to the program's path as one piece of text, so a test supplies
    // its own separators between options.
    tessak::testing::ProgramRun Scope(const std::string& arguments) {
        return RunProgram(std::string(TESSAK_SCOPE_EXAMPLE) + " " + arguments);
    }

    fs::path dir_;
};

// No half-written file is left behind, whatever name it was written under.
bool NoPartialFiles(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".partial") != std::string::npos) return false;
    return true;
}

// Reads raw floats in the machine's byte order. The size division drops an incomplete last sample:
// 32000 bytes give 8000 samples, and so would 32003. A missing file makes file_size throw, which
// fails the test.
std::vector<float> ReadFloats(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples(fs::file_size(path) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), samples.size() * sizeof(float));
    return samples;
}

TEST_F(ScopeExample, RecordsReplaysPlaysAndDrawsTheTestSignal) {
    auto run = Scope("--input test --duration 1 --replay --play --out " + dir_.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line :
         {"scope: recording 1.0 s at 8000 Hz from the built-in test signal",
          "  audio: WaveIn: Trying tessak test signal...\n  audio: succeeded.\n",
          "scope: saved 8000 samples to ", "scope: replaying ", "scope: playing 1.0 s back",
          "  audio: WaveOut: Trying tessak virtual speaker...", "scope: charts written to "})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n---\n" << run.output;

    const auto samples = ReadFloats(dir_ / "scope.raw");
    ASSERT_EQ(samples.size(), 8000u);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GE(*low, -1.0f);
    EXPECT_LT(*high, 1.0f);
    EXPECT_GT(*high - *low, 0.5f) << "the test signal is loud";
    EXPECT_TRUE(NoPartialFiles(dir_));

    const auto spectrum = DecodePng((dir_ / "spectrogram.png").string());
    const auto level = DecodePng((dir_ / "level.png").string());
    ASSERT_TRUE(spectrum && level);
    EXPECT_EQ(spectrum->width, 400u);
    EXPECT_EQ(spectrum->height, 128u);
    EXPECT_EQ(level->width, 400u);
    EXPECT_EQ(level->height, 64u);
    // The newest column holds the sweep: somewhere on it the colour scale is near its top.
    unsigned brightest = 0;
    for (unsigned y = 0; y < spectrum->height; ++y)
        brightest = std::max<unsigned>(brightest, (spectrum->Pixel(398, y) >> 16) & 0xFF);
    EXPECT_GT(brightest, 200u);

    // The whole scope: the title over the level chart, the spectrogram under it, each with
    // its scale to the right, and the time scale at the bottom; the charts' own pixels inside.
    const auto figure = DecodePng((dir_ / "scope.png").string());
    ASSERT_TRUE(figure);
    constexpr unsigned title = 24, scale = 64, time = 22;
    EXPECT_EQ(figure->width, 400u + scale);
    EXPECT_EQ(figure->height, title + 64u + 128u + time);
    long differing = 0;
    for (unsigned y = 0; y < 128; ++y)
        for (unsigned x = 0; x < 400; ++x)
            differing += figure->Pixel(x, title + 64 + y) != spectrum->Pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Ink (the scales' light grey text) in the title, beside each chart and under them.
    EXPECT_GT(figure->Inked(0, 0, 400, title), 50) << "title";
    EXPECT_GT(figure->Inked(400, title, 400 + scale, title + 64), 30) << "dB scale";
    EXPECT_GT(figure->Inked(400, title + 64, 400 + scale, title + 192), 30) << "Hz scale";
    EXPECT_GT(figure->Inked(0, title + 192, 400, title + 192 + time), 30) << "time scale";
}

// A capture device that reads a file runs far faster than real time; the recording still ends
// at exactly the samples asked for.
TEST_F(ScopeExample, ASourceFasterThanRealTimeRecordsExactlyTheDuration) {
    // Ten times the 8000 samples expected, so the source still has data when the recording must
    // stop. The values rise by one up to 19999, so the first 8000 are all different and a lost,
    // repeated or shifted sample is noticed.
    std::vector<std::int16_t> known(80000);
    for (std::size_t i = 0; i < known.size(); ++i)
        known[i] = static_cast<std::int16_t>(i % 20000);
    wavetest::AlsaFileDevices devices(known);
    auto run = Scope("--input alsa --duration 1 --block 100 --out " + dir_.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find(wavetest::AlsaFileDevices::kCaptureName), std::string::npos)
        << run.output;
    const auto samples = ReadFloats(dir_ / "scope.raw");
    ASSERT_EQ(samples.size(), 8000u);
    // Exact comparison works here: a float holds every 16-bit integer exactly, and dividing by a
    // power of two adds no rounding. Sample 100 must be exactly 100/32768.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], static_cast<float>(known[i]) / 32768.0f) << i;
}

// A device that holds 48000 samples a second gives a rising ramp back unchanged only when it is
// opened at 48000: at any other rate ALSA converts, and the ramp arrives in steps. The WAV file
// states the rate the recording was made at.
TEST_F(ScopeExample, RecordsAtTheRateAskedAndSaysSoInTheWavFile) {
    std::vector<std::int16_t> ramp(60000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i % 30000);
    wavetest::AlsaFileDevices devices(ramp, "", "", 48000);
    auto run = Scope("--input alsa --rate 48000 --duration 1 --out " + dir_.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scope: saved 48000 samples"), std::string::npos) << run.output;
    const auto samples = ReadFloats(dir_ / "scope.raw");
    ASSERT_EQ(samples.size(), 48000u);
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], static_cast<float>(ramp[i]) / 32768.0f) << i;
    const auto info = RunProgram("soxi -r '" + (dir_ / "scope.wav").string() + "'");
    EXPECT_EQ(info.output, "48000\n");
}

// --device (or TESSAK_INPUT_DEVICE) chooses the capture device by the name or the number that
// --list-devices shows; one that is not there is a failure with its cause, never the test
// signal in its place.
TEST_F(ScopeExample, RecordsFromTheDeviceChosenByNameOrNumber) {
    std::vector<std::int16_t> second(8000);
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<std::int16_t>(1000 + i);
    const auto secondFile = dir_ / "second.raw";
    std::ofstream(secondFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(second.data()), std::streamsize(second.size() * 2));
    const std::string more = "pcm.second { type asym capture.pcm { type plug slave.pcm { type file "
                             "slave.pcm { type null } file \"/dev/null\" infile \"" +
                             secondFile.string() +
                             "\" format raw } } hint { show on description \"Second mic\" } }\n";
    wavetest::AlsaFileDevices devices(std::vector<std::int16_t>(8000), more);
    setenv("TESSAK_INPUT_DEVICE", "nowhere", 1); // the list shows every device all the same
    const auto list = Scope("--list-devices");
    unsetenv("TESSAK_INPUT_DEVICE");
    const auto at = list.output.find("  Second mic: ");
    ASSERT_NE(at, std::string::npos) << list.output;
    const auto start = list.output.rfind('\n', at) + 3;
    const std::string number = list.output.substr(start, list.output.find(' ', start) - start);

    for (const std::string& device : {std::string("'Second mic'"), number}) {
        const auto out = dir_ / "out";
        auto run = Scope("--device " + device + " --duration 1 --out " + out.string());
        ASSERT_EQ(run.exitCode, 0) << device << "\n" << run.output;
        EXPECT_NE(run.output.find("from capture device 'Second mic'"), std::string::npos)
            << run.output;
        const auto samples = ReadFloats(out / "scope.raw");
        ASSERT_EQ(samples.size(), 8000u) << device;
        EXPECT_EQ(samples[7999], 8999.0f / 32768.0f) << device;
        fs::remove_all(out);
    }

    setenv("TESSAK_INPUT_DEVICE", "Third mic", 1);
    auto run = Scope("--duration 1 --out " + (dir_ / "out").string());
    unsetenv("TESSAK_INPUT_DEVICE");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("scope: cannot use the device TESSAK_INPUT_DEVICE chooses ('Third "
                              "mic') at 8000 Hz: No input device has the name or number that "
                              "TESSAK_INPUT_DEVICE gives."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("scope: recording"), std::string::npos) << run.output;
    EXPECT_EQ(Scope("--device 'Second mic' --input test").exitCode, 2);
}

// What sox reads from a file: its samples as 32-bit floats (16-bit PCM scaled by 1/32768).
std::vector<float> SoxFloats(const fs::path& path) {
    // The converted file lies beside its source, so a source in the test's directory has its copy
    // removed along with it.
    const auto floats = path.string() + ".sox.f32";
    const auto run = RunProgram("sox '" + path.string() + "' -t f32 '" + floats + "'");
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadFloats(floats);
}

TEST_F(ScopeExample, WritesTheRecordingAsA16BitWavAtItsRateBesideTheRawFile) {
    auto run = Scope("--input test --rate 11025 --duration 1 --out " + dir_.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scope.raw and " + (dir_ / "scope.wav").string()), std::string::npos)
        << run.output;
    const auto info = RunProgram("soxi '" + (dir_ / "scope.wav").string() + "'");
    for (const char* line : {"Channels       : 1", "Sample Rate    : 11025",
                             "Precision      : 16-bit", "Signed Integer PCM"})
        EXPECT_NE(info.output.find(line), std::string::npos) << line << "\n" << info.output;

    const auto raw = ReadFloats(dir_ / "scope.raw");
    const auto wav = SoxFloats(dir_ / "scope.wav");
    ASSERT_EQ(wav.size(), raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const float pcm = std::clamp(std::nearbyint(raw[i] * 32768.0f), -32768.0f, 32767.0f);
        ASSERT_EQ(wav[i], pcm / 32768.0f) << "sample " << i;
    }
    EXPECT_TRUE(NoPartialFiles(dir_));
}

TEST_F(ScopeExample, ReplaysARawOrWavFileIntoTheChartsInsteadOfRecording) {
    ASSERT_EQ(Scope("--input test --duration 1 --out " + dir_.string()).exitCode, 0);
    const auto stereo = (dir_ / "stereo.wav").string();
    // Doubling both the rate and the channels tells frames from single values: one second is 16000
    // frames but 32000 values, and the scope must report 16000.
    ASSERT_EQ(
        RunProgram("sox '" + (dir_ / "scope.wav").string() + "' -r 16000 -c 2 '" + stereo + "'")
            .exitCode,
        0);
    const auto empty = (dir_ / "empty.raw").string();
    // The temporary stream creates the file and closes it at once, leaving it with no bytes.
    // Replaying it must still succeed and draw a level chart.
    std::ofstream{empty};
    struct Case {
        std::string file, extra, says;
    } cases[] = {
        {(dir_ / "scope.raw").string(), "", "(8000 samples at 8000 Hz)"},
        {(dir_ / "scope.raw").string(), " --rate 22050", "(8000 samples at 22050 Hz)"},
        {(dir_ / "scope.wav").string(), " --rate 22050", "(8000 samples at 8000 Hz)"},
        {stereo, "", "(16000 samples at 16000 Hz)"},
        {empty, "", "(0 samples at 8000 Hz)"},
    };
    // A raw file has no header, so --rate decides its rate, and 8000 Hz applies without it. A WAV
    // file brings its own rate, so its case still expects 8000 Hz although 22050 is given.
    for (const auto& c : cases) {
        // The folder does not exist yet, so the program has to create it. Removing it at the end
        // of each pass keeps an old chart from passing for a new one.
        const auto out = dir_ / "replay";
        auto run = Scope("--replay " + c.file + c.extra + " --out " + out.string());
        ASSERT_EQ(run.exitCode, 0) << c.file << "\n" << run.output;
        EXPECT_NE(run.output.find("scope: replaying " + c.file + " " + c.says), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("scope: recording"), std::string::npos) << run.output;
        EXPECT_TRUE(DecodePng((out / "level.png").string())) << c.file;
        fs::remove_all(out);
    }
}

TEST_F(ScopeExample, ABrokenWavFileIsRefusedWithItsReason) {
    ASSERT_EQ(Scope("--input test --duration 1 --out " + dir_.string()).exitCode, 0);
    std::ifstream in(dir_ / "scope.wav", std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the string takes the whole file, zero
    // bytes included.
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    // Cut inside the format chunk, right after it, and inside the data chunk's header.
    for (std::size_t length : {16u, 36u, 40u}) {
        // With a 12-byte RIFF header and a format chunk of 8 + 16 bytes, the format ends at byte
        // 36 and the data chunk's header at 44. So 16 cuts the format chunk's own header and 40
        // cuts the data chunk's header in half.
        const auto cut = dir_ / ("cut" + std::to_string(length) + ".wav");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program opens it.
        std::ofstream(cut, std::ios::binary).write(whole.data(), std::streamsize(length));
        auto run = Scope("--replay " + cut.string() + " --out " + (dir_ / "out").string());
        // An unusable file gives 1, whereas bad arguments give 2.
        EXPECT_EQ(run.exitCode, 1) << length << "\n" << run.output;
        EXPECT_NE(run.output.find("scope: " + cut.string() + ": "), std::string::npos)
            << run.output;
    }
}

TEST_F(ScopeExample, ListsEveryCaptureAndPlaybackDeviceWithTheRatesItTakes) {
    const wavetest::AlsaFileDevices alsa({0, 0, 0, 0});
    auto run = Scope("--list-devices --out " + (dir_ / "out").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto capture = run.output.find("Capture devices");
    const auto playback = run.output.find("Playback devices");
    ASSERT_NE(capture, std::string::npos) << run.output;
    ASSERT_NE(playback, std::string::npos) << run.output;
    // ALSA's plug layer converts, so the file devices take every rate.
    const std::string rates = ": 8000 11025 16000 22050 32000 44100 48000 88200 96000 192000 Hz";
    // Name and rates are searched for as one text, so the rates must stand directly behind this
    // device and not behind another one.
    const auto in = run.output.find(std::string(alsa.kCaptureName) + rates);
    const auto out = run.output.find(std::string(alsa.kPlaybackName) + rates);
    // A missing capture name needs no check of its own, since npos is the largest value and fails
    // the comparison with playback. For the playback name npos would pass as greater, so it is
    // excluded explicitly.
    EXPECT_TRUE(in > capture && in < playback) << run.output;
    EXPECT_TRUE(out != std::string::npos && out > playback) << run.output;
    EXPECT_FALSE(fs::exists(dir_ / "out")) << "listing records nothing";
}

TEST_F(ScopeExample, RefusesBadArgumentsAndWritesNothing) {
    const std::string out = " --out " + (dir_ / "out").string();
    for (const std::string& arguments :
         {"--rate 5" + out, "--rate 8000x" + out, "--rate 99999999999" + out, "--duration 0" + out,
          "--duration -1" + out, "--duration nan" + out, "--hold nan" + out, "--hold inf" + out,
          "--block 1" + out, "--input nope" + out, "--bogus" + out, out + " --rate"}) {
        auto run = Scope(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("scope: "), std::string::npos) << arguments;
        EXPECT_FALSE(fs::exists(dir_ / "out")) << arguments;
    }
    EXPECT_EQ(Scope("--help").exitCode, 0);
}

TEST_F(ScopeExample, AnUnusableOutputFolderIsAnErrorWithItsReasonBeforeRecording) {
    const auto file = dir_ / "file";
    std::ofstream{file};
    const struct {
        std::string folder, reason;
    } cases[] = {
        {(dir_ / "missing" / "deeper").string(), "No such file or directory"},
        {"/dev/null", "Not a directory"},
        {file.string(), "Not a directory"},
    };
    for (const auto& c : cases) {
        auto run = Scope("--input test --duration 1 --out '" + c.folder + "'");
        EXPECT_EQ(run.exitCode, 1) << c.folder;
        EXPECT_NE(
            run.output.find("scope: cannot use output folder '" + c.folder + "': " + c.reason),
            std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("scope: recording"), std::string::npos) << run.output;
    }
}

// What --replay is given must be a regular file of a size it can hold: a device that never ends,
// a FIFO (which must not block the scope), a folder, an empty name and a huge file are refused
// with their reason, and nothing is recorded instead.
TEST_F(ScopeExample, ReplayRefusesWhatIsNoRegularFileOfABoundedSize) {
    const auto fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir_ / "huge.raw";
    std::ofstream{huge};
    fs::resize_file(huge, (std::uintmax_t{512} << 20) + 1); // sparse: takes no room on disk
    const struct {
        std::string file, reason;
    } cases[] = {
        {"/dev/zero", "not a regular file"},    {fifo.string(), "not a regular file"},
        {dir_.string(), "not a regular file"},  {"", "No such file or directory"},
        {huge.string(), "larger than 512 MiB"},
    };
    for (const auto& c : cases) {
        auto run = Scope("--replay '" + c.file + "' --out " + (dir_ / "out").string());
        EXPECT_EQ(run.exitCode, 1) << c.file << "\n" << run.output;
        EXPECT_NE(run.output.find("scope: cannot read '" + c.file + "': " + c.reason),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("scope: recording"), std::string::npos) << run.output;
    }
}

} // namespace
