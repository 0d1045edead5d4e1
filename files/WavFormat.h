// The parts of a WAV file that its reader and its writer share. Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessak::wav {

inline constexpr std::uint16_t kFormatPcm = 1;
inline constexpr std::uint16_t kFormatFloat = 3;
inline constexpr std::uint16_t kFormatExtensible = 0xFFFE;
inline constexpr std::size_t kChunkHeaderBytes = 8; // a four-letter tag and a 32-bit size
inline constexpr std::size_t kRiffHeaderBytes = 12; // "RIFF", the size, "WAVE"
inline constexpr std::size_t kPlainFormatBytes = 16;
inline constexpr std::size_t kExtensibleFormatBytes = 40;

} // namespace tessak::wav
