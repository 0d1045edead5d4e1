// A serial port read by the library's reader thread: every chunk comes to a window of the
// calling thread with the time its read completed and waits there for Python, as it is or split
// into lines by the library's LineSplitter.
#include <deque>
#include <pybind11/stl.h>
#include <set>
#include <string>

#include "Bindings.h"
#include "Failures.h"
#include "HomeThread.h"
#include "MessagePump.h"
#include "MessageWindow.h"
#include "tessak/SerialLines.h"
#include "tessak/SerialPort.h"
#include "tessak/SerialPortIo.h"
#include "tessak/SerialPortStatus.h"
#include "tessak/platform/serial_ports.h"
#include "tessak/platform/windows.h"

namespace py = pybind11;

namespace tessak::python {

namespace {

constexpr UINT kChunkMessage = WM_APP + 4;
// A reader that falls behind keeps this many chunks; older ones are dropped (and counted).
constexpr std::size_t kMaxWaitingChunks = 4096;

struct Chunk {
    LineSplitter::Clock::time_point time;
    std::string bytes;
};

double Seconds(LineSplitter::Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

class Port;
std::set<Port*> openPorts;

class Port {
public:
    Port(std::string path, int baud, int bufferSize);
    ~Port() { Close(); }

    py::object Next(double timeout);
    py::object NextLine(double timeout);
    void Write(const py::bytes& data);
    void Close();
    bool IsOpen() const { return open_; }
    std::size_t Dropped() const { return dropped_; }
    const std::string& Path() const { return path_; }

private:
    void OnChunk(const char* bytes, int count);
    bool WaitForChunk(double timeout);

    std::string path_;
    MessageWindow window_;
    SerialPort port_;
    bool open_ = false;
    std::deque<Chunk> chunks_;
    std::deque<Chunk> lines_;
    LineSplitter splitter_;
    std::size_t dropped_ = 0;
};

Port::Port(std::string path, int baud, int bufferSize)
    : path_(std::move(path)), window_([this](UINT message, WPARAM wParam, LPARAM lParam) {
          if (message == kChunkMessage)
              OnChunk(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
      }),
      splitter_([this](std::string_view line, LineSplitter::Clock::time_point arrival) {
          lines_.push_back({arrival, std::string(line)});
      }) {
    CheckHomeThread("serial ports");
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
    chunks_.push_back({ChunkArrival(port_), std::string(bytes, static_cast<std::size_t>(count))});
}

// A reader that ended by itself (the far end gone) ends the wait too; once its last chunks are
// read, its failure is raised with the library's words.
bool Port::WaitForChunk(double timeout) {
    CheckHomeThread("serial ports");
    if (chunks_.empty() && open_)
        WaitFor([this] { return !chunks_.empty() || !StatusOf(port_).running; }, timeout);
    if (chunks_.empty() && open_ && !StatusOf(port_).running) {
        const std::string failure = StatusOf(port_).failure;
        Close();
        throw DeviceFailure(failure.empty() ? "the port's reader ended" : failure);
    }
    return !chunks_.empty();
}

py::object Port::Next(double timeout) {
    if (!WaitForChunk(timeout)) return py::none();
    Chunk chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return py::make_tuple(Seconds(chunk.time), py::bytes(chunk.bytes));
}

// Feeds chunks to the splitter until a line is whole.
py::object Port::NextLine(double timeout) {
    while (lines_.empty() && WaitForChunk(timeout)) {
        const Chunk chunk = std::move(chunks_.front());
        chunks_.pop_front();
        splitter_.Feed(chunk.bytes.data(), chunk.bytes.size(), chunk.time);
    }
    if (lines_.empty()) return py::none();
    Chunk line = std::move(lines_.front());
    lines_.pop_front();
    return py::make_tuple(Seconds(line.time), py::bytes(line.bytes));
}

void Port::Write(const py::bytes& data) {
    const std::string bytes = data;
    std::string error;
    bool written = false;
    {
        py::gil_scoped_release unlocked;
        written = WritePort(port_, bytes.data(), bytes.size(), error);
    }
    if (!written) throw DeviceFailure(error);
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
        .def("next_line", &Port::NextLine, py::arg("timeout"),
             "The next whole line without its end (\\n, \\r\\n or \\r) as (arrival time of "
             "the chunk that completed it, bytes); None when none came.")
        .def("write", &Port::Write, py::arg("data"))
        .def("close", &Port::Close)
        .def_property_readonly("is_open", &Port::IsOpen)
        .def_property_readonly("dropped", &Port::Dropped)
        .def_property_readonly("path", &Port::Path);
    m.def("_serial_ports", &ListPorts);
}

} // namespace tessak::python
