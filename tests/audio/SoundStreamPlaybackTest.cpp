// Playback through the output slots, and replay of raw float files.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include "SoundStreamFixture.h"
#include "tessak/SoundStreamStatus.h"

using namespace tessak::platform;
using namespace soundtest;

namespace {

// Drives a SoundStream against virtual wave devices and checks what it reports, which output slots
// it fills and what samples come out. The playback cases send small float blocks to a speaker that
// holds each block until the test releases it, so slot use can be inspected while blocks are
// pending. The file cases write raw floats to a temporary file and compare the blocks PlayFile
// hands to the listener. Both groups share the base fixture's stream and listener, and a listener
// must be registered before its texts or blocks can be checked.
class SoundStreamPlayTest : public SoundStreamTest {
protected:
    // A skip in the base SetUp returns only from that function and leaves stream_ null, so
    // Register would dereference null without the IsSkipped check.
    void SetUp() override {
        SoundStreamTest::SetUp();
        if (IsSkipped()) return;
        speaker_ = InstallVirtualWaveOut({"Speaker", {}, Silence{}, WavePacing::Held});
        Register(listener_, 160);
    }
    // The slots holding a block, by number.
    std::vector<int> BusySlots() {
        // A slot counts as busy while its flags are nonzero. They are read atomically because the
        // device side may change them while the test looks.
        std::vector<int> busy;
        for (int i = 0; i < SoundStream::kTableSize; ++i)
            if (std::atomic_ref<DWORD>(stream_->m_outSlots[i].dwFlags).load() != 0)
                busy.push_back(i);
        return busy;
    }
    // Lists open requests in order, so a repeated rate means the device was opened again, and a
    // single entry means later plays reused the open device.
    std::vector<DWORD> OpenedRates(const std::shared_ptr<VirtualWaveDevice>& device) {
        std::vector<DWORD> rates;
        for (const auto& request : device->Requests())
            if (request.operation == WaveOperation::Open) rates.push_back(request.rate);
        return rates;
    }

