// The smallest recording program: one second of audio, block by block, into a window.
#include <cstdio>

#include "tessak/SoundStream.h"
#include "tessak/SoundStreamStatus.h"
#include "tessak/platform/virtual_audio.h"

class Listener : public CWnd {
    LRESULT OnBlock(WPARAM samples, LPARAM count) {
        const float* x = reinterpret_cast<const float*>(samples);
        std::printf("block %2d: %ld samples, first %+.4f\n", ++blocks, long(count), x[0]);
        if (blocks == 50) PostQuitMessage(0);
        return 0;
    }
    int blocks = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Listener, CWnd)
ON_MESSAGE(WM_APP + 2, OnBlock)
END_MESSAGE_MAP()

int main() {
    CWinApp app("minimal");
    // A 440 Hz tone for machines without a microphone; a real input device comes first.
    tessak::platform::InstallVirtualWaveIn(
        {"tone", {}, tessak::platform::Tone{440, 0.5}, tessak::platform::WavePacing::RealTime});
    Listener listener;
    listener.Create(nullptr, "listener", WS_OVERLAPPED, RECT{}, nullptr, 0);
    SoundStream sound;
    sound.StreamTo(listener.m_hWnd, WM_APP + 1, WM_APP + 2, 160); // 160 samples = 20 ms
    sound.Start();
    // A Start that opened no device has shown why; the program ends with that text.
    if (const tessak::DeviceStatus status = tessak::StatusOf(sound); !status.running) {
        std::fprintf(stderr, "minimal: %s\n", status.failure.c_str());
        return 1;
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0))
        DispatchMessageA(&msg);
    sound.Stop();
}
