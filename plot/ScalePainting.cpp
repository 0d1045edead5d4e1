/*
 * Draws a chart's value scale, time scale and title with GDI. Each painter fills its area, then
 * draws through the helpers: Fill for the background and the one-pixel tick marks, Label for text,
 * and Within to keep tick labels inside the area. Nothing is kept between calls, so the same
 * painters serve a window or a picture at any origin.
 */
#include "plot/ScalePainting.h"

#include "tessak/ScaledChart.h"

namespace tessak {
namespace {

constexpr int kTickLength = 5;

// The box moved along the axis as little as needed to lie inside `area`, so labels at the
// ends of a scale are not cut.
RECT Within(RECT box, const RECT& area) {
    // The top edge is tested first, so a box taller than the area lines up with its top. In an
    // area from 0 to 200, a label box from -8 to 8 moves down by 8 to lie at 0 to 16.
    const LONG dy = box.top < area.top         ? area.top - box.top
                    : box.bottom > area.bottom ? area.bottom - box.bottom
                                               : 0;
    const LONG dx = box.left < area.left     ? area.left - box.left
                    : box.right > area.right ? area.right - box.right
                                             : 0;
    return RECT{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// Text in the scales' ink and font, placed by DrawTextA in `box`.
void Label(HDC dc, const std::string& text, RECT box, UINT format, int height, int weight) {
    // The negative height asks for characters of that many pixels, without the font's internal
    // leading.
    HFONT font = CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, ScaledChart::kInk);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
    // The old font goes back before the new one is deleted, since a font should not be deleted
    // while selected into a device context.
    SelectObject(dc, previous);
    DeleteObject(font);
}

} // namespace

void PaintValueScale(HDC dc, const RECT& area, const ValueRange& range,
                     const std::vector<ChartTick>& ticks) {
    Fill(dc, area, ScaledChart::kBackground);
    const int rows = static_cast<int>(area.bottom - area.top);
    for (const ChartTick& tick : ticks) {
        const int y = area.top + range.Row(tick.value, rows);
        Fill(dc, RECT{area.left, y, area.left + kTickLength, y + 1}, ScaledChart::kInk);
        // The text starts 3 pixels beyond the tick, and its box is 16 high and centred on the
        // tick's row.
        const RECT box = Within(RECT{area.left + kTickLength + 3, y - 8, area.right, y + 8}, area);
        Label(dc, tick.label, box, DT_LEFT | DT_VCENTER, 11, FW_NORMAL);
    }
}

void PaintTimeScale(HDC dc, const RECT& area, const std::vector<TimeTick>& ticks) {
    Fill(dc, area, ScaledChart::kBackground);
    for (const TimeTick& tick : ticks) {
        const int x = area.left + tick.column;
        Fill(dc, RECT{x, area.top, x + 1, area.top + kTickLength}, ScaledChart::kInk);
        // The box is 48 wide, the least distance TimeTicks leaves between marks, so neighbouring
        // boxes at most touch. With 200 columns the newest mark stands at 198; its box, 174 to
        // 222, is moved left to 152 to 200.
        const RECT box = Within(RECT{x - 24, area.top + kTickLength, x + 24, area.bottom}, area);
        Label(dc, tick.label, box, DT_CENTER | DT_VCENTER, 11, FW_NORMAL);
    }
}

void PaintTitle(HDC dc, const RECT& area, const std::string& title) {
    Fill(dc, area, ScaledChart::kBackground);
    const RECT box{area.left + 6, area.top, area.right, area.bottom};
    Label(dc, title, box, DT_LEFT | DT_VCENTER, 14, FW_BOLD);
}

} // namespace tessak
