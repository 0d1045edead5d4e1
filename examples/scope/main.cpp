// scope: records from the first audio input, shows a level trace and a spectrogram in strip
// charts, saves the recording as a raw float file and a WAV file, and can replay it (or another
// raw or WAV file) into the charts (PlayFile) or play it back (Play). Headless, the charts are
// written as PNG files.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceList.h"
#include "Devices.h"
#include "Guarded.h"
#include "Keyboard.h"
#include "Options.h"
#include "OutputFolder.h"
#include "ScopeWindow.h"
#include "WholeFile.h"
#include "tessak/SoundStream.h"
#include "tessak/SoundStreamStatus.h"
#include "tessak/WavFile.h"
#include "tessak/platform/afxwin.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace scope;

constexpr int chartColumns = 400;
constexpr int spectrumBins = 128;
// The largest file --replay reads: over half an hour of 32-bit samples at 48000 Hz.
constexpr std::size_t replayLimit = std::size_t{512} << 20;
// A capture that delivers nothing for this long has failed; the scope stops instead of waiting.
constexpr auto stallLimit = std::chrono::seconds(3);

int Fail(const std::string& text) {
    std::fprintf(stderr, "scope: %s\n", text.c_str());
    return 1;
}

// Handles every waiting message, then waits up to `wait` for more; stops at once when `done`
// holds after a message. True when a key was typed into one of the scope's windows.
template <class Done>
bool Pump(const ScopeWindow& window, std::chrono::milliseconds wait, Done done) {
    MSG msg;
    bool typed = false;
    while (!done() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        typed = typed || (msg.message == WM_KEYDOWN && window.IsOwnWindow(msg.hwnd));
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (!done())
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait.count()), QS_ALLINPUT);
    return typed;
}

bool Pump(const ScopeWindow& window, std::chrono::milliseconds wait) {
    return Pump(window, wait, [] { return false; });
}

void ShowProgress(const ScopeWindow& window, double seconds, double total, bool final) {
    const double db = window.LastLevelDb();
    const bool terminal = isatty(STDOUT_FILENO);
    // Tenths shown are tenths reached, so only the end of the recording reads as its duration.
    seconds = std::floor(seconds * 10) / 10;
    std::printf("%s  %5.1f / %.1f s  %5d blocks  level %6.1f dB%s", terminal ? "\r" : "", seconds,
                total, window.Blocks(), db, terminal && !final ? "" : "\n");
    std::fflush(stdout);
}

// Records until the duration's samples have arrived, a key is pressed (on the terminal or in
// the charts), or capture fails or stalls.
bool Record(ScopeWindow& window, const SoundStream& sound, const Options& options) {
    Keyboard keyboard;
    const std::size_t wanted = static_cast<std::size_t>(options.duration * options.rate);
    Recording& recording = window.TheRecording();
    recording.Limit(wanted); // exactly the samples asked for, however fast the source runs
    const auto start = Clock::now();
    auto lastProgress = start, lastArrival = start;
    int lastBlocks = 0;
    bool typed = false;
    while (!recording.Full() && !typed && !keyboard.KeyPressed()) {
        typed = Pump(window, std::chrono::milliseconds(50), [&] { return recording.Full(); });
        const auto now = Clock::now();
        if (!tessak::StatusOf(sound).running) return false;
        if (window.Blocks() != lastBlocks) lastBlocks = window.Blocks(), lastArrival = now;
        if (now - lastArrival > stallLimit) return false;
        if (now - lastProgress >= std::chrono::seconds(1) &&
            window.TheRecording().Samples().size() < wanted) {
            lastProgress = now;
            ShowProgress(window, double(window.TheRecording().Samples().size()) / options.rate,
                         options.duration, false);
        }
    }
    ShowProgress(window, double(window.TheRecording().Samples().size()) / options.rate,
                 options.duration, true);
    return true;
}

// Plays the samples and keeps the message loop going while they sound.
void PlayBack(SoundStream& sound, ScopeWindow& window, std::vector<float>& samples, int rate) {
    std::printf("scope: playing %.1f s back\n", double(samples.size()) / rate);
    sound.Play(samples.data(), static_cast<int>(samples.size()), rate);
    const auto end = Clock::now() + std::chrono::milliseconds(1000 * samples.size() / rate + 200);
    while (Clock::now() < end)
        Pump(window, std::chrono::milliseconds(50));
    sound.CloseOutDevice();
}

// Keeps the charts on the screen (and repainted) for a while, or until a key is pressed.
void Hold(const ScopeWindow& window, double seconds) {
    if (seconds <= 0) return;
    std::printf("scope: the charts stay on screen for %.0f s; a key closes them\n", seconds);
    std::fflush(stdout);
    Keyboard keyboard;
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    bool typed = false, pressed = false;
    while (Clock::now() < end && !typed && !(pressed = keyboard.KeyPressed()))
        typed = Pump(window, std::chrono::milliseconds(50));
    if (typed || pressed) std::printf("scope: closed by a key\n");
}

