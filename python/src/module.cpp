// _tessak: the library's devices and images for Python; the package tessak builds its
// iterators, context managers and defaults on it.
#include "Bindings.h"

namespace tp = tessak::python;

PYBIND11_MODULE(_tessak, m) {
    m.doc() =
        "tessak's devices and images as numpy arrays (the extension under the tessak package)";
    tp::BindFailures(m);
    tp::BindAudio(m);
    tp::BindVirtualDevices(m);
    tp::BindCamera(m);
    tp::BindImages(m);
    tp::BindSerial(m);
    tp::BindChart(m);
    tp::BindWav(m);
    m.def(
        "_shutdown",
        [] {
            tp::StopAudio();
            tp::StopCamera();
            tp::CloseSerialPorts();
        },
        "Stops every device the module started; the package calls it at exit.");
}
