// A serial port read by the library's reader thread: every chunk comes to a window of the
// calling thread with its arrival time and waits there for Python. Writing goes through a
// descriptor of the module's own on the same line, opened before the library opens the port
// (the library then takes the line for itself alone).
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <pybind11/stl.h>
#include <set>
#include <string>
#include <unistd.h>

#include "Bindings.h"
#include "Failures.h"
#include "MessagePump.h"
#include "MessageWindow.h"
#include "tessak/SerialPort.h"
#include "tessak/platform/serial_ports.h"
#include "tessak/platform/windows.h"

namespace py = pybind11;

namespace tessak::python {

namespace {

constexpr UINT kChunkMessage = WM_APP + 4;
// A reader that falls behind keeps this many chunks; older ones are dropped (and counted).
constexpr std::size_t kMaxWaitingChunks = 4096;

struct Chunk {
    double time;
    std::string bytes;
};

class Port;
std::set<Port*> openPorts;

class Port {
public:
    Port(std::string path, int baud, int bufferSize);
    ~Port() { Close(); }

    py::object Next(double timeout);
    void Write(const py::bytes& data);
    void Close();
    bool IsOpen() const { return open_; }
    std::size_t Dropped() const { return dropped_; }
    const std::string& Path() const { return path_; }

private:
    void OnChunk(const char* bytes, int count);

    std::string path_;
    MessageWindow window_;
    SerialPort port_;
    int writer_ = -1;
    int writerError_ = 0;
    bool open_ = false;
    std::deque<Chunk> chunks_;
    std::size_t dropped_ = 0;
};

Port::Port(std::string path, int baud, int bufferSize)
    : path_(std::move(path)), window_([this](UINT message, WPARAM wParam, LPARAM lParam) {
          if (message == kChunkMessage)
              OnChunk(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
      }) {
    writer_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    writerError_ = writer_ < 0 ? errno : 0;
    std::string failure;
    {
        // The library reports on standard output; its words become the exception's.
        CaughtOutput output;
        port_.Open(path_.c_str(), baud, window_.Handle(), static_cast<int>(kChunkMessage),
                   bufferSize);
        failure = output.Text();
    }
    open_ = true;
    if (!failure.empty()) {
        Close();
        throw DeviceFailure(failure);
    }
    openPorts.insert(this);
}

void Port::OnChunk(const char* bytes, int count) {
    if (chunks_.size() == kMaxWaitingChunks) {
        chunks_.pop_front();
        ++dropped_;
    }
    chunks_.push_back({Now(), std::string(bytes, static_cast<std::size_t>(count))});
}

py::object Port::Next(double timeout) {
    if (chunks_.empty() && open_) WaitFor([this] { return !chunks_.empty(); }, timeout);
    if (chunks_.empty()) return py::none();
    Chunk chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return py::make_tuple(chunk.time, py::bytes(chunk.bytes));
}

void Port::Write(const py::bytes& data) {
    if (!open_) throw DeviceFailure("the port is closed");
    if (writer_ < 0)
        throw DeviceFailure("cannot write to " + path_ + ": " + std::strerror(writerError_));
    const std::string bytes = data;
    std::size_t done = 0;
    int error = 0;
    {
        py::gil_scoped_release unlocked;
        while (done < bytes.size() && error == 0) {
            const ssize_t wrote = ::write(writer_, bytes.data() + done, bytes.size() - done);
            if (wrote > 0)
                done += static_cast<std::size_t>(wrote);
            else if (errno != EINTR)
                error = errno;
        }
    }
    if (error) throw DeviceFailure("writing to " + path_ + " failed: " + std::strerror(error));
}

void Port::Close() {
    if (!open_) return;
    open_ = false;
    openPorts.erase(this);
    {
        // Close waits for the reader while serving the chunks it is sending.
        py::gil_scoped_release unlocked;
        port_.Close();
    }
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
}

py::list ListPorts() {
    py::list ports;
    for (const auto& port : tessak::platform::ListSerialPorts()) {
        py::dict info;
        info["path"] = port.path;
        info["com_name"] = port.comName;
        info["by_id"] = port.byId;
        info["usb_id"] = port.usbId;
        info["product"] = port.product;
        info["driver"] = port.driver;
        ports.append(info);
    }
    return ports;
}

} // namespace

void CloseSerialPorts() {
    while (!openPorts.empty())
        (*openPorts.begin())->Close();
}

void BindSerial(py::module_& m) {
    py::class_<Port>(m, "_SerialPort", "A serial port read by the library's reader thread.")
        .def(py::init<std::string, int, int>(), py::arg("path"), py::arg("baud"),
             py::arg("buffer_size"))
        .def("next", &Port::Next, py::arg("timeout"),
             "The next chunk as (arrival time, bytes), waiting up to `timeout` seconds "
             "(negative: for ever); None when none came.")
        .def("write", &Port::Write, py::arg("data"))
        .def("close", &Port::Close)
        .def_property_readonly("is_open", &Port::IsOpen)
        .def_property_readonly("dropped", &Port::Dropped)
        .def_property_readonly("path", &Port::Path);
    m.def("_serial_ports", &ListPorts);
}

} // namespace tessak::python
