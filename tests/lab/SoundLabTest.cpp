// SoundStream on snd-aloop, the kernel's ALSA loopback card: what one end of a loopback device
// plays arrives at the other end's capture. aplay plays a pattern that the library records, and
// the library plays one that arecord records, each sample for sample at every common rate; the
// card going away while recording or playing gives a text and no hang.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LabGuest.h"
#include "ListenerWindow.h"
#include "tessak/SoundStream.h"
#include "tessak/SoundStreamStatus.h"
#include "tessak/platform/presenter.h"

extern char** environ;

using lab::PumpUntil;
using soundtest::Listener;
using tessak::platform::MessageBoxRequest;
using tessak::platform::ScopedRecordingPresenter;

namespace {

// The loopback card's two devices, one subdevice each: what device 0 plays, device 1 captures,
// and the other way round.
constexpr const char* kCaptureEnd = "Loopback, Loopback PCM (hw:0,0,0)";
constexpr const char* kPlaybackEnd = "Loopback, Loopback PCM (hw:0,1,0)";
constexpr std::chrono::seconds kPatience{60};

// Half a second of 16-bit samples that never repeat a run and never start with silence.
std::vector<std::int16_t> Pattern(int rate) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate / 2));
    std::uint32_t state = static_cast<std::uint32_t>(rate);
    for (auto& sample : samples) {
        state = state * 1103515245u + 12345u;
        sample = static_cast<std::int16_t>(state >> 16);
        if (sample == 0) sample = 1;
    }
    return samples;
}

// The samples, then a quarter of a second of silence: what a player cuts off as it ends is then
// only silence.
std::vector<std::int16_t> WithSilenceAfter(std::vector<std::int16_t> samples, int rate) {
    samples.resize(samples.size() + static_cast<std::size_t>(rate / 4), 0);
    return samples;
}

// The samples from the first that is not silence; empty when all are.
std::vector<std::int16_t> FromFirstSound(const std::vector<std::int16_t>& samples) {
    auto first = samples.begin();
    while (first != samples.end() && *first == 0)
        ++first;
    return {first, samples.end()};
}

// Where `got` does not begin with `want`: empty when it does.
std::string Mismatch(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& want) {
    if (got.size() < want.size())
        return std::to_string(got.size()) + " samples of " + std::to_string(want.size());
    const auto at = std::mismatch(want.begin(), want.end(), got.begin());
    if (at.first == want.end()) return "";
    const auto i = at.first - want.begin();
    std::string text = "sample " + std::to_string(i) + " of " + std::to_string(want.size()) +
                       " is " + std::to_string(*at.second) + " where " + std::to_string(*at.first) +
                       " was played; the pattern comes again ";
    const auto again = std::search(got.begin() + i, got.end(), at.first, at.first + 8);
    return text + (again == got.end() ? "nowhere"
                                      : std::to_string(again - got.begin() - i) + " samples on");
}

void WriteRaw(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
}

