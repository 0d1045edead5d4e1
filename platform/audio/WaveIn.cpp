// The waveIn… functions.
#include "audio/WaveApi.h"

using namespace tessak::platform;

namespace {
constexpr auto kIn = WaveDirection::Input;
HANDLE H(HWAVEIN device) {
    return reinterpret_cast<HANDLE>(device);
}
} // namespace

UINT waveInGetNumDevs() {
    return CountWaveDevices(kIn);
}

MMRESULT waveInGetDevCapsA(UINT_PTR deviceId, LPWAVEINCAPSA caps, UINT size) {
    return FillWaveCaps(kIn, deviceId, caps, size);
}

MMRESULT waveInGetErrorTextA(MMRESULT result, LPSTR text, UINT size) {
    return GetWaveErrorText(result, text, size);
}

MMRESULT waveInOpen(LPHWAVEIN device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags) {
    (void)instance; // only function callbacks receive it, and those are not offered
    return OpenWave(kIn, reinterpret_cast<HANDLE*>(device), deviceId, format, callback, flags);
}

MMRESULT waveInClose(HWAVEIN device) {
    return CloseWave(kIn, H(device));
}

MMRESULT waveInPrepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size) {
    return WithWaveHeader(kIn, H(device), header, size,
                          [](WaveQueue& q, WAVEHDR& h) { return q.Prepare(h); });
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size) {
    return WithWaveHeader(kIn, H(device), header, size,
                          [](WaveQueue& q, WAVEHDR& h) { return q.Unprepare(h); });
}

MMRESULT waveInAddBuffer(HWAVEIN device, LPWAVEHDR header, UINT size) {
    return WithWaveHeader(kIn, H(device), header, size,
                          [](WaveQueue& q, WAVEHDR& h) { return q.Add(h); });
}

MMRESULT waveInStart(HWAVEIN device) {
    return WithWave(kIn, H(device), [](WaveQueue& q) { return q.Start(); });
}

MMRESULT waveInStop(HWAVEIN device) {
    return WithWave(kIn, H(device), [](WaveQueue& q) { return q.Stop(); });
}

MMRESULT waveInReset(HWAVEIN device) {
    return WithWave(kIn, H(device), [](WaveQueue& q) { return q.Reset(); });
}
