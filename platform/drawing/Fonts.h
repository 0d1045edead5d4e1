// Font objects: the handles CreateFontIndirectA makes and the stock fonts, and the face each
// draws with.
#pragma once

#include <memory>
#include <optional>

#include "drawing/FontFace.h"
#include "tessak/platform/wingdi.h"

namespace tessak::platform {

bool IsFontObject(HGDIOBJ object);
bool IsStockFontIndex(int index);
// The face the font draws with; null, with the last error set, when the object is no font
// (ERROR_INVALID_HANDLE) or no installed font can serve it (ERROR_NOT_FOUND).
std::shared_ptr<const FontFace> FaceOfFont(HGDIOBJ font);
std::optional<LOGFONTA> LogFontOf(HGDIOBJ font);
// False when the object is no font made by CreateFontIndirectA (stock fonts stay).
bool DeleteFontObject(HGDIOBJ font);

} // namespace tessak::platform