std::vector<std::int16_t> ReadRaw(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A program run beside the test's message loop; Ended() tells when it has exited.
class Program {
public:
    explicit Program(const std::string& command) {
        const std::string exec = "exec " + command;
        const char* argv[] = {"/bin/sh", "-c", exec.c_str(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ))
            pid_ = -1;
    }
    ~Program() {
        if (pid_ > 0 && !Ended()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Ended() {
        if (pid_ <= 0 || status_ >= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return true;
    }
    int Status() const { return status_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Whether a loopback substream is running, as the card's own status file says.
bool Running(const char* pcm) {
    std::ifstream status(std::string("/proc/asound/Loopback/") + pcm + "/sub0/status");
    std::string line;
    while (std::getline(status, line))
        if (line == "state: RUNNING") return true;
    return false;
}

class SoundLab : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        if (lab::InLabGuest()) lab::LoadModule("snd-aloop", "pcm_substreams=1");
    }
    SoundLab() {
        setenv("TESSAK_INPUT_DEVICE", kCaptureEnd, 1);
        setenv("TESSAK_OUTPUT_DEVICE", kPlaybackEnd, 1);
        listener.onData = [this](const float* samples, LPARAM count) {
            for (LPARAM i = 0; i < count; ++i)
                captured.push_back(static_cast<std::int16_t>(samples[i] * 32768.0f));
            stamps.push_back(stream.CaptureTime());
            stampsInThePast = stampsInThePast && stamps.back() <= std::chrono::steady_clock::now();
        };
    }
    std::string Texts() const {
        std::string all;
        for (const std::string& text : listener.Texts())
            all += text + "\n";
        return all;
    }

    // The card's stamps span the samples captured between the first block and the last, at the
    // rate, within a period of ALSA's (20 ms) either way.
    void ExpectStampsFollowTheRate(int rate) const {
        ASSERT_GE(stamps.size(), 2u);
        EXPECT_TRUE(stampsInThePast);
        const double spanned =
            std::chrono::duration<double>(stamps.back() - stamps.front()).count();
        const double samples = static_cast<double>(captured.size()) * (stamps.size() - 1) /
                               static_cast<double>(stamps.size());
        EXPECT_NEAR(spanned, samples / rate, 0.025) << "at " << rate << " Hz";
    }

    Listener listener;
    SoundStream stream;
    std::vector<std::int16_t> captured;
    std::vector<std::chrono::steady_clock::time_point> stamps; // each block's capture time
    bool stampsInThePast = true;
};

class Rates : public SoundLab {};

TEST_P(Rates, WhatAplayPlaysIsRecordedSampleForSample) {
    const int rate = GetParam();
    const std::vector<std::int16_t> pattern = Pattern(rate);
    const std::string file = "/tmp/pattern-" + std::to_string(rate) + ".raw";
    WriteRaw(file, WithSilenceAfter(pattern, rate));
    stream.StreamTo(listener.Window(), Listener::kText, Listener::kData, rate / 50);
    ASSERT_TRUE(stream.SetSampleRate(rate));
    stream.Start();
    ASSERT_TRUE(PumpUntil([&] { return !captured.empty(); }, kPatience)) << Texts();
    Program aplay("aplay -q --buffer-time=2000000 -D hw:Loopback,1,0 -t raw -f S16_LE -c 1 -r " +
                  std::to_string(rate) + " " + file);
    ASSERT_TRUE(PumpUntil(
        [&] { return aplay.Ended() && FromFirstSound(captured).size() >= pattern.size(); },
        kPatience))
        << Texts();
    stream.Stop();
    EXPECT_EQ(aplay.Status(), 0);
    EXPECT_EQ(Mismatch(FromFirstSound(captured), pattern), "") << "at " << rate << " Hz";
    EXPECT_EQ(stream.LostSamples(), 0u);
    ExpectStampsFollowTheRate(rate);
}

TEST_P(Rates, WhatTheLibraryPlaysArecordRecordsSampleForSample) {
    const int rate = GetParam();
    const std::vector<std::int16_t> pattern = Pattern(rate);
    const std::string file = "/tmp/recorded-" + std::to_string(rate) + ".raw";
    stream.StreamTo(listener.Window(), Listener::kText, Listener::kData, rate / 50);
    // A second more than the pattern, so arecord ends by itself once it is all in.
    Program arecord(
        "arecord -q --buffer-time=2000000 -D hw:Loopback,0,0 -t raw -f S16_LE -c 1 -r " +
        std::to_string(rate) + " -s " + std::to_string(pattern.size() + rate) + " " + file);
    ASSERT_TRUE(PumpUntil([&] { return Running("pcm0c") || arecord.Ended(); }, kPatience));
    ASSERT_FALSE(arecord.Ended()) << "arecord ended with " << arecord.Status();
    const std::vector<std::int16_t> played = WithSilenceAfter(pattern, rate);
    std::vector<float> samples(played.begin(), played.end());
    for (float& s : samples)
        s /= 32768.0f;
    stream.Play(samples.data(), static_cast<int>(samples.size()), rate);
    ASSERT_TRUE(PumpUntil([&] { return arecord.Ended(); }, kPatience)) << Texts();
    stream.CloseOutDevice();
    EXPECT_EQ(arecord.Status(), 0);
    EXPECT_EQ(Mismatch(FromFirstSound(ReadRaw(file)), pattern), "") << "at " << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Loopback, Rates, testing::Values(8000, 11025, 16000, 22050, 44100, 48000),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

#ifdef TESSAK_SCOPE_PROGRAM
// The scope records from the device its --device names, by name or by the number its
// --list-devices shows, whatever TESSAK_INPUT_DEVICE says: the loopback's second device, which
// is not the default one, so a scope that ignored the choice would record nothing of what aplay
// plays into it, where this one records it sample for sample.
// The parameter says how: 0 by name, 1 by number.
class ScopeDevice : public SoundLab {
protected:
    ScopeDevice() { unsetenv("TESSAK_INPUT_DEVICE"); }

    static constexpr const char* kChosen = kPlaybackEnd; // captures what device 0 plays

    // The number --list-devices gives the chosen capture device, or "" when it lists none.
    static std::string ListedNumber() {
        std::string listing;
        if (FILE* pipe = popen(TESSAK_SCOPE_PROGRAM " --list-devices", "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, pipe))
                listing += line;
            pclose(pipe);
        }
        const std::string capture = listing.substr(0, listing.find("Playback devices"));
        const auto at = capture.find(std::string("  ") + kChosen);
        const auto lineStart = capture.rfind('\n', at);
        if (at == std::string::npos || lineStart == std::string::npos) return "";
        return std::to_string(std::stoi(capture.substr(lineStart + 1, at - lineStart)));
    }

    // scope.raw's 32-bit floats, as the 16-bit samples they were.
    static std::vector<std::int16_t> Recorded(const std::string& folder) {
        std::ifstream file(folder + "/scope.raw", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
        std::vector<std::int16_t> samples(bytes.size() / 4);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            float value = 0;
            std::memcpy(&value, bytes.data() + 4 * i, 4);
            samples[i] = static_cast<std::int16_t>(value * 32768.0f);
        }
        return samples;
    }
};

TEST_P(ScopeDevice, RecordsFromTheDeviceItNames) {
    const bool byNumber = GetParam() == 1;
    const std::string device = byNumber ? ListedNumber() : kChosen;
    ASSERT_FALSE(device.empty()) << "the scope lists no " << kChosen;
    constexpr int rate = 16000;
    const std::vector<std::int16_t> pattern = Pattern(rate);
    const std::string file = "/tmp/scope-pattern.raw";
    WriteRaw(file, WithSilenceAfter(pattern, rate));
    const std::string folder = std::string("/tmp/scope-") + (byNumber ? "number" : "name");
    Program scope(std::string(TESSAK_SCOPE_PROGRAM) + " --device '" + device + "' --rate " +
                  std::to_string(rate) + " --duration 3 --out " + folder);
    ASSERT_TRUE(PumpUntil([&] { return Running("pcm1c") || scope.Ended(); }, kPatience));
    ASSERT_FALSE(scope.Ended()) << "the scope ended with " << scope.Status();
    Program aplay("aplay -q -D hw:Loopback,0,0 -t raw -f S16_LE -c 1 -r " + std::to_string(rate) +
                  " " + file);
    ASSERT_TRUE(PumpUntil([&] { return scope.Ended() && aplay.Ended(); }, kPatience));
    EXPECT_EQ(scope.Status(), 0);
    EXPECT_EQ(aplay.Status(), 0);
    EXPECT_EQ(Mismatch(FromFirstSound(Recorded(folder)), pattern), "") << "--device " << device;
}

INSTANTIATE_TEST_SUITE_P(Loopback, ScopeDevice, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "ByNumber" : "ByName"; });
#endif

// Unbinding the card's driver is the card going away with its devices open (rmmod refuses while
// they are). The unbinding itself waits until the last user has closed the card, so it runs
// beside the test; the card comes back for the cases after this one.
class CardGoingAway : public SoundLab {
protected:
    ~CardGoingAway() override {
        lab::Run("echo snd_aloop.0 >/sys/bus/platform/drivers/snd_aloop/bind");
    }
    static std::unique_ptr<Program> Unbind() {
        return std::make_unique<Program>(
            "echo snd_aloop.0 >/sys/bus/platform/drivers/snd_aloop/unbind");
    }
    // Whether a message box or a listener's text has said anything since `texts` texts.
    bool Told(std::size_t texts) const {
        return listener.Texts().size() > texts || !boxes->Shown().empty();
    }
    // The stream lets go of the card when told to, and the unbinding then ends.
    void LetGo(Program& unbind, const std::function<void()>& letGo) {
        letGo();
        ASSERT_TRUE(PumpUntil([&] { return unbind.Ended(); }, kPatience)) << "the card is let go";
        EXPECT_EQ(unbind.Status(), 0);
        for (const MessageBoxRequest& box : boxes->Shown())
            std::fprintf(stderr, "message box: %s\n", box.text.c_str());
        std::fprintf(stderr, "the listener was told:\n%s", Texts().c_str());
    }

    ScopedRecordingPresenter boxes;
};

TEST_F(CardGoingAway, WhileRecordingGivesATextAndNoHang) {
    stream.StreamTo(listener.Window(), Listener::kText, Listener::kData, 160);
    stream.Start();
    ASSERT_TRUE(PumpUntil([&] { return captured.size() >= 800; }, kPatience)) << Texts();
    const std::size_t texts = listener.Texts().size();
    const auto unbind = Unbind();
    const bool told = PumpUntil([&] { return Told(texts); }, kPatience);
    LetGo(*unbind, [&] { stream.Stop(); });
    EXPECT_TRUE(told) << "a text about the card; the listener had: " << Texts();
}

// The card going away while a block plays: the stream says so at once, by itself (the device
// hands the block back as done and is found gone), and lets go of the card, so the unbinding ends
// without any further call.
TEST_F(CardGoingAway, WhilePlayingSaysSoAtOnceAndLetsGo) {
    stream.StreamTo(listener.Window(), Listener::kText, Listener::kData, 160);
    std::vector<float> tone(8000 * 20, 0.25f);
    stream.Play(tone.data(), static_cast<int>(tone.size()), 8000);
    ASSERT_TRUE(PumpUntil([] { return Running("pcm1p"); }, kPatience)) << Texts();
    const std::size_t texts = listener.Texts().size();
    const auto unbind = Unbind();
    const bool told = PumpUntil([&] { return Told(texts); }, kPatience);
    LetGo(*unbind, [] {});
    ASSERT_TRUE(told) << "a text about the card; the listener had: " << Texts();
    const std::string gone = "No audio device was found, or the device has been removed.";
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, gone);
    EXPECT_EQ(listener.Texts().back(), "WaveOut: " + gone);
    EXPECT_EQ(tessak::StatusOf(stream).failure, gone);
}

} // namespace
