// The row kernels for any processor of the architecture, vectorised for its baseline.
#include "imaging/KernelSet.h"

namespace tessak::platform {
namespace {

template <std::size_t F>
struct Plain {
    static void Row(const std::array<const std::uint8_t*, 5>& rows, std::uint8_t* out, int bytes) {
        filter_row::AnyRow<F>(rows, out, bytes);
    }
};

} // namespace

FilterRowKernels PlainFilterRowKernels() {
    return filter_row::KernelSet<Plain>("plain");
}

} // namespace tessak::platform
