// The ALSA driver: the system's PCM devices, opened non-blocking and served by poll.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "audio/WaveDriver.h"

namespace tessak::platform {
namespace {

// ALSA writes its complaints to standard error; devices that are absent or busy are normal here.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaOnce() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(QuietAlsa); });
}

snd_pcm_stream_t StreamOf(WaveDirection direction) {
    return direction == WaveDirection::Input ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

MMRESULT ResultOf(int error) {
    switch (-error) {
    case 0:
        return MMSYSERR_NOERROR;
    case EBUSY:
    case EAGAIN:
        return MMSYSERR_ALLOCATED;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return MMSYSERR_NODRIVER;
    case ENOMEM:
        return MMSYSERR_NOMEM;
    case EINVAL:
        return WAVERR_BADFORMAT;
    default:
        return MMSYSERR_ERROR;
    }
}

class AlsaStream : public WaveStream {
public:
    AlsaStream(snd_pcm_t* pcm, WaveDirection direction, DWORD rate)
        : pcm_(pcm), direction_(direction), rate_(rate) {}
    ~AlsaStream() override { snd_pcm_close(pcm_); }

    void Begin() override { snd_pcm_start(pcm_); }

    // Drops, never drains: a reset must not wait for the device.
    void Halt() override {
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }

    Transfer Move(std::span<char> bytes, Wakeup& wakeup) override {
        const snd_pcm_uframes_t frames = bytes.size() / 2;
        for (;;) {
            if (wakeup.Signalled()) return {0, TransferStatus::Woken};
            const snd_pcm_sframes_t moved = direction_ == WaveDirection::Input
                                                ? snd_pcm_readi(pcm_, bytes.data(), frames)
                                                : snd_pcm_writei(pcm_, bytes.data(), frames);
            if (moved > 0)
                return {static_cast<std::size_t>(moved), TransferStatus::Moved, TakeLost(),
                        CapturedAt()};
            if (moved == 0 || moved == -EAGAIN) {
                if (TransferStatus waited = WaitForDevice(wakeup); waited != TransferStatus::Moved)
                    return {0, waited, TakeLost()};
            } else if (!Recover(static_cast<int>(moved))) {
                return {0, TransferStatus::Lost, TakeLost()};
            }
        }
    }

private:
    // Overruns and underruns (and a resume after suspend) restart the stream; a device that went
    // away cannot be recovered.
    bool Recover(int error) {
        if (error == -ENODEV || error == -EBADFD) return false;
        const bool overrun = error == -EPIPE && direction_ == WaveDirection::Input;
        Overrun at;
        if (overrun) at = OverrunAt();
        if (snd_pcm_recover(pcm_, error, 1) < 0) return false;
        if (direction_ == WaveDirection::Input) snd_pcm_start(pcm_);
        if (overrun) lost_ += at.Lost(StartedAt(), rate_);
        return true;
    }

    // An overrun stops capture: what the buffer held is dropped when the stream is prepared
    // again, and nothing is captured until it starts again.
    struct Overrun {
        snd_pcm_uframes_t held = 0;
        snd_htimestamp_t when{};
        std::uint64_t Lost(snd_htimestamp_t restart, DWORD rate) const {
            // A plugin that keeps no trigger times leaves them zero: only what it held counts.
            if (IsZero(when) || IsZero(restart)) return held;
            const double seconds = static_cast<double>(restart.tv_sec - when.tv_sec) +
                                   static_cast<double>(restart.tv_nsec - when.tv_nsec) / 1e9;
            return held + static_cast<std::uint64_t>(std::max(0.0, seconds) * rate);
        }
    };

    static bool IsZero(const snd_htimestamp_t& t) { return t.tv_sec == 0 && t.tv_nsec == 0; }

    Overrun OverrunAt() const {
        snd_pcm_status_t* status;
        snd_pcm_status_alloca(&status);
        Overrun overrun;
        if (snd_pcm_status(pcm_, status) < 0) return overrun;
        overrun.held = snd_pcm_status_get_avail(status);
        snd_pcm_status_get_trigger_htstamp(status, &overrun.when); // when the overrun stopped it
        return overrun;
    }

    snd_htimestamp_t StartedAt() const {
        snd_pcm_status_t* status;
        snd_pcm_status_alloca(&status);
        snd_htimestamp_t when{};
        if (snd_pcm_status(pcm_, status) == 0) snd_pcm_status_get_trigger_htstamp(status, &when);
        return when;
    }

    std::uint64_t TakeLost() { return std::exchange(lost_, 0); }

    // When the last sample just read was captured: the stream's position was last updated at
    // `stamp`, with `avail` samples captured after the last one read. A plugin that keeps no
    // stamps, or one on another clock (further than a second from now), leaves it to the layer.
    std::uint64_t CapturedAt() const {
        if (direction_ != WaveDirection::Input) return 0;
        snd_pcm_uframes_t avail = 0;
        snd_htimestamp_t stamp{};
        if (snd_pcm_htimestamp(pcm_, &avail, &stamp) < 0 || IsZero(stamp)) return 0;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const auto ns = [](const timespec& t) {
            return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
        };
        const std::int64_t captured =
            ns(stamp) - static_cast<std::int64_t>(avail) * 1000000000 / rate_;
        if (captured <= 0 || std::abs(ns(now) - captured) > 1000000000) return 0;
        return static_cast<std::uint64_t>(captured);
    }

    TransferStatus WaitForDevice(Wakeup& wakeup) {
        const int count = snd_pcm_poll_descriptors_count(pcm_);
        if (count <= 0) return TransferStatus::Lost;
        std::vector<pollfd> fds(count + 1);
        snd_pcm_poll_descriptors(pcm_, fds.data() + 1, count);
        fds[0] = {wakeup.Descriptor(), POLLIN, 0};
        int ready;
        // A card that goes away may not wake every plugin's descriptors (dsnoop's, say): the
        // state is looked at again every second, so a lost device never leaves a wait behind.
        while ((ready = poll(fds.data(), fds.size(), kStateCheckMs)) < 0)
            if (errno != EINTR) return TransferStatus::Lost;
        if (fds[0].revents & POLLIN) return TransferStatus::Woken;
        if (ready == 0)
            return snd_pcm_state(pcm_) == SND_PCM_STATE_DISCONNECTED ? TransferStatus::Lost
                                                                     : TransferStatus::Moved;
        unsigned short events = 0;
        snd_pcm_poll_descriptors_revents(pcm_, fds.data() + 1, count, &events);
        if ((events & (POLLERR | POLLNVAL)) && snd_pcm_state(pcm_) == SND_PCM_STATE_DISCONNECTED)
            return TransferStatus::Lost;
        return TransferStatus::Moved;
    }

    static constexpr int kStateCheckMs = 1000;

    snd_pcm_t* const pcm_;
    const WaveDirection direction_;
    const DWORD rate_;
    std::uint64_t lost_ = 0; // lost to overruns since the last transfer
};

// 16-bit mono at exactly the rate asked; the plug layer's conversion counts as taking it.
int Configure(snd_pcm_t* pcm, DWORD rate) {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    int error;
    if ((error = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
        (error = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (error = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16)) < 0 ||
        (error = snd_pcm_hw_params_set_channels(pcm, hw, 1)) < 0 ||
        (error = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1)) < 0 ||
        (error = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0)) < 0)
        return -EINVAL;
    unsigned period = 20000, buffer = 200000; // microseconds
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &period, nullptr);
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer, nullptr);
    if ((error = snd_pcm_hw_params(pcm, hw)) < 0) return error;
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_sw_params_current(pcm, sw);
    // Playback starts with its first sample, so a short last block is never left unplayed.
    snd_pcm_sw_params_set_start_threshold(pcm, sw, 1);
    // Position updates stamped on the monotonic clock date each captured block.
    snd_pcm_sw_params_set_tstamp_mode(pcm, sw, SND_PCM_TSTAMP_ENABLE);
    snd_pcm_sw_params_set_tstamp_type(pcm, sw, SND_PCM_TSTAMP_TYPE_MONOTONIC);
    snd_pcm_sw_params(pcm, sw);
    return snd_pcm_prepare(pcm);
}