    std::shared_ptr<VirtualWaveDevice> speaker_;
    float block_[4] = {0.1f, 0.2f, 0.3f, 0.4f};
};

TEST_F(SoundStreamPlayTest, SlotsAreTakenFromTheTopAndTheEleventhBlockIsRefused) {
    stream_->Play(block_, 4, 8000);
    EXPECT_EQ(listener_.Texts(),
              (std::vector<std::string>{"WaveOut: Trying Speaker...", "succeeded."}));
    EXPECT_EQ(BusySlots(), std::vector<int>{9});
    stream_->Play(block_, 4, 8000);
    EXPECT_EQ(BusySlots(), (std::vector<int>{8, 9}));
    // Slots 9 and 8 are taken, so these eight blocks fill 7 down to 0. The next Play finds none
    // free and only reports it.
    for (int i = 0; i < 8; ++i)
        stream_->Play(block_, 4, 8000);
    EXPECT_EQ(BusySlots().size(), 10u);
    stream_->Play(block_, 4, 8000);
    EXPECT_EQ(listener_.Texts().back(), "WaveOut: Ran out of buffers.");
    EXPECT_EQ(OpenedRates(speaker_), std::vector<DWORD>{8000});

    speaker_->Release(1); // the first block written, in slot 9, finishes
    // Waits for the device to settle on the next held block, so that exactly the four samples of
    // the first block have been played when they are counted.
    ASSERT_TRUE(speaker_->WaitUntilHeld(5000));
    EXPECT_EQ(speaker_->Played().size(), 4u);
    stream_->Play(block_, 4, 8000);
    EXPECT_EQ(BusySlots().size(), 10u); // slot 9 recycled and taken again
    EXPECT_EQ(stream_->m_state, 0);
}

TEST_F(SoundStreamPlayTest, SamplesAreTruncatedAndSaturated) {
    // The release is given ahead of the block, so the held device plays it as soon as it is
    // written.
    speaker_->Release(1);
    // Samples are scaled by 32768 and cut toward zero: -0.0001 gives -3.2768 and becomes -3. The
    // value 0.999969482421875 is 32767/32768, the largest that fits exactly; 1.0 would give 32768
    // and is clamped to 32767. Far out-of-range input such as 7e9 clamps too, and NaN becomes 0.
    float samples[] = {-1.0f, -0.0001f,
                       0.0f,  0.0001f,
                       0.5f,  0.999969482421875f,
                       1.0f,  -1.5f,
                       7e9f,  std::numeric_limits<float>::quiet_NaN()};
    stream_->Play(samples, 10, 8000);
    ASSERT_TRUE(speaker_->WaitForPlayed(10, 5000));
    EXPECT_EQ(speaker_->Played(),
              (std::vector<std::int16_t>{-32768, -3, 0, 3, 16384, 32767, 32767, -32768, 32767, 0}));
}

TEST_F(SoundStreamPlayTest, ANewRateReopensTheDeviceAndTheCaptureFollows) {
    auto mic = InstallVirtualWaveIn({"Mic"});
    stream_->Play(block_, 4, 8000);
    stream_->Play(block_, 4, 8000);
    // The two earlier blocks are still held in slots 9 and 8. Reopening at 16000 frees both, which
    // is why the new block lands in slot 9 and not 7.
    stream_->Play(block_, 4, 16000);
    EXPECT_EQ(OpenedRates(speaker_), (std::vector<DWORD>{8000, 16000}));
    EXPECT_EQ(BusySlots(), std::vector<int>{9}); // the cut-off blocks were recycled
    EXPECT_EQ(stream_->m_sampleRate, 16000);
    stream_->Start();
    EXPECT_EQ(OpenedRates(mic), std::vector<DWORD>{16000});
}

TEST_F(SoundStreamPlayTest, NoOutputDeviceFailsAndEndsCapture) {
    UninstallVirtualWaveDevice(speaker_);
    InstallVirtualWaveIn({"Mic", {}, Tone{}});
    stream_->Start();
    // Proves that capture was delivering before the failed Play, otherwise the unchanged count at
    // the end would show nothing.
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 1; }));
    stream_->Play(block_, 4, 8000);
    EXPECT_EQ(listener_.Texts().back(), "Unable to open output device.\n");
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NODRIVER)});
    EXPECT_EQ(stream_->m_state, 1);
    const std::size_t delivered = listener_.BlockCount();
    // Dispatches whatever is still queued; buffers from the ended capture must not reach the
    // listener.
    Drain();
    EXPECT_EQ(listener_.BlockCount(), delivered);
}

// The card going away while playing: its blocks are marked done, and the stream says so at once,
// before any further call: a box, the listeners' text and the status. The device is released, so
// nothing waits for it, and the next Play looks for a device again.
TEST_F(SoundStreamPlayTest, ADeviceThatGoesAwayWhilePlayingIsReportedAtOnce) {
    stream_->Play(block_, 4, 8000);
    stream_->Play(block_, 4, 8000);
    // Both blocks must have reached the device before it is unplugged, or the case would not cover
    // a loss during playback.
    ASSERT_TRUE(speaker_->WaitUntilHeld(5000));
    speaker_->Unplug();
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
    const std::string gone = ErrorText(MMSYSERR_NODRIVER);
    EXPECT_EQ(Boxes(), std::vector<std::string>{gone});
    EXPECT_EQ(listener_.Texts().back(), "WaveOut: " + gone);
    EXPECT_EQ(stream_->m_state, 1);
    EXPECT_EQ(tessak::StatusOf(*stream_).failure, gone);
    EXPECT_TRUE(BusySlots().empty());
    stream_->Play(block_, 4, 8000);
    EXPECT_EQ(listener_.Texts().back(), "Unable to open output device.\n");
}

