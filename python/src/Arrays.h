// numpy arrays that take over a std::vector's storage, so a block or frame made without the
// GIL reaches Python without another copy.
#pragma once

#include <pybind11/numpy.h>
#include <vector>

namespace tessak::python {

template <class T>
pybind11::array_t<T> ToArray(std::vector<T>&& values, std::vector<pybind11::ssize_t> shape) {
    auto* owned = new std::vector<T>(std::move(values));
    pybind11::capsule keeper(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return pybind11::array_t<T>(shape, owned->data(), keeper);
}

template <class T>
pybind11::array_t<T> ToArray(std::vector<T>&& values) {
    const auto size = static_cast<pybind11::ssize_t>(values.size());
    return ToArray(std::move(values), {size});
}

} // namespace tessak::python
