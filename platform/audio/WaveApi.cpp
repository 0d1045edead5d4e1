#include "audio/WaveApi.h"

#include <algorithm>
#include <cstring>

namespace tessak::platform {
namespace {

bool IsMono16BitPcm(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 1 &&
           format.wBitsPerSample == 16 && format.nBlockAlign == 2 && format.nSamplesPerSec > 0;
}

MMRESULT OpenOne(WaveDirection direction, UINT id, const OpenRequest& request,
                 std::unique_ptr<WaveStream>& stream) {
    auto device = WaveDeviceAt(direction, id);
    if (!device) return MMSYSERR_BADDEVICEID;
    return device->Open(request, stream);
}

// WAVE_MAPPER takes the first device that accepts the format.
MMRESULT OpenMapped(WaveDirection direction, const OpenRequest& request,
                    std::unique_ptr<WaveStream>& stream) {
    const UINT count = LastWaveDeviceCount(direction);
    MMRESULT result = MMSYSERR_NODRIVER;
    for (UINT id = 0; id < count; ++id)
        if ((result = OpenOne(direction, id, request, stream)) == MMSYSERR_NOERROR) break;
    return result;
}

} // namespace

MMRESULT GetWaveCaps(WaveDirection direction, UINT_PTR id, WaveCaps& caps) {
    if (id == WAVE_MAPPER || id == static_cast<UINT_PTR>(-1)) id = 0; // the mapper's first device
    auto device = WaveDeviceAt(direction, static_cast<UINT>(id));
    if (!device) return MMSYSERR_BADDEVICEID;
    return device->Caps(caps);
}

void CopyProductName(const std::string& name, CHAR (&target)[MAXPNAMELEN]) {
    const std::size_t length = std::min<std::size_t>(name.size(), MAXPNAMELEN - 1);
    std::memcpy(target, name.data(), length);
    target[length] = '\0';
}

MMRESULT OpenWave(WaveDirection direction, HANDLE* device, UINT id, LPCWAVEFORMATEX format,
                  DWORD_PTR callback, DWORD flags) {
    const bool queryOnly = (flags & WAVE_FORMAT_QUERY) != 0;
    if (!format || (!device && !queryOnly)) return MMSYSERR_INVALPARAM;
    if (device) *device = nullptr;
    if (MMRESULT bad = WaveCallback::Check(callback, flags)) return bad;
    if (!IsMono16BitPcm(*format)) return WAVERR_BADFORMAT;
    const WaveCallback notify(callback, flags);
    const OpenRequest request{direction, format->nSamplesPerSec, notify.Window(), queryOnly};
    std::unique_ptr<WaveStream> stream;
    const MMRESULT result = id == WAVE_MAPPER ? OpenMapped(direction, request, stream)
                                              : OpenOne(direction, id, request, stream);
    if (result != MMSYSERR_NOERROR || queryOnly) return result;
    auto queue = std::make_shared<WaveQueue>(direction, std::move(stream), notify);
    *device = AddHandle(queue);
    queue->Opened(*device);
    return MMSYSERR_NOERROR;
}

MMRESULT CloseWave(WaveDirection direction, HANDLE device) {
    const MMRESULT result =
        WithWave(direction, device, [](WaveQueue& queue) { return queue.Close(); });
    if (result == MMSYSERR_NOERROR) RemoveHandle(device);
    return result;
}

} // namespace tessak::platform