TEST_F(SoundStreamPlayTest, AFailedWriteFreesItsSlot) {
    speaker_->Fail(WaveOperation::Write, MMSYSERR_NOMEM);
    stream_->Play(block_, 4, 8000);
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NOMEM)});
    EXPECT_EQ(stream_->m_state, 1);
    EXPECT_TRUE(BusySlots().empty());
    // Slot 9 is the first one taken, so it is the slot the failed write used; its data pointer
    // must be cleared along with its flags.
    EXPECT_EQ(stream_->m_outSlots[9].lpData, nullptr);
}

TEST_F(SoundStreamPlayTest, CloseOutDeviceActsOnce) {
    // Closing before anything was opened must be harmless, as must the second close below. The
    // close in between drops the block still held.
    stream_->CloseOutDevice();
    stream_->Play(block_, 4, 8000);
    stream_->CloseOutDevice();
    stream_->CloseOutDevice();
    EXPECT_TRUE(BusySlots().empty());
    EXPECT_EQ(OpenedRates(speaker_), std::vector<DWORD>{8000});
}

TEST_F(SoundStreamPlayTest, EmptyPlaysDoNothing) {
    stream_->Play(block_, 0, 8000);
    stream_->Play(block_, 4, 0);
    stream_->Play(block_, 4, -8000);
    stream_->Play(nullptr, 4, 8000);
    EXPECT_TRUE(speaker_->Requests().empty());
    EXPECT_TRUE(listener_.Texts().empty());
    // Rejected calls leave the rate at its initial 8000, even those that passed 0 or -8000.
    EXPECT_EQ(stream_->m_sampleRate, 8000);
}

