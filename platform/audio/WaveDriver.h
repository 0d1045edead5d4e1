// The interface every wave-audio driver implements, and the device list over all drivers.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kernel/Wakeup.h"
#include "tessak/platform/mmsystem.h"
#include "tessak/platform/virtual_audio.h"

namespace tessak::platform {

enum class WaveDirection { Input, Output };

// A moment of the steady clock (CLOCK_MONOTONIC) in the nanoseconds a capture time is given in.
inline std::uint64_t NanosecondsOf(std::chrono::steady_clock::time_point moment) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count());
}

// How a transfer ended: it moved samples, the wake-up interrupted it, or the device is gone.
enum class TransferStatus { Moved, Woken, Lost };
struct Transfer {
    std::size_t samples = 0;
    TransferStatus status = TransferStatus::Moved;
    // Input: samples the device captured but could not keep before this transfer (an overrun:
    // no buffer was queued to take them in time). Counted whatever the status.
    std::uint64_t lost = 0;
    // Input: when the last sample moved was captured, in nanoseconds of CLOCK_MONOTONIC, where
    // the device knows it; 0 leaves it to the layer, which takes the moment the transfer ended.
    std::uint64_t capturedNs = 0;
};

// An open device. The layer calls Transfer from its device thread only; Halt, Begin and Admit
// from the client's threads, never while a Transfer runs.
class WaveStream {
public:
    virtual ~WaveStream() = default;
    // Input: capture starts (waveInStart). Output streams start on their first transfer.
    virtual void Begin() {}
    // Drops whatever is captured or queued for playing; the stream can begin again.
    virtual void Halt() {}
    // Input fills, output plays, the native 16-bit samples in `bytes` (whole samples, possibly
    // unaligned). Waits on the device and on the wake-up; returns early (Woken) once the wake-up
    // is signalled. Moving fewer samples than asked is fine: the layer calls again.
    virtual Transfer Move(std::span<char> bytes, Wakeup& wakeup) = 0;
    // Prepare, Add and Write of a header: a device may refuse them.
    virtual MMRESULT Admit(WaveOperation operation, const WAVEHDR& header) {
        (void)operation;
        (void)header;
        return MMSYSERR_NOERROR;
    }
};

struct WaveCaps {
    std::string name;
    DWORD formats = WAVE_FORMAT_1M16 | WAVE_FORMAT_2M16 | WAVE_FORMAT_4M16;
};

struct OpenRequest {
    WaveDirection direction;
    DWORD rate;
    HWND window; // the notification window, for the record of virtual devices
    bool queryOnly;
};

// One device in the list.
class WaveDevice {
public:
    virtual ~WaveDevice() = default;
    virtual MMRESULT Caps(WaveCaps& caps) = 0;
    // Opens the device for 16-bit mono at request.rate; WAVERR_BADFORMAT when it would not take
    // exactly that rate. With queryOnly it only answers.
    virtual MMRESULT Open(const OpenRequest& request, std::unique_ptr<WaveStream>& stream) = 0;
};

using WaveDeviceList = std::vector<std::shared_ptr<WaveDevice>>;

// The devices of one driver for a direction, freshly enumerated.
WaveDeviceList AlsaDevices(WaveDirection direction);
WaveDeviceList VirtualDevices(WaveDirection direction);

// The device list the API's ids index: real devices, then virtual ones. Counting takes a fresh
// snapshot; DeviceAt reads the last one (taking one first if none was taken yet).
UINT CountWaveDevices(WaveDirection direction);
std::shared_ptr<WaveDevice> WaveDeviceAt(WaveDirection direction, UINT id);
UINT LastWaveDeviceCount(WaveDirection direction);

} // namespace tessak::platform
