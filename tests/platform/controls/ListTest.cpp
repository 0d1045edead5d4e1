/*
 * Exercises list boxes and combo boxes through their window messages and through delivered clicks
 * and keys, inside a ControlParent that counts the notifications it gets. The tests tell apart
 * choices made by the user, which are notified, and choices set by message, which are not. Clicks
 * on rows are computed from the item height the control reports. A combo box's dropped list is a
 * window of its own, which the tests look up before clicking in it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "ControlsFixture.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

// The message carries no buffer size, so an item must fit in 64 bytes with its terminator. The
// buffer starts zeroed, so a failing index that writes nothing gives an empty string.
std::string ItemText(HWND list, UINT getText, WPARAM index) {
    char text[64] = {};
    SendMessageA(list, getText, index, reinterpret_cast<LPARAM>(text));
    return text;
}

void AddAll(HWND control, UINT add, std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(text));
}

TEST(ListBox, KeepsSortedStringsFindsThemAndSelectsWithThePointerAndKeys) {
    ControlParent parent;
    HWND list = parent.Add("LISTBOX", "", WS_BORDER | LBS_NOTIFY | LBS_SORT, {10, 10, 150, 120}, 3);
    AddAll(list, LB_ADDSTRING, {"YUYV", "MJPG", "RGB3"});
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ItemText(list, LB_GETTEXT, 0), "MJPG");
    EXPECT_EQ(ItemText(list, LB_GETTEXT, 2), "YUYV");
    // LB_FINDSTRING matches a prefix without regard to case, and -1 starts at the first item, so
    // "rg" finds "RGB3" at 1. The exact search below needs the whole string and fails.
    EXPECT_EQ(
        SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("rg")),
        1);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("rg")),
              LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);

    const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // One and a half rows down is the middle of the second row: with rows 16 high, 1 + 16 + 8 =
    // 25.
    Click(parent.Window(), list, 20, 1 + itemHeight + itemHeight / 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    tp::DeliverKeyPress(parent.Window(), VK_DOWN);
    tp::DeliverKeyPress(parent.Window(), VK_DOWN);
    Pump(parent.Window());
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "the last stays the last";
    // The click on 1 and the first Down, to 2, each tell a change; the second Down moves nothing
    // and tells nothing.
    EXPECT_EQ(parent.Count(3, LBN_SELCHANGE), 2);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(parent.Count(3, LBN_SELCHANGE), 2) << "a client's choice is not told";
    // The answer is the number of strings left. Item 0 was the selected one, so no selection
    // remains.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST(ComboBox, DropsItsListDownAndTellsTheChoice) {
    ControlParent parent;
    HWND combo = parent.Add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 150, 150}, 6);
    RECT field{};
    GetWindowRect(combo, &field);
    EXPECT_LT(field.bottom - field.top, 40) << "the field alone; the list drops below it";
    AddAll(combo, CB_ADDSTRING, {"320 x 240", "640 x 480", "1280 x 720"});
    SendMessageA(combo, CB_SETCURSEL, 0, 0);

    Click(parent.Window(), combo);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND dropped = nullptr;
    // The dropped list is a top-level window, so it is searched for there and recognised by the
    // combo box being its parent.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetParent(w) == combo) dropped = w;
    ASSERT_NE(dropped, nullptr);
    const int itemHeight = static_cast<int>(SendMessageA(dropped, LB_GETITEMHEIGHT, 0, 0));
    // Two and a half rows down is the third item, index 2: with rows 16 high, 1 + 32 + 8 = 41.
    Click(dropped, dropped, 20, 1 + 2 * itemHeight + itemHeight / 2);
    Pump(parent.Window());
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindow(dropped));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ItemText(combo, CB_GETLBTEXT, 2), "1280 x 720");
    // Only the click counts; the CB_SETCURSEL above told the parent nothing.
    EXPECT_EQ(parent.Count(6, CBN_SELCHANGE), 1);

    // With the list closed again, Up still moves the choice, from 2 to 1, and is told like a
    // click.
    tp::DeliverKeyPress(parent.Window(), VK_UP);
    Pump(parent.Window());
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(parent.Count(6, CBN_SELCHANGE), 2);
}

// A parent that takes a choice as its cue to close: the control goes in its own notification.
INT_PTR CALLBACK DestroyOnSelChange(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // For a control's notification, the high word of wParam is the code and lParam the control's
    // handle.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE)
        DestroyWindow(reinterpret_cast<HWND>(lParam));
    return FALSE;
}

TEST(ComboBox, AChoiceMayDestroyTheComboBoxInItsNotification) {
    ControlParent parent;
    HWND combo = parent.Add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 150, 150}, 6);
    AddAll(combo, CB_ADDSTRING, {"one", "two", "three"});
    // Replaces the dialog procedure once the strings are in, so the choice below reaches
    // DestroyOnSelChange.
    SetWindowLongPtrA(parent.Window(), DWLP_DLGPROC,
                      reinterpret_cast<LONG_PTR>(&DestroyOnSelChange));
    Click(parent.Window(), combo);
    HWND dropped = nullptr;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetParent(w) == combo) dropped = w;
    ASSERT_NE(dropped, nullptr);
    const int itemHeight = static_cast<int>(SendMessageA(dropped, LB_GETITEMHEIGHT, 0, 0));
    Click(dropped, dropped, 20, 1 + itemHeight + itemHeight / 2);
    Pump(parent.Window());
    // The combo box is destroyed while its own notification is still being sent, so its code must
    // not use the control's state once that call returns.
    EXPECT_FALSE(IsWindow(combo));
    EXPECT_FALSE(IsWindow(dropped));
}

// A million strings go into a list box, sorted or not, and are found again.
TEST(ListBox, HoldsAMillionStrings) {
    for (const DWORD style : {DWORD{0}, DWORD{LBS_SORT}}) {
        ControlParent parent;
        HWND list = parent.Add("LISTBOX", "", style | WS_VSCROLL, {10, 10, 150, 150}, 5);
        constexpr int kCount = 1000000;
        char text[32];
        for (int i = 0; i < kCount; ++i) {
            // Seven padded digits make alphabetical order the same as the order of adding, so the
            // sorted list too must answer index `i` for each string.
            std::snprintf(text, sizeof text, "item %07d", i);
            ASSERT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)), i);
        }
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), kCount);
        EXPECT_EQ(ItemText(list, LB_GETTEXT, kCount - 1), "item 0999999");
        // The text is in capitals because the exact search ignores case as well.
        EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>("ITEM 0500000")),
                  500000);
        SendMessageA(list, LB_SETCURSEL, kCount - 1, 0);
        Pump(parent.Window());
        // Selecting the last string has to scroll to it: a box 150 pixels high shows far fewer
        // than 100 rows, so the top index must lie above 999900.
        EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), kCount - 100) << "in view";
    }
}

// The keys on a list or combo box without strings choose nothing and tell nothing.
TEST(ListBox, TheKeysOnAnEmptyListChooseNothing) {
    const std::pair<const char*, DWORD> kinds[] = {{"LISTBOX", LBS_NOTIFY | WS_VSCROLL},
                                                   {"COMBOBOX", CBS_DROPDOWNLIST}};
    for (const auto& [name, style] : kinds) {
        SCOPED_TRACE(name);
        ControlParent parent;
        HWND control = parent.Add(name, "", style, {10, 10, 150, 150}, 5);
        // The keys are sent straight to the control, so the test does not depend on the focus.
        for (const WPARAM key : {VK_DOWN, VK_UP, VK_END, VK_HOME, VK_NEXT, VK_PRIOR})
            SendMessageA(control, WM_KEYDOWN, key, 0);
        EXPECT_EQ(SendMessageA(control,
                               std::string(name) == "LISTBOX" ? LB_GETCURSEL : CB_GETCURSEL, 0, 0),
                  -1);
        EXPECT_TRUE(parent.commands.empty());
    }
}

} // namespace
