// Capture: listeners, the stream window, the input device and the returned blocks.
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>

#include "SoundStreamFixture.h"

using namespace tessak::platform;
using namespace soundtest;

namespace {

TEST_F(SoundStreamTest, StartWithoutListenersDoesNothing) {
    auto mic = InstallVirtualWaveIn({"Mic"});
    stream_->Start();
    // Registering and then clearing must leave the stream as if nobody had ever registered: the
    // second Start asks the device for nothing either.
    Register(listener_, 160);
    stream_->Clear();
    stream_->Start();
    EXPECT_TRUE(mic->Requests().empty());
    EXPECT_TRUE(listener_.Texts().empty());
    EXPECT_EQ(stream_->m_state, 0);
}

TEST_F(SoundStreamTest, TheEleventhListenerIsIgnored) {
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 11; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        // The first ten ask for 100 samples, which is 200 bytes at 2 bytes a sample. The eleventh
        // asks for 500, so a block length still at 200 shows that a refused listener changes
        // nothing.
        Register(*listeners.back(), i < 10 ? 100 : 500);
    }
    EXPECT_EQ(stream_->m_listenerCount, 10);
    EXPECT_EQ(stream_->m_blockLength, 200);
    stream_->Message("hello");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(listeners[i]->Texts(), std::vector<std::string>{"hello"}) << i;
    EXPECT_TRUE(listeners[10]->Texts().empty());
}

TEST_F(SoundStreamTest, ListenersShareTheLastBlockLength) {
    // The ramp's value equals its index, so the first sample of a block tells its position: the
    // second block of 320 must begin with sample 320.
    InstallVirtualWaveIn({"Mic", {}, GivenSamples{Ramp(2000)}});
    Listener second;
    Register(listener_, 160);
    Register(second, 320);
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return second.BlockCount() >= 2; }));
    for (const Listener* l : {&listener_, &second})
        for (const auto& block : l->Blocks())
            EXPECT_EQ(block.size(), 320u); // 640 bytes recorded: lParam 320
    EXPECT_EQ(listener_.Blocks()[1][0], 320.0f / 32768.0f);
    EXPECT_EQ(listener_.Texts(), (std::vector<std::string>{"WaveIn: Trying Mic...", "succeeded."}));
}

TEST_F(SoundStreamTest, SamplesBecomeExactFloats) {
    // Each sample is divided by 32768, a power of two, so the floats are exact and can be compared
    // with ==. 32767 / 32768 is 0.999969482421875, just below 1.
    InstallVirtualWaveIn({"Mic", {}, GivenSamples{{-32768, 0, 16384, 32767}}});
    Register(listener_, 4);
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 1; }));
    EXPECT_EQ(listener_.Blocks()[0], (std::vector<float>{-1.0f, 0.0f, 0.5f, 0.999969482421875f}));
}

TEST_F(SoundStreamTest, NoBlockIsDeliveredAfterStop) {
    InstallVirtualWaveIn({"Mic", {}, Tone{}});
    Register(listener_, 80);
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 3; }));
    stream_->Stop();
    const std::size_t delivered = listener_.BlockCount();
    Drain(); // the buffers the reset returned are queued by now
    EXPECT_EQ(listener_.BlockCount(), delivered);
    EXPECT_EQ(stream_->m_state, 2);
    // A second Stop must be harmless and keep state 2.
    stream_->Stop();
    EXPECT_EQ(stream_->m_state, 2);
}

TEST_F(SoundStreamTest, NoDeviceShowsTheNoDeviceText) {
    Register(listener_, 160);
    stream_->Start();
    // With no device to try there is no "Trying" text; the failure shows only in the box and in
    // state 1.
    EXPECT_TRUE(listener_.Texts().empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NODRIVER)});
    EXPECT_EQ(stream_->m_state, 1);
}

TEST_F(SoundStreamTest, RefusingDeviceIsReportedAndTheNextOneTried) {
    // Picky takes only 44100, which is not the stream's rate, so its open fails with
    // WAVERR_BADFORMAT. That error goes to the listener as text; no box appears, because Easy
    // opens afterwards.
    InstallVirtualWaveIn({"Picky", {44100}});
    InstallVirtualWaveIn({"Easy"});
    Register(listener_, 160);
    stream_->Start();
    EXPECT_EQ(listener_.Texts(),
              (std::vector<std::string>{"WaveIn: Trying Picky...", ErrorText(WAVERR_BADFORMAT),
                                        "WaveIn: Trying Easy...", "succeeded."}));
    EXPECT_EQ(stream_->m_state, 3);
    EXPECT_TRUE(Boxes().empty());
}

