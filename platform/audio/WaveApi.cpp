#include "audio/WaveApi.h"

#include "kernel/KernelObject.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <typeinfo>

namespace tessak::platform {
namespace {

// ALSA's highest standard rate: no sound device takes more, and sizes derived from the rate stay
// small.
constexpr DWORD kHighestRate = 768000;

bool IsMono16BitPcm(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 1 &&
           format.wBitsPerSample == 16 && format.nBlockAlign == 2 && format.nSamplesPerSec > 0 &&
           format.nSamplesPerSec <= kHighestRate;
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

// What the handle table holds for an open device. It is the queue's only owner besides the
// calls running on it and the per-thread entries below, so when the table lets go of it, however
// the handle was closed, the queue is closed too.
class WaveHandle final : public KernelObject {
public:
    explicit WaveHandle(std::shared_ptr<WaveQueue> queue) : queue(std::move(queue)) {}
    ~WaveHandle() override { queue->Abandon(); } // no-op after Close
    const std::shared_ptr<WaveQueue> queue;
};

// The wave device this thread named last. A client names the same device call after call (each
// returned block is prepared and queued again), and a hit spares the handle table's lock and
// search, and the reference count: the entry's own reference keeps the queue alive through the
// call, even if another thread closes the handle meanwhile. Handle numbers are never reused, so a
// hit names the queue the table gave out; once that queue is closed the entry is dropped and the
// table answers, as for any closed handle.
struct LastWaveDevice {
    HANDLE handle = nullptr;
    std::shared_ptr<WaveQueue> queue;
};
thread_local LastWaveDevice lastWaveDevice;

} // namespace

WaveQueue* FindWaveQueue(HANDLE device) {
    LastWaveDevice& last = lastWaveDevice;
    if (device && device == last.handle) {
        if (!last.queue->Closed()) return last.queue.get();
        last = {};
    }
    std::shared_ptr<KernelObject> object = LookupHandle(device);
    // WaveHandle is final, so an exact type check stands in for a dynamic_cast.
    if (!object) return nullptr;
    const KernelObject& held = *object;
    if (typeid(held) != typeid(WaveHandle)) return nullptr;
    last = {device, static_cast<const WaveHandle&>(held).queue};
    return last.queue.get();
}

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
    std::optional<Wakeup> wakeup = Wakeup::Create();
    if (!wakeup) return MMSYSERR_NOMEM;
    auto queue =
        std::make_shared<WaveQueue>(direction, std::move(stream), notify, std::move(*wakeup));
    *device = AddHandle(std::make_shared<WaveHandle>(queue));
    if (!*device) return MMSYSERR_NOMEM; // the queue, and the stream with it, go here
    queue->Opened(*device);
    return MMSYSERR_NOERROR;
}

MMRESULT CloseWave(WaveDirection direction, HANDLE device) {
    const MMRESULT result =
        WithWave(direction, device, [](WaveQueue& queue) { return queue.Close(); });
    if (result != MMSYSERR_NOERROR) return result;
    RemoveHandle(device);
    // The queue is closed: this thread need not keep it any longer.
    if (lastWaveDevice.handle == device) lastWaveDevice = {};
    return result;
}

} // namespace tessak::platform
