// A ScrollingWindow strip chart fed from Python. Each call handles the window's waiting
// messages afterwards, so on an X display the chart is live without a message loop of the
// caller's own.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <vector>

#include "Bindings.h"
#include "Failures.h"
#include "HomeThread.h"
#include "MessagePump.h"
#include "tessak/ScrollingWindow.h"

namespace py = pybind11;

namespace tessak::python {

namespace {

// The platform's words for an error number, without their line end.
std::string SystemText(DWORD error) {
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof text, nullptr);
    std::string words = text;
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r'))
        words.pop_back();
    return words.empty() ? "error " + std::to_string(error) : words;
}

class Chart {
public:
    Chart(const std::string& title, int height, int width) {
        CheckHomeThread("strip chart");
        CaughtBoxes boxes;
        window_ = std::make_unique<ScrollingWindow>();
        if (!boxes.Text().empty()) throw DeviceFailure(boxes.Text());
        window_->Set(title.c_str(), height, width);
        window_->Open();
        HandleWaitingMessages();
        // The size is the window's, frame included: one no larger than the frame has nothing
        // to draw on, and no picture to write.
        const py::tuple size = Size();
        if (size[0].cast<int>() < 1 || size[1].cast<int>() < 1)
            throw py::value_error("a chart of " + std::to_string(width) + " x " +
                                  std::to_string(height) +
                                  " pixels has no room to draw inside its window's frame");
    }

    void Plot(py::array_t<float, py::array::c_style | py::array::forcecast> values,
              const std::vector<long>& colours, long background) {
        if (values.ndim() != 1 || values.size() != static_cast<py::ssize_t>(colours.size()))
            throw py::value_error("one colour for each value");
        if (values.size() == 1)
            window_->Plot(values.data()[0], colours[0], background);
        else
            window_->PlotMany(const_cast<float*>(values.data()), const_cast<long*>(colours.data()),
                              static_cast<int>(colours.size()), background);
        HandleWaitingMessages();
    }

    void Add(const std::vector<unsigned long>& colours) {
        std::vector<unsigned long> column(colours);
        window_->Add(column.data(), static_cast<int>(column.size()));
        HandleWaitingMessages();
    }

    void Save(const std::string& path) {
        HandleWaitingMessages();
        if (!SaveWindowSurfacePng(window_->GetSafeHwnd(), path.c_str()))
            throw DeviceFailure("cannot write " + path + ": " + SystemText(GetLastError()));
    }

    void Close() {
        if (window_) window_->Close();
        HandleWaitingMessages();
    }

    py::tuple Size() const {
        RECT client{};
        ::GetClientRect(window_->GetSafeHwnd(), &client);
        return py::make_tuple(client.right - client.left, client.bottom - client.top);
    }

private:
    std::unique_ptr<ScrollingWindow> window_;
};

} // namespace

void BindChart(py::module_& m) {
    py::class_<Chart>(m, "_Chart", "A ScrollingWindow strip chart.")
        .def(py::init<std::string, int, int>(), py::arg("title"), py::arg("height"),
             py::arg("width"))
        .def("plot", &Chart::Plot, py::arg("values"), py::arg("colours"), py::arg("background"))
        .def("add", &Chart::Add, py::arg("colours"))
        .def("save", &Chart::Save, py::arg("path"))
        .def("close", &Chart::Close)
        .def_property_readonly("size", &Chart::Size, "(width, height) of the drawing area.");
}

} // namespace tessak::python
