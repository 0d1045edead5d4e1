// The virtual driver: devices installed by a program, with scripted sources, pacing, failures
// and a record of what was asked of them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>

#include "audio/BoundedRecord.h"
#include "audio/SharedRecord.h"
#include "audio/WaveDriver.h"
#include "kernel/UniqueFd.h"

namespace tessak::platform {

struct VirtualWaveDevice::State {
    State(VirtualWaveConfig c, WaveDirection d, Wakeup released, Wakeup gone)
        : config(std::move(c)), direction(d), requests(config.keptRequests),
          played(config.keptSamples), released(std::move(released)), gone(std::move(gone)) {}

    const VirtualWaveConfig config;
    const WaveDirection direction;
    mutable std::mutex mutex;
    mutable std::condition_variable changed; // played samples or holding changed
    unsigned holding = 0;                    // streams waiting for a release
    // The result to give, and how many requests pass first. Slots are indexed by the operation's
    // number and stay in force until Heal or another Fail.
    struct Fault {
        MMRESULT result = MMSYSERR_NOERROR;
        unsigned after = 0;
    } faults[5];
    // Bit 1 << operation is set while a failure of that operation is injected, so a request
    // with none to apply takes no lock.
    std::atomic<unsigned> armed{0};
    SharedRecord<WaveRequest> requests; // added to without the mutex
    BoundedRecord<std::int16_t> played;
    std::atomic<bool> unplugged{false};
    Wakeup released; // signalled while releases are pending
    Wakeup gone;     // signalled once unplugged
    unsigned releases = 0;

    static unsigned Bit(WaveOperation operation) { return 1u << static_cast<int>(operation); }

    // Records the request and decides its outcome. A request the device refuses by itself (a
    // rate it does not take) keeps that result, and uses up no count of an injected failure.
    MMRESULT Admit(WaveRequest request) {
        if (Unplugged())
            request.result = MMSYSERR_NODRIVER;
        else if (request.result == MMSYSERR_NOERROR)
            request.result = InjectedOutcome(request.operation);
        requests.Add(request);
        return request.result;
    }

    // With Fail(operation, r, 2) the first two requests pass as after goes 2, 1, 0; the third and
    // later ones get r until Heal.
    MMRESULT InjectedOutcome(WaveOperation operation) {
        if (!(armed.load(std::memory_order_acquire) & Bit(operation))) return MMSYSERR_NOERROR;
        std::lock_guard lock(mutex);
        if (!(armed.load(std::memory_order_relaxed) & Bit(operation))) return MMSYSERR_NOERROR;
        Fault& fault = faults[static_cast<int>(operation)];
        if (fault.after > 0) {
            --fault.after;
            return MMSYSERR_NOERROR;
        }
        return fault.result;
    }

    // Under the mutex.
    void Arm(WaveOperation operation, Fault fault) {
        faults[static_cast<int>(operation)] = fault;
        armed.fetch_or(Bit(operation), std::memory_order_release);
    }
    void Disarm(WaveOperation operation) {
        armed.fetch_and(~Bit(operation), std::memory_order_release);
        faults[static_cast<int>(operation)] = {};
    }

    bool Unplugged() const { return unplugged.load(std::memory_order_acquire); }

    // Called with +1 before a stream waits and -1 after. Adding -1 to the unsigned count wraps
    // round to one less, and the notification lets WaitUntilHeld look again.
    void Hold(int change) {
        std::lock_guard lock(mutex);
        holding += change;
        changed.notify_all();
    }

    // Held pacing: takes one release if there is one.
    bool TakeRelease() {
        std::lock_guard lock(mutex);
        if (releases == 0) return false;
        // Taking the last release clears the wake-up; left signalled, it would make WaitForRelease
        // spin, since each wait would return at once.
        if (--releases == 0) released.Clear();
        return true;
    }
};

using State = VirtualWaveDevice::State;

void VirtualWaveDevice::Fail(WaveOperation operation, MMRESULT result, unsigned after) {
    std::lock_guard lock(state_->mutex);
    state_->Arm(operation, {result, after});
}

void VirtualWaveDevice::Heal(WaveOperation operation) {
    std::lock_guard lock(state_->mutex);
    state_->Disarm(operation);
}

// Releases add up while no stream is waiting, and each lets one Move go ahead under held pacing.
// Release(0) with none pending signals nothing.
void VirtualWaveDevice::Release(unsigned buffers) {
    std::lock_guard lock(state_->mutex);
    state_->releases += buffers;
    if (state_->releases > 0) state_->released.Signal();
}

// The flag is set before the signal, so a stream woken by gone finds Unplugged() true. Nothing
// clears gone again, so later waits on it return at once.
void VirtualWaveDevice::Unplug() {
    std::lock_guard lock(state_->mutex);
    state_->unplugged.store(true, std::memory_order_release);
    state_->gone.Signal();
}

bool VirtualWaveDevice::WaitForPlayed(std::uint64_t samples, DWORD ms) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                    [&] { return state_->played.Total() >= samples; });
}

