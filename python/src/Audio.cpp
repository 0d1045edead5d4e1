// Recording through the library's listener messages, playback through Play, and the device
// lists as the scope's --list-devices shows them.
#include <deque>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <string>
#include <vector>

#include "Arrays.h"
#include "Bindings.h"
#include "Failures.h"
#include "MessagePump.h"
#include "MessageWindow.h"
#include "SoundDevice.h"
#include "tessak/SoundStreamStatus.h"

namespace py = pybind11;

namespace tessak::python {

namespace {

constexpr UINT kTextMessage = WM_APP + 1;
constexpr UINT kDataMessage = WM_APP + 2;
// Ten seconds of 160-sample blocks at 8000 samples per second wait for a slow reader; older
// blocks are dropped (and counted) beyond that.
constexpr std::size_t kMaxWaitingBlocks = 500;
// The latest texts kept (a long recording that loses samples is told of each loss).
constexpr std::size_t kMaxKeptMessages = 100;
constexpr int kListedRates[] = {8000,  11025, 16000, 22050, 32000,
                                44100, 48000, 88200, 96000, 192000};

WAVEFORMATEX Mono16(int rate) {
    const auto perSecond = static_cast<DWORD>(rate);
    return {WAVE_FORMAT_PCM, 1, perSecond, 2 * perSecond, 2, 16, 0};
}

struct Block {
    double time;
    std::vector<float> samples;
};

// A rate is refused here, not left to the stream: SoundStream keeps its old rate for one it
// cannot take, and the stream would record at that while reporting this one.
int CheckedRate(int rate) {
    if (rate < 1 || rate > SoundStream::kMaxSampleRate)
        throw py::value_error("rate must be 1 ... 768000 samples per second");
    return rate;
}

class Recorder;
Recorder* recording = nullptr; // the recorder the listener window serves

// Collects the stream's blocks and texts while it records.
class Recorder {
public:
    Recorder(int rate, std::optional<std::string> device)
        : rate_(CheckedRate(rate)), device_(std::move(device)) {}
    ~Recorder() { Stop(); }

    void Start(int samplesPerBlock);
    void Stop();
    py::object Next(double timeout);
    bool Active() const { return recording == this; }
    std::string Device() const { return opened_; }
    std::vector<std::string> Messages() const { return messages_; }
    std::size_t Dropped() const { return dropped_; }
    int Rate() const { return rate_; }

    void OnText(const char* text);
    void OnBlock(const float* samples, int count);

private:
    void CheckOpened(const std::string& caught);