// A rate no device takes is tried on every device and fails as a device that does not open.
TEST_F(SoundStreamPlayTest, ARateNoDeviceTakesFailsAsNoOutputDevice) {
    InstallVirtualWaveOut({"Second speaker", {8000}});
    // The largest int also covers arithmetic on the rate: doubling it for two-byte samples no
    // longer fits an int.
    for (int rate : {1000000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(rate);
        // Texts pile up across both rates, so only those after this mark belong to the current
        // one.
        const std::size_t before = listener_.Texts().size();
        stream_->Play(block_, 4, rate);
        const auto all = listener_.Texts();
        const std::vector<std::string> texts(all.begin() + long(before), all.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"WaveOut: Trying Speaker...",
                                                   "WaveOut: Trying Second speaker...",
                                                   "Unable to open output device.\n"}));
        EXPECT_EQ(Boxes().back(), ErrorText(WAVERR_BADFORMAT));
        EXPECT_EQ(stream_->m_state, 1);
        // The refused rate is kept as the stream's rate, unlike the zero and negative rates, which
        // are rejected up front.
        EXPECT_EQ(stream_->SampleRate(), rate);
        EXPECT_TRUE(BusySlots().empty());
    }
    // Two devices refuse two rates, four refusals in all, but each failed Play shows a single box.
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(SoundStreamPlayTest, SetSampleRateChangesTheCaptureRateWithoutPlaying) {
    auto mic = InstallVirtualWaveIn({"Mic"});
    EXPECT_EQ(stream_->SampleRate(), 8000);
    EXPECT_TRUE(stream_->SetSampleRate(48000));
    EXPECT_FALSE(stream_->SetSampleRate(0));
    EXPECT_FALSE(stream_->SetSampleRate(-1));
    EXPECT_EQ(stream_->SampleRate(), 48000);
    EXPECT_TRUE(speaker_->Requests().empty()) << "no output device is opened";
    EXPECT_TRUE(listener_.Texts().empty());
    stream_->Start();
    EXPECT_EQ(OpenedRates(mic), std::vector<DWORD>{48000});
    stream_->Stop();

    // An output device open at another rate is closed, so the next Play opens at its own rate.
    stream_->Play(block_, 4, 16000);
    EXPECT_TRUE(stream_->SetSampleRate(16000));
    EXPECT_EQ(BusySlots(), std::vector<int>{9}) << "the same rate leaves playback alone";
    EXPECT_TRUE(stream_->SetSampleRate(22050));
    EXPECT_TRUE(BusySlots().empty());
    stream_->Play(block_, 4, 16000);
    // The second open at 16000 is the proof that changing to 22050 closed the device; had it
    // stayed open, this Play would have reused it.
    EXPECT_EQ(OpenedRates(speaker_), (std::vector<DWORD>{16000, 16000}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(stream_->m_state, 2);
}

class SoundStreamFileTest : public SoundStreamTest {
protected:
    // path_ is empty when a case wrote no file or was skipped, and then there is nothing to
    // unlink.
    void TearDown() override {
        if (!path_.empty()) unlink(path_.c_str());
        SoundStreamTest::TearDown();
    }
    // Writes the bytes to a new temporary file. The returned pointer belongs to path_, so it is
    // valid only until the next call, and TearDown knows only the latest path.
    const char* File(const std::string& bytes) {
        // mkstemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/tessak-playfile-XXXXXX";
        const int fd = mkstemp(pattern);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        path_ = pattern;
        return path_.c_str();
    }
    std::vector<std::size_t> BlockSizes() {
        std::vector<std::size_t> sizes;
        for (const auto& block : listener_.Blocks())
            sizes.push_back(block.size());
        return sizes;
    }
    std::string path_;
};

TEST_F(SoundStreamFileTest, BlocksCarryHalfTheSamplesPerBlock) {
    std::vector<float> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) / 1000.0f;
    Register(listener_, 160);
    // PlayFile delivers its blocks before it returns, so the checks below need no message pump.
    stream_->PlayFile(File(std::string(reinterpret_cast<const char*>(samples.data()), 4000)));
    // A block is 160 two-byte samples, 320 bytes, which hold 80 floats. The 1000 floats make 12
    // full blocks (960) and one of 40, and block 1 starts at sample 80, hence 0.08.
    std::vector<std::size_t> expected(12, 80);
    expected.push_back(40);
    EXPECT_EQ(BlockSizes(), expected);
    EXPECT_EQ(listener_.Blocks()[12].back(), 0.999f);
    EXPECT_EQ(listener_.Blocks()[1][0], 0.08f);
}

TEST_F(SoundStreamFileTest, TrailingBytesAreNeverASample) {
    // Six bytes hold one float and two spare bytes, which are dropped. Three bytes still produce a
    // block, but an empty one, while an empty file produces no block at all.
    struct Case {
        std::size_t bytes;
        std::vector<std::size_t> sizes;
    } cases[] = {{6, {1}}, {3, {0}}, {0, {}}};
    Register(listener_, 160);
    for (const Case& c : cases) {
        const std::size_t before = listener_.BlockCount();
        stream_->PlayFile(File(std::string(c.bytes, '\0')));
        const auto sizes = BlockSizes();
        EXPECT_EQ(std::vector<std::size_t>(sizes.begin() + before, sizes.end()), c.sizes)
            << c.bytes;
        // path_ is overwritten on the next pass, so each file is removed here. TearDown's repeated
        // unlink of the last one fails without effect.
        unlink(path_.c_str());
    }
}

TEST_F(SoundStreamFileTest, MissingFileIsReportedAndNothingDelivered) {
    Register(listener_, 160);
    stream_->PlayFile("/nonexistent/tessak.raw");
    EXPECT_EQ(listener_.Texts(), std::vector<std::string>{"Unable to open file."});
    EXPECT_TRUE(listener_.Blocks().empty());
}

TEST_F(SoundStreamFileTest, OddBlocksReadWholeSamplesAndNoStreamToReadsNothing) {
    std::vector<float> samples(10, 0.25f);
    const std::string bytes(reinterpret_cast<const char*>(samples.data()), 40);
    stream_->PlayFile(File(bytes)); // no StreamTo yet
    Register(listener_, 3);         // 6 bytes a block: read as one whole sample
    // Six bytes round down to one four-byte float, so the 40-byte file arrives as ten blocks of
    // one sample and nothing is lost between them.
    stream_->PlayFile(File(bytes));
    EXPECT_EQ(BlockSizes(), std::vector<std::size_t>(10, 1));
    EXPECT_EQ(listener_.Blocks().back(), std::vector<float>{0.25f});
}

} // namespace