bool VirtualWaveDevice::WaitUntilHeld(DWORD ms) const {
    std::unique_lock lock(state_->mutex);
    // A stream counts as holding until it has woken and run, so just after Release the count alone
    // would still look held; requiring no pending release rules that out.
    return state_->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                    [&] { return state_->holding > 0 && state_->releases == 0; });
}

std::vector<WaveRequest> VirtualWaveDevice::Requests() const {
    return state_->requests.Kept();
}

std::uint64_t VirtualWaveDevice::RequestCount() const {
    return state_->requests.Total();
}

std::vector<std::int16_t> VirtualWaveDevice::Played() const {
    std::lock_guard lock(state_->mutex);
    return state_->played.Kept();
}

std::uint64_t VirtualWaveDevice::PlayedCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->played.Total();
}

const VirtualWaveConfig& VirtualWaveDevice::Config() const {
    return state_->config;
}

namespace {

// Produces the samples of an input device's source.
class SourceReader {
public:
    SourceReader(const SampleSource& source, DWORD rate) : source_(source), rate_(rate) {
        if (auto* file = std::get_if<RawFile>(&source_))
            fd_.Reset(open(file->path.c_str(), O_RDONLY | O_CLOEXEC));
    }
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Fills up to count samples; fewer once a finite source has run out.
    std::size_t Read(char* out, std::size_t count) {
        return std::visit([&](const auto& s) { return From(s, out, count); }, source_);
    }

