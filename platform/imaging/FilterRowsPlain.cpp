// The row kernels for any processor of the architecture, vectorised for its baseline.
#include "imaging/FilterRow.h"
#include "imaging/FilterRowKernels.h"

namespace tessak::platform {
namespace {

template <std::size_t F>
void PlainRow(const std::array<const std::uint8_t*, 5>& rows, std::uint8_t* out, int bytes) {
    filter_row::FilterRow<F>(rows, out, bytes);
}

template <std::size_t... F>
FilterRowKernels Kernels(std::index_sequence<F...>) {
    return {"plain", {&PlainRow<F>...}};
}

} // namespace

FilterRowKernels PlainFilterRowKernels() {
    return Kernels(std::make_index_sequence<kFixedFilterKernels.size()>());
}

} // namespace tessak::platform
