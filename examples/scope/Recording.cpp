#include "Recording.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scope {

static_assert(std::endian::native == std::endian::little, "raw sample files are little-endian");

namespace {

bool Fail(std::string* error, const std::string& what) {
    *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

void Recording::Append(const float* samples, int count) {
    const std::size_t room = Full() ? 0 : limit_ - samples_.size();
    const std::size_t taken = std::min(room, static_cast<std::size_t>(count > 0 ? count : 0));
    samples_.insert(samples_.end(), samples, samples + taken);
}

bool Recording::Save(const std::string& path, std::string* error) const {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return Fail(error, "cannot create " + partial);
    const bool written =
        std::fwrite(samples_.data(), sizeof(float), samples_.size(), file) == samples_.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        Fail(error, "cannot write " + partial);
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot rename " + partial + " to " + path);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace scope
