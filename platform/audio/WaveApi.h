// What waveIn… and waveOut… have in common, by direction.
#pragma once

#include <typeinfo>

#include "audio/WaveQueue.h"

namespace tessak::platform {

MMRESULT GetWaveCaps(WaveDirection direction, UINT_PTR id, WaveCaps& caps);
// Copies the name into a capabilities' szPname, cut to fit.
void CopyProductName(const std::string& name, CHAR (&target)[MAXPNAMELEN]);
MMRESULT GetWaveErrorText(MMRESULT result, LPSTR text, UINT size);
MMRESULT OpenWave(WaveDirection direction, HANDLE* device, UINT id, LPCWAVEFORMATEX format,
                  DWORD_PTR callback, DWORD flags);
MMRESULT CloseWave(WaveDirection direction, HANDLE device);

// Runs `operation` on the queue of an open device of that direction; MMSYSERR_INVALHANDLE for
// anything else.
// WaveQueue is final, so an exact type check stands in for a dynamic_cast: this runs twice for
// every block a device returns.
template <class Operation>
MMRESULT WithWave(WaveDirection direction, HANDLE device, Operation operation) {
    std::shared_ptr<KernelObject> object = LookupHandle(device);
    if (!object || typeid(*object) != typeid(WaveQueue)) return MMSYSERR_INVALHANDLE;
    auto& queue = static_cast<WaveQueue&>(*object);
    if (queue.Direction() != direction) return MMSYSERR_INVALHANDLE;
    return operation(queue);
}

// The same for an operation on a header.
template <class Operation>
MMRESULT WithWaveHeader(WaveDirection direction, HANDLE device, LPWAVEHDR header, UINT size,
                        Operation operation) {
    if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
    return WithWave(direction, device, [&](WaveQueue& queue) { return operation(queue, *header); });
}

} // namespace tessak::platform
