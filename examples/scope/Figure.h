// The scope as one picture: its title, both charts and their scales laid out as they stand on
// the screen, written as a PNG file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tessak/platform/windows.h"

namespace scope {

struct FigurePart {
    RECT area; // in the picture
    std::function<void(HDC, const RECT&)> paint;
};

// Paints every part into a picture of that size and writes it; false when it cannot.
bool SaveFigure(const std::vector<FigurePart>& parts, SIZE size, const std::string& path);

} // namespace scope
