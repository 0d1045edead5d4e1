/*
 * Creates real windows from dialog templates and checks them against the template: controls, pixel
 * positions, font, frame styles and menus. Expected pixel values are computed from the measured
 * base units of the installed font rather than written as constants, so they hold on machines with
 * different fonts. RecordInit captures what WM_INITDIALOG delivers for the first test to inspect.
 * Several tests keep a child, font or menu handle past DestroyWindow to show that it dies with its
 * dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogBaseUnits.h"
#include "LibraryResource.h"
#include "tessak/platform/windows.h"

extern const unsigned char kClientRes[];
extern const std::size_t kClientResSize;

namespace {

// What the dialog procedure saw: how often WM_INITDIALOG came, which control was offered the
// focus, and the caller's creation parameter.
struct InitDialog {
    int calls = 0;
    HWND focus = nullptr;
    LPARAM param = 0;
};
// Global because a dialog procedure has no other place to leave its findings here; a test must
// reset it before creating its dialog.
InitDialog lastInit;

// Returning FALSE leaves a message to the default dialog handling. TRUE for WM_INITDIALOG accepts
// the control in wParam as the one to receive the focus.
INT_PTR CALLBACK RecordInit(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    ++lastInit.calls;
    lastInit.focus = reinterpret_cast<HWND>(wParam);
    lastInit.param = lParam;
    return TRUE;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A control's rectangle in its dialog's client coordinates.
RECT PlaceOf(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // GetWindowRect gives screen coordinates, so both corners are converted separately into the
    // dialog's client area.
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

struct Control {
    int id;
    std::string className;
    std::string text;
    // A RECT used only as four numbers: right and bottom hold a width and a height here, not
    // edges.
    RECT units; // x, y, cx, cy in dialog units
    DWORD style;
};

TEST(DialogWindow, EveryControlBecomesAChildWindowInPixels) {
    lastInit = {};
    HWND dialog =
        CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(138), nullptr, RecordInit, 42);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ClassOf(dialog), "#32770");
    EXPECT_FALSE(IsWindowVisible(dialog));
    // Dialog units become pixels by the base units of the template's font as installed.
    const auto base = tessak::testing::MeasureDialogBase(8, "MS Sans Serif");
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, tessak::testing::DialogX(186, base));
    EXPECT_EQ(client.bottom, tessak::testing::DialogY(58, base));
    // The template's "vs." label is not in this list; its id is 0xFFFF, so it can't be looked up
    // by an id of its own.
    const std::vector<Control> controls = {
        {1, "BUTTON", "OK", {129, 7, 50, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {2, "BUTTON", "Cancel", {129, 37, 50, 14}, BS_PUSHBUTTON | WS_TABSTOP},
        {1020, "EDIT", "", {7, 13, 37, 15}, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {1021, "EDIT", "", {65, 13, 37, 15}, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {1022, "STATIC", "Total Number of Dimensions:", {7, 38, 116, 13}, SS_LEFT | WS_GROUP},
        {3, "BUTTON", "Update", {129, 22, 50, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
    };
    for (const auto& want : controls) {
        SCOPED_TRACE(want.id);
        HWND control = GetDlgItem(dialog, want.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), dialog);
        EXPECT_EQ(ClassOf(control), want.className);
        EXPECT_EQ(TextOf(control), want.text);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)),
                  WS_CHILD | WS_VISIBLE | want.style);
        const RECT place = PlaceOf(dialog, control);
        // Turns position and size into pixel edges, the form PlaceOf returns, so that the two can
        // be compared directly.
        const RECT pixels = tessak::testing::DialogRect(want.units.left, want.units.top,
                                                        want.units.right, want.units.bottom, base);
        EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}),
                  (std::vector<LONG>{pixels.left, pixels.top, pixels.right, pixels.bottom}));
    }
    EXPECT_EQ(lastInit.calls, 1);
    EXPECT_EQ(lastInit.param, 42);
    // "OK" is the first control in the template and carries WS_TABSTOP, so the default focus goes
    // to it.
    EXPECT_EQ(lastInit.focus, GetDlgItem(dialog, 1)) << "the first tab stop";
    // The edges of edit 1020 in dialog units: 7 + 37 = 44 and 13 + 15 = 28.
    RECT mapped{7, 13, 44, 28};
    ASSERT_TRUE(MapDialogRect(dialog, &mapped));
    // Each edge on its own.
    EXPECT_EQ((std::vector<LONG>{mapped.left, mapped.top, mapped.right, mapped.bottom}),
              (std::vector<LONG>{
                  tessak::testing::DialogX(7, base), tessak::testing::DialogY(13, base),
                  tessak::testing::DialogX(44, base), tessak::testing::DialogY(28, base)}));
    EXPECT_TRUE(DestroyWindow(dialog));
}

// The dialog makes its template's font and hands it to itself and to every control, which
// keep it; it goes with the dialog.
TEST(DialogWindow, TheTemplateFontReachesTheDialogAndItsControls) {
    HWND dialog =
        CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(138), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    // WM_GETFONT returns the handle the window was given, so comparing handles below proves that
    // one font object is shared, not just an equal description.
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA described{};
    ASSERT_EQ(GetObjectA(font, sizeof described, &described), int(sizeof described));
    EXPECT_STREQ(described.lfFaceName, "MS Sans Serif");
    // 8 * 96 / 72 = 10.67, rounded to 11. The minus sign asks for character height instead of cell
    // height.
    EXPECT_EQ(described.lfHeight, -11) << "8 points at 96 dots an inch";
    for (int id : {1, 2, 3, 1020, 1021, 1022})
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0)),
                  font)
            << id;
    DestroyWindow(dialog);
    // GetObjectA returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectA(font, sizeof described, &described), 0) << "deleted with the dialog";
}

// The template's styles decide the frame: the caption bar, the frame's kind, the system menu.
TEST(DialogWindow, StylesDecideTheFrameAndVisibility) {
    for (WORD id : {130, 131, 134, 136, 139, 140}) {
        SCOPED_TRACE(id);
        HWND dialog =
            CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(id), nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        const auto style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
        const auto bytes = LibraryResource(id, RT_DIALOG);
        // A template starts with its 32-bit style, low byte first. For dialog 130 the bytes C0 00
        // C2 80 give 0x80C200C0.
        const DWORD templateStyle = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
        EXPECT_EQ(style, templateStyle);
        // DS_MODALFRAME sits in the ordinary style, but the window shows it as an extended style,
        // which the frame calculation below needs.
        EXPECT_EQ((exStyle & WS_EX_DLGMODALFRAME) != 0, (templateStyle & DS_MODALFRAME) != 0);
        RECT outer{}, client{};
        GetWindowRect(dialog, &outer);
        GetClientRect(dialog, &client);
        RECT expected = client;
        // Grows the client rectangle by the frame that these styles imply; FALSE means no menu
        // bar. Only width and height are compared, since the adjusted rectangle starts from the
        // client origin, not from the window's place on the screen.
        AdjustWindowRectEx(&expected, style, FALSE, exStyle);
        EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
        EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
        EXPECT_FALSE(IsWindowVisible(dialog));
        DestroyWindow(dialog);
    }
}

TEST(DialogWindow, AVisibleTemplateIsShownAfterInitialisation) {
    const auto bytes = LibraryResource(131, RT_DIALOG);
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    // Byte 3 is the top byte of the style, so 0x10 there is bit 0x10000000; the byte goes from
    // 0x80 to 0x90. The change is made in a copy, leaving the library's template as other tests
    // expect it.
    copy[3] |= 0x10; // WS_VISIBLE
    HWND dialog = CreateDialogIndirectParamA(
        nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(TextOf(dialog), "HMM View");
    DestroyWindow(dialog);
}

TEST(DialogWindow, ControlsBehaveMinimally) {
    HWND dialog =
        CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(140), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    HWND progress = GetDlgItem(dialog, 1023);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(ClassOf(progress), "msctls_progress32");
    // PBM_SETPOS and PBM_STEPIT return the position before the change: first 0, then 30. The
    // default step is 10, which leaves 40.
    EXPECT_EQ(SendMessageA(progress, PBM_SETPOS, 30, 0), 0);
    EXPECT_EQ(SendMessageA(progress, PBM_STEPIT, 0, 0), 30);
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 40);
    // The default range is 0 to 100, so 500 is cut to the upper end.
    SendMessageA(progress, PBM_SETPOS, 500, 0);
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 100) << "kept within its range";
    HWND edit = GetDlgItem(dialog, 1025);
    ASSERT_TRUE(SetWindowTextA(edit, "log line"));
    EXPECT_EQ(TextOf(edit), "log line");
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(progress)) << "controls go with their dialog";
}

TEST(DialogWindow, MalformedTemplatesAndUnknownClassesAreRefused) {
    const auto bytes = LibraryResource(138, RT_DIALOG);
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    // The first control's class, "BUTTON" by atom 0x0080, becomes an unregistered atom.
    const std::vector<BYTE> button = {0xFF, 0xFF, 0x80, 0x00};
    auto at = std::search(copy.begin(), copy.end(), button.begin(), button.end());
    if (at != copy.end()) {
        // Atoms are stored low byte first, so changing the third byte of FF FF 80 00 turns 0x0080
        // into 0x008F. The FF FF marker stays, so the class is still read as an atom, and the
        // template keeps its length.
        at[2] = 0x8F;
        EXPECT_EQ(CreateDialogIndirectParamA(
                      nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), nullptr, nullptr, 0),
                  nullptr);
    }
    // The library has no dialog 141, so this fails at the resource lookup, before any template is
    // parsed.
    EXPECT_EQ(
        CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(141), nullptr, nullptr, 0),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, nullptr, nullptr, nullptr, 0), nullptr);
}

// A top-level window's menu goes with the window, the menu a dialog template names included.
TEST(DialogWindow, AWindowsMenuIsDestroyedWithIt) {
    // For a top-level window the menu argument is a menu handle, and the window takes ownership of
    // it; the test therefore never calls DestroyMenu.
    HWND window = CreateWindowExA(0, WC_DIALOG, "menu", WS_POPUP, 0, 0, 50, 50, nullptr,
                                  LoadMenuA(LibraryResourceModule(), MAKEINTRESOURCEA(135)),
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const HMENU given = GetMenu(window);
    ASSERT_TRUE(IsMenu(given));
    DestroyWindow(window);
    EXPECT_FALSE(IsMenu(given));

    HINSTANCE client =
        tessak::platform::RegisterResourceModule(kClientRes, kClientResSize, "menu-client.exe");
    ASSERT_NE(client, nullptr);
    // A popup template of no items, its menu the client's menu 201, its class and title none.
    const std::vector<WORD> named201 = {
        LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 100, 40, 0xFFFF, 201, 0, 0};
    // The menu number is looked up in the module passed here, so it must be the client and not
    // null.
    HWND dialog = CreateDialogIndirectParamA(
        client, reinterpret_cast<LPCDLGTEMPLATEA>(named201.data()), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    const HMENU named = GetMenu(dialog);
    ASSERT_TRUE(IsMenu(named));
    EXPECT_EQ(GetMenuItemCount(named), 1);
    DestroyWindow(dialog);
    EXPECT_FALSE(IsMenu(named));
    // Comes after the dialog is destroyed, so the module stays registered for as long as a window
    // made from it exists.
    tessak::platform::UnregisterResourceModule(client);
}

} // namespace
