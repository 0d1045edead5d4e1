// StatusOf(SoundStream): recording or not, and the text of the last box.
#include "tessak/SoundStreamStatus.h"
#include "SoundStreamFixture.h"

using namespace tessak::platform;
using namespace soundtest;

namespace {

// Covers a stream with nothing to record from: the failure text is empty until Start is tried,
// then equals the one box shown. Comparing against a one-element vector also proves that a second
// box did not appear.
TEST_F(SoundStreamTest, StatusSaysNoDeviceWithTheBoxText) {
    EXPECT_FALSE(tessak::StatusOf(*stream_).running);
    EXPECT_EQ(tessak::StatusOf(*stream_).failure, "");
    Register(listener_, 160);
    stream_->Start();
    const tessak::DeviceStatus status = tessak::StatusOf(*stream_);
    EXPECT_FALSE(status.running);
    EXPECT_EQ(Boxes(), std::vector<std::string>{status.failure});
    EXPECT_FALSE(status.failure.empty());
}

TEST_F(SoundStreamTest, StatusFollowsRecordingAndKeepsTheLastFailure) {
    auto mic = InstallVirtualWaveIn({"Mic", {}, Tone{}});
    // Start still succeeds with this fault set, so the failure surfaces later, while PumpUntil
    // runs, and turns running to false.
    mic->Fail(WaveOperation::Prepare, MMSYSERR_NOMEM, 12);
    Register(listener_, 100);
    stream_->Start();
    EXPECT_TRUE(tessak::StatusOf(*stream_).running);
    ASSERT_TRUE(PumpUntil([&] { return !tessak::StatusOf(*stream_).running; }));
    EXPECT_EQ(tessak::StatusOf(*stream_).failure, ErrorText(MMSYSERR_NOMEM));
    mic->Heal(WaveOperation::Prepare);
    stream_->Start();
    EXPECT_TRUE(tessak::StatusOf(*stream_).running);
    // A successful restart does not clear the old failure, so a non-empty text alone does not mean
    // the stream is stopped; running has to be read too.
    EXPECT_EQ(tessak::StatusOf(*stream_).failure, ErrorText(MMSYSERR_NOMEM));
    stream_->Stop();
    EXPECT_FALSE(tessak::StatusOf(*stream_).running);
}

TEST_F(SoundStreamTest, StatusTellsAPlaybackFailure) {
    Register(listener_, 160);
    float samples[4] = {};
    stream_->Play(samples, 4, 8000);
    EXPECT_EQ(Boxes(), std::vector<std::string>{tessak::StatusOf(*stream_).failure});
}

} // namespace
