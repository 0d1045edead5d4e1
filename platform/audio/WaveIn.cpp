// The waveIn… functions.
#include "audio/WaveApi.h"
#include "kernel/CallBoundary.h"

using namespace tessak::platform;
using In = WaveFunctions<WaveDirection::Input, HWAVEIN, WAVEINCAPSA>;

// Offers wave input as plain functions that forward to WaveFunctions bound to the input direction.
// Most run inside Guarded, which is also handed a result: 0 for this count, MMSYSERR_NOMEM
// elsewhere. A header is prepared before it is added, and recording begins only with waveInStart.
// Before closing, the queued headers must have come back, which waveInReset brings about.
UINT waveInGetNumDevs() {
    return Guarded<UINT>(0, [&]() -> UINT { return In::GetNumDevs(); });
}

MMRESULT waveInGetDevCapsA(UINT_PTR deviceId, LPWAVEINCAPSA caps, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return In::GetDevCaps(deviceId, caps, size); });
}

MMRESULT waveInGetErrorTextA(MMRESULT result, LPSTR text, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return In::GetErrorText(result, text, size); });
}

MMRESULT waveInOpen(LPHWAVEIN device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] {
        return In::Open(device, deviceId, format, callback, instance, flags);
    });
}

MMRESULT waveInClose(HWAVEIN device) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return In::Close(device); });
}

MMRESULT waveInPrepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return In::Prepare(device, header, size); });
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return In::Unprepare(device, header, size); });
}

// Headers may be added before waveInStart; they wait in the queue and are filled in order once
// capture runs.
MMRESULT waveInAddBuffer(HWAVEIN device, LPWAVEHDR header, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return In::Add(device, header, size); });
}

// Starting a device that already runs changes nothing and succeeds.
MMRESULT waveInStart(HWAVEIN device) {
    return Guarded<MMRESULT>(
        MMSYSERR_NOMEM, [&] { return In::On(device, [](WaveQueue& q) { return q.Start(); }); });
}

// Returns only a partly filled header; the empty ones stay queued for the next start.
MMRESULT waveInStop(HWAVEIN device) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM,
                             [&] { return In::On(device, [](WaveQueue& q) { return q.Stop(); }); });
}

// Returns all queued headers, filled or not, and leaves capture stopped until waveInStart.
MMRESULT waveInReset(HWAVEIN device) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return In::Reset(device); });
}

// The total runs from the opening of the device; reading it does not set it back.
MMRESULT waveInGetLostSamples(HWAVEIN device, ULONGLONG* lost) {
    if (!lost) return MMSYSERR_INVALPARAM;
    return In::On(device, [lost](WaveQueue& q) {
        *lost = q.LostSamples();
        return MMSYSERR_NOERROR;
    });
}

// The answer comes from the header alone, and is 0 for one that is not marked done.
MMRESULT waveInGetCaptureTime(HWAVEIN device, const WAVEHDR* header, ULONGLONG* nanoseconds) {
    if (!header || !nanoseconds) return MMSYSERR_INVALPARAM;
    return In::On(device,
                  [&](WaveQueue&) { return WaveQueue::CaptureTime(*header, *nanoseconds); });
}
