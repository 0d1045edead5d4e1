/*
 * Maps a regular file read-only for as long as someone holds the returned object, with a
 * process-wide table keyed by path that lets callers share one mapping.
 */
#include "drawing/FontFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/SharedByKey.h"

namespace tessak::platform {
namespace {

// Allocated once and never destroyed, so it outlasts the static objects torn down at exit.
SharedByKey<std::string, FontFile>& MappedFiles() {
    static auto* files = new SharedByKey<std::string, FontFile>;
    return *files;
}

} // namespace

std::shared_ptr<const FontFile> FontFile::Open(const std::string& path) {
    return MappedFiles().Find(path, [&]() -> std::shared_ptr<const FontFile> {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat status {};
        void* data = MAP_FAILED;
        // A directory or an empty file leaves `data` at MAP_FAILED, and so takes the same null
        // return as a failed mmap, which rejects a length of zero.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
            data = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                          fd, 0);
        ::close(fd);
        // The mapping stays valid although its descriptor is already closed.
        if (data == MAP_FAILED) return nullptr;
        return std::shared_ptr<const FontFile>(
            new FontFile(path, static_cast<const unsigned char*>(data),
                         static_cast<std::size_t>(status.st_size)));
    });
}

FontFile::FontFile(std::string path, const unsigned char* data, std::size_t size)
    : path_(std::move(path)), data_(data), size_(size) {}

FontFile::~FontFile() {
    ::munmap(const_cast<unsigned char*>(data_), size_);
}

} // namespace tessak::platform
