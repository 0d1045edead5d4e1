// Derivative rows: tessak's own addition beside IntelImg's derivative members, for loops that
// store their results into arrays of int.
//
//   std::vector<int> dx(std::size_t(image.Width() - 2));
//   for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y) {
//       tessak::DerivativeRow<&IntelImg::GDx>(image, y, image.FirstX() + 1, image.LastX() - 1,
//                                            dx.data());
//       ... use dx
//   }
//
// out[i] is (image.*Member)(firstX + i, y) for every x from firstX to lastX, the member's own
// value, nothing for firstX > lastX. A loop that stores through an int* must, as far as the
// compiler knows, read the image's int fields again after every store (they too are ints); here
// `out` is declared not to alias them, so the row is computed from the fields read once, at the
// speed of the same stencil on a raw pointer. `out` must not overlap the image object itself.
//
// Thread safety: as the members: any number of threads on an image that no thread is changing.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/IntelImg.h"

TESSAK_EXPORT_BEGIN

namespace tessak {

// A call of its own per row: inlined into the caller's loop, the compiler may forget what the
// restrict qualifier told it.
template <auto Member, class Result>
[[gnu::noinline]] void DerivativeRow(const IntelImg& image, int y, int firstX, int lastX,
                                     Result* __restrict out) {
    for (int x = firstX; x <= lastX; ++x)
        *out++ = (image.*Member)(x, y);
}

} // namespace tessak

TESSAK_EXPORT_END
