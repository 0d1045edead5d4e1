/*
 * Starts FreeType once and puts one lock around opening and closing faces; if the start fails, the
 * library stays null and every later open returns null.
 */
#include "drawing/FreeTypeLibrary.h"

namespace tessak::platform {

FreeTypeLibrary& FreeTypeLibrary::Instance() {
    static auto* library = new FreeTypeLibrary;
    return *library;
}

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

// A face returned here must be given back through DoneFace.
FT_Face FreeTypeLibrary::NewMemoryFace(const unsigned char* data, std::size_t size, int index) {
    std::lock_guard lock(mutex_);
    FT_Face face = nullptr;
    if (!library_ ||
        FT_New_Memory_Face(library_, data, static_cast<FT_Long>(size), index, &face) != 0)
        return nullptr;
    return face;
}

void FreeTypeLibrary::DoneFace(FT_Face face) {
    std::lock_guard lock(mutex_);
    FT_Done_Face(face);
}

} // namespace tessak::platform
