// The process's one FreeType library. FreeType wants the opening and closing of faces on one
// library serialised; this object does that.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <mutex>

namespace tessak::platform {

class FreeTypeLibrary {
public:
    // Made on first use and never destroyed, so faces kept to the end still close safely.
    static FreeTypeLibrary& Instance();
    // Null when the bytes are no font FreeType knows (or the library failed to start). The
    // bytes must outlive the face.
    FT_Face NewMemoryFace(const unsigned char* data, std::size_t size, int index);
    void DoneFace(FT_Face face);
    FT_Library Library() const { return library_; }

private:
    FreeTypeLibrary();
    std::mutex mutex_;
    FT_Library library_ = nullptr;
};

} // namespace tessak::platform
