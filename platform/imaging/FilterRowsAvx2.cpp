// The row kernels compiled for AVX2: the same arithmetic as the plain ones, in 256-bit
// registers. Only these functions carry the target, so nothing else of this file can reach a
// processor without the instructions.
#include "imaging/KernelSet.h"

#ifdef TESSAK_HAVE_X86_FILTER_ROWS

namespace tessak::platform {
namespace {

template <std::size_t F>
struct Avx2 {
    __attribute__((target("avx2"))) static void Row(const std::array<const std::uint8_t*, 5>& rows,
                                                    std::uint8_t* out, int bytes) {
        filter_row::AnyRow<F>(rows, out, bytes);
    }
};

} // namespace

FilterRowKernels Avx2FilterRowKernels() {
    return filter_row::KernelSet<Avx2>("avx2");
}

} // namespace tessak::platform

#endif
