#include "tessak/ColorMap.h"

// Copies the values as they are; nothing they refer to is duplicated.
ColorMap& ColorMap::operator=(const ColorMap&) = default;
