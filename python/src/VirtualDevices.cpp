// The platform's virtual sound devices and the scope's test signal, for tests and for machines
// without a sound card. A virtual device serves only where it was installed.
#include <map>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "Arrays.h"
#include "Bindings.h"
#include "MessagePump.h"
#include "TestSignal.h"
#include "tessak/platform/virtual_audio.h"

namespace py = pybind11;
namespace tpl = tessak::platform;

namespace tessak::python {

namespace {

using Samples = py::array_t<std::int16_t, py::array::c_style | py::array::forcecast>;

// The match is exact: "Realtime" raises ValueError. The table is built at the first call and kept
// for later ones.
tpl::WavePacing PacingNamed(const std::string& name) {
    static const std::map<std::string, tpl::WavePacing> names = {
        {"realtime", tpl::WavePacing::RealTime},
        {"immediate", tpl::WavePacing::Immediate},
        {"held", tpl::WavePacing::Held}};
    const auto found = names.find(name);
    if (found == names.end()) throw py::value_error("pacing is 'realtime', 'immediate' or 'held'");
    return found->second;
}

// Both fail and heal look their operation up here, so they accept the same four words.
tpl::WaveOperation OperationNamed(const std::string& name) {
    static const std::map<std::string, tpl::WaveOperation> names = {
        {"open", tpl::WaveOperation::Open},
        {"prepare", tpl::WaveOperation::Prepare},
        {"add", tpl::WaveOperation::Add},
        {"write", tpl::WaveOperation::Write}};
    const auto found = names.find(name);
    if (found == names.end()) throw py::value_error("operation is open, prepare, add or write");
    return found->second;
}

// Gives the MMRESULT that fail hands to the device. Success has no word here; a failure is taken
// back through heal instead.
MMRESULT ResultNamed(const std::string& name) {
    static const std::map<std::string, MMRESULT> names = {{"allocated", MMSYSERR_ALLOCATED},
                                                          {"nodriver", MMSYSERR_NODRIVER},
                                                          {"nomem", MMSYSERR_NOMEM},
                                                          {"badformat", WAVERR_BADFORMAT}};
    const auto found = names.find(name);
    if (found == names.end())
        throw py::value_error("failure is allocated (busy), nodriver, nomem or badformat");
    return found->second;
}

// Takes the first source present in the order tone, samples, path, and silence when there is none.
// Extra ones are ignored without an error: with a tone and a path, the path is never used.
tpl::SampleSource SourceOf(std::optional<std::pair<double, double>> tone,
                           std::optional<Samples> samples, std::optional<std::string> path) {
    if (tone) return tpl::Tone{tone->first, tone->second};
    // The c_style flag makes the array contiguous, so the pointer pair spans every element, row by
    // row: shape (100, 2) gives 200 values. Because of forcecast, another dtype has already been
    // converted to int16 by then.
    if (samples) return tpl::GivenSamples{{samples->data(), samples->data() + samples->size()}};
    if (path) return tpl::RawFile{*path};
    return tpl::Silence{};
}

using Device = std::shared_ptr<tpl::VirtualWaveDevice>;

// The source and pacing are worked out before the install call is made, so an unknown pacing
// raises ValueError with no device installed.
Device InstallInput(const std::string& name, std::vector<DWORD> rates, const std::string& pacing,
                    std::optional<std::pair<double, double>> tone, std::optional<Samples> samples,
                    std::optional<std::string> path) {
    return tpl::InstallVirtualWaveIn({name, std::move(rates),
                                      SourceOf(tone, std::move(samples), std::move(path)),
                                      PacingNamed(pacing)});
}

// An output is offered no source in Python; Silence only fills that place in the initializer ahead
// of the pacing.
Device InstallOutput(const std::string& name, std::vector<DWORD> rates, const std::string& pacing) {
    return tpl::InstallVirtualWaveOut(
        {name, std::move(rates), tpl::Silence{}, PacingNamed(pacing)});
}

py::array_t<std::int16_t> Played(const Device& device) {
    return ToArray(device->Played());
}

// The target is compared with the device's whole count, not with what is played from now on: at a
// count of 4800, asking for 4800 returns true at once, while asking for 9600 waits. A negative
// timeout waits for ever, and false means the time ran out.
bool WaitPlayedCount(const Device& device, std::uint64_t samples, double timeout) {
    // The captures by reference hold because WaitFor returns before they go out of scope. The
    // condition runs without the GIL, so it must not touch Python objects.
    return WaitFor([&] { return device->PlayedCount() >= samples; }, timeout);
}

} // namespace

// The shared_ptr is the class's holder type, so a Python handle keeps its device object alive even
// after _uninstall, and played can still be called on it.
void BindVirtualDevices(py::module_& m) {
    py::class_<tpl::VirtualWaveDevice, Device>(m, "_VirtualDevice")
        .def_property_readonly("name", [](const Device& d) { return d->Config().name; })
        .def("fail",
             [](const Device& d, const std::string& operation, const std::string& result) {
                 // Both words are looked up before Fail is called, so a wrong one raises
                 // ValueError and leaves the device as it was.
                 d->Fail(OperationNamed(operation), ResultNamed(result));
             })
        .def("heal", [](const Device& d,
                        const std::string& operation) { d->Heal(OperationNamed(operation)); })
        .def("unplug", [](const Device& d) { d->Unplug(); })
        .def(
            "release", [](const Device& d, unsigned buffers) { d->Release(buffers); },
            py::arg("buffers") = 1, "Held pacing: lets that many more buffers complete.")
        .def("played", &Played)
        .def_property_readonly("played_count", [](const Device& d) { return d->PlayedCount(); })
        .def("wait_played", &WaitPlayedCount, py::arg("samples"), py::arg("timeout"));
    // The three sources have no defaults, so Python passes each one, with None for those unused;
    // the stl.h casters turn None into an empty optional.
    m.def("_install_input", &InstallInput, py::arg("name"), py::arg("rates"), py::arg("pacing"),
          py::arg("tone"), py::arg("samples"), py::arg("path"));
    m.def("_install_output", &InstallOutput, py::arg("name"), py::arg("rates"), py::arg("pacing"));
    m.def("_uninstall", [](const Device& d) { tpl::UninstallVirtualWaveDevice(d); });
    m.def("_uninstall_all", [] { tpl::UninstallVirtualWaveDevices(); });
    // False sets RealThenVirtual outright; it doesn't bring back whatever order was in force
    // before.
    m.def("_virtual_only", [](bool only) {
        tpl::SetWaveDeviceOrder(only ? tpl::WaveDeviceOrder::VirtualOnly
                                     : tpl::WaveDeviceOrder::RealThenVirtual);
    });
    m.def(
        "_test_signal",
        [](int rate, double seconds) { return ToArray(scope::MakeTestSignal(rate, seconds)); },
        py::arg("rate"), py::arg("seconds"));
}

} // namespace tessak::python