int Finish(ScopeWindow& window, const Options& options) {
    std::string error;
    if (!window.SaveCharts(options.outputDir, &error)) return Fail("cannot write " + error);
    std::printf("scope: charts written to %s/level.png and %s/spectrogram.png, with their "
                "scales to %s/scope.png\n",
                options.outputDir.c_str(), options.outputDir.c_str(), options.outputDir.c_str());
    std::fflush(stdout);
    Hold(window, options.hold);
    return 0;
}

// A file given to --replay, as PlayFile reads it: a WAV file is decoded and written as raw
// floats into the output folder first.
struct Replay {
    std::string raw;
    std::vector<float> samples;
    int rate = 0;
};

// True when the bytes begin as a WAV file does ("RIFF", a length, "WAVE").
bool LooksLikeWav(const std::vector<char>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

bool LoadReplay(const Options& options, Replay* replay, std::string* error) {
    std::vector<char> bytes;
    const std::string& file = *options.replayFile;
    if (!ReadWholeFile(file, replayLimit, &bytes, error)) return false;
    if (!LooksLikeWav(bytes)) {
        replay->raw = file;
        replay->samples.resize(bytes.size() / sizeof(float));
        if (!replay->samples.empty())
            std::memcpy(replay->samples.data(), bytes.data(),
                        replay->samples.size() * sizeof(float));
        replay->rate = options.rate;
        return true;
    }
    tessak::WavAudio wav;
    if (!tessak::DecodeWav(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), wav,
                           *error)) {
        *error = file + ": " + *error;
        return false;
    }
    replay->raw = options.outputDir + "/replay.raw";
    replay->samples = tessak::MonoSamples(wav);
    replay->rate = wav.rate;
    return WriteWholeFile(replay->raw, replay->samples.data(),
                          replay->samples.size() * sizeof(float), error);
}

// Shows a raw or WAV file in the charts instead of a recording, and plays it with --play.
int ReplayFile(const Options& options) {
    std::string error;
    Replay replay;
    if (!LoadReplay(options, &replay, &error)) return Fail(error);
    ScopeWindow window(chartColumns, spectrumBins, replay.rate, options.block);
    if (!window.CreateAndOpen()) return Fail("cannot create the chart windows");
    window.StopRecording();
    SoundStream sound;
    sound.StreamTo(window.m_hWnd, WM_SCOPE_TEXT, WM_SCOPE_DATA, options.block);
    std::printf("scope: replaying %s (%zu samples at %d Hz) into the charts\n",
                options.replayFile->c_str(), replay.samples.size(), replay.rate);
    sound.PlayFile(replay.raw.c_str());
    if (options.play) {
        // Kept while the samples sound: it holds the virtual speaker where the machine has none.
        const DeviceChoice devices = ChooseDevices(options.input, replay.rate, 0);
        PlayBack(sound, window, replay.samples, replay.rate);
    }
    return Finish(window, options);
}

int RunScope(const Options& options) {
    std::string error;
    if (!cli::MakeOutputFolder(options.outputDir, &error)) return Fail(error);
    if (options.replayFile) return ReplayFile(options);
    const DeviceChoice devices = ChooseDevices(options.input, options.rate, options.duration);
    if (devices.input.empty()) return Fail(devices.failure);
    std::printf("scope: recording %.1f s at %d Hz from %s; playback to %s\n", options.duration,
                options.rate, devices.input.c_str(), devices.output.c_str());

    ScopeWindow window(chartColumns, spectrumBins, options.rate, options.block);
    if (!window.CreateAndOpen()) return Fail("cannot create the chart windows");
    SoundStream sound;
    sound.StreamTo(window.m_hWnd, WM_SCOPE_TEXT, WM_SCOPE_DATA, options.block);
    sound.SetSampleRate(options.rate); // a stream records at 8000 Hz until told otherwise
    const int recordedRate = sound.SampleRate();
    sound.Start();
    const bool recorded = Record(window, sound, options);
    const tessak::DeviceStatus status = tessak::StatusOf(sound);
    sound.Stop();
    if (!recorded && !status.running) return Fail("recording failed: " + status.failure);
    if (!recorded) return Fail("no audio arrived for three seconds; the input device has stopped");

    const std::string raw = options.outputDir + "/scope.raw";
    const std::string wav = options.outputDir + "/scope.wav";
    Recording& recording = window.TheRecording();
    if (!recording.Save(raw, &error) || !recording.SaveWav(wav, recordedRate, &error))
        return Fail(error);
    std::printf("scope: saved %zu samples to %s and %s\n", recording.Samples().size(), raw.c_str(),
                wav.c_str());
    if (sound.LostSamples() > 0)
        std::printf("scope: %llu samples were lost while recording: the charts did not keep up\n",
                    static_cast<unsigned long long>(sound.LostSamples()));
    if (options.replay) {
        window.StopRecording();
        std::printf("scope: replaying %s into the charts\n", raw.c_str());
        sound.PlayFile(raw.c_str());
    }
    if (options.play) PlayBack(sound, window, recording.Samples(), options.rate);
    return Finish(window, options);
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = ParseOptions(argc, argv, &exitCode);
    if (!options) return exitCode;
    CWinApp app("tessak scope");
    UseChosenDevices(options->device, options->outputDevice);
    if (options->listDevices) {
        ListDevices();
        return 0;
    }
    return cli::Guarded("scope", [&] { return RunScope(*options); });
}
