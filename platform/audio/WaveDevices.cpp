/*
 * Builds the device list of each direction and keeps the last one as a snapshot, so that a
 * client's numeric ids stay tied to one list. Counting replaces the snapshot; looking up a device
 * reads it, and takes one first if there is none. Input and output have separate snapshots, each
 * under its own mutex.
 */
#include <atomic>
#include <mutex>

#include "audio/WaveDeviceChoice.h"
#include "audio/WaveDriver.h"

namespace tessak::platform {
namespace {

std::atomic<WaveDeviceOrder> order{WaveDeviceOrder::RealThenVirtual};

struct Snapshot {
    std::mutex mutex;
    // Tells an empty snapshot from one never taken, so that a machine without devices is not
    // enumerated again on each lookup.
    bool taken = false;
    WaveDeviceList devices;
};

Snapshot& SnapshotOf(WaveDirection direction) {
    static Snapshot input, output;
    return direction == WaveDirection::Input ? input : output;
}

WaveDeviceList Enumerate(WaveDirection direction) {
    WaveDeviceList devices;
    if (order.load() == WaveDeviceOrder::RealThenVirtual) devices = AlsaDevices(direction);
    for (auto& device : VirtualDevices(direction))
        devices.push_back(std::move(device));
    return ApplyDeviceChoice(direction, std::move(devices));
}

} // namespace

void SetWaveDeviceOrder(WaveDeviceOrder newOrder) {
    order.store(newOrder);
}

UINT CountWaveDevices(WaveDirection direction) {
    // Enumerated before the lock, so a slow driver does not hold up lookups; the old list, swapped
    // into `fresh`, is destroyed after the unlock.
    WaveDeviceList fresh = Enumerate(direction);
    Snapshot& snapshot = SnapshotOf(direction);
    std::lock_guard lock(snapshot.mutex);
    snapshot.devices.swap(fresh);
    snapshot.taken = true;
    return static_cast<UINT>(snapshot.devices.size());
}

UINT LastWaveDeviceCount(WaveDirection direction) {
    Snapshot& snapshot = SnapshotOf(direction);
    {
        std::lock_guard lock(snapshot.mutex);
        if (snapshot.taken) return static_cast<UINT>(snapshot.devices.size());
    }
    return CountWaveDevices(direction);
}

std::shared_ptr<WaveDevice> WaveDeviceAt(WaveDirection direction, UINT id) {
    if (id >= LastWaveDeviceCount(direction)) return nullptr;
    Snapshot& snapshot = SnapshotOf(direction);
    std::lock_guard lock(snapshot.mutex);
    // Checked again, as another thread may have counted meanwhile: id 2 passes against three
    // devices, then gives null if two remain.
    return id < snapshot.devices.size() ? snapshot.devices[id] : nullptr;
}

} // namespace tessak::platform