    int rate_;
    std::optional<std::string> device_; // through TESSAK_INPUT_DEVICE, which the platform reads
    std::string trying_, opened_;
    std::vector<std::string> messages_;
    std::deque<Block> blocks_;
    std::size_t dropped_ = 0;
};

void Listen(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!recording) return;
    if (message == kTextMessage) recording->OnText(reinterpret_cast<const char*>(wParam));
    if (message == kDataMessage)
        recording->OnBlock(reinterpret_cast<const float*>(wParam), static_cast<int>(lParam));
}

HWND ListenerWindow() {
    static auto* window = new MessageWindow(&Listen); // the stream window's parent, kept
    return window->Handle();
}

void Recorder::OnText(const char* text) {
    const std::string line = text ? text : "";
    if (messages_.size() == kMaxKeptMessages) messages_.erase(messages_.begin());
    messages_.push_back(line);
    const std::string prefix = "WaveIn: Trying ";
    if (line.rfind(prefix, 0) == 0 && line.size() >= prefix.size() + 3)
        trying_ = line.substr(prefix.size(), line.size() - prefix.size() - 3);
    if (line == "succeeded." && !trying_.empty()) opened_ = trying_;
}

void Recorder::OnBlock(const float* samples, int count) {
    if (blocks_.size() == kMaxWaitingBlocks) {
        blocks_.pop_front();
        ++dropped_;
    }
    blocks_.push_back({Now(), std::vector<float>(samples, samples + count)});
}

void Recorder::Start(int samplesPerBlock) {
    ModuleSoundStream& sound = Sound();
    if (recording && recording != this)
        throw DeviceFailure("tessak: another stream is recording (one records at a time)");
    if (samplesPerBlock < 1 || samplesPerBlock > SoundStream::kMaxBlockSamples)
        throw py::value_error("block length must be 1 ... 10000 samples");
    Stop();
    recording = this;
    trying_.clear();
    opened_.clear();
    messages_.clear();
    sound.Clear();
    sound.StreamTo(ListenerWindow(), kTextMessage, kDataMessage, samplesPerBlock);
    sound.SetSampleRate(rate_);
    CaughtBoxes boxes;
    {
        ScopedEnvironment choice("TESSAK_INPUT_DEVICE", device_);
        sound.Start();
    }
    CheckOpened(boxes.Text());
}

// A start that failed raises the library's words: its message box, or its last text.
void Recorder::CheckOpened(const std::string& caught) {
    if (StatusOf(Sound()).running) return;
    std::string failure = caught;
    if (failure.empty())
        failure = messages_.empty() ? "no input device could be opened" : messages_.back();
    Stop();
    throw DeviceFailure(failure);
}

void Recorder::Stop() {
    if (recording != this) return;
    Sound().Stop();
    Sound().Clear();
    recording = nullptr;
}

// A device lost while recording ends the wait too; once the blocks it gave back are read, its
// failure is raised with the library's words.
py::object Recorder::Next(double timeout) {
    CaughtBoxes boxes;
    if (blocks_.empty() && Active())
        WaitFor([this] { return !blocks_.empty() || !Active() || !StatusOf(Sound()).running; },
                timeout);
    if (blocks_.empty() && Active() && !StatusOf(Sound()).running) {
        const std::string failure = boxes.Text().empty() ? StatusOf(Sound()).failure : boxes.Text();
        Stop();
        throw DeviceFailure(failure);
    }
    if (blocks_.empty()) return py::none();
    Block block = std::move(blocks_.front());
    blocks_.pop_front();
    return py::make_tuple(block.time, ToArray(std::move(block.samples)));
}

// The output device a choice opened stays open for the next Play at its rate; another choice
// closes it first, so the next block goes where it is asked to.
void Play(py::array_t<float, py::array::c_style | py::array::forcecast> samples, int rate,
          std::optional<std::string> device) {
    if (samples.ndim() != 1) throw py::value_error("samples must be one-dimensional");
    CheckedRate(rate);
    if (samples.size() == 0) return;
    if (samples.size() > 0x7FFFFFFF / 2) throw py::value_error("too many samples for one block");
    ModuleSoundStream& sound = Sound();
    static std::optional<std::string> lastChoice;
    if (device != lastChoice) sound.CloseOutDevice();
    lastChoice = device;
    CaughtBoxes boxes;
    ScopedEnvironment choice("TESSAK_OUTPUT_DEVICE", device);
    sound.Play(const_cast<float*>(samples.data()), static_cast<int>(samples.size()), rate);
    if (!boxes.Text().empty()) throw DeviceFailure(boxes.Text());
}

bool WaitPlayed(double timeout) {
    ModuleSoundStream& sound = Sound();
    return WaitFor([&sound] { return !sound.Playing(); }, timeout);
}

// The rates a device takes, or the reason it takes none.
template <class Query, class ErrorText>
py::tuple RatesOf(UINT id, Query query, ErrorText errorText) {
    std::vector<int> rates;
    MMRESULT refusal = MMSYSERR_NOERROR;
    for (int rate : kListedRates) {
        const WAVEFORMATEX format = Mono16(rate);
        const MMRESULT result = query(id, &format);
        if (result == MMSYSERR_NOERROR)
            rates.push_back(rate);
        else
            refusal = result;
    }
    char text[MAXERRORLENGTH] = "";
    if (rates.empty()) errorText(refusal, text, sizeof text);
    return py::make_tuple(rates, std::string(text));
}

template <class Caps, class Count, class GetCaps, class Query, class ErrorText>
void ListDirection(py::list& into, const char* kind, Count count, GetCaps getCaps, Query query,
                   ErrorText errorText) {
    const UINT devices = count();
    for (UINT id = 0; id < devices; ++id) {
        Caps caps{};
        if (getCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        const py::tuple rates = RatesOf(id, query, errorText);
        into.append(py::make_tuple(kind, id, std::string(caps.szPname), rates[0], rates[1]));
    }
}

py::list ListDevices() {
    py::list devices;
    ListDirection<WAVEINCAPSA>(
        devices, "input", waveInGetNumDevs, waveInGetDevCapsA,
        [](UINT id, const WAVEFORMATEX* f) {
            return waveInOpen(nullptr, id, f, 0, 0, WAVE_FORMAT_QUERY);
        },
        waveInGetErrorTextA);
    ListDirection<WAVEOUTCAPSA>(
        devices, "output", waveOutGetNumDevs, waveOutGetDevCapsA,
        [](UINT id, const WAVEFORMATEX* f) {
            return waveOutOpen(nullptr, id, f, 0, 0, WAVE_FORMAT_QUERY);
        },
        waveOutGetErrorTextA);
    return devices;
}

} // namespace

void StopAudio() {
    if (recording) recording->Stop();
}

void BindAudio(py::module_& m) {
    py::class_<Recorder>(m, "_Recorder", "Recording from an input device, block by block.")
        .def(py::init<int, std::optional<std::string>>(), py::arg("rate"), py::arg("device"))
        .def("start", &Recorder::Start, py::arg("samples_per_block"),
             "Opens the first input device that takes the rate (or the one named) and records.")
        .def("stop", &Recorder::Stop, "Stops recording and closes the device.")
        .def("next", &Recorder::Next, py::arg("timeout"),
             "The next block as (arrival time, float32 samples), waiting up to `timeout` "
             "seconds (negative: for ever); None when none came or recording stopped.")
        .def_property_readonly("active", &Recorder::Active)
        .def_property_readonly("device", &Recorder::Device, "The name of the device recording.")
        .def_property_readonly("messages", &Recorder::Messages,
                               "The library's texts about the devices it tried.")
        .def_property_readonly("dropped", &Recorder::Dropped,
                               "Blocks dropped because they were not read in time.")
        .def_property_readonly("rate", &Recorder::Rate);
    m.def("_play", &Play, py::arg("samples"), py::arg("rate"), py::arg("device"));
    m.def("_wait_played", &WaitPlayed, py::arg("timeout"));
    m.def("_devices", &ListDevices);
}

} // namespace tessak::python
