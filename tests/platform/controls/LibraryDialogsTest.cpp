// What a user sees of the library's dialogs: the composed picture of each dialog's client area,
// which PNG files and the screen show alike.
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "windows/Composition.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

// A control's rectangle in its dialog's client coordinates.
RECT PlaceOf(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Pixels in the rectangle dark enough to be ink: text, marks, black frames.
int DarkPixels(const tp::Surface& image, const RECT& r) {
    int dark = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
            const COLORREF c = image.Pixel(x, y);
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 80;
        }
    return dark;
}

RECT Inside(const RECT& r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

tp::Surface Picture(HWND dialog) {
    Pump(dialog);
    auto image = tp::ComposedImage(dialog);
    EXPECT_TRUE(image.has_value());
    return image ? *image : tp::Surface();
}

// The labels show their text; controls without text show no ink inside their frames.
TEST(LibraryDialogs, EveryTextIsDrawnInsideItsControl) {
    struct Case {
        WORD dialog;
        int id;
        bool ink;
    };
    const Case cases[] = {
        {138, IDOK, true},  {138, IDCANCEL, true}, {138, 3, true},    {138, 1022, true},
        {138, 1020, false}, {138, 1021, false},    {140, 1024, true}, {140, 1023, false},
    };
    for (WORD id : {138, 140}) {
        LibraryDialog dialog(id);
        SetFocus(nullptr); // no focus rectangle or caret among the pixels counted
        const tp::Surface image = Picture(dialog.Window());
        for (const auto& c : cases) {
            if (c.dialog != id) continue;
            SCOPED_TRACE(c.id);
            // Two pixels in, past every frame and edge.
            const RECT face = Inside(PlaceOf(dialog.Window(), dialog.Item(c.id)), 3);
            if (c.ink)
                EXPECT_GT(DarkPixels(image, face), 10);
            else
                EXPECT_EQ(DarkPixels(image, face), 0);
        }
    }
    LibraryDialog dialog(138);
    HWND vs = nullptr;
    for (HWND c = GetWindow(dialog.Window(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (TextOf(c) == "vs.") vs = c;
    ASSERT_NE(vs, nullptr);
    EXPECT_GT(DarkPixels(Picture(dialog.Window()), PlaceOf(dialog.Window(), vs)), 5);
}

// Dialog 138's OK and Update carry the default style: a black line round the whole button;
// Cancel's outer line is black on its bottom and right edges only.
TEST(LibraryDialogs, DefaultButtonsHaveTheHeavierFrame) {
    LibraryDialog dialog(138);
    SetFocus(nullptr);
    const tp::Surface image = Picture(dialog.Window());
    for (int id : {IDOK, 3, IDCANCEL}) {
        SCOPED_TRACE(id);
        const RECT r = PlaceOf(dialog.Window(), dialog.Item(id));
        const LONG middle = (r.top + r.bottom) / 2;
        const bool heavy = id != IDCANCEL;
        EXPECT_EQ(image.Pixel(r.left, middle) == RGB(0, 0, 0), heavy);
        EXPECT_EQ(image.Pixel(r.right - 1, middle), RGB(0, 0, 0));
        EXPECT_EQ(image.Pixel(r.right - 2, middle) == RGB(0, 0, 0), heavy) << "two lines deep";
    }
}

TEST(LibraryDialogs, TypedDigitsShowInTheEditBox) {
    LibraryDialog dialog(138);
    HWND edit = dialog.Item(1020);
    const RECT face = Inside(PlaceOf(dialog.Window(), edit), 3);
    SetFocus(edit);
    tp::DeliverTyping(dialog.Window(), "4711");
    Pump(dialog.Window());
    SetFocus(nullptr);
    EXPECT_GT(DarkPixels(Picture(dialog.Window()), face), 15);
    EXPECT_EQ(GetDlgItemInt(dialog.Window(), 1020, nullptr, FALSE), 4711u);
}

TEST(LibraryDialogs, TheProgressBarIsFilledToItsPosition) {
    LibraryDialog dialog(140);
    SendMessageA(dialog.Item(1023), PBM_SETPOS, 25, 0);
    const tp::Surface image = Picture(dialog.Window());
    const RECT r = PlaceOf(dialog.Window(), dialog.Item(1023));
    const RECT bar = Inside(r, 1); // inside its border
    const LONG middle = (r.top + r.bottom) / 2;
    const LONG filled = bar.left + (bar.right - bar.left) / 4;
    EXPECT_EQ(image.Pixel(r.left, middle), RGB(0, 0, 0)) << "its border";
    EXPECT_EQ(image.Pixel(bar.left, middle), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(image.Pixel(filled - 1, middle), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(image.Pixel(filled + 1, middle), GetSysColor(COLOR_BTNFACE));
}

// The framed areas of 134, 136 and 139: a sunken edge (grey above and left, white below and
// right) round a black or white rectangle.
TEST(LibraryDialogs, FramedAreasAreSunkenRectanglesInTheirColour) {
    struct Case {
        WORD dialog;
        COLORREF inside;
    };
    for (const Case c :
         {Case{134, RGB(0, 0, 0)}, Case{136, RGB(255, 255, 255)}, Case{139, RGB(0, 0, 0)}}) {
        SCOPED_TRACE(c.dialog);
        LibraryDialog dialog(c.dialog);
        const tp::Surface image = Picture(dialog.Window());
        const RECT r = PlaceOf(dialog.Window(), dialog.Item(1012));
        const LONG middle = (r.top + r.bottom) / 2;
        EXPECT_EQ(image.Pixel(r.left, middle), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(image.Pixel(r.right - 1, middle), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(image.Pixel((r.left + r.right) / 2, middle), c.inside);
        EXPECT_EQ(image.Pixel(r.left - 2, middle), GetSysColor(COLOR_BTNFACE)) << "the dialog";
    }
}

} // namespace
