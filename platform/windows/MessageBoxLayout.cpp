/*
 * Derives what a message box shows from its style bits and works out where each part goes.
 * ButtonsOf is the base: the default button and the Escape answer are both chosen from the set it
 * returns. BreakIntoLines gives the lines whose count LayOutMessageBox takes, and LayOutMessageBox
 * fixes the box size first because MessageBoxButtonRect places the buttons from it. Nothing here
 * keeps state, and the button spans point into constant tables, so they stay valid.
 */
#include "windows/MessageBoxLayout.h"

#include <algorithm>
#include <iterator>

#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

constexpr MessageBoxButton kOk[] = {{IDOK, "OK"}};
constexpr MessageBoxButton kOkCancel[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
constexpr MessageBoxButton kAbortRetryIgnore[] = {
    {IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
constexpr MessageBoxButton kYesNoCancel[] = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
constexpr MessageBoxButton kYesNo[] = {{IDYES, "Yes"}, {IDNO, "No"}};
constexpr MessageBoxButton kRetryCancel[] = {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};

// Indexed by the MB_ type number.
constexpr std::span<const MessageBoxButton> kButtonSets[] = {
    kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel,
};

bool Has(std::span<const MessageBoxButton> buttons, int id) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [id](const MessageBoxButton& b) { return b.id == id; });
}

} // namespace

std::span<const MessageBoxButton> ButtonsOf(UINT style) {
    const UINT type = style & MB_TYPEMASK;
    // The mask can leave values up to 15 while the table has six entries, so the bound check keeps
    // 6 and above from reading past its end.
    return type < std::size(kButtonSets) ? kButtonSets[type] : kOk;
}

std::size_t DefaultButtonIndex(UINT style) {
    const std::size_t asked = (style & MB_DEFMASK) >> 8;
    // With MB_YESNO and MB_DEFBUTTON3 (0x200), asked is 2 and is cut to 1, the No button. No set
    // is empty, so size() - 1 cannot wrap.
    return asked > 2 ? 0 : std::min(asked, ButtonsOf(style).size() - 1);
}

int EscapeButton(UINT style) {
    const auto buttons = ButtonsOf(style);
    if (Has(buttons, IDCANCEL)) return IDCANCEL;
    if (Has(buttons, IDNO)) return IDNO;
    return buttons.size() == 1 ? buttons[0].id : 0;
}

std::vector<std::string> BreakIntoLines(std::string_view text, int maxWidth,
                                        const TextWidth& widthOf) {
    std::vector<std::string> lines;
    for (const TextSpan& line : BreakLines(text, maxWidth, widthOf))
        lines.emplace_back(text.substr(line.start, line.length));
    return lines;
}

MessageBoxIcon IconOf(UINT style) {
    // Aliases need no case of their own: MB_ICONERROR, for example, has the same value as
    // MB_ICONHAND.
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return MessageBoxIcon::Hand;
    case MB_ICONQUESTION:
        return MessageBoxIcon::Question;
    case MB_ICONEXCLAMATION:
        return MessageBoxIcon::Exclamation;
    case MB_ICONASTERISK:
        return MessageBoxIcon::Asterisk;
    default:
        return MessageBoxIcon::NoIcon;
    }
}

MessageBoxLayout LayOutMessageBox(int textWidth, std::size_t lineCount, int lineHeight,
                                  std::size_t buttonCount, MessageBoxIcon icon) {
    const int count = static_cast<int>(buttonCount);
    // Three buttons take 3 * 75 + 2 * 8 = 241.
    const int rowWidth = count * kMessageBoxButtonWidth + (count - 1) * kMessageBoxButtonGap;
    const int textHeight = static_cast<int>(lineCount) * lineHeight;
    const int iconSpace = icon == MessageBoxIcon::NoIcon ? 0 : kMessageBoxIconSize;
    const int indent = iconSpace == 0 ? 0 : iconSpace + kMessageBoxMargin;
    MessageBoxLayout layout;
    // The wider of text and button row decides: text of 100 beside an icon needs 44 + 100 = 144,
    // so three buttons win and the width is 241 + 24 = 265.
    layout.width = std::max(indent + textWidth, rowWidth) + 2 * kMessageBoxMargin;
    // The three margins lie above the text, between it and the buttons, and below the buttons.
    layout.height =
        std::max(textHeight, iconSpace) + 3 * kMessageBoxMargin + kMessageBoxButtonHeight;
    if (iconSpace != 0)
        layout.icon = RECT{kMessageBoxMargin, kMessageBoxMargin, kMessageBoxMargin + iconSpace,
                           kMessageBoxMargin + iconSpace};
    // One line of 16 beside the 32 icon starts 8 lower, at 20; text taller than the icon stays at
    // the margin.
    layout.text = POINT{kMessageBoxMargin + indent,
                        kMessageBoxMargin + std::max(0, (iconSpace - textHeight) / 2)};
    layout.lineHeight = lineHeight;
    for (std::size_t i = 0; i < buttonCount; ++i)
        layout.buttons.push_back(MessageBoxButtonRect(layout.width, layout.height, buttonCount, i));
    return layout;
}

RECT MessageBoxButtonRect(int width, int height, std::size_t count, std::size_t index) {
    const int n = static_cast<int>(count), i = static_cast<int>(index);
    const int rowWidth = n * kMessageBoxButtonWidth + (n - 1) * kMessageBoxButtonGap;
    // In a box 265 wide with three buttons the row starts at (265 - 241) / 2 = 12, so button 1
    // starts at 12 + 83 = 95.
    const int left = (width - rowWidth) / 2 + i * (kMessageBoxButtonWidth + kMessageBoxButtonGap);
    const int top = height - kMessageBoxMargin - kMessageBoxButtonHeight;
    return RECT{left, top, left + kMessageBoxButtonWidth, top + kMessageBoxButtonHeight};
}

} // namespace tessak::platform