// The device's description as ALSA dumps it: every plugin of its chain, down to the slave that
// moves the samples.
std::string Description(snd_pcm_t* pcm) {
    snd_output_t* out = nullptr;
    if (snd_output_buffer_open(&out) < 0) return {};
    snd_pcm_dump(pcm, out);
    char* text = nullptr;
    const std::size_t length = snd_output_buffer_string(out, &text);
    std::string description = text ? std::string(text, length) : std::string();
    snd_output_close(out);
    return description;
}

// ALSA's file plugin opens the file it writes when the device is configured, and carries on
// without it when that fails: the samples then go nowhere, and only some later write reports an
// error. The device's description names every such file; one that does not exist once the
// device is configured could not be made, and the device is refused at once. (A "|command"
// output is a pipe the plugin starts, not a file.)
int CheckOutputFiles(std::string_view description) {
    constexpr std::string_view marker = "File PCM (file=";
    for (auto at = description.find(marker); at != description.npos;
         at = description.find(marker, at + 1)) {
        const auto start = at + marker.size();
        const auto line = description.substr(start, description.find('\n', start) - start);
        const std::string path(line.substr(0, line.rfind(')')));
        if (!path.empty() && path[0] != '|' && access(path.c_str(), W_OK) != 0) return -errno;
    }
    return 0;
}

// ALSA's null device has no clock: a chain that ends in it (the file plugin's usual slave, for a
// microphone that reads a file) captures as fast as it is read. The samples are right, the time
// is not, and a program that takes them for real time should hear of it once per open.
void NoteUnpacedCapture(std::string_view description, const std::string& name) {
    if (description.find("Null PCM") == description.npos) return;
    std::fprintf(stderr,
                 "tessak: the capture device \"%s\" has no clock (it ends in ALSA's null device): "
                 "its samples arrive as fast as they are read, not in real time\n",
                 name.c_str());
}

