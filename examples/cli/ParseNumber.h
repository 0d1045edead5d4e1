// Strict numbers on an example's command line.
#pragma once

#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace cli {

// The whole text as a number in min … max: no sign it does not allow, no leading space, no
// trailing characters, no overflow, and for floating point nothing that is not finite (NaN
// would pass every comparison with the bounds). *out is left alone when the text is refused.
template <class Number>
bool ParseNumber(std::string_view text, Number min, Number max, Number* out) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return false;
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value)) return false;
    if (value < min || value > max) return false;
    *out = value;
    return true;
}

} // namespace cli
