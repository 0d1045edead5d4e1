/*
 * Compares the dialog templates stored in the library with a hand-written description of each one.
 * The kDialogs table holds the expected values, and ParseDialogTemplate turns the resource bytes
 * into a structure that is checked against it field by field. No window is created, so positions
 * and sizes stay in dialog units. A second test feeds the parser every cut-off length of one
 * template and expects a refusal each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryResource.h"
#include "windows/DialogTemplate.h"

using tessak::platform::ParseDialogTemplate;

namespace {

// Some values are shared on purpose: 0x00020000 is WS_GROUP on a control but WS_MINIMIZEBOX on a
// dialog, and 0x00010000 is WS_TABSTOP or WS_MAXIMIZEBOX in the same way. WS_CAPTION already
// contains the WS_BORDER bit.
constexpr DWORD WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000,
                WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000,
                WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000,
                WS_MAXIMIZEBOX = 0x00010000, DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, SS_LEFT = 0,
                SS_BLACKRECT = 4, SS_WHITERECT = 6, SS_SUNKEN = 0x1000, BS_PUSHBUTTON = 0,
                BS_DEFPUSHBUTTON = 1, ES_MULTILINE = 4, ES_AUTOVSCROLL = 0x40,
                ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800;

// One expected control, with position and size in dialog units relative to the dialog's client
// area.
struct Control {
    WORD id;
    std::string className;
    std::string text;
    short x, y, cx, cy;
    DWORD style; // besides WS_CHILD | WS_VISIBLE
};

// One expected template. Its position isn't stored because the test requires 0, 0 for every
// dialog; the font is likewise fixed in the test.
struct Dialog {
    WORD id;
    std::string caption;
    short cx, cy;
    DWORD style;
    std::vector<Control> controls;
};

// Controls must be listed in template order, because they are compared by index. That order
// needn't follow the layout: in dialog 138 "Update" comes last, though at y 22 it sits between
// "OK" at 7 and "Cancel" at 37. The label "vs." has the id 0xFFFF, the 16-bit form of -1.
const std::vector<Dialog> kDialogs = {
    {130, "", 236, 94, WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT, {}},
    {131,
     "HMM View",
     122,
     49,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
     {}},
    {134,
     "",
     222,
     179,
     WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT,
     {{1012, "STATIC", "", 7, 7, 208, 165, SS_BLACKRECT | SS_SUNKEN}}},
    {136,
     "Image Browser",
     318,
     222,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
         WS_VSCROLL | DS_SETFONT,
     {{1012, "STATIC", "", 7, 7, 294, 208, SS_WHITERECT | SS_SUNKEN}}},
    {138,
     "",
     186,
     58,
     WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
     {{1, "BUTTON", "OK", 129, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {2, "BUTTON", "Cancel", 129, 37, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
      {1020, "EDIT", "", 7, 13, 37, 15, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {1021, "EDIT", "", 65, 13, 37, 15, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {0xFFFF, "STATIC", "vs.", 49, 13, 13, 11, SS_LEFT | WS_GROUP},
      {1022, "STATIC", "Total Number of Dimensions:", 7, 38, 116, 13, SS_LEFT | WS_GROUP},
      {3, "BUTTON", "Update", 129, 22, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP}}},
    {139,
     "Line Plot",
     206,
     206,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
         DS_SETFONT,
     {{1012, "STATIC", "", 7, 7, 192, 192, SS_BLACKRECT | SS_SUNKEN}}},
    {140,
     "Progress Dialog",
     186,
     95,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     {{1023, "msctls_progress32", "Progress1", 7, 46, 172, 14, WS_BORDER},
      {1024, "BUTTON", "Abort", 55, 67, 68, 21, BS_PUSHBUTTON | WS_TABSTOP},
      {1025, "EDIT", "", 7, 7, 172, 36,
       WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
           ES_AUTOHSCROLL | ES_READONLY}}},
};

// Window class names ignore case, so "Button" and "BUTTON" must match. The size check comes first
// because std::equal is given no end for b and would read past a shorter one. The casts keep
// toupper from receiving a negative char, which is undefined.
bool SameClass(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

TEST(DialogResources, EveryTemplateReadsBackAsItIsDescribed) {
    for (const auto& expected : kDialogs) {
        SCOPED_TRACE("dialog " + std::to_string(expected.id));
        const auto bytes = LibraryResource(expected.id, RT_DIALOG);
        const auto dialog = ParseDialogTemplate(bytes.data(), bytes.size());
        // Stops the test here on failure, since each line below dereferences the result.
        ASSERT_TRUE(dialog);
        // The whole style must match, with no extra bits. For dialog 130 that is 0x80000000 +
        // 0x00C00000 + 0x00020000 + 0x80 + 0x40 = 0x80C200C0.
        EXPECT_EQ(dialog->style, expected.style);
        EXPECT_EQ(dialog->exStyle, 0u);
        EXPECT_EQ(dialog->x, 0);
        EXPECT_EQ(dialog->y, 0);
        EXPECT_EQ(dialog->cx, expected.cx);
        EXPECT_EQ(dialog->cy, expected.cy);
        EXPECT_EQ(dialog->caption, expected.caption);
        EXPECT_FALSE(dialog->menuOrdinal);
        EXPECT_EQ(dialog->menuName, "");
        EXPECT_EQ(dialog->windowClass, "");
        EXPECT_EQ(dialog->pointSize, 8);
        EXPECT_EQ(dialog->faceName, "MS Sans Serif");
        // Must be an ASSERT: with fewer items than expected, the loop below would index past the
        // end.
        ASSERT_EQ(dialog->items.size(), expected.controls.size());
        for (size_t i = 0; i < expected.controls.size(); ++i) {
            const auto& want = expected.controls[i];
            const auto& item = dialog->items[i];
            SCOPED_TRACE("control " + std::to_string(want.id));
            EXPECT_EQ(item.id, want.id);
            EXPECT_TRUE(SameClass(item.className, want.className)) << item.className;
            EXPECT_EQ(item.text, want.text);
            EXPECT_FALSE(item.textOrdinal);
            // The table leaves out the two bits that all controls share. For "OK" the full value
            // is 0x40000000 + 0x10000000 + 0x00010000 + 1 = 0x50010001.
            EXPECT_EQ(item.style, WS_CHILD | WS_VISIBLE | want.style);
            EXPECT_EQ(item.exStyle, 0u);
            EXPECT_EQ((std::vector<short>{item.x, item.y, item.cx, item.cy}),
                      (std::vector<short>{want.x, want.y, want.cx, want.cy}));
            EXPECT_TRUE(item.creationData.empty());
        }
    }
}

// Every shortened copy of a template is refused, and read without going past its end.
TEST(DialogResources, ShortenedTemplatesAreRefused) {
    const auto bytes = LibraryResource(140, RT_DIALOG);
    for (size_t size = 0; size < bytes.size(); ++size) {
        // The copy holds exactly size bytes, so a read past the end leaves the vector's contents
        // instead of quietly landing on the rest of the template. Size 0 is included, where data()
        // may be null.
        std::vector<BYTE> copy(bytes.begin(), bytes.begin() + size);
        EXPECT_FALSE(ParseDialogTemplate(copy.data(), copy.size())) << size;
    }
}

} // namespace