class AlsaDevice : public WaveDevice {
public:
    AlsaDevice(WaveDirection direction, std::string pcm, std::string name)
        : direction_(direction), pcm_(std::move(pcm)), name_(std::move(name)) {}

    MMRESULT Caps(WaveCaps& caps) override {
        caps.name = name_;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Open(const OpenRequest& request, std::unique_ptr<WaveStream>& stream) override {
        snd_pcm_t* pcm = nullptr;
        int error = snd_pcm_open(&pcm, pcm_.c_str(), StreamOf(direction_), SND_PCM_NONBLOCK);
        if (error < 0) return ResultOf(error);
        if ((error = Configure(pcm, request.rate)) == 0 && direction_ == WaveDirection::Output)
            error = CheckOutputFiles(Description(pcm));
        if (error < 0 || request.queryOnly) {
            snd_pcm_close(pcm);
            return ResultOf(error);
        }
        if (direction_ == WaveDirection::Input) NoteUnpacedCapture(Description(pcm), name_);
        stream = std::make_unique<AlsaStream>(pcm, direction_, request.rate);
        return MMSYSERR_NOERROR;
    }

private:
    const WaveDirection direction_;
    const std::string pcm_;
    const std::string name_;
};

// Present means it opens, or is only busy; the open never waits for a busy device.
bool Present(const std::string& pcm, WaveDirection direction) {
    snd_pcm_t* handle = nullptr;
    const int error = snd_pcm_open(&handle, pcm.c_str(), StreamOf(direction), SND_PCM_NONBLOCK);
    if (error == 0) snd_pcm_close(handle);
    return error == 0 || error == -EBUSY || error == -EAGAIN;
}

struct Candidate {
    std::string pcm;
    std::string name;
};

// "Loopback, Loopback PCM (hw:1,0,0)": the card, the device and the subdevice, which tells apart
// the devices of one card (and the subdevices of a device, which ALSA's loopback card has eight
// of). Each is opened as exactly that subdevice, through the plug layer.
void AddSubdevices(int card, const std::string& cardName, snd_pcm_info_t* info,
                   std::vector<Candidate>& out) {
    const int device = static_cast<int>(snd_pcm_info_get_device(info));
    const std::string name = cardName + ", " + snd_pcm_info_get_name(info);
    const unsigned count = std::max(1u, snd_pcm_info_get_subdevices_count(info));
    for (unsigned subdevice = 0; subdevice < count; ++subdevice) {
        const std::string address =
            std::to_string(card) + "," + std::to_string(device) + "," + std::to_string(subdevice);
        out.push_back({"plughw:" + address, name + " (hw:" + address + ")"});
    }
}

void AddCardDevices(int card, WaveDirection direction, std::vector<Candidate>& out) {
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), SND_CTL_NONBLOCK) < 0) return;
    snd_ctl_card_info_t* info;
    snd_ctl_card_info_alloca(&info);
    const std::string cardName =
        snd_ctl_card_info(ctl, info) == 0 ? snd_ctl_card_info_get_name(info) : "Card";
    snd_pcm_info_t* pcmInfo;
    snd_pcm_info_alloca(&pcmInfo);
    for (int device = -1; snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0;) {
        snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(device));
        snd_pcm_info_set_subdevice(pcmInfo, 0);
        snd_pcm_info_set_stream(pcmInfo, StreamOf(direction));
        if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;
        AddSubdevices(card, cardName, pcmInfo, out);
    }
    snd_ctl_close(ctl);
}

std::string Hint(void* hint, const char* key) {
    char* value = snd_device_name_get_hint(hint, key);
    std::string text = value ? value : "";
    free(value);
    return text;
}

// Plugin devices the configuration names (pulse, pipewire, a user's own): plain names only,
// since the card-bound ones are listed per card. The null device takes everything and records
// nothing, and jack's client library writes to standard error whenever its server is down.
void AddPluginDevices(WaveDirection direction, std::vector<Candidate>& out) {
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) return;
    const char* wanted = direction == WaveDirection::Input ? "Input" : "Output";
    for (void** hint = hints; *hint; ++hint) {
        const std::string name = Hint(*hint, "NAME"), ioid = Hint(*hint, "IOID");
        if (name.empty() || name.find(':') != std::string::npos || name == "default" ||
            name == "null" || name == "jack" || (!ioid.empty() && ioid != wanted))
            continue;
        const std::string description = Hint(*hint, "DESC");
        out.push_back(
            {name, description.empty() ? name : description.substr(0, description.find('\n'))});
    }
    snd_device_name_free_hint(hints);
}

} // namespace

WaveDeviceList AlsaDevices(WaveDirection direction) {
    SilenceAlsaOnce();
    std::vector<Candidate> candidates{{"default", "Default ALSA device"}};
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;)
        AddCardDevices(card, direction, candidates);
    AddPluginDevices(direction, candidates);
    WaveDeviceList devices;
    for (auto& candidate : candidates)
        if (Present(candidate.pcm, direction))
            devices.push_back(std::make_shared<AlsaDevice>(direction, std::move(candidate.pcm),
                                                           std::move(candidate.name)));
    return devices;
}

} // namespace tessak::platform
