/*
 * Encodes brushes in handle numbers and resolves them to colours. Small numbers are system colours
 * and a fixed range above them holds stock objects, neither of which needs storage; only solid
 * brushes have an entry in the locked table. The lookups test the ranges in that order before they
 * search the table. Deletion also covers fonts, which it hands to the font table when no brush has
 * the number.
 */
#include "drawing/GdiObjects.h"

#include <array>
#include <mutex>
#include <unordered_map>

#include "drawing/Fonts.h"
#include "kernel/CallBoundary.h"
#include "kernel/HandleSpace.h"

namespace tessak::platform {
namespace {

// System colour brushes are the numbers COLOR_xxx + 1; stock brushes sit just above them;
// solid brushes take their numbers from the one handle space.
constexpr ULONG_PTR kSystemBrushLimit = 32;
constexpr ULONG_PTR kStockBase = kStockObjectBase;
// Indexed by stock object number. The last entry, index 5, is a brush that paints nothing: it is a
// valid brush without a colour.
constexpr std::array<std::optional<COLORREF>, 6> kStockColours{
    RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
    RGB(64, 64, 64),    RGB(0, 0, 0),       std::nullopt};

class BrushTable {
public:
    HBRUSH Add(COLORREF colour) {
        std::lock_guard lock(mutex_);
        const ULONG_PTR number = NewHandleNumber();
        // Keeps the three colour bytes and drops the top one, so 0x02FFFFFF is stored as
        // 0x00FFFFFF.
        colours_.emplace(number, colour & 0x00FFFFFF);
        return reinterpret_cast<HBRUSH>(number);
    }
    bool Remove(ULONG_PTR number) {
        std::lock_guard lock(mutex_);
        return colours_.erase(number) != 0;
    }
    std::optional<COLORREF> Find(ULONG_PTR number) {
        std::lock_guard lock(mutex_);
        auto it = colours_.find(number);
        if (it == colours_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<ULONG_PTR, COLORREF> colours_;
};

BrushTable& Brushes() {
    static auto* table = new BrushTable;
    return *table;
}

// Covers the stock brushes alone, indexes 0 to 5; IsStockObject takes in the whole stock range,
// fonts included.
bool IsStock(ULONG_PTR number) {
    return number >= kStockBase && number < kStockBase + kStockColours.size();
}

bool IsStockObject(ULONG_PTR number) {
    return number >= kStockBase && number < kStockBase + kStockObjectCount;
}

} // namespace

// An empty result means a null handle, the stock brush without a colour, or an unknown number;
// callers that must tell these apart need IsBrush as well.
std::optional<COLORREF> BrushColour(HBRUSH brush) {
    const auto number = reinterpret_cast<ULONG_PTR>(brush);
    if (number == 0) return std::nullopt;
    // Numbers 1 to 32 stand for indexes 0 to 31: COLOR_WINDOW + 1 comes back as COLOR_WINDOW,
    // which is white.
    if (number <= kSystemBrushLimit) return GetSysColor(static_cast<int>(number - 1));
    if (IsStock(number)) return kStockColours[number - kStockBase];
    return Brushes().Find(number);
}

bool IsBrush(HGDIOBJ object) {
    const auto number = reinterpret_cast<ULONG_PTR>(object);
    if (number == 0) return false;
    return number <= kSystemBrushLimit || IsStock(number) || Brushes().Find(number);
}

// White also stands in for a null class brush and for one without a colour.
COLORREF BackgroundColour(HBRUSH classBrush) {
    return BrushColour(classBrush).value_or(RGB(255, 255, 255));
}

} // namespace tessak::platform

namespace tp = tessak::platform;

HBRUSH CreateSolidBrush(COLORREF colour) {
    return tp::Guarded<HBRUSH>(nullptr, [&]() -> HBRUSH { return tp::Brushes().Add(colour); });
}

BOOL DeleteObject(HGDIOBJ object) {
    const auto number = reinterpret_cast<ULONG_PTR>(object);
    // System brushes and stock objects own nothing, so deleting them succeeds and they go on
    // working. Zero is kept out of this shortcut, though it lies below the limit.
    if (number != 0 && (number <= tp::kSystemBrushLimit || tp::IsStockObject(number))) return TRUE;
    // Brushes and fonts draw their numbers from one handle space, so a number belongs to one table
    // at most.
    if (tp::Brushes().Remove(number) || tp::DeleteFontObject(object)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HGDIOBJ GetStockObject(int object) {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    const bool brush = object >= 0 && static_cast<std::size_t>(object) < tp::kStockColours.size();
    if (!brush && !tp::IsStockFontIndex(object)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return reinterpret_cast<HGDIOBJ>(tp::kStockBase + static_cast<ULONG_PTR>(object));
}

// An unlisted index gives 0, the same value as black, and sets no error.
DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(192, 192, 192);
    case COLOR_BACKGROUND:
        return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
        return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
        return RGB(128, 128, 128);
    case COLOR_MENU:
        return RGB(192, 192, 192);
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
        return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
        return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
        return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_BTNFACE:
        return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
        return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    default:
        return 0;
    }
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || static_cast<ULONG_PTR>(index) >= tp::kSystemBrushLimit) return nullptr;
    // The added 1 keeps index 0 from becoming a null handle; BrushColour takes it off again.
    // Nothing is allocated, so the brush need not be deleted.
    return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(index) + 1);
}
