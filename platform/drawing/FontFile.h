// An installed font file, mapped into memory once for every face drawn from it: however many
// sizes and fonts a program asks for, each font file costs one mapping.
//
// Threads: safe from any thread; a mapping is read-only and lives while any face holds it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tessak::platform {

class FontFile {
public:
    // The mapping of the file at `path`, shared with whoever holds it already; null when the
    // file cannot be opened or mapped.
    static std::shared_ptr<const FontFile> Open(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    const std::string& Path() const { return path_; }

private:
    FontFile(std::string path, const unsigned char* data, std::size_t size);
    std::string path_;
    const unsigned char* data_;
    std::size_t size_;
};

} // namespace tessak::platform
