#include <algorithm>
#include <cmath>

#include "tessak/ChartScales.h"

namespace tessak {

int ValueRange::Row(double value, int rows) const {
    if (rows < 1) return 0;
    const double span = top_ - bottom_;
    const double share = span != 0 ? std::clamp((value - bottom_) / span, 0.0, 1.0) : 0.0;
    const long fromBottom = std::isnan(share) ? 0 : std::lround(share * (rows - 1));
    return (rows - 1) - static_cast<int>(fromBottom);
}

// Plot draws row (rows - 1) - trunc(rows × f) from the top, so row r from the bottom takes the
// fractions (r - 1) / rows … r / rows; the middle of that span is safe from rounding either way.
float ValueRange::Fraction(double value, int rows) const {
    if (rows < 1 || top_ == bottom_ || std::isnan(value)) return 2.0f;
    const int fromBottom = (rows - 1) - Row(value, rows);
    return static_cast<float>((fromBottom - 0.5) / rows);
}

} // namespace tessak
