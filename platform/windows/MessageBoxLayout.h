// What a message box on a screen holds and where: its buttons for each MB_ type, the answers the
// keyboard gives, its text broken into lines, and the places of text and buttons. Any display
// back end that draws boxes lays them out with these, so they look and answer alike.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/LineBreaking.h"
#include "tessak/platform/types.h"

namespace tessak::platform {

struct MessageBoxButton {
    int id; // IDOK, IDCANCEL, ...
    const char* label;
};

// The buttons of a box, left to right (an unknown type has OK alone).
std::span<const MessageBoxButton> ButtonsOf(UINT style);
// The index among ButtonsOf of the default button: MB_DEFBUTTON1 to 3, the last button where
// the box has fewer; the first for any other number.
std::size_t DefaultButtonIndex(UINT style);
// What Escape and the window manager's close answer: Cancel, else No where the box has them, OK
// for a box with OK alone; 0 for a box that only a button can answer (Abort/Retry/Ignore).
int EscapeButton(UINT style);

// The text as shown: one line per line end (CR LF, LF or CR alone; a line end at the very end
// adds no empty line), each line broken at spaces (or anywhere in a word wider than the box)
// so that no line is wider than `maxWidth` as `widthOf` measures it.
std::vector<std::string> BreakIntoLines(std::string_view text, int maxWidth,
                                        const TextWidth& widthOf);

inline constexpr int kMessageBoxMargin = 12;
inline constexpr int kMessageBoxButtonWidth = 75;
inline constexpr int kMessageBoxButtonHeight = 23;
inline constexpr int kMessageBoxButtonGap = 8;
inline constexpr int kMessageBoxTextWidth = 480; // lines wider than this are broken
inline constexpr int kMessageBoxIconSize = 32;

// The picture a box shows beside its text, from its MB_ICON... bits.
enum class MessageBoxIcon { NoIcon, Hand, Question, Exclamation, Asterisk };
MessageBoxIcon IconOf(UINT style);

// The places in a box, in its own coordinates.
struct MessageBoxLayout {
    int width = 0;
    int height = 0;
    RECT icon{};  // empty for a box without an icon
    POINT text{}; // top left of the first line
    int lineHeight = 0;
    std::vector<RECT> buttons;
};

// The icon stands at the top left with the text beside it, centred on it when shorter.
MessageBoxLayout LayOutMessageBox(int textWidth, std::size_t lineCount, int lineHeight,
                                  std::size_t buttonCount, MessageBoxIcon icon);
// Button `index` of `count` in a box of that size: the row is centred along the bottom.
RECT MessageBoxButtonRect(int width, int height, std::size_t count, std::size_t index);

} // namespace tessak::platform
