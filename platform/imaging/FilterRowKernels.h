// The sets of row kernels of the fixed filters, one per instruction set, and the choice among
// them at run time: the fastest set the processor runs filters every image, and every set gives
// exactly the same bytes (the same arithmetic, compiled for another target).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/FilterKernels.h"
#include "tessak/platform/ipl.h"

namespace tessak::platform {

// One output row of `bytes` bytes from the bordered source rows of its window: rows[R] is the
// window's row R at its first border pixel (see BorderedRows).
using FilterRowKernel = void (*)(const std::array<const std::uint8_t*, 5>& rows, std::uint8_t* out,
                                 int bytes);

struct FilterRowKernels {
    const char* name;
    std::array<FilterRowKernel, kFixedFilterKernels.size()> rows; // by IplFilter value
};

// The sets this processor runs, fastest first; the plain one, last, runs anywhere.
const std::vector<FilterRowKernels>& UsableFilterRowKernels();

FilterRowKernels PlainFilterRowKernels();
#if defined(__x86_64__) || defined(__i386__)
#define TESSAK_HAVE_X86_FILTER_ROWS 1
// Built for AVX2; use it only where the processor has the instructions.
FilterRowKernels Avx2FilterRowKernels();
#endif

// iplFixedFilter with the given set.
IPLStatus FixedFilterWith(const FilterRowKernels& kernels, const IplImage* srcImage,
                          IplImage* dstImage, IplFilter filter);

} // namespace tessak::platform
