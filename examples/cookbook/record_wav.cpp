// Records five seconds from the first microphone into a WAV file (16-bit PCM at 16 kHz).
//   record_wav [--test-tone] [OUT.wav]
// --test-tone records a 440 Hz tone from a virtual microphone instead, as fast as it is taken.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tessak/SoundStream.h"
#include "tessak/SoundStreamStatus.h"
#include "tessak/WavFile.h"
#include "tessak/platform/virtual_audio.h"

constexpr int kRate = 16000;
// 5 * 16000 = 80000 samples, the exact length of a finished take.
constexpr std::size_t kWanted = 5 * kRate;

// The listener: every block of samples arrives here, on this thread.
class Take : public CWnd {
public:
    std::vector<float> samples;

protected:
    LRESULT OnBlock(WPARAM block, LPARAM count) {
        const auto* first = reinterpret_cast<const float*>(block);
        // A block that comes after the take is full finds room 0 and adds nothing. Since the size
        // never passes kWanted, this unsigned subtraction cannot wrap.
        const std::size_t room = kWanted - samples.size();
        samples.insert(samples.end(), first,
                       first + std::min<std::size_t>(room, std::size_t(count)));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Take, CWnd)
ON_MESSAGE(WM_APP + 2, OnBlock)
END_MESSAGE_MAP()

int main(int argc, char** argv) {
    const bool tone = argc > 1 && std::strcmp(argv[1], "--test-tone") == 0;
    // The bool counts as 0 or 1, so the file name is looked for in argv[2] after --test-tone and
    // in argv[1] otherwise.
    const std::string out = argc > 1 + tone ? argv[1 + tone] : "take.wav";
    CWinApp app("record_wav");
    if (tone) {
        namespace tp = tessak::platform;
        tp::SetWaveDeviceOrder(tp::WaveDeviceOrder::VirtualOnly);
        tp::InstallVirtualWaveIn({"test tone", {}, tp::Tone{440, 0.5}, tp::WavePacing::Immediate});
    }
    Take take;
    take.Create(nullptr, "take", WS_OVERLAPPED, RECT{}, nullptr, 0);
    SoundStream sound;
    sound.SetSampleRate(kRate);
    // The second message number must match the entry in Take's message map, or no block reaches
    // OnBlock.
    sound.StreamTo(take.m_hWnd, WM_APP + 1, WM_APP + 2, 1600); // blocks of 0.1 s
    sound.Start();
    std::printf("recording 5 s at %d Hz from %s\n", kRate,
                tone ? "the test tone" : "the microphone");
    // OnBlock runs only while this loop dispatches messages; 80000 / 1600 = 50 full blocks end it.
    while (take.samples.size() < kWanted) {
        // Asked on every pass, so a device that never started or has stopped ends the program
        // instead of leaving it waiting for samples.
        const tessak::DeviceStatus status = tessak::StatusOf(sound);
        if (!status.running) {
            std::fprintf(stderr, "record_wav: %s\n", status.failure.c_str());
            return 1;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // The 100 ms limit brings the loop back to the status check even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    sound.Stop();
    std::string error;
    if (!tessak::WriteWav(out, {kRate, 1, tessak::WavEncoding::Pcm16, take.samples}, error)) {
        std::fprintf(stderr, "record_wav: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %zu samples (%.1f s) to %s\n", take.samples.size(),
                double(take.samples.size()) / kRate, out.c_str());
}