    // Passes over up to count samples, as if they were read; fewer once a finite source has run
    // out. Returns how many it passed over.
    std::uint64_t Skip(std::uint64_t count) {
        if (std::holds_alternative<Silence>(source_) || std::holds_alternative<Tone>(source_)) {
            position_ += count;
            return count;
        }
        char scratch[4096];
        std::uint64_t skipped = 0;
        while (skipped < count) {
            const std::size_t got = Read(scratch, std::min<std::uint64_t>(count - skipped, 2048));
            if (got == 0) break;
            skipped += got;
        }
        return skipped;
    }

private:
    std::size_t From(const Silence&, char* out, std::size_t count) {
        std::memset(out, 0, count * 2);
        return count;
    }
    std::size_t From(const Tone& tone, char* out, std::size_t count) {
        const double step = 2 * std::numbers::pi * tone.frequency / rate_;
        const double scale = std::clamp(tone.amplitude, 0.0, 1.0) * 32767.0;
        for (std::size_t i = 0; i < count; ++i, ++position_) {
            const auto sample =
                static_cast<std::int16_t>(std::lround(scale * std::sin(step * position_)));
            std::memcpy(out + 2 * i, &sample, 2);
        }
        return count;
    }
    std::size_t From(const GivenSamples& given, char* out, std::size_t count) {
        const std::size_t n =
            std::min(count, given.samples.size() - std::min(position_, given.samples.size()));
        // An empty source has no data pointer to copy from, not even nothing.
        if (n > 0) std::memcpy(out, given.samples.data() + position_, n * 2);
        position_ += n;
        return n;
    }
    std::size_t From(const RawFile&, char* out, std::size_t count) {
        if (!fd_) return 0;
        std::size_t got = 0;
        while (got < count * 2) {
            const ssize_t n = read(fd_.Get(), out + got, count * 2 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got / 2; // a trailing odd byte of the file is never a sample
    }

    const SampleSource& source_; // the device's configuration, which outlives every stream
    const DWORD rate_;
    std::size_t position_ = 0;
    UniqueFd fd_;
};

// What a real-time device holds while no buffer is queued, as a sound card's buffer does.
constexpr auto kDeviceBuffer = std::chrono::milliseconds(200);

class VirtualStream : public WaveStream {
public:
    // reader_ keeps a reference into the state's config, so state_ is declared first: it is set
    // before reader_ is built and released after reader_ is gone.
    VirtualStream(std::shared_ptr<State> state, DWORD rate)
        : state_(std::move(state)), rate_(rate), reader_(state_->config.source, rate) {}

    // Restarts only the real-time clock. The source keeps its position, so a finite source goes on
    // where it stopped.
    void Begin() override { clockStart_ = std::chrono::steady_clock::now(), clockSamples_ = 0; }
    void Halt() override { Begin(); }

    Transfer Move(std::span<char> bytes, Wakeup& wakeup) override {
        if (state_->Unplugged()) return {0, TransferStatus::Lost};
        std::size_t count = bytes.size() / 2;
        const TransferStatus waited = Pace(count, wakeup);
        const std::uint64_t lost = std::exchange(lost_, 0);
        if (waited != TransferStatus::Moved) return {0, waited, lost};
        if (state_->direction == WaveDirection::Output) return Play(bytes.data(), count);
        const std::size_t got = reader_.Read(bytes.data(), count);
        if (got > 0) return {got, TransferStatus::Moved, lost, CapturedAt()};
        // A finite source has run out: the buffer waits for a reset (or the device's end).
        const int gone = state_->gone.Descriptor();
        wakeup.Wait(-1, &gone, 1);
        return {0, state_->Unplugged() ? TransferStatus::Lost : TransferStatus::Woken, lost};
    }

    MMRESULT Admit(WaveOperation operation, const WAVEHDR& header) override {
        return state_->Admit({operation, MMSYSERR_NOERROR, 0, nullptr, header.dwBufferLength});
    }

private:
    Transfer Play(const char* data, std::size_t count) {
        std::lock_guard lock(state_->mutex);
        state_->played.Add(data, count);
        state_->changed.notify_all();
        return {count, TransferStatus::Moved};
    }

    // Waits as the pacing asks; may lower count for real-time pacing.
    TransferStatus Pace(std::size_t& count, Wakeup& wakeup) {
        switch (state_->config.pacing) {
        case WavePacing::Immediate:
            // Nothing waits here, but the wake-up is still checked, so that a stream moving data
            // without pause can be interrupted.
            return wakeup.Signalled() ? TransferStatus::Woken : TransferStatus::Moved;
        case WavePacing::Held:
            return WaitForRelease(wakeup);
        case WavePacing::RealTime:
            return WaitForClock(count, wakeup);
        }
        return TransferStatus::Moved;
    }

    TransferStatus WaitForRelease(Wakeup& wakeup) {
        const int fds[] = {state_->released.Descriptor(), state_->gone.Descriptor()};
        // A wake-up or an unplugging is reported before a release is taken, which leaves the
        // release for another Move. A signalled descriptor stays readable, so a Release landing
        // between TakeRelease and the wait is not lost. If two streams wake for one release, the
        // loser waits again.
        for (;;) {
            if (wakeup.Signalled()) return TransferStatus::Woken;
            if (state_->Unplugged()) return TransferStatus::Lost;
            if (state_->TakeRelease()) return TransferStatus::Moved;
            state_->Hold(+1);
            wakeup.Wait(-1, fds, 2);
            state_->Hold(-1);
        }
    }

    // Moves at most 10 ms of samples, once the clock has reached them.
    TransferStatus WaitForClock(std::size_t& count, Wakeup& wakeup) {
        count = std::min<std::size_t>(count, std::max<DWORD>(1, rate_ / 100));
        const auto now = std::chrono::steady_clock::now();
        if (now - DueTime(0) > kDeviceBuffer) FallBehind(now);
        const auto due = DueTime(count);
        if (due > now) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
            if (wakeup.Wait(static_cast<int>(ms))) return TransferStatus::Woken;
            if (std::chrono::steady_clock::now() < due) return TransferStatus::Woken;
        }
        clockSamples_ += count;
        return TransferStatus::Moved;
    }

    // Nothing was queued for longer than the device holds. A microphone goes on capturing: what
    // its buffer cannot hold is lost, passed over in the source and counted, and the newest
    // buffer's worth follows at once. A speaker that had nothing to play starts afresh.
    void FallBehind(std::chrono::steady_clock::time_point now) {
        if (state_->direction == WaveDirection::Output) {
            clockStart_ = now, clockSamples_ = 0;
            return;
        }
        const auto late =
            std::chrono::duration_cast<std::chrono::microseconds>(now - kDeviceBuffer - DueTime(0));
        const std::uint64_t missed = static_cast<std::uint64_t>(late.count()) * rate_ / 1000000;
        clockSamples_ += missed;
        lost_ += reader_.Skip(missed);
    }

    // A real-time device's samples are captured on its clock; the others leave it to the layer.
    std::uint64_t CapturedAt() const {
        if (state_->config.pacing != WavePacing::RealTime) return 0;
        return NanosecondsOf(DueTime(0));
    }

    // Counts from the common start, not from the previous transfer, so rounding down to a
    // microsecond does not add up: 441 samples at 44100 Hz are due after 10000 µs. rate_ must not
    // be 0.
    std::chrono::steady_clock::time_point DueTime(std::size_t more) const {
        return clockStart_ + std::chrono::microseconds((clockSamples_ + more) * 1000000ULL / rate_);
    }

    const std::shared_ptr<State> state_;
    const DWORD rate_;
    SourceReader reader_;
    std::chrono::steady_clock::time_point clockStart_ = std::chrono::steady_clock::now();
    std::uint64_t clockSamples_ = 0;
    std::uint64_t lost_ = 0; // lost since the last transfer
};

// The driver's side of an installed device. Caps and Open pass through State::Admit before they
// act, so both are recorded and can be made to fail.
class VirtualDevice : public WaveDevice {
public:
    explicit VirtualDevice(std::shared_ptr<State> state) : state_(std::move(state)) {}

