/*
 * Moves whole files between disk and memory with C stdio and turns a failure into false plus a
 * text built from errno. Writing fills path + ".partial" and renames it over the target last, so a
 * failed write leaves the old target as it was. Reading adds chunks to the caller's vector.
 */
#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scope {

namespace {

bool Fail(std::string* error, const std::string& what) {
    *error = what + ": " + std::strerror(errno);
    return false;
}

bool ReadAll(std::FILE* file, std::vector<char>* bytes) {
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    return !std::ferror(file);
}

} // namespace

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string* error) {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return Fail(error, "cannot create " + partial);
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing flushes stdio's buffer, so a write error may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Reported before remove, which could change errno.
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

bool ReadWholeFile(const std::string& path, std::vector<char>* bytes, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Fail(error, "cannot open " + path);
    const bool read = ReadAll(file, bytes);
    std::fclose(file);
    return read || Fail(error, "cannot read " + path);
}

} // namespace scope
