// Text calls given what a careless caller gives them: coordinates at the ends of the integer
// range, rectangles the wrong way round, sizes no face has, texts far wider than any surface.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "TextCanvas.h"

namespace {

using testing_text::TextCanvas;

// The canvas starts white, so a count of white equal to its area means that nothing was drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// An underlined, struck-out face, so that every part of a line is drawn.
class MarkedFont {
public:
    // Keeps the font that was selected before, for the destructor. Members are initialised in the
    // order they are declared, so font_ must stay ahead of previous_.
    explicit MarkedFont(HDC dc, int height = -11)
        : dc_(dc), font_(CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, TRUE, TRUE, ANSI_CHARSET, 0, 0,
                                     0, 0, "")),
          previous_(SelectObject(dc, font_)) {}
    // Deselects the font before deleting it. The context must still exist here, so a MarkedFont is
    // declared after its canvas.
    ~MarkedFont() {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    MarkedFont(const MarkedFont&) = delete;
    MarkedFont& operator=(const MarkedFont&) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

TEST(TextLimits, LinesAtTheEndsOfTheCoordinatesDrawNothingOnTheSurface) {
    TextCanvas canvas(64, 32);
    const MarkedFont font(canvas.Dc());
    // Each origin lies off the surface on at least one axis. Near INT_MAX, adding the text's width
    // or height no longer fits an int, and a wrapped sum could bring the line back into view.
    const POINT origins[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 1, 0},
                             {0, INT_MAX - 1},   {INT_MIN, 0},       {0, INT_MIN + 1}};
    // Opaque mode also fills the cell with blue, so the background is tested as well as the glyphs
    // and lines.
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        SetBkMode(canvas.Dc(), mode);
        SetBkColor(canvas.Dc(), RGB(0, 0, 255));
        for (const POINT& at : origins) {
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
            EXPECT_TRUE(TextOutA(canvas.Dc(), at.x, at.y, "Wide text", -1));
        }
    }
    EXPECT_EQ(canvas.CountOf(kWhite), 64 * 32);
}

TEST(TextLimits, RectanglesAtTheEndsOfTheCoordinatesAreLaidOutWithoutWrappingRound) {
    TextCanvas canvas(64, 32);
    const MarkedFont font(canvas.Dc());
    // The first rectangle is wider than an int can express, the second is inverted, and the last
    // two are one pixel wide at either end of the range.
    const RECT rects[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                          {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                          {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX},
                          {INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1}};
    const UINT formats[] = {DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                            DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, DT_WORDBREAK | DT_CENTER,
                            DT_NOCLIP | DT_RIGHT};
    for (const RECT& r : rects)
        for (const UINT format : formats) {
            // DrawTextA takes a pointer it may write through, so each format gets a fresh copy.
            RECT box = r;
            SCOPED_TRACE(std::to_string(r.left) + " " + std::to_string(format));
            EXPECT_GT(DrawTextA(canvas.Dc(), "two words\nand &more", -1, &box, format), 0);
        }
    // Measured where the rectangle's right and bottom cannot grow, the measure stops there.
    RECT corner{INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX};
    EXPECT_GT(DrawTextA(canvas.Dc(), "measured", -1, &corner, DT_CALCRECT), 0);
    EXPECT_EQ(corner.right, INT_MAX);
    EXPECT_EQ(corner.bottom, INT_MAX);
}

TEST(TextLimits, TheWidthOfAVeryLongTextStopsAtTheLargestExtent) {
    TextCanvas canvas(64, 32);
    const MarkedFont font(canvas.Dc(), -512);
    // 8 << 20 is 8388608 characters. At 256 pixels each they already come to 2147483648, one more
    // than INT_MAX, and the face has an em of 512.
    const std::string text(8 << 20, 'W');
    SIZE size{};
    ASSERT_TRUE(
        GetTextExtentPoint32A(canvas.Dc(), text.data(), static_cast<int>(text.size()), &size));
    EXPECT_EQ(size.cx, INT_MAX);
    // Starting at -1000, the text still crosses the surface, so this is not a line that can be
    // skipped as out of view.
    EXPECT_TRUE(TextOutA(canvas.Dc(), -1000, 0, text.data(), static_cast<int>(text.size())));
    RECT box{0, 0, 64, 32};
    EXPECT_GT(DrawTextA(canvas.Dc(), text.data(), static_cast<int>(text.size()), &box,
                        DT_CALCRECT | DT_SINGLELINE),
              0);
    EXPECT_EQ(box.right, INT_MAX);
}

} // namespace
