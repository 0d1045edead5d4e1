// Arbitrary bytes as a menu template: loaded by name from a module (menu 1) and by the address
// LockResource gives for it, which read the same bytes and must agree. Each menu loaded is
// walked through every query by position and by command, then destroyed with all its pop-ups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "FuzzModule.h"

namespace {

void Walk(HMENU menu, std::vector<HMENU>& popups) {
    char text[8];
    const int count = GetMenuItemCount(menu);
    if (count < 0) std::abort();
    for (int i = 0; i < count; ++i) {
        const UINT position = static_cast<UINT>(i);
        const int length = GetMenuStringA(menu, position, nullptr, 0, MF_BYPOSITION);
        if (GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION) > length) std::abort();
        if (GetMenuState(menu, position, MF_BYPOSITION) == 0xFFFFFFFF) std::abort();
        const UINT id = GetMenuItemID(menu, i);
        if (id != 0xFFFFFFFF && GetMenuState(menu, id, MF_BYCOMMAND) == 0xFFFFFFFF) std::abort();
        if (HMENU popup = GetSubMenu(menu, i)) {
            popups.push_back(popup);
            Walk(popup, popups);
        }
    }
}

// Whether a menu was loaded.
bool WalkAndDestroy(HMENU menu) {
    if (menu == nullptr) return false;
    std::vector<HMENU> popups;
    Walk(menu, popups);
    if (!DestroyMenu(menu)) std::abort();
    for (HMENU popup : popups)
        if (IsMenu(popup)) std::abort();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzModule module(ResBytes().Add(4, 1, std::span<const std::uint8_t>(data, size)));
    const bool byName = WalkAndDestroy(LoadMenuA(module.Handle(), MAKEINTRESOURCEA(1)));
    const bool byAddress = WalkAndDestroy(LoadMenuIndirectA(module.Data(RT_MENU)));
    if (byName != byAddress) std::abort();
    return 0;
}
