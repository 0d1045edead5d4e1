/*
 * Gathers samples up to a limit and hands them to WriteWholeFile as raw floats or to
 * tessak::WriteWav as mono 16-bit sound.
 */
#include "Recording.h"

#include <algorithm>
#include <bit>

#include "WholeFile.h"
#include "tessak/WavFile.h"

namespace scope {

static_assert(std::endian::native == std::endian::little, "raw sample files are little-endian");

void Recording::Append(const float* samples, int count) {
    // Full is asked first because a limit set below the present size would make the unsigned
    // subtraction wrap round to a huge number.
    const std::size_t room = Full() ? 0 : limit_ - samples_.size();
    // With 100 places left, a block of 160 adds its first 100 samples; a negative count adds none.
    const std::size_t taken = std::min(room, static_cast<std::size_t>(count > 0 ? count : 0));
    samples_.insert(samples_.end(), samples, samples + taken);
}

bool Recording::Save(const std::string& path, std::string* error) const {
    return WriteWholeFile(path, samples_.data(), samples_.size() * sizeof(float), error);
}

bool Recording::SaveWav(const std::string& path, int rate, std::string* error) const {
    return tessak::WriteWav(path, {rate, 1, tessak::WavEncoding::Pcm16, samples_}, *error);
}

} // namespace scope
