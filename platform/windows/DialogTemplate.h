// Dialog templates read from their binary form: the plain template (a DLGTEMPLATE header, the
// menu, the window class, the caption, with DS_SETFONT the point size and face name), then the
// items, each on a DWORD boundary (a DLGITEMTEMPLATE, the class, the text, creation data).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tessak/platform/types.h"

namespace tessak::platform {

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    // A predefined class given by its atom is named here by its name ("BUTTON", "STATIC", ...).
    std::string className;
    std::string text;
    // Set when the text is a resource number (an icon's, for a static control).
    std::optional<WORD> textOrdinal;
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::optional<WORD> menuOrdinal;
    std::string menuName;
    std::string windowClass;
    std::string caption;
    WORD pointSize = 0;
    std::string faceName;
    std::vector<DialogItem> items;
};

// The template, or nothing when the data is malformed or not a plain template. `size` bounds
// every read.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size);

} // namespace tessak::platform
