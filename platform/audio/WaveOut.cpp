// The waveOut… functions.
#include "audio/WaveApi.h"
#include "kernel/CallBoundary.h"

using namespace tessak::platform;
using Out = WaveFunctions<WaveDirection::Output, HWAVEOUT, WAVEOUTCAPSA>;

// Offers wave output as plain functions that forward to WaveFunctions bound to the output
// direction, inside Guarded as for input. There is no start function: an output queue runs from
// the moment it is opened, so the first header written begins to play.
UINT waveOutGetNumDevs() {
    return Guarded<UINT>(0, [&]() -> UINT { return Out::GetNumDevs(); });
}

MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return Out::GetDevCaps(deviceId, caps, size); });
}

MMRESULT waveOutGetErrorTextA(MMRESULT result, LPSTR text, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return Out::GetErrorText(result, text, size); });
}

MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] {
        return Out::Open(device, deviceId, format, callback, instance, flags);
    });
}

// Refused with WAVERR_STILLPLAYING while headers are queued; wait for them or call waveOutReset
// first.
MMRESULT waveOutClose(HWAVEOUT device) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return Out::Close(device); });
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return Out::Prepare(device, header, size); });
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return Out::Unprepare(device, header, size); });
}

// The header and its samples must stay in place until WHDR_DONE is set, because the queue keeps a
// pointer and copies nothing.
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return Out::Add(device, header, size); });
}

// Returns headers that were not played as done too; the next write plays without a restart.
MMRESULT waveOutReset(HWAVEOUT device) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] { return Out::Reset(device); });
}

// Lets a client learn that the device is gone without having to write a header.
MMRESULT waveOutGetDeviceState(HWAVEOUT device) {
    return Guarded<MMRESULT>(MMSYSERR_NOMEM, [&] {
        return Out::On(device, [](WaveQueue& q) { return q.DeviceState(); });
    });
}
