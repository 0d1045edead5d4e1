// Dialog items read and written as numbers and check marks.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kernel/CallBoundary.h"
#include "tessak/platform/controls.h"

namespace {

// Asks for one byte more than the length, for the terminator, then trims to the count actually
// copied: "120" takes a buffer of 4 and ends at size 3. A missing item gives an empty string,
// which ParseNumber refuses.
std::string ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return {};
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

// An optional sign (when signed) and decimal digits, with blanks around them and nothing else,
// whose value fits the type asked for.
std::optional<long long> ParseNumber(const std::string& text, bool isSigned) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // When unsigned, a sign is not skipped, so the digit loop finds nothing and "-5" is refused.
    const bool negative = isSigned && at < text.size() && text[at] == '-';
    if (isSigned && at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    long long value = 0;
    const std::size_t digits = at;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        // Tested after each digit, so a long run of digits stops well before it could overflow the
        // 64-bit value.
        if (value > 0xFFFFFFFFll) return std::nullopt;
    }
    // Catches empty text and a sign with no digits.
    if (at == digits) return std::nullopt;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at != text.size()) return std::nullopt;
    value = negative ? -value : value;
    const long long low = isSigned ? std::numeric_limits<INT>::min() : 0;
    const long long high = isSigned ? std::numeric_limits<INT>::max() : 0xFFFFFFFFll;
    // The sign is applied before this test, so as a signed number -2147483648 passes while
    // 2147483648 is refused.
    if (value < low || value > high) return std::nullopt;
    return value;
}

} // namespace

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        char text[16];
        if (isSigned)
            std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        else
            std::snprintf(text, sizeof text, "%u", value);
        return SetDlgItemTextA(dialog, id, text);
    });
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    return tessak::platform::Guarded<UINT>(0, [&]() -> UINT {
        const auto value = ParseNumber(ItemText(dialog, id), isSigned != FALSE);
        if (translated) *translated = value ? TRUE : FALSE;
        return value ? static_cast<UINT>(*value) : 0;
    });
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        HWND button = GetDlgItem(dialog, id);
        if (!button) return FALSE;
        SendMessageA(button, BM_SETCHECK, check, 0);
        return TRUE;
    });
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// The dialog's own controls are visited rather than every id of the range, which may span all
// of an int's values.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        std::vector<HWND> buttons;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (const int id = GetDlgCtrlID(c); id >= first && id <= last) buttons.push_back(c);
        for (HWND button : buttons)
            SendMessageA(button, BM_SETCHECK,
                         GetDlgCtrlID(button) == check ? BST_CHECKED : BST_UNCHECKED, 0);
        return TRUE;
    });
}
