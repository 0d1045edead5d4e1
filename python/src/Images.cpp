// The image members on numpy arrays of shape (height, width, 3) and dtype uint8: an IntelImg
// borrows the array's pixels when they lie as the image's do (C order), so the members read the
// caller's memory in place.
#include <map>
#include <new>
#include <pybind11/numpy.h>

#include "Bindings.h"
#include "tessak/IntelImg.h"

namespace py = pybind11;

namespace tessak::python {

namespace {

using Pixels = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>;

// An image whose pixel buffer is the caller's for its life. Its own buffer, allocated zeroed
// and never touched, is given back before the image frees it.
class BorrowedImage : public IntelImg {
public:
    BorrowedImage(int w, int h, std::uint8_t* borrowed) : IntelImg(w, h), own_(pixels) {
        if (Width() != w || Height() != h) throw std::bad_alloc();
        Lend(borrowed);
    }
    ~BorrowedImage() { Lend(own_); }
    BorrowedImage(const BorrowedImage&) = delete;
    BorrowedImage& operator=(const BorrowedImage&) = delete;

private:
    void Lend(std::uint8_t* buffer) {
        pixels = buffer;
        if (iplImage) iplImage->imageData = reinterpret_cast<char*>(buffer);
    }
    std::uint8_t* own_;
};

// The array's pixels as uint8 in C order. Another dtype is taken when every value is a whole
// number from 0 to 255, so that a float image in [0, 1] (as matplotlib's imread gives one) or
// values beyond a byte are refused rather than truncated or wrapped into another picture.
Pixels AsPixels(const py::object& image) {
    Pixels pixels = Pixels::ensure(image);
    if (!pixels) {
        if (PyErr_Occurred()) throw py::error_already_set();
        throw py::type_error("an image is a numpy array of shape (height, width, 3)");
    }
    if (py::isinstance<py::array>(image) &&
        py::reinterpret_borrow<py::array>(image).dtype().is(pixels.dtype()))
        return pixels;
    if (!py::module_::import("numpy").attr("array_equal")(pixels, image).cast<bool>())
        throw py::value_error("an image holds whole numbers from 0 to 255 (uint8); this one has "
                              "others (scale a float image in [0, 1] by 255 first)");
    return pixels;
}

struct Size {
    int width, height;
};

Size CheckShape(const py::array& image, int smallest) {
    if (image.ndim() != 3 || image.shape(2) != 3)
        throw py::value_error("an image is an array of shape (height, width, 3)");
    if (image.shape(0) < smallest || image.shape(1) < smallest)
        throw py::value_error("the image is too small for the operator");
    if (image.shape(0) > 0x7FFF || image.shape(1) > 0x7FFF)
        throw py::value_error("the image is too large (at most 32767 pixels a side)");
    return {static_cast<int>(image.shape(1)), static_cast<int>(image.shape(0))};
}

// A derivative member of each channel, at every pixel one away from the edges: result[y - 1,
// x - 1, c] is the member of channel c at (x, y).
template <class T, T (IntelImg::*R)(int, int) const, T (IntelImg::*G)(int, int) const,
          T (IntelImg::*B)(int, int) const>
py::array_t<T> Derivative(const py::object& array) {
    const Pixels image = AsPixels(array);
    const Size size = CheckShape(image, 3);
    py::array_t<T> result({size.height - 2, size.width - 2, 3});
    T* out = result.mutable_data();
    {
        py::gil_scoped_release unlocked;
        const BorrowedImage borrowed(size.width, size.height,
                                     const_cast<std::uint8_t*>(image.data()));
        for (int y = 1; y < size.height - 1; ++y)
            for (int x = 1; x < size.width - 1; ++x) {
                *out++ = (borrowed.*R)(x, y);
                *out++ = (borrowed.*G)(x, y);
                *out++ = (borrowed.*B)(x, y);
            }
    }
    return result;
}

#define TESSAK_DERIVATIVE(T, name)                                                                 \
    Derivative<T, &IntelImg::R##name, &IntelImg::G##name, &IntelImg::B##name>

IplFilter FilterNamed(const std::string& name) {
    static const std::map<std::string, IplFilter> names = {
        {"prewitt_v", IPL_PREWITT_3x3_V},     {"prewitt_h", IPL_PREWITT_3x3_H},
        {"sobel_v", IPL_SOBEL_3x3_V},         {"sobel_h", IPL_SOBEL_3x3_H},
        {"laplacian_3x3", IPL_LAPLACIAN_3x3}, {"laplacian_5x5", IPL_LAPLACIAN_5x5},
        {"gaussian_3x3", IPL_GAUSSIAN_3x3},   {"gaussian_5x5", IPL_GAUSSIAN_5x5},
        {"hipass_3x3", IPL_HIPASS_3x3},       {"hipass_5x5", IPL_HIPASS_5x5},
        {"sharpen_3x3", IPL_SHARPEN_3x3}};
    const auto found = names.find(name);
    if (found != names.end()) return found->second;
    std::string known;
    for (const auto& [n, f] : names)
        known += (known.empty() ? "" : ", ") + n;
    throw py::value_error("no filter '" + name + "'; filters: " + known);
}

// FixedFilter into a new array, the source and destination images both borrowing.
py::array_t<std::uint8_t> Filter(const py::object& array, const std::string& name) {
    const IplFilter filter = FilterNamed(name);
    const Pixels image = AsPixels(array);
    const Size size = CheckShape(image, 1);
    py::array_t<std::uint8_t> result({size.height, size.width, 3});
    {
        py::gil_scoped_release unlocked;
        const BorrowedImage source(size.width, size.height,
                                   const_cast<std::uint8_t*>(image.data()));
        BorrowedImage destination(size.width, size.height, result.mutable_data());
        destination.FixedFilter(source, filter);
    }
    return result;
}

} // namespace

void BindImages(py::module_& m) {
    const char* interior = " of each channel at every pixel one away from the edges: result[y-1, "
                           "x-1, c] is the C++ member of channel c at (x, y).";
    auto doc = [interior](const char* what) { return std::string(what) + interior; };
    m.def("dx", TESSAK_DERIVATIVE(int, Dx), py::arg("image"), doc("I(x+1,y) - I(x-1,y)").c_str());
    m.def("dy", TESSAK_DERIVATIVE(int, Dy), py::arg("image"), doc("I(x,y+1) - I(x,y-1)").c_str());
    m.def("dxx", TESSAK_DERIVATIVE(int, Dxx), py::arg("image"),
          doc("2I - I(x+1,y) - I(x-1,y)").c_str());
    m.def("dyy", TESSAK_DERIVATIVE(int, Dyy), py::arg("image"),
          doc("2I - I(x,y+1) - I(x,y-1)").c_str());
    m.def("dxy", TESSAK_DERIVATIVE(int, Dxy), py::arg("image"),
          doc("The mixed difference").c_str());
    m.def("laplacian", TESSAK_DERIVATIVE(int, Lap), py::arg("image"),
          doc("4I minus the four neighbours").c_str());
    m.def("magnitude", TESSAK_DERIVATIVE(float, Mag), py::arg("image"),
          doc("sqrt(dx² + dy²)").c_str());
    m.def("magnitude_squared", TESSAK_DERIVATIVE(float, MagSqr), py::arg("image"),
          doc("dx² + dy²").c_str());
    m.def("filter", &Filter, py::arg("image"), py::arg("name"),
          "The fixed filter `name` (sobel_v, gaussian_5x5, ...) of the image, as IntelImg's "
          "FixedFilter makes it: a uint8 array of the same shape.");
}

} // namespace tessak::python
