// WAV files through the library's own reading and writing: what the module records, saved in
// the form every audio tool opens, and any 16-bit or float WAV file read back as samples.
#include <pybind11/numpy.h>

#include "Arrays.h"
#include "Bindings.h"
#include "tessak/WavFile.h"

namespace py = pybind11;

namespace tessak::python {

namespace {

[[noreturn]] void RaiseFileError(const std::string& error) {
    PyErr_SetString(PyExc_OSError, error.c_str());
    throw py::error_already_set();
}

py::tuple ReadWavFile(const std::string& path) {
    WavAudio audio;
    std::string error;
    bool read = false;
    {
        py::gil_scoped_release unlocked;
        read = ReadWav(path, audio, error);
    }
    if (!read) RaiseFileError(error);
    const auto frames = static_cast<py::ssize_t>(audio.samples.size()) / audio.channels;
    if (audio.channels == 1) return py::make_tuple(ToArray(std::move(audio.samples)), audio.rate);
    return py::make_tuple(ToArray(std::move(audio.samples), {frames, audio.channels}), audio.rate);
}

void WriteWavFile(const std::string& path,
                  py::array_t<float, py::array::c_style | py::array::forcecast> samples, int rate,
                  bool asFloat) {
    if (samples.ndim() != 1 && samples.ndim() != 2)
        throw py::value_error("samples are (frames,) or (frames, channels)");
    WavAudio audio;
    audio.rate = rate;
    audio.channels = samples.ndim() == 2 ? static_cast<int>(samples.shape(1)) : 1;
    audio.encoding = asFloat ? WavEncoding::Float32 : WavEncoding::Pcm16;
    audio.samples.assign(samples.data(), samples.data() + samples.size());
    std::string error;
    bool written = false;
    {
        py::gil_scoped_release unlocked;
        written = WriteWav(path, audio, error);
    }
    if (!written) RaiseFileError(error);
}

} // namespace

void BindWav(py::module_& m) {
    m.def("read_wav", &ReadWavFile, py::arg("path"),
          "(samples, rate) of a WAV file of 16-bit PCM or 32-bit float samples: float32, "
          "(frames,) for one channel, (frames, channels) for more. OSError says why a file "
          "cannot be read.");
    m.def("write_wav", &WriteWavFile, py::arg("path"), py::arg("samples"), py::arg("rate"),
          py::arg("float") = false,
          "Writes float samples ((frames,) or (frames, channels)) as a WAV file of 16-bit PCM "
          "(each sample times 32768, rounded and held to the 16-bit range) or, with "
          "float=True, of 32-bit floats. The file appears whole or not at all.");
}

} // namespace tessak::python
