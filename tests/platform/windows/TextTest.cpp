/*
 * Tests text output, fonts and DrawTextA by drawing on small white canvases and reading the pixels
 * back. Few checks rely on fixed glyph shapes: they compare ink boxes with measured extents, or
 * draw the same thing a second, simpler way and count the pixels that differ. Measuring and
 * drawing must therefore use the same font, which is the context's default unless a test selects
 * another. Tests that create a font select a stock font in its place before deleting it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TextCanvas.h"

namespace {

using testing_text::DifferingPixels;
using testing_text::Inside;
using testing_text::TextCanvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Empty(const RECT& r) {
    return IsRectEmpty(&r);
}

// A failure is recorded but does not stop the test; the caller then goes on with zeroed metrics.
TEXTMETRICA Metrics(HDC dc) {
    TEXTMETRICA metrics{};
    EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
    return metrics;
}

// Measures with the font currently selected into `dc`, so the result only fits text drawn with
// that same font. The count of -1 measures up to the NUL.
SIZE Extent(HDC dc, const char* text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text, -1, &size));
    return size;
}

// Each channel of `pixel` lies between those of the two colours: a blend of them and nothing
// else.
bool IsBlendOf(COLORREF pixel, COLORREF a, COLORREF b) {
    // The shifts pick red, green and blue in turn. Between white and RGB(200, 0, 0), red must lie
    // in 200 to 255, while green and blue may be anything from 0 to 255.
    for (int shift : {0, 8, 16}) {
        const int p = pixel >> shift & 0xFF, x = a >> shift & 0xFF, y = b >> shift & 0xFF;
        if (p < std::min(x, y) || p > std::max(x, y)) return false;
    }
    return true;
}

// Draws one line and checks its ink against the cell that the measuring call predicts, then checks
// the colours inside that cell.
TEST(Text, TextOutInksOnlyInsideItsCellInTheTextColour) {
    TextCanvas canvas(200, 60);
    SetTextColor(canvas.Dc(), RGB(200, 0, 0));
    ASSERT_TRUE(TextOutA(canvas.Dc(), 10, 12, "Hello, world", -1));
    const SIZE size = Extent(canvas.Dc(), "Hello, world");
    EXPECT_EQ(size.cy, Metrics(canvas.Dc()).tmHeight);
    // Right and bottom are exclusive, as they are in InkBox, so the two rectangles compare
    // directly.
    const RECT cell{10, 12, 10 + size.cx, 12 + size.cy};
    const RECT ink = canvas.InkBox(kWhite);
    EXPECT_TRUE(Inside(ink, cell))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    // The ink spans the text: it starts within a pixel or two of the cell's left edge and
    // ends within a pixel or two of its right edge.
    EXPECT_LE(ink.left - cell.left, 2);
    EXPECT_LE(cell.right - ink.right, 2);
    EXPECT_GT(canvas.CountOf(RGB(200, 0, 0)), 20) << "the cores of the strokes are opaque";
    // Smoothed edges may mix the text colour with the white behind it, but no other hue may
    // appear.
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            ASSERT_TRUE(IsBlendOf(GetPixel(canvas.Dc(), x, y), kWhite, RGB(200, 0, 0)));
}

TEST(Text, BackgroundModeDecidesWhetherTheCellIsFilled) {
    struct Case {
        int mode;
        COLORREF expectedCorner;
    } cases[] = {{OPAQUE, RGB(0, 0, 255)}, {TRANSPARENT, RGB(0, 255, 0)}};
    // Each case gets a new canvas, because the SetBkMode check below expects the previous mode to
    // be the default.
    for (const Case& c : cases) {
        TextCanvas canvas(120, 40);
        canvas.Fill(RGB(0, 255, 0));
        SetBkColor(canvas.Dc(), RGB(0, 0, 255));
        EXPECT_EQ(SetBkMode(canvas.Dc(), c.mode), OPAQUE) << "a new context is opaque";
        ASSERT_TRUE(TextOutA(canvas.Dc(), 5, 5, "Ag", 2));
        const SIZE size = Extent(canvas.Dc(), "Ag");
        // The first and last pixels of the cell are taken as free of ink, so they show the
        // background alone: blue when the cell is filled, the canvas's green when it is not.
        EXPECT_EQ(GetPixel(canvas.Dc(), 5, 5), c.expectedCorner) << c.mode;
        EXPECT_EQ(GetPixel(canvas.Dc(), 5 + size.cx - 1, 5 + size.cy - 1), c.expectedCorner);
        // Holds in both modes, since an opaque background must cover the cell and nothing beyond
        // it.
        EXPECT_TRUE(Inside(canvas.InkBox(RGB(0, 255, 0)), RECT{5, 5, 5 + size.cx, 5 + size.cy}));
    }
}

TEST(Text, ContextStateStartsAtTheDefaultsAndReturnsThePreviousValue) {
    TextCanvas canvas(10, 10);
    // The setters return the old value, so the first call on a new context reveals its default:
    // black text here, a white background below.
    EXPECT_EQ(SetTextColor(canvas.Dc(), RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(canvas.Dc()), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(canvas.Dc(), RGB(4, 5, 6)), kWhite);
    EXPECT_EQ(GetBkColor(canvas.Dc()), RGB(4, 5, 6));
    // An unknown mode returns 0 and must leave the old mode in place, which the GetBkMode check
    // confirms.
    EXPECT_EQ(SetBkMode(canvas.Dc(), 99), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetBkMode(canvas.Dc()), OPAQUE);
    EXPECT_EQ(SetTextColor(reinterpret_cast<HDC>(0x7), 0), CLR_INVALID);
}

// Follows one font from creation through selection and description to deletion, then checks that
// its handle is refused.
TEST(Text, FontsAreSelectedAndDeletedAsObjects) {
    TextCanvas canvas(10, 10);
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    ASSERT_NE(font, nullptr);
    // Selecting returns the object it replaces, which for a new context is the system font.
    EXPECT_EQ(SelectObject(canvas.Dc(), font), GetStockObject(SYSTEM_FONT));
    const TEXTMETRICA metrics = Metrics(canvas.Dc());
    // A negative height asks for the character height, which is the cell height without its
    // internal leading.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 20) << "character height";
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
    EXPECT_EQ(metrics.tmWeight, FW_BOLD);
    // Takes the font out of the context before it is deleted below; the return value shows that it
    // was the one selected.
    EXPECT_EQ(SelectObject(canvas.Dc(), GetStockObject(DEFAULT_GUI_FONT)), font);
    LOGFONTA described{};
    EXPECT_EQ(GetObjectA(font, sizeof described, &described), int(sizeof described));
    EXPECT_EQ(described.lfHeight, -20);
    EXPECT_STREQ(described.lfFaceName, "Sans");
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    // A refused selection leaves the stock font selected, and the TextOutA at the end draws with
    // it.
    EXPECT_EQ(SelectObject(canvas.Dc(), font), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Stock fonts stay whatever is done to them.
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_TRUE(TextOutA(canvas.Dc(), 0, 0, "x", 1));
}

// A positive height asks for the whole cell, ascent plus descent, so tmHeight is compared directly
// and no leading is subtracted.
TEST(Text, FontHeightsFollowTheirSign) {
    TextCanvas canvas(10, 10);
    for (const int cell : {13, 16, 24, 40}) {
        HFONT font = CreateFontA(cell, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        SelectObject(canvas.Dc(), font);
        // The cell comes from the face's rounded ascender and descender: within a pixel.
        EXPECT_NEAR(Metrics(canvas.Dc()).tmHeight, cell, 1) << cell;
        SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

// A height from a resource may be anything; the face is never made larger than an em of 512.
TEST(Text, HugeHeightsAreDrawnAtTheLargestSize) {
    TextCanvas canvas(10, 10);
    // The lowest int has no positive counterpart in an int, so simply negating it would overflow.
    // 1 << 30 brings in the positive, cell-height path, which must end at the same em of 512.
    for (const int height : {-100000, std::numeric_limits<int>::min(), 1 << 30}) {
        HFONT font = CreateFontA(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
        SelectObject(canvas.Dc(), font);
        const TEXTMETRICA metrics = Metrics(canvas.Dc());
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 512) << height;
        EXPECT_TRUE(TextOutA(canvas.Dc(), 0, 0, "W", 1));
        SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST(Text, AnUnknownFaceFallsBackToAnInstalledSansFace) {
    TextCanvas canvas(100, 30);
    HFONT font = CreateFontA(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "No Such Face Here");
    SelectObject(canvas.Dc(), font);
    ASSERT_TRUE(TextOutA(canvas.Dc(), 0, 0, "Fallback", -1));
    EXPECT_FALSE(Empty(canvas.InkBox(kWhite)));
    SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    // Holds 39 characters and a NUL, more than the 32 bytes of a LOGFONTA face name, so creation
    // must fail and not cut the name short.
    char tooLong[40];
    std::memset(tooLong, 'a', sizeof tooLong - 1);
    tooLong[sizeof tooLong - 1] = '\0';
    EXPECT_EQ(CreateFontA(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, tooLong), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Draws the same text with two fonts that differ only in their underline and strike-out flags, so
// extra black pixels can only come from the lines.
TEST(Text, UnderlineAndStrikeOutDrawLinesAcrossTheText) {
    TextCanvas plain(120, 40), lined(120, 40);
    HFONT font = CreateFontA(-16, 0, 0, 0, 0, 0, TRUE, TRUE, 0, 0, 0, 0, 0, "Sans");
    SelectObject(lined.Dc(), font);
    SelectObject(plain.Dc(), GetStockObject(SYSTEM_FONT));
    HFONT same = CreateFontA(-16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    SelectObject(plain.Dc(), same);
    TextOutA(plain.Dc(), 4, 4, "mmm", 3);
    TextOutA(lined.Dc(), 4, 4, "mmm", 3);
    EXPECT_GT(lined.CountOf(RGB(0, 0, 0)), plain.CountOf(RGB(0, 0, 0)));
    SelectObject(lined.Dc(), GetStockObject(SYSTEM_FONT));
    SelectObject(plain.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(same);
}

// Draws on a fresh canvas and returns the box of the ink, so calls cannot affect each other. The
// rectangle is copied because DrawTextA takes a pointer it may write through.
RECT DrawnIn(const RECT& rect, UINT format, const char* text = "Mid") {
    TextCanvas canvas(160, 60);
    RECT r = rect;
    EXPECT_GT(DrawTextA(canvas.Dc(), text, -1, &r, format), 0);
    return canvas.InkBox(kWhite);
}

TEST(DrawText, AlignsASingleLineInItsRectangle) {
    // Used only for measuring; its default font is the same as that of the canvases DrawnIn
    // creates.
    TextCanvas measure(10, 10);
    const SIZE size = Extent(measure.Dc(), "Mid");
    const RECT rect{20, 10, 140, 50};
    const RECT left = DrawnIn(rect, DT_SINGLELINE | DT_LEFT);
    const RECT centre = DrawnIn(rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const RECT right = DrawnIn(rect, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    // Horizontal checks allow two pixels, since a glyph's ink need not touch the edges of its
    // cell.
    EXPECT_NEAR(left.left, rect.left, 2);
    EXPECT_GE(left.top, rect.top);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, (rect.left + rect.right) / 2.0, 2);
    // The ink sits at the same height within its cell each time, so the difference between ink
    // tops is the difference between cell tops. In this rectangle, 40 high, a cell of 16 would
    // move down by 12 when centred and by 24 at the bottom.
    EXPECT_EQ(centre.top - left.top, (rect.bottom - rect.top - size.cy) / 2);
    EXPECT_NEAR(right.right, rect.right, 2);
    EXPECT_EQ(right.top - left.top, rect.bottom - rect.top - size.cy);
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
    TextCanvas canvas(200, 100);
    const TEXTMETRICA metrics = Metrics(canvas.Dc());
    // Starts one pixel wide and high, so the measure has to enlarge it while its left and top stay
    // at 5.
    RECT single{5, 5, 6, 6};
    EXPECT_EQ(DrawTextA(canvas.Dc(), "One line", -1, &single, DT_CALCRECT | DT_SINGLELINE),
              metrics.tmHeight);
    EXPECT_EQ(single.right - single.left, Extent(canvas.Dc(), "One line").cx);
    EXPECT_EQ(single.bottom - single.top, metrics.tmHeight);
    // Starts far wider than the text, so the measure has to shrink it to the widest line. "\r\n"
    // counts as one break, like "\n", which makes three lines.
    RECT lines{0, 0, 1000, 0};
    EXPECT_EQ(DrawTextA(canvas.Dc(), "a\r\nbb\nccc", -1, &lines, DT_CALCRECT),
              3 * metrics.tmHeight);
    EXPECT_EQ(lines.right, Extent(canvas.Dc(), "ccc").cx);
    EXPECT_TRUE(Empty(canvas.InkBox(kWhite)));
}

TEST(DrawText, WordBreakKeepsEveryLineInsideTheRectangle) {
    TextCanvas canvas(200, 200);
    const char* text = "the quick brown fox jumps over the lazy dog";
    // Exactly wide enough for "quick brown", so those two words can share a line while the whole
    // sentence needs several.
    const LONG width = Extent(canvas.Dc(), "quick brown").cx;
    RECT measured{10, 10, 10 + width, 10};
    // The measured height becomes the rectangle for the real drawing. Both calls must break the
    // lines at the same words, or the returned heights would differ.
    const int height = DrawTextA(canvas.Dc(), text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(height, 3 * Metrics(canvas.Dc()).tmHeight);
    EXPECT_LE(measured.right - measured.left, width);
    RECT rect{10, 10, 10 + width, 10 + height};
    EXPECT_EQ(DrawTextA(canvas.Dc(), text, -1, &rect, DT_WORDBREAK), height);
    EXPECT_TRUE(Inside(canvas.InkBox(kWhite), rect));
}

TEST(DrawText, ClipsToTheRectangleUnlessTold) {
    TextCanvas clipped(200, 60), unclipped(200, 60);
    // Only 20 pixels wide, too narrow for eight capital Ws, so the line has to overrun it.
    RECT rect{10, 10, 30, 40};
    DrawTextA(clipped.Dc(), "WWWWWWWW", -1, &rect, DT_SINGLELINE);
    DrawTextA(unclipped.Dc(), "WWWWWWWW", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_TRUE(Inside(clipped.InkBox(kWhite), rect));
    EXPECT_GT(unclipped.InkBox(kWhite).right, rect.right);
}

// Draws each text next to a reference whose ampersands are taken literally. Any differing pixel
// then stands for the underline, and its absence means the two match exactly.
TEST(DrawText, PrefixesUnderlineTheirCharacterUnlessTurnedOff) {
    struct Case {
        const char* text;
        UINT format;
        const char* sameAs; // drawn with DT_NOPREFIX, the same pixels but for an underline
        bool underlined;
    } cases[] = {
        {"&File", 0, "File", true},
        {"&File", DT_HIDEPREFIX, "File", false},
        {"A&&B", 0, "A&B", false},
        {"&File", DT_NOPREFIX, "&File", false},
    };
    for (const Case& c : cases) {
        TextCanvas drawn(120, 40), plain(120, 40);
        RECT rect{4, 4, 116, 36};
        DrawTextA(drawn.Dc(), c.text, -1, &rect, DT_SINGLELINE | c.format);
        DrawTextA(plain.Dc(), c.sameAs, -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
        // Compared in both directions: a missing underline fails the first case, and a stray one
        // fails the others.
        EXPECT_EQ(DifferingPixels(drawn, plain) > 0, c.underlined) << c.text;
    }
}

// DrawTextA returns the height of the text, so 0 can serve as its sign of failure.
TEST(DrawText, RefusesAMissingRectangleOrText) {
    TextCanvas canvas(20, 20);
    EXPECT_EQ(DrawTextA(canvas.Dc(), "x", 1, nullptr, 0), 0);
    RECT rect{0, 0, 10, 10};
    EXPECT_EQ(DrawTextA(canvas.Dc(), nullptr, 3, &rect, 0), 0);
    EXPECT_EQ(DrawTextA(reinterpret_cast<HDC>(0x9), "x", 1, &rect, 0), 0);
}

// A count of -1 runs to the NUL; any other negative count is refused by every text call, which
// then draws nothing.
TEST(Text, NegativeCountsOtherThanMinusOneAreRefused) {
    TextCanvas canvas(120, 30);
    // Wraps the three text calls in one shape, true for success, so that they all run through the
    // same counts.
    const std::function<bool(int)> calls[] = {
        [&](int count) { return TextOutA(canvas.Dc(), 2, 2, "Text", count) != FALSE; },
        [&](int count) {
            SIZE size{};
            return GetTextExtentPoint32A(canvas.Dc(), "Text", count, &size) != FALSE;
        },
        [&](int count) {
            RECT rect{2, 2, 118, 28};
            return DrawTextA(canvas.Dc(), "Text", count, &rect, DT_SINGLELINE) != 0;
        },
    };
    for (const auto& call : calls)
        for (int count : {-2, -100, std::numeric_limits<int>::min()}) {
            // Cleared each time, so an error left by an earlier call cannot satisfy the check
            // below.
            SetLastError(0);
            EXPECT_FALSE(call(count)) << count;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << count;
        }
    // Must come before the calls with -1, which do draw on this canvas.
    EXPECT_EQ(canvas.CountOf(kWhite), 120 * 30);
    // The same arguments succeed with -1, which shows that the count alone caused the refusals.
    for (const auto& call : calls)
        EXPECT_TRUE(call(-1));
}

// A line too wide for its rectangle ends in "..." where the rest of it would not fit; one that
// fits is drawn whole.
TEST(DrawText, EndEllipsisCutsALineToFitItsRectangle) {
    // Without clipping, a line cut too late would run visibly past the rectangle. DT_NOPREFIX
    // keeps the text literal on both canvases.
    constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    const std::string text = "A line much too long for its box";
    TextCanvas drawn(200, 30), expected(200, 30);
    RECT rect{4, 4, 104, 26};
    DrawTextA(drawn.Dc(), text.c_str(), -1, &rect, kFormat | DT_END_ELLIPSIS);
    std::string shown = text;
    // Finds the expected cut independently: characters are dropped from the end until the rest
    // plus "..." fits the rectangle's width, 104 - 4 = 100 pixels.
    while (!shown.empty() && Extent(expected.Dc(), (shown + "...").c_str()).cx > 100)
        shown.pop_back();
    // An empty remainder would reduce the comparison to the dots alone.
    ASSERT_FALSE(shown.empty());
    DrawTextA(expected.Dc(), (shown + "...").c_str(), -1, &rect, kFormat);
    EXPECT_EQ(DifferingPixels(drawn, expected), 0) << "drawn as \"" << shown << "...\"";
    EXPECT_TRUE(Inside(drawn.InkBox(kWhite), rect));

    // The other side of the rule: with room to spare, the flag must not change a single pixel.
    TextCanvas fits(200, 30), whole(200, 30);
    DrawTextA(fits.Dc(), "Short", -1, &rect, kFormat | DT_END_ELLIPSIS);
    DrawTextA(whole.Dc(), "Short", -1, &rect, kFormat);
    EXPECT_EQ(DifferingPixels(fits, whole), 0);
}

// With DT_EXPANDTABS a tab moves to the next stop of eight average characters; without it a
// tab is drawn as a character.
TEST(DrawText, ExpandTabsMovesToStopsOfEightAverageCharacters) {
    TextCanvas drawn(300, 30), expected(300, 30);
    // Stops are counted from the left edge of the text, and the rectangle starts at 0, so the
    // first stop is also the x at which "b" is drawn below.
    const int stop = 8 * Metrics(drawn.Dc()).tmAveCharWidth;
    RECT rect{0, 0, 300, 30};
    DrawTextA(drawn.Dc(), "a\tb", -1, &rect, DT_SINGLELINE | DT_EXPANDTABS);
    // Builds the expected picture without any tab, placing each letter by its own call.
    TextOutA(expected.Dc(), 0, 0, "a", 1);
    TextOutA(expected.Dc(), stop, 0, "b", 1);
    EXPECT_EQ(DifferingPixels(drawn, expected), 0);

    // Each width is the stop reached by the last tab plus the width of "q". In the last case the
    // tab goes to the first stop beyond the letters: with stops every 56 pixels and letters 91
    // wide, 91 / 56 is 1, so "q" starts at 2 * 56 = 112.
    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"\tq", stop + Extent(drawn.Dc(), "q").cx},
        {"\t\tq", 2 * stop + Extent(drawn.Dc(), "q").cx},
        {"abcdefghijklm\tq",
         (Extent(drawn.Dc(), "abcdefghijklm").cx / stop + 1) * stop + Extent(drawn.Dc(), "q").cx},
    };
    for (const Case& c : cases) {
        RECT measured{0, 0, 0, 0};
        DrawTextA(drawn.Dc(), c.text, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        EXPECT_EQ(measured.right, c.width) << c.text;
    }
    // Without the flag the tab is measured like any other character, so the width must agree with
    // the plain extent.
    RECT plain{0, 0, 0, 0};
    DrawTextA(drawn.Dc(), "\tq", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(plain.right, Extent(drawn.Dc(), "\tq").cx);
}

// Glyphs are rendered once and shared: windows of several threads drawing the same text at
// once draw the same pixels.
TEST(Text, ThreadsDrawingAtOnceGetTheSamePixels) {
    constexpr int kThreads = 4;
    HFONT font = CreateFontA(-17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Serif");
    // Sized before the threads start, and each thread appends only to its own entry, so the
    // threads need no lock between them.
    std::vector<std::vector<COLORREF>> pixels(kThreads);
    {
        std::vector<std::unique_ptr<testing_windows::PlatformThread>> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.push_back(std::make_unique<testing_windows::PlatformThread>([&, t] {
                // The canvas is made on the drawing thread, so each thread has its own window and
                // context; only the font is shared.
                TextCanvas canvas(150, 30);
                SelectObject(canvas.Dc(), font);
                TextOutA(canvas.Dc(), 2, 2, "Jackdaws love my quartz", -1);
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 150; ++x)
                        pixels[t].push_back(GetPixel(canvas.Dc(), x, y));
                SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
            }));
        // Joining first means that the pixels are complete when compared and that no thread still
        // uses the font when it is deleted.
        for (auto& thread : threads)
            ASSERT_TRUE(thread->Join());
    }
    // Comparing each result with the first is enough to show that they are all equal.
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(pixels[t], pixels[0]);
    DeleteObject(font);
}

} // namespace
