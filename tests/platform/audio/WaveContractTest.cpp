// The wave-audio contract, run over each driver: the virtual one and ALSA (through ALSA's file
// and null plugins, so no sound card is needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AlsaFileDevices.h"
#include "MessagePump.h"
#include "WaveTestSupport.h"
#include "tessak/platform/virtual_audio.h"

using namespace tessak::platform;
using namespace wavetest;

namespace {

// The values repeat only after 20000 samples, since 37 and 20000 share no factor, so a dropped,
// repeated or shifted sample shows. Sample 0 is -10000, sample 1 is -9963, and sample 541 wraps to
// 20017 % 20000 - 10000 = -9983.
std::vector<std::int16_t> Known(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
    return samples;
}

// More than the capture tests read: the largest takes 4 * 250 = 1000 samples, so the source does
// not run out.
constexpr std::size_t kKnownSamples = 4000;

// Supplies one capture and one playback device of the driver under test, so the same tests run on
// both drivers without knowing how the devices are made or found.
class Rig {
public:
    virtual ~Rig() = default;
    virtual UINT CaptureId() = 0;
    virtual UINT PlaybackId() = 0;
    // Every sample played so far; read after the output device is closed.
    virtual std::vector<std::int16_t> Played() = 0;
};

class VirtualRig : public Rig {
public:
    // Lists virtual devices only and removes those left from before, so the one input and one
    // output installed here are the whole list and the last id is theirs.
    VirtualRig() {
        SetWaveDeviceOrder(WaveDeviceOrder::VirtualOnly);
        UninstallVirtualWaveDevices();
        InstallVirtualWaveIn({"Virtual capture", {}, GivenSamples{Known(kKnownSamples)}});
        output_ = InstallVirtualWaveOut({"Virtual playback"});
    }
    ~VirtualRig() override { UninstallVirtualWaveDevices(); }
    UINT CaptureId() override { return waveInGetNumDevs() - 1; }
    UINT PlaybackId() override { return waveOutGetNumDevs() - 1; }
    std::vector<std::int16_t> Played() override { return output_->Played(); }

private:
    std::shared_ptr<VirtualWaveDevice> output_;
};

class AlsaRig : public Rig {
public:
    // The member is built before the body runs, so ALSA_CONFIG_PATH names the test's own
    // configuration before ids are asked for. Removing the virtual devices leaves only ALSA's in
    // the list.
    AlsaRig() : devices_(Known(kKnownSamples)) {
        SetWaveDeviceOrder(WaveDeviceOrder::RealThenVirtual);
        UninstallVirtualWaveDevices();
    }
    // Searches by name because other ALSA devices may be listed ahead. If none matches, the
    // failure is recorded and id 0 returned, so the test runs on but cannot pass.
    UINT CaptureId() override {
        for (UINT id = 0, n = waveInGetNumDevs(); id < n; ++id) {
            WAVEINCAPSA caps{};
            if (waveInGetDevCapsA(id, &caps, sizeof caps) == 0 &&
                std::string(caps.szPname) == AlsaFileDevices::kCaptureName)
                return id;
        }
        ADD_FAILURE() << "the file capture device is not listed";
        return 0;
    }
    UINT PlaybackId() override {
        for (UINT id = 0, n = waveOutGetNumDevs(); id < n; ++id) {
            WAVEOUTCAPSA caps{};
            if (waveOutGetDevCapsA(id, &caps, sizeof caps) == 0 &&
                std::string(caps.szPname) == AlsaFileDevices::kPlaybackName)
                return id;
        }
        ADD_FAILURE() << "the file playback device is not listed";
        return 0;
    }
    std::vector<std::int16_t> Played() override { return devices_.Played(); }

private:
    AlsaFileDevices devices_;
};

enum class Driver { Virtual, Alsa };

class WaveContract : public testing::TestWithParam<Driver> {
protected:
    void SetUp() override {
        if (GetParam() == Driver::Virtual)
            rig_ = std::make_unique<VirtualRig>();
        else
            rig_ = std::make_unique<AlsaRig>();
        // Auto-reset, so several signals can merge into one. The tests therefore give WaitFor a
        // condition on the blocks' flags and do not count signals.
        event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override { CloseHandle(event_); }

    HWAVEIN OpenIn() {
        HWAVEIN in = nullptr;
        const WAVEFORMATEX format = Mono16(8000);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(waveInOpen(&in, rig_->CaptureId(), &format, reinterpret_cast<DWORD_PTR>(event_),
                             0, CALLBACK_EVENT),
                  MMSYSERR_NOERROR);
        return in;
    }
    HWAVEOUT OpenOut() {
        HWAVEOUT out = nullptr;
        const WAVEFORMATEX format = Mono16(8000);
        EXPECT_EQ(waveOutOpen(&out, rig_->PlaybackId(), &format,
                              reinterpret_cast<DWORD_PTR>(event_), 0, CALLBACK_EVENT),
                  MMSYSERR_NOERROR);
        return out;
    }
    // Each block is allocated on its own, so its header keeps its address while the vector grows;
    // the device is handed that address. Start values step by 1000, so blocks of 300 hold 0 to
    // 299, 1000 to 1299 and so on, and a swap in playback shows.
    std::vector<std::unique_ptr<Block>> Blocks(int count, std::size_t samples) {
        std::vector<std::unique_ptr<Block>> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(std::make_unique<Block>(samples, static_cast<std::int16_t>(i * 1000)));
        return blocks;
    }

    std::unique_ptr<Rig> rig_;
    HANDLE event_ = nullptr;
};

TEST_P(WaveContract, CaptureFillsBuffersInQueueOrder) {
    HWAVEIN in = OpenIn();
    auto blocks = Blocks(4, 250);
    for (auto& b : blocks) {
        ASSERT_EQ(waveInPrepareHeader(in, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(in, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // Capture starts only after all four buffers are queued, so block i gets the samples from i *
    // 250 on: block 2 holds 500 to 749.
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
    ASSERT_TRUE(WaitFor(event_, [&] { return AllDone(blocks); }));
    const auto known = Known(kKnownSamples);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i]->header.dwBytesRecorded, 500u);
        EXPECT_EQ(blocks[i]->Flags() & (WHDR_INQUEUE | WHDR_PREPARED), WHDR_PREPARED);
        EXPECT_TRUE(
            std::equal(blocks[i]->data.begin(), blocks[i]->data.end(), known.begin() + i * 250))
            << "block " << i;
    }
    EXPECT_EQ(waveInReset(in), MMSYSERR_NOERROR);
    for (auto& b : blocks)
        EXPECT_EQ(waveInUnprepareHeader(in, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_P(WaveContract, ResetReturnsEveryQueuedBufferAsDone) {
    HWAVEIN in = OpenIn();
    auto blocks = Blocks(3, 100);
    for (auto& b : blocks) {
        waveInPrepareHeader(in, &b->header, sizeof(WAVEHDR));
        waveInAddBuffer(in, &b->header, sizeof(WAVEHDR));
    }
    // The device was never started, so the reset is what empties the queue. Until then close and
    // unprepare are both refused, and the refused close leaves the handle usable for the reset.
    EXPECT_EQ(waveInClose(in), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInUnprepareHeader(in, &blocks[0]->header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInReset(in), MMSYSERR_NOERROR);
    for (auto& b : blocks) {
        EXPECT_EQ(b->Flags() & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        EXPECT_EQ(b->header.dwBytesRecorded, 0u);
        waveInUnprepareHeader(in, &b->header, sizeof(WAVEHDR));
    }
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInStart(in), MMSYSERR_INVALHANDLE);
}

TEST_P(WaveContract, PlaybackPlaysBlocksInOrderAndMarksThemDone) {
    HWAVEOUT out = OpenOut();
    auto blocks = Blocks(3, 300);
    Block unprepared(10);
    // A refused write must play nothing: these ten samples are absent from the expected playback
    // below.
    EXPECT_EQ(waveOutWrite(out, &unprepared.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    for (auto& b : blocks) {
        ASSERT_EQ(waveOutPrepareHeader(out, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(out, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_TRUE(WaitFor(event_, [&] { return AllDone(blocks); }));
    for (auto& b : blocks)
        waveOutUnprepareHeader(out, &b->header, sizeof(WAVEHDR));
    // The close comes before Played is read, since ALSA's output file is complete only then.
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    std::vector<std::int16_t> expected;
    for (auto& b : blocks)
        expected.insert(expected.end(), b->data.begin(), b->data.end());
    EXPECT_EQ(rig_->Played(), expected);
}

TEST_P(WaveContract, AcceptsOnlySixteenBitMonoAtRatesDevicesTake) {
    struct Case {
        WORD channels, bits;
        DWORD rate;
        MMRESULT result;
    } cases[] = {{1, 16, 8000, MMSYSERR_NOERROR},
                 {2, 16, 8000, WAVERR_BADFORMAT},
                 {1, 8, 8000, WAVERR_BADFORMAT},
                 {1, 16, 768001, WAVERR_BADFORMAT},
                 {1, 16, 600000000, WAVERR_BADFORMAT}};
    for (const Case& c : cases) {
        WAVEFORMATEX format = Mono16(c.rate);
        format.nChannels = c.channels;
        format.wBitsPerSample = c.bits;
        // Kept in step with channels and bits (4 for 16-bit stereo, 1 for 8-bit mono), so a
        // refusal is not caused by a wrong block size.
        format.nBlockAlign = static_cast<WORD>(c.channels * c.bits / 8);
        EXPECT_EQ(waveInOpen(nullptr, rig_->CaptureId(), &format, 0, 0, WAVE_FORMAT_QUERY),
                  c.result);
        EXPECT_EQ(waveOutOpen(nullptr, rig_->PlaybackId(), &format, 0, 0, WAVE_FORMAT_QUERY),
                  c.result);
    }
}

// A window that keeps every wave notification it receives.
struct NotifiedWindow {
    struct Note {
        UINT message;
        WPARAM device;
        LPARAM header;
    };
    NotifiedWindow() {
        // A window class name can be registered only once at a time in a process, so the static
        // runs this for the first window alone.
        static const ATOM atom = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.lpszClassName = "TessakWaveNotified";
            return RegisterClassA(&windowClass);
        }();
        (void)atom;
        window = CreateWindowExA(0, "TessakWaveNotified", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
        // The window finds its object through this pointer, so the object must not move. Messages
        // sent during creation come before it is set and find null.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~NotifiedWindow() { DestroyWindow(window); }
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<NotifiedWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // The six wave messages have consecutive numbers, so one range covers them.
        if (self && message >= MM_WOM_OPEN && message <= MM_WIM_DATA)
            self->notes.push_back({message, wParam, lParam});
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    std::size_t Count(UINT message) const {
        return static_cast<std::size_t>(std::count_if(
            notes.begin(), notes.end(), [&](const Note& n) { return n.message == message; }));
    }

    HWND window = nullptr;
    std::vector<Note> notes;
};

TEST_P(WaveContract, WindowGetsOneDataMessagePerBufferInQueueOrder) {
    NotifiedWindow notified;
    HWAVEIN in = nullptr;
    const WAVEFORMATEX format = Mono16(8000);
    ASSERT_EQ(waveInOpen(&in, rig_->CaptureId(), &format,
                         reinterpret_cast<DWORD_PTR>(notified.window), 0, CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    auto blocks = Blocks(5, 64);
    for (auto& b : blocks) {
        waveInPrepareHeader(in, &b->header, sizeof(WAVEHDR));
        waveInAddBuffer(in, &b->header, sizeof(WAVEHDR));
    }
    waveInStart(in);
    // The window procedure adds notes on this thread while messages are pumped, so the list needs
    // no lock.
    ASSERT_TRUE(PumpUntil([&] { return notified.Count(MM_WIM_DATA) == blocks.size(); }));
    waveInReset(in);
    for (auto& b : blocks)
        waveInUnprepareHeader(in, &b->header, sizeof(WAVEHDR));
    waveInClose(in);
    Drain();
    // One open, five data and one close message make 7. The reset finds no queued buffers and adds
    // none, and the drain after the close collects MM_WIM_CLOSE.
    ASSERT_EQ(notified.notes.size(), blocks.size() + 2);
    EXPECT_EQ(notified.notes.front().message, MM_WIM_OPEN);
    EXPECT_EQ(notified.notes.back().message, MM_WIM_CLOSE);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& note = notified.notes[i + 1];
        EXPECT_EQ(note.message, MM_WIM_DATA);
        EXPECT_EQ(note.device, reinterpret_cast<WPARAM>(in));
        EXPECT_EQ(note.header, reinterpret_cast<LPARAM>(&blocks[i]->header));
        EXPECT_EQ(blocks[i]->header.dwBytesRecorded, 128u);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, WaveContract, testing::Values(Driver::Virtual, Driver::Alsa),
                         [](const auto& info) {
                             // Ends each test's name with its driver, so a failure tells which one
                             // broke the contract.
                             return info.param == Driver::Virtual ? "Virtual" : "Alsa";
                         });

} // namespace
