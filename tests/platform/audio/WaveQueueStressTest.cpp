// The per-block path without a lock, under stress: headers re-added one at a time to a device
// that runs dry after each (every round trip needs the device thread woken), headers added from
// several threads at once, and a record of requests read while they are being made.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "WaveTestSupport.h"
#include "tessak/platform/virtual_audio.h"

using namespace tessak::platform;
using namespace wavetest;

namespace {

class WaveQueueStress : public VirtualWaveTest {
protected:
    HWAVEIN OpenMic(VirtualWaveConfig config) {
        mic_ = InstallVirtualWaveIn(std::move(config));
        waveInGetNumDevs();
        const WAVEFORMATEX format = Mono16(8000);
        HWAVEIN in = nullptr;
        EXPECT_EQ(waveInOpen(&in, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
        return in;
    }
    static MMRESULT Requeue(HWAVEIN in, Block& block) {
        if (MMRESULT failed = waveInPrepareHeader(in, &block.header, sizeof(WAVEHDR)))
            return failed;
        return waveInAddBuffer(in, &block.header, sizeof(WAVEHDR));
    }

    std::shared_ptr<VirtualWaveDevice> mic_;
};

// One header only: the device thread fills it and then waits for the next arrival, so a wake-up
// lost between its last look and its wait would stall the round trip.
TEST_F(WaveQueueStress, AHeaderReaddedToADeviceThatRanDryAlwaysComesBack) {
    HWAVEIN in = OpenMic({"Mic", {}, Silence{}});
    Block block(16);
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
    for (int round = 0; round < 20000; ++round) {
        ASSERT_EQ(Requeue(in, block), MMSYSERR_NOERROR) << round;
        ASSERT_TRUE(WaitFor(event_, [&] { return (block.Flags() & WHDR_DONE) != 0; })) << round;
        ASSERT_EQ(block.header.dwBytesRecorded, 32u) << round;
    }
    waveInReset(in);
    waveInUnprepareHeader(in, &block.header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

// Four threads keep their own headers going on one device while another reads the record: every
// header comes back each time, and every kept request is whole.
TEST_F(WaveQueueStress, HeadersFromSeveralThreadsAndARecordReadMeanwhile) {
    constexpr int kThreads = 4, kRounds = 2000;
    VirtualWaveConfig config{"Mic", {}, Silence{}};
    config.keptRequests = 256;
    HWAVEIN in = OpenMic(config);
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            for (const WaveRequest& request : mic_->Requests()) {
                // Thread t's headers are 2 × (t + 1) samples long, so a torn entry shows.
                const bool header = request.operation == WaveOperation::Prepare ||
                                    request.operation == WaveOperation::Add;
                const bool whole =
                    request.result == MMSYSERR_NOERROR &&
                    (header ? request.bytes % 4 == 0 && request.bytes >= 4 &&
                                  request.bytes <= 4 * kThreads && request.rate == 0
                            : request.operation == WaveOperation::Open && request.rate == 8000);
                if (!whole) ++failures;
            }
        }
    });
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t)
        adders.emplace_back([&, t] {
            Block block(2 * static_cast<std::size_t>(t + 1));
            for (int round = 0; round < kRounds; ++round) {
                if (Requeue(in, block) != MMSYSERR_NOERROR) ++failures;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!(block.Flags() & WHDR_DONE))
                    if (std::chrono::steady_clock::now() > deadline) {
                        ++failures;
                        return;
                    } else {
                        std::this_thread::yield();
                    }
            }
        });
    for (auto& adder : adders)
        adder.join();
    done = true;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    // The open, then a prepare and an add for every round of every thread.
    EXPECT_EQ(mic_->RequestCount(), 1u + 2u * kThreads * kRounds);
    EXPECT_EQ(mic_->Requests().size(), 256u);
    waveInReset(in);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

} // namespace