// A real-time microphone stamps each block on its own clock: in the handler the stamp lies in
// the past, and blocks of 80 samples at 8000 Hz lie exactly 10 ms apart, however late each one
// reached the handler (and further by the samples lost between them, should a loaded machine
// keep the buffers away from the device for longer than it holds).
TEST_F(SoundStreamTest, EachBlockCarriesTheDevicesCaptureTime) {
    InstallVirtualWaveIn({"Mic", {}, Tone{}, WavePacing::RealTime});
    Register(listener_, 80);
    std::vector<std::chrono::steady_clock::time_point> stamps;
    bool inThePast = true;
    listener_.onData = [&](const float*, LPARAM) {
        stamps.push_back(stream_->CaptureTime());
        inThePast = inThePast && stamps.back() <= std::chrono::steady_clock::now();
    };
    const auto started = std::chrono::steady_clock::now();
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return stamps.size() >= 10; }));
    stream_->Stop();
    EXPECT_TRUE(inThePast);
    EXPECT_GT(stamps.front(), started);
    using Microseconds = std::chrono::duration<double, std::micro>;
    for (std::size_t i = 1; i < stamps.size(); ++i)
        EXPECT_GE(Microseconds(stamps[i] - stamps[i - 1]).count(), 10000.0 - 1.0) << i;
    const double blocks = static_cast<double>(stamps.size() - 1);
    EXPECT_NEAR(Microseconds(stamps.back() - stamps.front()).count(),
                blocks * 10000.0 + static_cast<double>(stream_->LostSamples()) * 125.0, blocks);
    stream_->Start();
    EXPECT_EQ(stream_->CaptureTime(), std::chrono::steady_clock::time_point{});
}

// A listener that sleeps on a block keeps the device without buffers: the samples it could not
// keep are told to the listeners and counted, and the recording goes on after the gap they
// leave in the ramp.
TEST_F(SoundStreamTest, SamplesLostToASlowListenerAreToldAndCounted) {
    InstallVirtualWaveIn({"Mic", {}, GivenSamples{Ramp(20000)}, WavePacing::RealTime});
    Register(listener_, 80); // 10 ms a block: ten buffers hold 100 ms
    bool slept = false;
    listener_.onData = [&](const float*, LPARAM) {
        if (!std::exchange(slept, true))
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
    };
    stream_->Start();
    ASSERT_TRUE(
        PumpUntil([&] { return stream_->LostSamples() > 0 && listener_.BlockCount() >= 60; }));
    stream_->Stop();

    std::uint64_t told = 0, total = 0;
    for (const auto& text : listener_.Texts()) {
        unsigned long long lost = 0, since = 0;
        if (std::sscanf(text.c_str(), "WaveIn: Lost %llu samples (%llu since Start)", &lost,
                        &since) != 2)
            continue;
        EXPECT_EQ(text, "WaveIn: Lost " + std::to_string(lost) + " samples (" +
                            std::to_string(since) + " since Start): no buffer was free for them.");
        told += lost;
        total = since;
    }
    EXPECT_EQ(told, total);
    EXPECT_EQ(total, stream_->LostSamples());
    EXPECT_GE(total, 8000u * 3 / 10 - 80) << "600 ms late, of which 300 ms were held";
    std::uint64_t gaps = 0;
    long previous = -1;
    for (const auto& block : listener_.Blocks())
        for (float sample : block) {
            const long value = std::lround(sample * 32768.0f);
            if (previous >= 0) gaps += static_cast<std::uint64_t>(value - previous - 1);
            previous = value;
        }
    EXPECT_EQ(gaps, total) << "the ramp skips exactly the samples lost";
}

// The card going away while recording: the blocks it held come back, the next one cannot be
// queued, and the box says why; Stop and the destructor then return at once.
TEST_F(SoundStreamTest, ADeviceThatGoesAwayWhileRecordingIsReported) {
    auto mic = InstallVirtualWaveIn({"Mic", {}, Tone{}, WavePacing::RealTime});
    Register(listener_, 80);
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 3; }));
    mic->Unplug();
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NODRIVER)});
    EXPECT_EQ(stream_->m_state, 1);
    stream_->Stop();
    stream_->Start(); // the device is gone from the list too
    EXPECT_EQ(Boxes().back(), ErrorText(MMSYSERR_NODRIVER));
    EXPECT_EQ(stream_->m_state, 1);
}

// A device the user chose is the only one tried: a picky one is not passed over for the next,
// and a name no device has fails with that cause.
TEST_F(SoundStreamTest, OnlyTheChosenInputDeviceIsTried) {
    InstallVirtualWaveIn({"Easy"});
    InstallVirtualWaveIn({"Picky", {44100}});
    Register(listener_, 160);
    for (const char* choice : {"Picky", "Nowhere"}) {
        setenv("TESSAK_INPUT_DEVICE", choice, 1);
        stream_->Start();
    }
    unsetenv("TESSAK_INPUT_DEVICE");
    EXPECT_EQ(
        listener_.Texts(),
        (std::vector<std::string>{"WaveIn: Trying Picky...", ErrorText(WAVERR_BADFORMAT),
                                  "WaveIn: Trying Nowhere...", ErrorText(WAVERR_NOCHOSENINPUT)}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{ErrorText(WAVERR_BADFORMAT),
                                                 ErrorText(WAVERR_NOCHOSENINPUT)}));
    EXPECT_EQ(stream_->m_state, 1);
}

