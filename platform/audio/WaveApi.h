// What waveIn… and waveOut… have in common, by direction.
#pragma once

#include "audio/WaveQueue.h"

namespace tessak::platform {

MMRESULT GetWaveCaps(WaveDirection direction, UINT_PTR id, WaveCaps& caps);
// Copies the name into a capabilities' szPname, cut to fit.
void CopyProductName(const std::string& name, CHAR (&target)[MAXPNAMELEN]);

// Fills a WAVEINCAPSA or WAVEOUTCAPSA: the device's name, cut to fit, its formats, one channel.
template <class Caps>
MMRESULT FillWaveCaps(WaveDirection direction, UINT_PTR id, Caps* caps, UINT size) {
    if (!caps || size < sizeof(Caps)) return MMSYSERR_INVALPARAM;
    WaveCaps found;
    if (MMRESULT failed = GetWaveCaps(direction, id, found)) return failed;
    *caps = Caps{};
    CopyProductName(found.name, caps->szPname);
    caps->dwFormats = found.formats;
    caps->wChannels = 1;
    return MMSYSERR_NOERROR;
}
MMRESULT GetWaveErrorText(MMRESULT result, LPSTR text, UINT size);
MMRESULT OpenWave(WaveDirection direction, HANDLE* device, UINT id, LPCWAVEFORMATEX format,
                  DWORD_PTR callback, DWORD flags);
MMRESULT CloseWave(WaveDirection direction, HANDLE device);

// The open wave device a handle names, of either direction; null for a closed, unknown or foreign
// handle. The queue stays alive until this thread's next call of it. Runs twice for every block a
// device returns.
WaveQueue* FindWaveQueue(HANDLE device);

// Runs `operation` on the queue of an open device of that direction; MMSYSERR_INVALHANDLE for
// anything else.
template <class Operation>
MMRESULT WithWave(WaveDirection direction, HANDLE device, Operation operation) {
    WaveQueue* queue = FindWaveQueue(device);
    if (!queue || queue->Direction() != direction) return MMSYSERR_INVALHANDLE;
    return operation(*queue);
}

// The same for an operation on a header.
template <class Operation>
MMRESULT WithWaveHeader(WaveDirection direction, HANDLE device, LPWAVEHDR header, UINT size,
                        Operation operation) {
    if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
    return WithWave(direction, device, [&](WaveQueue& queue) { return operation(queue, *header); });
}

// The functions waveIn… and waveOut… share, for one direction and its handle and capabilities
// types: each API function of either family is one of these.
template <WaveDirection direction, class Handle, class Caps>
struct WaveFunctions {
    static UINT GetNumDevs() { return CountWaveDevices(direction); }
    static MMRESULT GetDevCaps(UINT_PTR id, Caps* caps, UINT size) {
        return FillWaveCaps(direction, id, caps, size);
    }
    static MMRESULT GetErrorText(MMRESULT result, LPSTR text, UINT size) {
        return GetWaveErrorText(result, text, size);
    }
    // `instance` is unused: only function callbacks receive it, and those are not offered.
    static MMRESULT Open(Handle* device, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback,
                         DWORD_PTR /*instance*/, DWORD flags) {
        return OpenWave(direction, reinterpret_cast<HANDLE*>(device), id, format, callback, flags);
    }
    static MMRESULT Close(Handle device) { return CloseWave(direction, H(device)); }
    static MMRESULT Prepare(Handle device, LPWAVEHDR header, UINT size) {
        return OnHeader(device, header, size,
                        [](WaveQueue& q, WAVEHDR& h) { return q.Prepare(h); });
    }
    static MMRESULT Unprepare(Handle device, LPWAVEHDR header, UINT size) {
        return OnHeader(device, header, size,
                        [](WaveQueue& q, WAVEHDR& h) { return q.Unprepare(h); });
    }
    // waveInAddBuffer, waveOutWrite.
    static MMRESULT Add(Handle device, LPWAVEHDR header, UINT size) {
        return OnHeader(device, header, size, [](WaveQueue& q, WAVEHDR& h) { return q.Add(h); });
    }
    static MMRESULT Reset(Handle device) {
        return On(device, [](WaveQueue& q) { return q.Reset(); });
    }

    template <class Operation>
    static MMRESULT On(Handle device, Operation operation) {
        return WithWave(direction, H(device), operation);
    }

private:
    static HANDLE H(Handle device) { return reinterpret_cast<HANDLE>(device); }
    template <class Operation>
    static MMRESULT OnHeader(Handle device, LPWAVEHDR header, UINT size, Operation operation) {
        return WithWaveHeader(direction, H(device), header, size, operation);
    }
};

} // namespace tessak::platform
