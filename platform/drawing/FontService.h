// The font service: a request (face name, size, weight, slant, pitch) goes through fontconfig
// to the best installed font, which FreeType opens at that size. Every caption, message box,
// control and client draws its text with faces from here.
//
// Threads: safe from any thread. There is one face for each font file and size, shared by
// every font that asks for it while any holds it; each font file is mapped once. fontconfig's
// configuration is the service's own, destroyed as the library unloads.
#pragma once

#include <memory>
#include <string>

#include "drawing/FontFace.h"

namespace tessak::platform {

struct FontRequest {
    std::string face; // a family name; empty for the sans (or monospace) face
    FaceSize size;
    int weight = 400;
    bool italic = false;
    bool fixedPitch = false; // where no face is named: the monospace face, not the sans one

    bool operator==(const FontRequest&) const = default;
};

// The face fontconfig matches to the request; where that one cannot be opened, the sans face.
// Null when fontconfig knows no font that FreeType can open.
std::shared_ptr<const FontFace> FaceFor(const FontRequest& request);

// The face that dialogs, message boxes and captions use: 8-point "MS Sans Serif" (11 pixels),
// as its match on this machine.
FontRequest DialogFontRequest();
// Captions drawn by the layer itself: the same, bold.
FontRequest CaptionFontRequest();

} // namespace tessak::platform