TEST_F(SoundStreamTest, DeviceWithoutCapabilitiesIsSkipped) {
    auto broken = InstallVirtualWaveIn({"Broken"});
    // Without capabilities the device has no name to show, and the search ends as if no device
    // were installed: same box, same state 1.
    broken->Fail(WaveOperation::Caps, MMSYSERR_NODRIVER);
    Register(listener_, 160);
    stream_->Start();
    EXPECT_EQ(listener_.Texts(), std::vector<std::string>{"WaveIn: Trying unnamed device..."});
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NODRIVER)});
    EXPECT_EQ(stream_->m_state, 1);
}

TEST_F(SoundStreamTest, ASecondStreamGetsNoStreamWindow) {
    auto mic = InstallVirtualWaveIn({"Mic", {}, Tone{}});
    Register(listener_, 160);
    ASSERT_NE(stream_->GetSafeHwnd(), nullptr);
    Listener other;
    SoundStreamProbe second;
    // The fixture's stream has already taken the only stream window of the process, so this
    // registration gets none.
    second.StreamTo(other.Window(), Listener::kText, Listener::kData, 160);
    EXPECT_EQ(second.GetSafeHwnd(), nullptr);
    second.Start();
    EXPECT_EQ(second.m_state, 3);
    const auto requests = mic->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[1].operation, WaveOperation::Open);
    // Recording still starts, with state 3, but the device is opened without a window to notify,
    // so no block reaches the other listener.
    EXPECT_EQ(requests[1].window, nullptr);
    Drain();
    EXPECT_EQ(other.BlockCount(), 0u);
}

TEST_F(SoundStreamTest, FailedQueueingInStartReleasesTheDevice) {
    auto mic = InstallVirtualWaveIn({"Mic"});
    // The first three buffers are queued and the fourth is refused, so Start fails with the device
    // open and buffers already in it.
    mic->Fail(WaveOperation::Add, MMSYSERR_NOMEM, 3);
    Register(listener_, 160);
    stream_->Start();
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NOMEM)});
    // This failure ends in state 2, as after Stop, and not in state 1 as when no device opens.
    EXPECT_EQ(stream_->m_state, 2);
    mic->Heal(WaveOperation::Add);
    stream_->Start(); // the device was closed, so it opens again
    EXPECT_EQ(stream_->m_state, 3);
}

// After a failed prepare in OnInblock the device is still open with buffers; the next Start
// must give them back before it replaces them.
TEST_F(SoundStreamTest, FailureWhileRecordingStopsDeliveryAndStartRecovers) {
    auto mic = InstallVirtualWaveIn({"Mic", {}, Tone{}});
    // Twelve prepares succeed before the failure: ten while Start queues its buffers, then one for
    // each of the first two blocks that come back. The third block is delivered before its own
    // prepare fails.
    mic->Fail(WaveOperation::Prepare, MMSYSERR_NOMEM, 12);
    Register(listener_, 100);
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return stream_->m_state == 1; }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{ErrorText(MMSYSERR_NOMEM)});
    const std::size_t delivered = listener_.BlockCount();
    EXPECT_EQ(delivered, 3u); // two more prepares succeed, the third fails
    // Other buffers may still be queued or returning; none of them may reach the listener after
    // the failure.
    Drain();
    EXPECT_EQ(listener_.BlockCount(), delivered);
    mic->Heal(WaveOperation::Prepare);
    stream_->Start();
    EXPECT_EQ(stream_->m_state, 3);
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() > delivered; }));
}

TEST_F(SoundStreamTest, AStreamWindowThatCannotBeMadeIsReportedOnce) {
    stream_->StreamTo(nullptr, Listener::kText, Listener::kData, 160); // a child needs a parent
    EXPECT_EQ(stream_->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Couldn't create transparent SoundStream window!"});
    Register(listener_, 160);
    // The second registration neither tries again to make the window nor shows another box.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(stream_->GetSafeHwnd(), nullptr);
    // Both registrations count, even the one with the null window: a missing stream window does
    // not keep a listener out.
    EXPECT_EQ(stream_->m_listenerCount, 2);
}

TEST_F(SoundStreamTest, BlockLengthsAreLimitedToTheFloatBuffer) {
    // Lengths are stored in bytes, 2 a sample, and held between 1 and 10000 samples: 0 and -5
    // become 2, 10001 becomes 20000. Doubling 1 << 30 would pass the largest 32-bit int, so the
    // limit has to hold for that too.
    struct Case {
        int samples, bytes;
    } cases[] = {{0, 2}, {-5, 2}, {10000, 20000}, {10001, 20000}, {1 << 30, 20000}};
    for (const Case& c : cases) {
        Register(listener_, c.samples);
        EXPECT_EQ(stream_->m_blockLength, c.bytes) << c.samples;
        // Empties the list so that each case registers as the first listener.
        stream_->Clear();
    }
}

} // namespace
