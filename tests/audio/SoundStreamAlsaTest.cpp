// SoundStream on the real ALSA driver, through ALSA's file plugin: the capture device reads a
// known raw file, the playback device writes one.
#include <atomic>
#include <thread>

#include "../platform/audio/AlsaFileDevices.h"
#include "SoundStreamFixture.h"

using namespace tessak::platform;
using namespace soundtest;

namespace {

std::vector<std::int16_t> Known(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>((i * 91) % 60000 - 30000);
    return samples;
}

class SoundStreamAlsa : public SoundStreamTest {
protected:
    void SetUp() override {
        SoundStreamTest::SetUp();
        if (IsSkipped()) return;
        SetWaveDeviceOrder(WaveDeviceOrder::RealThenVirtual);
    }
    const std::vector<std::int16_t> known_ = Known(4000);
    wavetest::AlsaFileDevices devices_{known_};
};

TEST_F(SoundStreamAlsa, CapturedSamplesArriveExactlyAsFloats) {
    Register(listener_, 160);
    stream_->Start();
    ASSERT_EQ(stream_->m_state, 3) << testing::PrintToString(listener_.Texts());
    EXPECT_EQ(listener_.Texts().back(), "succeeded.");
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 20; }));
    stream_->Stop();
    std::vector<float> received;
    for (const auto& block : listener_.Blocks())
        received.insert(received.end(), block.begin(), block.end());
    for (std::size_t i = 0; i < 3200; ++i)
        ASSERT_EQ(received[i], static_cast<float>(known_[i]) / 32768.0f) << i;
}

TEST_F(SoundStreamAlsa, PlayedSamplesReachTheOutputFile) {
    Register(listener_, 160);
    std::vector<float> samples(1000);
    std::vector<std::int16_t> expected(1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        expected[i] = known_[i];
        samples[i] = static_cast<float>(known_[i]) / 32768.0f;
    }
    stream_->Play(samples.data(), 1000, 8000);
    ASSERT_EQ(stream_->m_state, 0) << testing::PrintToString(listener_.Texts());
    // The device finishes the block on its own thread; its WHDR_DONE is the event to wait for.
    WAVEHDR& slot = stream_->m_outSlots[9];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(std::atomic_ref<DWORD>(slot.dwFlags).load() & WHDR_DONE) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    stream_->CloseOutDevice();
    EXPECT_EQ(devices_.Played(), expected);
}

// A playback device that cannot write its file (its folder is missing) is refused at the first
// Play, with the box, the state and the texts of a device that does not open.
class SoundStreamAlsaUnwritable : public SoundStreamTest {
protected:
    void SetUp() override {
        SoundStreamTest::SetUp();
        if (IsSkipped()) return;
        SetWaveDeviceOrder(WaveDeviceOrder::RealThenVirtual);
    }
    wavetest::AlsaFileDevices devices_{Known(100), "", "missing"};
};

TEST_F(SoundStreamAlsaUnwritable, APlaybackThatCannotWriteFailsAtTheFirstPlay) {
    Register(listener_, 160);
    std::vector<float> samples(4000, 0.25f);
    stream_->Play(samples.data(), 4000, 8000);
    EXPECT_EQ(stream_->m_state, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NODRIVER)});
    const auto texts = listener_.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Unable to open output device.\n");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        std::string("WaveOut: Trying ") + wavetest::AlsaFileDevices::kPlaybackName +
                            "..."),
              texts.end())
        << testing::PrintToString(texts);
}

} // namespace
