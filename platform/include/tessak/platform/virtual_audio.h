// Virtual wave-audio devices: devices a test, an example or a user installs in the process,
// served by the wave-audio functions of mmsystem.h like real ones.
//
// Device order: the real (ALSA) devices come first, then the virtual ones in the order they were
// installed. SetWaveDeviceOrder(WaveDeviceOrder::VirtualOnly) hides the real devices, so that a
// test's virtual devices are the only ones and their ids are 0, 1, …
//
// Everything here may be called from any thread. An uninstalled device disappears from the next
// device count; a handle already open on it keeps working until it is closed.
#pragma once

#include "tessak/platform/export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tessak/platform/mmsystem.h"

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

// The operations a virtual device can be made to fail, and that it records.
enum class WaveOperation { Caps, Open, Prepare, Add, Write };

// How fast a virtual device fills or plays buffers.
enum class WavePacing {
    Immediate, // as fast as buffers are queued
    RealTime,  // at the open rate, by the clock; an input device holds 200 ms while no buffer
               // is queued, and what comes later than that is lost (passed over in the source)
               // and counted (waveInGetLostSamples)
    Held,      // one buffer each time Release grants one
};

// Sample sources of a virtual input device. A finite source (given samples, a file) that runs
// out leaves the buffer being filled waiting; a reset returns it with the samples it holds.
struct Silence {};
struct Tone {
    double frequency = 440.0; // Hz
    double amplitude = 0.5;   // of full scale, 0 … 1
};
struct GivenSamples {
    std::vector<std::int16_t> samples;
};
struct RawFile {
    std::string path; // headerless 16-bit little-endian samples, one channel
};
using SampleSource = std::variant<Silence, Tone, GivenSamples, RawFile>;

struct VirtualWaveConfig {
    std::string name = {}; // the product name its capabilities report (cut to MAXPNAMELEN − 1)
    std::vector<DWORD> rates = {};   // rates it accepts; empty accepts every rate
    SampleSource source = Silence{}; // input devices only
    WavePacing pacing = WavePacing::Immediate;
    // The record keeps only the latest this many requests and, of an output device, the latest
    // this many played samples (the default is over eight minutes at 8000 samples/s), so a
    // device that runs for hours holds at most about 2.5 MiB of requests and 8 MiB of samples.
    // The totals (RequestCount, PlayedCount) count everything, kept or not.
    std::size_t keptRequests = 65536;
    std::size_t keptSamples = std::size_t{1} << 22;
};

// One request made of a virtual device, in the order they were made.
struct WaveRequest {
    WaveOperation operation;
    MMRESULT result;
    DWORD rate = 0;        // Open: the rate asked for
    HWND window = nullptr; // Open: the notification window (CALLBACK_WINDOW), else null
    DWORD bytes = 0;       // Prepare, Add, Write: the header's buffer length
};

class VirtualWaveDevice {
public:
    // From the next `after` successful calls on, the operation fails with `result` until Heal.
    void Fail(WaveOperation operation, MMRESULT result, unsigned after = 0);
    void Heal(WaveOperation operation);
    // Held pacing: lets that many more buffers complete.
    void Release(unsigned buffers);
    // The device goes away: open streams return their buffers and report MMSYSERR_NODRIVER;
    // capabilities and opens fail the same way.
    void Unplug();

    // Waits until the device has played that many samples in all (PlayedCount, not what is
    // kept); false after `ms`.
    bool WaitForPlayed(std::uint64_t samples, DWORD ms) const;
    // Held pacing: waits until the device waits for a release, so every buffer queued before the
    // one it holds has come back done; false after `ms`.
    bool WaitUntilHeld(DWORD ms) const;

    // The latest requests, at most `keptRequests` of them, oldest first.
    std::vector<WaveRequest> Requests() const;
    // Every request made since the device was installed, kept or not.
    std::uint64_t RequestCount() const;
    // Output devices: the latest samples played, at most `keptSamples` of them, in order.
    std::vector<std::int16_t> Played() const;
    // Output devices: every sample played since the device was installed, kept or not.
    std::uint64_t PlayedCount() const;
    const VirtualWaveConfig& Config() const;

    // The layer's side of the device, shared with its open streams.
    struct State;
    explicit VirtualWaveDevice(std::shared_ptr<State> state) : state_(std::move(state)) {}
    const std::shared_ptr<State>& Internal() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// Null, with the last error set, when the system has no descriptor left for the device's waits.
std::shared_ptr<VirtualWaveDevice> InstallVirtualWaveIn(VirtualWaveConfig config);
std::shared_ptr<VirtualWaveDevice> InstallVirtualWaveOut(VirtualWaveConfig config);
void UninstallVirtualWaveDevice(const std::shared_ptr<VirtualWaveDevice>& device);
void UninstallVirtualWaveDevices();

enum class WaveDeviceOrder { RealThenVirtual, VirtualOnly };
void SetWaveDeviceOrder(WaveDeviceOrder order);

} // namespace tessak::platform

TESSAK_EXPORT_END
