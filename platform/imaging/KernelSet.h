// What each kernel set compiles for its target: the row of every filter, in two passes where the
// kernel separates, else tap by tap.
#pragma once

#include "imaging/FilterRowKernels.h"
#include "imaging/SeparableRow.h"

namespace tessak::platform::filter_row {

// The kernel set's row: in two passes where the kernel separates, else tap by tap.
template <std::size_t F>
[[gnu::always_inline]] inline void AnyRow(const std::array<const std::uint8_t*, 5>& rows,
                                          std::uint8_t* __restrict out, int bytes) {
    if constexpr (kTwoPasses<F>)
        TwoPassRow<F>(rows, out, bytes);
    else
        FilterRow<F>(rows, out, bytes);
}

// A set of Target<F>::Row for every filter F: Target wraps AnyRow in a function compiled for the
// set's instructions.
template <template <std::size_t> class Target, std::size_t... F>
FilterRowKernels KernelSet(const char* name, std::index_sequence<F...>) {
    return {name, {&Target<F>::Row...}};
}
template <template <std::size_t> class Target>
FilterRowKernels KernelSet(const char* name) {
    return KernelSet<Target>(name, std::make_index_sequence<kFixedFilterKernels.size()>());
}

} // namespace tessak::platform::filter_row
