// The parts of the module, each adding its classes and functions to it.
#pragma once

#include <pybind11/pybind11.h>

namespace tessak::python {

void BindFailures(pybind11::module_& m);
void BindAudio(pybind11::module_& m);
void BindVirtualDevices(pybind11::module_& m);
void BindCamera(pybind11::module_& m);
void BindImages(pybind11::module_& m);
void BindSerial(pybind11::module_& m);
void BindChart(pybind11::module_& m);
void BindWav(pybind11::module_& m);

// Ends the recording, the camera and the open ports before the interpreter goes away, so no
// device thread outlives the objects it reports to.
void StopAudio();
void StopCamera();
void CloseSerialPorts();

} // namespace tessak::python
