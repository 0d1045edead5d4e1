// The waveOut… functions.
#include "audio/WaveApi.h"

using namespace tessak::platform;

namespace {
constexpr auto kOut = WaveDirection::Output;
HANDLE H(HWAVEOUT device) {
    return reinterpret_cast<HANDLE>(device);
}
} // namespace

UINT waveOutGetNumDevs() {
    return CountWaveDevices(kOut);
}

MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT size) {
    return FillWaveCaps(kOut, deviceId, caps, size);
}

MMRESULT waveOutGetErrorTextA(MMRESULT result, LPSTR text, UINT size) {
    return GetWaveErrorText(result, text, size);
}

MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
    (void)instance; // only function callbacks receive it, and those are not offered
    return OpenWave(kOut, reinterpret_cast<HANDLE*>(device), deviceId, format, callback, flags);
}

MMRESULT waveOutClose(HWAVEOUT device) {
    return CloseWave(kOut, H(device));
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return WithWaveHeader(kOut, H(device), header, size,
                          [](WaveQueue& q, WAVEHDR& h) { return q.Prepare(h); });
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return WithWaveHeader(kOut, H(device), header, size,
                          [](WaveQueue& q, WAVEHDR& h) { return q.Unprepare(h); });
}

MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return WithWaveHeader(kOut, H(device), header, size,
                          [](WaveQueue& q, WAVEHDR& h) { return q.Add(h); });
}

MMRESULT waveOutReset(HWAVEOUT device) {
    return WithWave(kOut, H(device), [](WaveQueue& q) { return q.Reset(); });
}
