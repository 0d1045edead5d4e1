// Text on a machine without fonts: fontconfig is given, before its first use, a configuration
// that knows no font at all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TextCanvas.h"

namespace {

TEST(NoFont, TextCallsDrawNothingAndSayWhy) {
    ASSERT_EQ(setenv("FONTCONFIG_FILE", NO_FONTS_CONFIG, 1), 0);
    testing_text::TextCanvas canvas(60, 20);
    SetLastError(0);
    EXPECT_FALSE(TextOutA(canvas.Dc(), 0, 0, "text", 4));
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
    RECT rect{0, 0, 60, 20};
    EXPECT_EQ(DrawTextA(canvas.Dc(), "text", 4, &rect, 0), 0);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(canvas.Dc(), "text", 4, &size));
    TEXTMETRICA metrics{};
    EXPECT_FALSE(GetTextMetricsA(canvas.Dc(), &metrics));
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
    EXPECT_EQ(canvas.CountOf(RGB(255, 255, 255)), 60 * 20);
    // A font is still made and deleted; only drawing with it fails.
    HFONT font = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    ASSERT_NE(font, nullptr);
    SelectObject(canvas.Dc(), font);
    EXPECT_FALSE(TextOutA(canvas.Dc(), 0, 0, "text", 4));
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(font));
}

} // namespace