    MMRESULT Caps(WaveCaps& caps) override {
        if (MMRESULT refused = state_->Admit({WaveOperation::Caps, MMSYSERR_NOERROR}))
            return refused;
        caps.name = state_->config.name;
        caps.formats = Formats();
        return MMSYSERR_NOERROR;
    }

    MMRESULT Open(const OpenRequest& request, std::unique_ptr<WaveStream>& stream) override {
        // A rate not accepted still goes through Admit, so the refusal is on record. Queries are
        // admitted too, but leave stream untouched.
        const MMRESULT format = Accepts(request.rate) ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
        WaveRequest asked{WaveOperation::Open, format, request.rate, request.window};
        if (MMRESULT refused = state_->Admit(asked)) return refused;
        if (!request.queryOnly) stream = std::make_unique<VirtualStream>(state_, request.rate);
        return MMSYSERR_NOERROR;
    }

private:
    bool Accepts(DWORD rate) const {
        const auto& rates = state_->config.rates;
        return rates.empty() || std::find(rates.begin(), rates.end(), rate) != rates.end();
    }
    // Only three rates have a flag here: a device limited to 8000 Hz reports 0 yet still opens at
    // 8000.
    DWORD Formats() const {
        return (Accepts(11025) ? WAVE_FORMAT_1M16 : 0) | (Accepts(22050) ? WAVE_FORMAT_2M16 : 0) |
               (Accepts(44100) ? WAVE_FORMAT_4M16 : 0);
    }

    std::shared_ptr<State> state_;
};

struct Installed {
    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<VirtualWaveDevice>, std::shared_ptr<VirtualDevice>>>
        devices;
};

Installed& InstalledDevices(WaveDirection direction) {
    static Installed input, output;
    return direction == WaveDirection::Input ? input : output;
}

std::shared_ptr<VirtualWaveDevice> Install(WaveDirection direction, VirtualWaveConfig config) {
    std::optional<Wakeup> released = Wakeup::Create();
    std::optional<Wakeup> gone = released ? Wakeup::Create() : std::nullopt;
    if (!gone) return nullptr;
    auto state = std::make_shared<State>(std::move(config), direction, std::move(*released),
                                         std::move(*gone));
    auto device = std::make_shared<VirtualWaveDevice>(state);
    Installed& installed = InstalledDevices(direction);
    std::lock_guard lock(installed.mutex);
    installed.devices.emplace_back(device, std::make_shared<VirtualDevice>(state));
    return device;
}

} // namespace

std::shared_ptr<VirtualWaveDevice> InstallVirtualWaveIn(VirtualWaveConfig config) {
    return Install(WaveDirection::Input, std::move(config));
}

std::shared_ptr<VirtualWaveDevice> InstallVirtualWaveOut(VirtualWaveConfig config) {
    return Install(WaveDirection::Output, std::move(config));
}

// Both lists are searched, since the pointer does not tell its direction; a device not installed
// changes nothing. Streams already open hold the state and go on working.
void UninstallVirtualWaveDevice(const std::shared_ptr<VirtualWaveDevice>& device) {
    for (auto direction : {WaveDirection::Input, WaveDirection::Output}) {
        Installed& installed = InstalledDevices(direction);
        std::lock_guard lock(installed.mutex);
        std::erase_if(installed.devices, [&](const auto& entry) { return entry.first == device; });
    }
}

void UninstallVirtualWaveDevices() {
    for (auto direction : {WaveDirection::Input, WaveDirection::Output}) {
        Installed& installed = InstalledDevices(direction);
        std::lock_guard lock(installed.mutex);
        installed.devices.clear();
    }
}

// Returns shared pointers in installation order, so a caller can go on using a device after the
// lock is gone, even if it is uninstalled meanwhile.
WaveDeviceList VirtualDevices(WaveDirection direction) {
    Installed& installed = InstalledDevices(direction);
    std::lock_guard lock(installed.mutex);
    WaveDeviceList devices;
    for (const auto& entry : installed.devices)
        devices.push_back(entry.second);
    return devices;
}

} // namespace tessak::platform
