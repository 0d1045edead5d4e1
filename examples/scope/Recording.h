// The samples the scope has recorded, and their raw float file.
#pragma once

#include <string>
#include <vector>

namespace scope {

class Recording {
public:
    void Append(const float* samples, int count) {
        samples_.insert(samples_.end(), samples, samples + count);
    }
    std::vector<float>& Samples() { return samples_; }

    // Writes the samples as headerless little-endian 32-bit floats. The file appears whole or
    // not at all: it is written beside the target under a temporary name and renamed at the end.
    // On failure the reason is left in *error.
    bool Save(const std::string& path, std::string* error) const;

private:
    std::vector<float> samples_;
};

} // namespace scope
