// The byte pattern the lab's serial host side (tests/lab/uart_host.py) sends: a linear
// congruential sequence, so every byte value comes and nothing repeats within a mebibyte.
#pragma once

#include <cstdint>
#include <string>

namespace lab {

inline std::string Pattern(std::size_t count, std::uint32_t seed) {
    std::string out(count, '\0');
    std::uint32_t state = seed;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16 & 0xFF);
    }
    return out;
}

} // namespace lab
