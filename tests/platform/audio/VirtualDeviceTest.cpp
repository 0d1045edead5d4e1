// What only virtual devices do: accepted rates, injected failures, the record of requests,
// pacing, unplugging, and their place in the device list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>

#include "DescriptorLimit.h"
#include "WaveTestSupport.h"
#include "tessak/platform/virtual_audio.h"
#include "tessak/platform/winuser.h"

using namespace tessak::platform;
using namespace wavetest;

namespace {

using VirtualDevices = VirtualWaveTest;

// Ids follow the order of installation, counted from 0. The second name is 212 characters long, so
// the caps field holds its first MAXPNAMELEN - 1 characters and the terminating null.
TEST_F(VirtualDevices, ListedInInstallOrderWithTheirNames) {
    InstallVirtualWaveIn({"First mic"});
    const std::string longName = "Second mic, " + std::string(200, 'x');
    InstallVirtualWaveIn({longName});
    ASSERT_EQ(waveInGetNumDevs(), 2u);
    WAVEINCAPSA caps{};
    ASSERT_EQ(waveInGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "First mic");
    ASSERT_EQ(waveInGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(std::string(caps.szPname), longName.substr(0, MAXPNAMELEN - 1));
    // With two devices the ids are 0 and 1, so 2 is the first id past the end.
    EXPECT_EQ(waveInGetDevCapsA(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
}

TEST_F(VirtualDevices, AcceptOnlyTheirRates) {
    auto mic = InstallVirtualWaveIn({"Mic", {16000, 44100}});
    waveInGetNumDevs();
    WAVEINCAPSA caps{};
    waveInGetDevCapsA(0, &caps, sizeof caps);
    // The flags have a bit for 44.1 kHz mono at 16 bits but none for 16 kHz, so a device with both
    // rates shows the one bit alone.
    EXPECT_EQ(caps.dwFormats, WAVE_FORMAT_4M16);
    struct Case {
        DWORD rate;
        MMRESULT result;
    } cases[] = {{8000, WAVERR_BADFORMAT}, {16000, MMSYSERR_NOERROR}, {44100, MMSYSERR_NOERROR}};
    // WAVE_FORMAT_QUERY only asks whether the format would do: no handle is given out, so there is
    // nothing to close. Each query is still recorded as an open.
    for (const Case& c : cases) {
        const WAVEFORMATEX format = Mono16(c.rate);
        EXPECT_EQ(waveInOpen(nullptr, 0, &format, 0, 0, WAVE_FORMAT_QUERY), c.result) << c.rate;
    }
    const auto record = mic->Requests();
    ASSERT_EQ(record.size(), 4u); // the caps query and three opens
    // Entry 0 is the caps query, so the open of cases[i] is entry i + 1: the refused 8000 Hz is
    // record[1].
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(record[i + 1].result, cases[i].result) << cases[i].rate;
}

// A refused open is recorded with its own result and leaves an injected failure's count alone.
TEST_F(VirtualDevices, ARefusedOpenIsRecordedTrulyAndUsesUpNoInjectedCount) {
    auto mic = InstallVirtualWaveIn({"Mic", {16000}});
    waveInGetNumDevs();
    // The last argument is how many requests still succeed before the failure sets in. The first
    // 8000 Hz query is refused for its rate and leaves the count at 1, the 16000 Hz query uses it
    // up, and the second 16000 Hz query gets MMSYSERR_ALLOCATED. Had the refused query counted,
    // the first 16000 Hz one would fail already.
    mic->Fail(WaveOperation::Open, MMSYSERR_ALLOCATED, 1);
    struct Case {
        DWORD rate;
        MMRESULT result;
    } cases[] = {{8000, WAVERR_BADFORMAT},
                 {16000, MMSYSERR_NOERROR},
                 {8000, WAVERR_BADFORMAT},
                 {16000, MMSYSERR_ALLOCATED}};
    for (const Case& c : cases) {
        const WAVEFORMATEX format = Mono16(c.rate);
        EXPECT_EQ(waveInOpen(nullptr, 0, &format, 0, 0, WAVE_FORMAT_QUERY), c.result) << c.rate;
    }
    const auto record = mic->Requests();
    ASSERT_EQ(record.size(), std::size(cases));
    for (std::size_t i = 0; i < record.size(); ++i)
        EXPECT_EQ(record[i].result, cases[i].result) << i;
}

TEST_F(VirtualDevices, InjectedFailuresAndTheRecord) {
    auto mic = InstallVirtualWaveIn({"Mic"});
    waveInGetNumDevs();
    // Without a count the failure applies from the very next request.
    mic->Fail(WaveOperation::Caps, MMSYSERR_NODRIVER);
    WAVEINCAPSA caps{};
    EXPECT_EQ(waveInGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NODRIVER);
    mic->Fail(WaveOperation::Open, MMSYSERR_ALLOCATED);
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    EXPECT_EQ(waveInOpen(&in, 0, &format, 0, 0, CALLBACK_WINDOW), MMSYSERR_ALLOCATED);
    EXPECT_EQ(in, nullptr);
    // The failure set on Open has no count, so it has to be lifted before the same open can
    // succeed.
    mic->Heal(WaveOperation::Open);
    ASSERT_EQ(waveInOpen(&in, 0, &format, 0, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    // One prepare goes through, so a is prepared and b gets the failure; the failure on Add
    // strikes at the first call.
    mic->Fail(WaveOperation::Prepare, MMSYSERR_NOMEM, 1);
    mic->Fail(WaveOperation::Add, MMSYSERR_ERROR);
    Block a(10), b(10);
    EXPECT_EQ(waveInPrepareHeader(in, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInPrepareHeader(in, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOMEM);
    // A failed prepare must leave the header as it was, without WHDR_PREPARED.
    EXPECT_EQ(b.header.dwFlags, 0u);
    EXPECT_EQ(waveInAddBuffer(in, &a.header, sizeof(WAVEHDR)), MMSYSERR_ERROR);
    // The failed add left a out of the queue, so the close has no buffer to wait for and succeeds
    // although a is still prepared.
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);

    const auto record = mic->Requests();
    ASSERT_EQ(record.size(), 6u);
    // Failed requests are recorded in their place among the others: the caps query, the failed and
    // the healed open, both prepares and the add. The close is not recorded, which makes six.
    const WaveOperation expected[] = {WaveOperation::Caps,    WaveOperation::Open,
                                      WaveOperation::Open,    WaveOperation::Prepare,
                                      WaveOperation::Prepare, WaveOperation::Add};
    for (std::size_t i = 0; i < record.size(); ++i)
        EXPECT_EQ(record[i].operation, expected[i]) << i;
    EXPECT_EQ(record[2].rate, 8000u);
    EXPECT_EQ(record[2].result, MMSYSERR_NOERROR);
    // Entry 4 is the failed prepare of b; its size is recorded all the same, 10 samples of 2
    // bytes.
    EXPECT_EQ(record[4].bytes, 20u);
}

// Without a wake-up no device thread could be stopped, so neither a device nor a stream is made.
TEST_F(VirtualDevices, WithoutADescriptorForAWakeupNothingOpens) {
    auto speaker = InstallVirtualWaveOut({"Speaker"});
    waveOutGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEOUT out = nullptr;
    // UndefinedBehaviorSanitizer checks a class's type through a pipe the first time it meets
    // it; let it meet the device's before no descriptor is left.
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    // Cleared so that the check after the refused open can tell a handle left null from the old
    // value of the closed one.
    out = nullptr;
    {
        // The limit holds for this block only; the speaker was installed before it, so here only
        // opening it can fail, while the microphone fails at its installation.
        const DescriptorLimit none;
        EXPECT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOMEM);
        EXPECT_EQ(out, nullptr);
        // Cleared first, so that the code read below can only come from the failed installation.
        SetLastError(0);
        EXPECT_EQ(InstallVirtualWaveIn({"Mic"}), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
    }
    // With descriptors to be had again the same device opens, so the refused open has not left it
    // busy.
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(VirtualDevices, WriteFailureLeavesTheBlockUnqueued) {
    auto speaker = InstallVirtualWaveOut({"Speaker"});
    waveOutGetNumDevs();
    speaker->Fail(WaveOperation::Write, MMSYSERR_ERROR);
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    Block block(10);
    waveOutPrepareHeader(out, &block.header, sizeof(WAVEHDR));
    EXPECT_EQ(waveOutWrite(out, &block.header, sizeof(WAVEHDR)), MMSYSERR_ERROR);
    // Neither WHDR_INQUEUE nor WHDR_DONE is set: the block still belongs to the client, which can
    // unprepare it at once and need not wait for a notification that will not come.
    EXPECT_EQ(block.Flags(), WHDR_PREPARED);
    EXPECT_EQ(waveOutUnprepareHeader(out, &block.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    // Samples of a refused write do not reach the record of what was played.
    EXPECT_TRUE(speaker->Played().empty());
}

TEST_F(VirtualDevices, TheRecordKeepsTheLatestRequestsAndSamplesAndCountsThemAll) {
    VirtualWaveConfig config{"Speaker"};
    // Both limits are far below what the loop sends, 81 requests and 820 samples, so the record
    // has to drop its oldest entries over and over.
    config.keptRequests = 3;
    config.keptSamples = 7;
    auto speaker = InstallVirtualWaveOut(config);
    waveOutGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    // Blocks of 1, 2, … 40 samples numbered on from block to block, so the kept samples wrap
    // the record at every offset, and runs longer than it keep only their tail.
    std::size_t played = 0;
    for (std::size_t samples = 1; samples <= 40; ++samples) {
        // The first value is the number of samples played so far, so a sample's value is its
        // position in the whole playback. The total of 820 fits in 16 bits.
        Block block(samples, static_cast<std::int16_t>(played));
        waveOutPrepareHeader(out, &block.header, sizeof(WAVEHDR));
        ASSERT_EQ(waveOutWrite(out, &block.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        // The device finishes the block on its own time, so the counts below are exact only after
        // WHDR_DONE; the block also leaves scope at the end of this turn and must not be queued
        // then.
        ASSERT_TRUE(WaitFor(event_, [&] { return (block.Flags() & WHDR_DONE) != 0; }));
        waveOutUnprepareHeader(out, &block.header, sizeof(WAVEHDR));
        played += samples;

        ASSERT_EQ(speaker->PlayedCount(), played);
        // After the fourth block 1 + 2 + 3 + 4 = 10 samples are played and the latest seven are 3
        // to 9. After the third there are only six, and all of them, 0 to 5, are kept.
        std::vector<std::int16_t> latest(std::min<std::size_t>(played, 7));
        std::iota(latest.begin(), latest.end(), static_cast<std::int16_t>(played - latest.size()));
        ASSERT_EQ(speaker->Played(), latest) << samples;

        // Unprepare adds nothing to the count: after the first block it stands at 3, after the
        // fortieth at 81.
        ASSERT_EQ(speaker->RequestCount(), 1 + 2 * samples); // the open, then prepare and write
        const auto requests = speaker->Requests();
        // The first turn already makes three requests, so the record is full from then on. Entry 0
        // is left unchecked, because it is the open in the first turn and the previous block's
        // write in later ones.
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].operation, WaveOperation::Prepare);
        EXPECT_EQ(requests[2].operation, WaveOperation::Write);
        EXPECT_EQ(requests[2].bytes, 2 * samples);
    }
    EXPECT_TRUE(speaker->WaitForPlayed(played, 0)); // on the total, not on the seven kept
    // One sample more than was written can never arrive, and the wait of 0 makes the call answer
    // at once.
    EXPECT_FALSE(speaker->WaitForPlayed(played + 1, 0));
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(VirtualDevices, HeldPlaybackFinishesBlocksOnlyAsReleasedAndResetCutsTheRest) {
    auto speaker = InstallVirtualWaveOut({"Speaker", {}, Silence{}, WavePacing::Held});
    waveOutGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    // The blocks start at 0, 100 and 200, so the samples played tell which block they came from.
    Block first(5, 0), second(5, 100), third(5, 200);
    for (Block* b : {&first, &second, &third}) {
        waveOutPrepareHeader(out, &b->header, sizeof(WAVEHDR));
        waveOutWrite(out, &b->header, sizeof(WAVEHDR));
    }
    speaker->Release(1);
    ASSERT_TRUE(WaitFor(event_, [&] { return (first.Flags() & WHDR_DONE) != 0; }));
    // One release finishes one block, the oldest; the second stays queued until the reset.
    EXPECT_FALSE(second.Flags() & WHDR_DONE);
    EXPECT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    // No wait is needed here: the reset has marked both remaining blocks done by the time it
    // returns.
    EXPECT_TRUE(second.Flags() & WHDR_DONE);
    EXPECT_TRUE(third.Flags() & WHDR_DONE);
    // The blocks cut by the reset are returned without their samples being recorded as played.
    EXPECT_EQ(speaker->Played(), first.data);
    for (Block* b : {&first, &second, &third})
        waveOutUnprepareHeader(out, &b->header, sizeof(WAVEHDR));
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(VirtualDevices, UnpluggedDeviceReturnsItsBuffersAndRefusesMore) {
    // The source has three samples for buffers of ten, so it cannot fill even the first one.
    auto mic = InstallVirtualWaveIn({"Mic", {}, GivenSamples{{1, 2, 3}}});
    waveInGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    Block a(10), b(10);
    for (Block* blk : {&a, &b}) {
        waveInPrepareHeader(in, &blk->header, sizeof(WAVEHDR));
        waveInAddBuffer(in, &blk->header, sizeof(WAVEHDR));
    }
    waveInStart(in);
    mic->Unplug();
    // Buffers come back in the order they were queued, so once b is done a must be too.
    ASSERT_TRUE(WaitFor(event_, [&] { return (b.Flags() & WHDR_DONE) != 0; }));
    EXPECT_TRUE(a.Flags() & WHDR_DONE);
    // The unplugging races with the capture just started, so a may hold anything from no sample to
    // all three.
    EXPECT_LE(a.header.dwBytesRecorded, 6u); // at most the three samples the source had
    EXPECT_EQ(waveInPrepareHeader(in, &a.header, sizeof(WAVEHDR)), MMSYSERR_NODRIVER);
    EXPECT_EQ(waveInAddBuffer(in, &a.header, sizeof(WAVEHDR)), MMSYSERR_NODRIVER);
    // The handle outlives the device: the client still unprepares its headers and closes as usual.
    for (Block* blk : {&a, &b})
        waveInUnprepareHeader(in, &blk->header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

// A speaker unplugged while it plays returns every written block, says it is gone, and refuses
// more; the client's window is told of each block returned.
TEST_F(VirtualDevices, UnpluggedSpeakerReturnsItsBlocksAndSaysItIsGone) {
    // Held pacing with no release keeps both blocks from finishing by themselves, so only the
    // unplugging can return them.
    auto speaker = InstallVirtualWaveOut({"Speaker", {}, Silence{}, WavePacing::Held});
    waveOutGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetDeviceState(out), MMSYSERR_NOERROR);
    Block a(10), b(10);
    for (Block* blk : {&a, &b}) {
        waveOutPrepareHeader(out, &blk->header, sizeof(WAVEHDR));
        waveOutWrite(out, &blk->header, sizeof(WAVEHDR));
    }
    // Makes sure the device has taken up a block and is being held in it; otherwise the unplugging
    // could come before playback began.
    ASSERT_TRUE(speaker->WaitUntilHeld(5000));
    speaker->Unplug();
    ASSERT_TRUE(WaitFor(event_, [&] { return (b.Flags() & WHDR_DONE) != 0; }));
    EXPECT_TRUE(a.Flags() & WHDR_DONE);
    // The state follows device and handle: no error while plugged in, MMSYSERR_NODRIVER once
    // unplugged with the handle still open, and MMSYSERR_INVALHANDLE after the close.
    EXPECT_EQ(waveOutGetDeviceState(out), MMSYSERR_NODRIVER);
    EXPECT_EQ(waveOutWrite(out, &a.header, sizeof(WAVEHDR)), MMSYSERR_NODRIVER);
    for (Block* blk : {&a, &b})
        waveOutUnprepareHeader(out, &blk->header, sizeof(WAVEHDR));
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetDeviceState(out), MMSYSERR_INVALHANDLE);
}

// A real-time microphone goes on capturing while no buffer is queued: past what its 200 ms
// buffer holds, the samples are lost, and counted exactly, as the gap in the ramp shows.
TEST_F(VirtualDevices, ARealTimeMicCountsTheSamplesNoBufferTook) {
    // Each sample's value is its position in the capture, and 20000 still fits in 16 bits. At 8000
    // Hz the ramp lasts 2.5 s, well beyond the half second the test sleeps.
    std::vector<std::int16_t> ramp(20000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i);
    InstallVirtualWaveIn({"Mic", {}, GivenSamples{ramp}, WavePacing::RealTime});
    waveInGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    // Starts at 1 so that a call that succeeds without writing the count is noticed.
    ULONGLONG lost = 1;
    EXPECT_EQ(waveInGetLostSamples(in, &lost), MMSYSERR_NOERROR);
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(waveInGetLostSamples(in, nullptr), MMSYSERR_INVALPARAM);
    Block a(80), b(80);
    waveInPrepareHeader(in, &a.header, sizeof(WAVEHDR));
    // b is prepared now but queued only after the pause, so that nothing is queued while the
    // microphone runs on.
    waveInPrepareHeader(in, &b.header, sizeof(WAVEHDR));
    waveInAddBuffer(in, &a.header, sizeof(WAVEHDR));
    waveInStart(in);
    ASSERT_TRUE(WaitFor(event_, [&] { return (a.Flags() & WHDR_DONE) != 0; }));
    // The client that cannot keep up: half a second with nothing queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    waveInAddBuffer(in, &b.header, sizeof(WAVEHDR));
    ASSERT_TRUE(WaitFor(event_, [&] { return (b.Flags() & WHDR_DONE) != 0; }));
    ASSERT_EQ(waveInGetLostSamples(in, &lost), MMSYSERR_NOERROR);
    // Of the 500 ms, 300 ms are lost, 2400 samples at 8000 Hz; the 80 taken off allow for one
    // block of 10 ms. There is no upper bound, since the sleep may last longer.
    EXPECT_GE(lost, 8000u * 3 / 10 - 80) << "500 ms late, of which the device held 200 ms";
    // If a ends with sample 79 and 2400 samples are lost, b starts with sample 2480. The equation
    // holds however long the sleep was, so it checks the count exactly where the line above can
    // only bound it.
    EXPECT_EQ(static_cast<ULONGLONG>(b.data[0]), static_cast<ULONGLONG>(a.data[79]) + 1 + lost);
    waveInReset(in);
    for (Block* blk : {&a, &b})
        waveInUnprepareHeader(in, &blk->header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInGetLostSamples(in, &lost), MMSYSERR_INVALHANDLE);
}

// A device that keeps no time stamps gets the moment the layer read its samples; a block that
// took none, or one still queued, has no capture time to give.
TEST_F(VirtualDevices, AReturnedBlockCarriesItsCaptureTime) {
    auto mic = InstallVirtualWaveIn({"Mic", {}, Tone{}, WavePacing::Held});
    waveInGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    Block a(80), b(80);
    for (Block* blk : {&a, &b}) {
        waveInPrepareHeader(in, &blk->header, sizeof(WAVEHDR));
        waveInAddBuffer(in, &blk->header, sizeof(WAVEHDR));
    }
    ULONGLONG captured = 1;
    // a is queued but capture has not started, so the header is still the device's.
    EXPECT_EQ(waveInGetCaptureTime(in, &a.header, &captured), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInGetCaptureTime(in, nullptr, &captured), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveInGetCaptureTime(in, &a.header, nullptr), MMSYSERR_INVALPARAM);
    // Capture times are compared as tick counts of steady_clock, which is also the clock the
    // bounds below are read from.
    const auto ns = [](std::chrono::steady_clock::time_point t) {
        return static_cast<ULONGLONG>(t.time_since_epoch().count());
    };
    // Read before the start, so the capture time must lie between this moment and the one read
    // after the block is back.
    const ULONGLONG before = ns(std::chrono::steady_clock::now());
    waveInStart(in);
    mic->Release(1);
    ASSERT_TRUE(WaitFor(event_, [&] { return (a.Flags() & WHDR_DONE) != 0; }));
    ASSERT_EQ(waveInGetCaptureTime(in, &a.header, &captured), MMSYSERR_NOERROR);
    EXPECT_GE(captured, before);
    EXPECT_LE(captured, ns(std::chrono::steady_clock::now()));
    waveInReset(in); // b comes back empty
    ASSERT_EQ(waveInGetCaptureTime(in, &b.header, &captured), MMSYSERR_NOERROR);
    // The variable still held a's time, so the 0 was written by the call: an empty block is a
    // success with no time, not an error.
    EXPECT_EQ(captured, 0u);
    for (Block* blk : {&a, &b})
        waveInUnprepareHeader(in, &blk->header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInGetCaptureTime(in, &a.header, &captured), MMSYSERR_INVALHANDLE);
}

TEST_F(VirtualDevices, ToneSourceFillsASine) {
    InstallVirtualWaveIn({"Mic", {}, Tone{1000, 1.0}});
    waveInGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, Event(), 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    // Eight samples at 8000 Hz last 1 ms, exactly one period of the tone.
    Block block(8);
    waveInPrepareHeader(in, &block.header, sizeof(WAVEHDR));
    waveInAddBuffer(in, &block.header, sizeof(WAVEHDR));
    waveInStart(in);
    ASSERT_TRUE(WaitFor(event_, [&] { return (block.Flags() & WHDR_DONE) != 0; }));
    // 1 kHz at 8 kHz, full scale: a quarter period is two samples.
    EXPECT_EQ(block.data,
              (std::vector<std::int16_t>{0, 23170, 32767, 23170, 0, -23170, -32767, -23170}));
    waveInUnprepareHeader(in, &block.header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(VirtualDevices, ANullNotificationWindowIsAccepted) {
    InstallVirtualWaveIn({"Mic"});
    waveInGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, 0, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    Block block(8);
    waveInPrepareHeader(in, &block.header, sizeof(WAVEHDR));
    waveInAddBuffer(in, &block.header, sizeof(WAVEHDR));
    waveInStart(in);
    EXPECT_EQ(waveInReset(in), MMSYSERR_NOERROR); // nothing to notify; the buffer comes back
    // The device may have filled the block before the reset or not; it is marked done either way.
    EXPECT_TRUE(block.Flags() & WHDR_DONE);
    waveInUnprepareHeader(in, &block.header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(VirtualDevices, ThreadCallbacksArriveAsThreadMessages) {
    InstallVirtualWaveIn({"Mic"});
    waveInGetNumDevs();
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // this thread's queue exists from now on
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, 0, &format, GetCurrentThreadId(), 0, CALLBACK_THREAD),
              MMSYSERR_NOERROR);
    Block block(16);
    waveInPrepareHeader(in, &block.header, sizeof(WAVEHDR));
    waveInAddBuffer(in, &block.header, sizeof(WAVEHDR));
    waveInStart(in);
    std::vector<MSG> got;
    const DWORD deadline = GetTickCount() + 5000;
    // Runs until both messages are in or the time is up. It waits only when the queue is empty,
    // and then for no longer than what is left of the five seconds.
    for (DWORD now; got.size() < 2 && (now = GetTickCount()) < deadline;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            got.push_back(msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, deadline - now, QS_ALLINPUT);
    }
    ASSERT_EQ(got.size(), 2u);
    // The open is announced before any data, and both messages wait in the queue until this thread
    // takes them.
    EXPECT_EQ(got[0].message, MM_WIM_OPEN);
    EXPECT_EQ(got[1].message, MM_WIM_DATA);
    // A thread message belongs to no window; the header's address in lParam tells which block came
    // back.
    EXPECT_EQ(got[1].hwnd, nullptr);
    EXPECT_EQ(got[1].lParam, reinterpret_cast<LPARAM>(&block.header));
    waveInReset(in);
    waveInUnprepareHeader(in, &block.header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

// A handle names an open device of one direction only: closed (by either close function, on
// this thread or another, right after it served this thread), foreign or of the other direction,
// every call on it fails the same way.
TEST_F(VirtualDevices, ClosedForeignAndOtherDirectionHandlesAreRefused) {
    InstallVirtualWaveIn({"Mic"});
    waveInGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    Block block(8);
    // Opens the microphone and makes one call on it, so that each handle has worked on this thread
    // before it is closed. The checks are EXPECT_ ones because ASSERT_ returns without a value,
    // which a lambda that returns a handle does not allow.
    const auto openAndUse = [&] {
        HWAVEIN in = nullptr;
        EXPECT_EQ(waveInOpen(&in, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        EXPECT_EQ(waveInPrepareHeader(in, &block.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        return in;
    };
    const auto expectRefused = [&](HWAVEIN in, const char* why) {
        WAVEHDR* h = &block.header;
        const UINT n = sizeof(WAVEHDR);
        // The elements of a braced list are evaluated in order, so the close is tried last, and
        // the index in the failure text names the call.
        const MMRESULT results[] = {waveInPrepareHeader(in, h, n),
                                    waveInAddBuffer(in, h, n),
                                    waveInStart(in),
                                    waveInStop(in),
                                    waveInReset(in),
                                    waveInUnprepareHeader(in, h, n),
                                    waveInClose(in)};
        for (std::size_t i = 0; i < std::size(results); ++i)
            EXPECT_EQ(results[i], MMSYSERR_INVALHANDLE) << why << ", call " << i;
    };

    HWAVEIN in = openAndUse();
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    expectRefused(in, "closed");

    in = openAndUse();
    // Joined at once, so the handle is certainly closed before this thread tries it again.
    std::thread([in] { EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR); }).join();
    expectRefused(in, "closed by another thread");

    in = openAndUse();
    EXPECT_TRUE(CloseHandle(in));
    expectRefused(in, "closed as a kernel handle");

    // An event is a live handle, but of another kind, so being open is not enough to be accepted.
    expectRefused(reinterpret_cast<HWAVEIN>(event_), "an event");

    in = openAndUse();
    const auto asOutput = reinterpret_cast<HWAVEOUT>(in);
    EXPECT_EQ(waveOutPrepareHeader(asOutput, &block.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutWrite(asOutput, &block.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutReset(asOutput), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(asOutput), MMSYSERR_INVALHANDLE);
    // Succeeds only if the refused waveOutClose above left the device alone.
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR); // the input device is still open as such
}

TEST_F(VirtualDevices, FunctionCallbacksAreRefused) {
    InstallVirtualWaveIn({"Mic"});
    waveInGetNumDevs();
    const WAVEFORMATEX format = Mono16(8000);
    HWAVEIN in = nullptr;
    // The callback is not null, so the refusal is for the kind of callback and not for a missing
    // one.
    EXPECT_EQ(waveInOpen(&in, 0, &format, 1, 0, CALLBACK_FUNCTION), MMSYSERR_NOTSUPPORTED);
    // A null event is refused, unlike a null window, which opens and notifies no one.
    EXPECT_EQ(waveInOpen(&in, 0, &format, 0, 0, CALLBACK_EVENT), MMSYSERR_INVALPARAM);
}

} // namespace
