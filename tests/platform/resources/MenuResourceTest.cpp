/*
 * Loads the library's two menus and compares their titles, ids, flags and order with a table, then
 * checks the answers for absent items, a short buffer and a destroyed menu. Each test loads its
 * own menus and destroys them near its end, and the checks on dead handles depend on that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryResource.h"

namespace {

struct Item {
    std::string text;
    UINT id;
};

std::string TextAt(HMENU menu, UINT item, UINT flags) {
    // Zeroed, so a call that copies nothing gives an empty string. At most 63 characters fit
    // before the NUL.
    char text[64] = {};
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

struct MenuCase {
    WORD id;
    std::string popupTitle;
    UINT popupFlags;
    std::vector<Item> items;
};

TEST(MenuResources, EachMenuHasOnePopupWithItsItemsInOrder) {
    const std::vector<MenuCase> cases = {
        {135,
         "",
         MF_POPUP | MF_MENUBREAK,
         {{"Update", 1016}, {"Zoom Out", 1018}, {"Zoom In", 1017}, {"Dimensions", 32775}}},
        {137, "File", MF_POPUP, {{"Open", 32776}}},
    };
    for (const auto& want : cases) {
        SCOPED_TRACE("menu " + std::to_string(want.id));
        HMENU menu = LoadMenuA(LibraryResourceModule(), MAKEINTRESOURCEA(want.id));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(GetMenuItemCount(menu), 1);
        // An item that opens a popup has no command id, so the answer is -1 seen as a UINT.
        EXPECT_EQ(GetMenuItemID(menu, 0), 0xFFFFFFFFu);
        EXPECT_EQ(TextAt(menu, 0, MF_BYPOSITION), want.popupTitle);
        const UINT count = static_cast<UINT>(want.items.size());
        // For a popup the item count lies in the byte above the flags: menu 137 has one item and
        // MF_POPUP (0x10), which makes 0x110.
        EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), count << 8 | want.popupFlags);
        HMENU popup = GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(count));
        for (UINT i = 0; i < count; ++i) {
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), want.items[i].id);
            EXPECT_EQ(TextAt(popup, i, MF_BYPOSITION), want.items[i].text);
            // Enabled and unmarked; found by command from the menu bar too.
            EXPECT_EQ(GetMenuState(menu, want.items[i].id, MF_BYCOMMAND), MF_ENABLED);
            EXPECT_EQ(TextAt(menu, want.items[i].id, MF_BYCOMMAND), want.items[i].text);
        }
        EXPECT_TRUE(DestroyMenu(menu));
        // Destroying a menu destroys its popups with it, so the popup's handle must be dead as
        // well.
        EXPECT_FALSE(IsMenu(popup));
    }
}

TEST(MenuResources, MissingItemsAndMenusAreReported) {
    HMENU menu = LoadMenuA(LibraryResourceModule(), MAKEINTRESOURCEA(137));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuState(menu, 9999, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuStringA(menu, 5, nullptr, 0, MF_BYPOSITION), 0);
    EXPECT_EQ(GetSubMenu(menu, 1), nullptr);
    // Room for two characters and the NUL; the returned length, 2, leaves the NUL out.
    char small[3];
    EXPECT_EQ(GetMenuStringA(GetSubMenu(menu, 0), 32776, small, sizeof small, MF_BYCOMMAND), 2);
    EXPECT_STREQ(small, "Op");
    DestroyMenu(menu);
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    // 136 is a dialog's id, so the lookup among menus fails on the name.
    EXPECT_EQ(LoadMenuA(LibraryResourceModule(), MAKEINTRESOURCEA(136)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

} // namespace
