// The row kernels compiled for AVX2: the same arithmetic as the plain ones, in 256-bit
// registers. Only these functions carry the target, so nothing else of this file can reach a
// processor without the instructions.
#include "imaging/FilterRow.h"
#include "imaging/FilterRowKernels.h"

#ifdef TESSAK_HAVE_X86_FILTER_ROWS

namespace tessak::platform {
namespace {

template <std::size_t F>
__attribute__((target("avx2"))) void Avx2Row(const std::array<const std::uint8_t*, 5>& rows,
                                             std::uint8_t* out, int bytes) {
    filter_row::FilterRow<F>(rows, out, bytes);
}

template <std::size_t... F>
FilterRowKernels Kernels(std::index_sequence<F...>) {
    return {"avx2", {&Avx2Row<F>...}};
}

} // namespace

FilterRowKernels Avx2FilterRowKernels() {
    return Kernels(std::make_index_sequence<kFixedFilterKernels.size()>());
}

} // namespace tessak::platform

#endif
