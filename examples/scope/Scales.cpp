/*
 * Turns chart dimensions into lists of labelled marks and paints such lists with GDI. The tick
 * functions are plain arithmetic giving positions counted from the chart's top or left edge; the
 * drawing functions add the area's own origin, so the same ticks serve a window and a region of a
 * larger picture. Tick labels go through Within, which may shift them, while the mark itself stays
 * at its exact pixel.
 */
#include "Scales.h"

#include <cmath>
#include <cstdio>

namespace scope {
namespace {

constexpr int kTickLength = 5;

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The row Plot gives a value, as ScrollingWindow computes it.
int RowOf(double fraction, int rows) {
    // The cast cuts toward zero: with 64 rows, 0 dB has fraction 0.99 and gives 63 - 63.36 =
    // -0.36, so row 0, while -60 dB gives row 63.
    return static_cast<int>((rows - 1) - rows * fraction);
}

// The box moved along the axis as little as needed to lie inside `area`, so labels at the
// ends of a scale are not cut.
RECT Within(RECT box, const RECT& area) {
    const LONG dy = box.top < area.top         ? area.top - box.top
                    : box.bottom > area.bottom ? area.bottom - box.bottom
                                               : 0;
    const LONG dx = box.left < area.left     ? area.left - box.left
                    : box.right > area.right ? area.right - box.right
                                             : 0;
    return RECT{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

void Fill(HDC dc, const RECT& area) {
    HBRUSH brush = CreateSolidBrush(kScaleBackground);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    // FillRect leaves out the right and bottom edges, so callers pass y + 1 or x + 1 to get a line
    // one pixel thick.
    RECT line{x0, y0, x1, y1};
    HBRUSH brush = CreateSolidBrush(kScaleInk);
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

// Text in the scales' ink and font, placed by DrawTextA in `box`.
void Label(HDC dc, const std::string& text, RECT box, UINT format, int height, int weight) {
    HFONT font = CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, kScaleInk);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
    // A font must not be deleted while it is selected into a context, so the previous one goes
    // back first.
    SelectObject(dc, previous);
    DeleteObject(font);
}

} // namespace

std::vector<Tick> LevelTicks(int rows) {
    std::vector<Tick> ticks;
    for (int db = -60; db <= 0; db += 20)
        ticks.push_back({RowOf((1.0 + db / 60.0) * 0.99, rows), Format("%.0f dB", db)});
    return ticks;
}

std::vector<Tick> FrequencyTicks(int rows, int rate) {
    const double top = rate / 2.0;
    const double step = top > 4000 ? 2000 : 1000;
    std::vector<Tick> ticks;
    // At a rate of 16000 the marks are 0, 2, 4, 6 and 8 kHz; in 256 rows, 2 kHz lands on row 255 -
    // 64 = 191.
    for (double hz = 0; hz <= top + 0.5; hz += step)
        ticks.push_back({(rows - 1) - static_cast<int>(std::lround(hz / top * (rows - 1))),
                         hz >= 1000 ? Format("%.0f kHz", hz / 1000) : Format("%.0f Hz", hz)});
    return ticks;
}

std::vector<Tick> TimeTicks(int columns, double secondsPerColumn) {
    const int newest = columns - 2;
    std::vector<Tick> ticks;
    // Ends when a mark would pass the left edge; a zero or negative column time gives no marks.
    // With 400 columns of 0.02 s, the newest is column 398 and the -1 s mark is 398 - 50 = 348.
    for (int s = 0; secondsPerColumn > 0; ++s) {
        const int column = newest - static_cast<int>(std::lround(s / secondsPerColumn));
        if (column < 0) break;
        ticks.push_back({column, s == 0 ? "0 s" : Format("-%.0f s", s)});
    }
    return ticks;
}

void DrawValueScale(HDC dc, const RECT& area, const std::vector<Tick>& ticks) {
    Fill(dc, area);
    for (const Tick& tick : ticks) {
        const int y = area.top + tick.position;
        Line(dc, area.left, y, area.left + kTickLength, y + 1);
        const RECT box = Within(RECT{area.left + kTickLength + 3, y - 8, area.right, y + 8}, area);
        Label(dc, tick.label, box, DT_LEFT | DT_VCENTER, 11, FW_NORMAL);
    }
}

void DrawTimeScale(HDC dc, const RECT& area, const std::vector<Tick>& ticks) {
    Fill(dc, area);
    for (const Tick& tick : ticks) {
        const int x = area.left + tick.position;
        Line(dc, x, area.top, x + 1, area.top + kTickLength);
        const RECT box = Within(RECT{x - 24, area.top + kTickLength, x + 24, area.bottom}, area);
        Label(dc, tick.label, box, DT_CENTER | DT_VCENTER, 11, FW_NORMAL);
    }
}

void DrawTitle(HDC dc, const RECT& area, const std::string& title) {
    Fill(dc, area);
    const RECT box{area.left + 6, area.top, area.right, area.bottom};
    Label(dc, title, box, DT_LEFT | DT_VCENTER, 14, FW_BOLD);
}

} // namespace scope
