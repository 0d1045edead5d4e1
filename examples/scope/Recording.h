// The samples the scope has recorded, and their raw float file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace scope {

class Recording {
public:
    // Keeps at most `samples` samples from now on: a source faster than real time must not
    // record more than was asked for.
    void Limit(std::size_t samples) { limit_ = samples; }
    // Takes what fits under the limit and drops the rest.
    void Append(const float* samples, int count);
    bool Full() const { return samples_.size() >= limit_; }
    std::vector<float>& Samples() { return samples_; }

    // Writes the samples as headerless little-endian 32-bit floats. The file appears whole or
    // not at all: it is written beside the target under a temporary name and renamed at the end.
    // On failure the reason is left in *error.
    bool Save(const std::string& path, std::string* error) const;
    // Writes the samples as a mono 16-bit PCM WAV file at `rate` (tessak/WavFile.h), which also
    // appears whole or not at all.
    bool SaveWav(const std::string& path, int rate, std::string* error) const;

private:
    std::vector<float> samples_;
    std::size_t limit_ = static_cast<std::size_t>(-1);
};

} // namespace scope
