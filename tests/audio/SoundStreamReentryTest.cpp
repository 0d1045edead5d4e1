// A listener's handler may destroy the stream, clear its listeners or start and stop it again
// before the send that called it returns: every loop that calls out to a listener survives that.
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

#include "SoundStreamFixture.h"

using namespace tessak::platform;
using namespace soundtest;

namespace {

class SoundStreamReentry : public SoundStreamTest {
protected:
    void SetUp() override {
        SoundStreamTest::SetUp();
        if (IsSkipped()) return;
        mic_ = InstallVirtualWaveIn({"Mic", {}, GivenSamples{Ramp(100000)}});
        speaker_ = InstallVirtualWaveOut({"Speaker", {}, Silence{}, WavePacing::Held});
        Register(listener_, 100);
        Register(second_, 100);
    }
    // The first block of the ramp, as every block is checked against it.
    static float RampAt(std::size_t i) { return static_cast<float>(i % 30000) / 32768.0f; }

    std::shared_ptr<VirtualWaveDevice> mic_, speaker_;
    Listener second_;
};

TEST_F(SoundStreamReentry, DestroyingTheStreamInADataHandlerEndsTheFanOut) {
    listener_.onData = [&](const float*, LPARAM) { stream_.reset(); };
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return !stream_; }));
    Drain(); // the buffers the destructor's reset returned
    EXPECT_EQ(listener_.BlockCount(), 1u);
    EXPECT_EQ(second_.BlockCount(), 0u);
}

TEST_F(SoundStreamReentry, ClearingInADataHandlerLeavesTheRestOfTheBlockUndelivered) {
    int cleared = 0;
    listener_.onData = [&](const float*, LPARAM) {
        if (cleared++ == 0) stream_->Clear();
    };
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() == 1; }));
    Drain();
    EXPECT_EQ(second_.BlockCount(), 0u);
    EXPECT_EQ(stream_->m_state, 3); // recording goes on; its blocks reach nobody
    Register(listener_, 100);
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 3; }));
}

TEST_F(SoundStreamReentry, RestartingInADataHandlerDeliversTheNewRecordingOnly) {
    int restarts = 0;
    listener_.onData = [&](const float*, LPARAM) {
        if (restarts++ > 0) return;
        stream_->Stop();
        stream_->Start();
    };
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 5; }));
    stream_->Stop();
    // The restarted device reads its source from the start again; no block of the first
    // recording follows, so the blocks after the restart are whole and in order.
    const auto blocks = listener_.Blocks();
    for (std::size_t b = 1; b + 1 < blocks.size(); ++b) {
        ASSERT_EQ(blocks[b].size(), 100u) << b;
        // The ramp wraps every 30,000 samples, which a slow pump reaches before it stops.
        const auto at = static_cast<std::size_t>(std::lround(blocks[b][0] * 32768.0f));
        EXPECT_EQ(blocks[b + 1][0], RampAt(at + 100)) << b;
    }
    EXPECT_TRUE(Boxes().empty());
}

// Each case destroys, clears or restarts the stream when a given text arrives during Start.
TEST_F(SoundStreamReentry, StartSurvivesWhatAListenerDoesOnItsTexts) {
    struct Case {
        const char* text;
        const char* action;
        int expectedState; // −1: the stream is gone
    } cases[] = {
        {"WaveIn: Trying Mic...", "restart", 3},
        {"succeeded.", "restart", 3},
        {"WaveIn: Trying Mic...", "stop", 0},
        {"succeeded.", "stop", 0},
        {"succeeded.", "clear", 3},
        // Last: a stream made after the first has no stream window, so it receives no blocks.
        {"WaveIn: Trying Mic...", "destroy", -1},
        {"succeeded.", "destroy", -1},
    };
    for (const Case& c : cases) {
        if (!stream_) stream_ = std::make_unique<SoundStreamProbe>();
        stream_->Stop();
        stream_->Clear();
        Register(listener_, 100);
        bool acted = false;
        listener_.onText = [&](const char* text) {
            if (acted || std::string(text) != c.text) return;
            acted = true;
            const std::string action = c.action;
            if (action == "destroy") stream_.reset();
            if (action == "restart") stream_->Start();
            if (action == "stop") stream_->Stop();
            if (action == "clear") stream_->Clear();
        };
        stream_->Start();
        listener_.onText = nullptr;
        ASSERT_TRUE(acted) << c.text << " " << c.action;
        EXPECT_EQ(stream_ ? stream_->m_state : -1, c.expectedState) << c.text << " " << c.action;
        if (stream_ && c.expectedState == 3 && stream_->m_listenerCount > 0) {
            const std::size_t before = listener_.BlockCount();
            EXPECT_TRUE(PumpUntil([&] { return listener_.BlockCount() > before + 2; }))
                << c.text << " " << c.action;
        }
        Drain();
    }
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
}

TEST_F(SoundStreamReentry, PlaySurvivesAListenerThatDestroysOrClosesOnItsTexts) {
    float block[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    for (const char* action : {"close", "replay", "destroy"}) {
        bool acted = false;
        listener_.onText = [&](const char* text) {
            if (acted || std::string(text) != "WaveOut: Trying Speaker...") return;
            acted = true;
            const std::string what = action;
            if (what == "close") stream_->CloseOutDevice();
            if (what == "replay") stream_->Play(block, 4, 8000);
            if (what == "destroy") stream_.reset();
        };
        stream_->Play(block, 4, 8000);
        listener_.onText = nullptr;
        ASSERT_TRUE(acted) << action;
        if (stream_) stream_->CloseOutDevice();
    }
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    // A search a listener interrupted gives way to what the listener did: the close leaves the
    // device closed and the block dropped; the replay opens it once, and both blocks play.
    std::size_t opens = 0, writes = 0;
    for (const auto& request : speaker_->Requests()) {
        opens += request.operation == WaveOperation::Open;
        writes += request.operation == WaveOperation::Write;
    }
    EXPECT_EQ(opens, 1u);
    EXPECT_EQ(writes, 2u);
}

TEST_F(SoundStreamReentry, DestroyingTheStreamDuringAReplayStopsIt) {
    std::vector<float> samples(1000, 0.5f);
    char pattern[] = "/tmp/tessak-reentry-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_EQ(write(fd, samples.data(), 4000), 4000);
    close(fd);
    listener_.onData = [&](const float*, LPARAM) { stream_.reset(); };
    stream_->PlayFile(pattern);
    unlink(pattern);
    EXPECT_EQ(listener_.BlockCount(), 1u);
    EXPECT_EQ(second_.BlockCount(), 0u);
}

} // namespace
