/*
 * Lays out, paints and hit-tests the scroll bars of a control, and works out where a scroll action
 * leads. The constructor splits the client area once into the inside and up to two bars; painting
 * and hit testing both work from those rectangles and from Thumb, so a press matches what is
 * drawn. No scroll position is stored here: callers pass in a ScrollRange, and a press goes from
 * HitTest to an SB_ action, then through ScrolledPosition to a new position that the caller keeps.
 */
#include "controls/ScrollBars.h"

#include <algorithm>

#include "controls/ControlPaint.h"

namespace tessak::platform {
namespace {

constexpr int kBar = CONTROL_SCROLLBAR_WIDTH;

// The row and column counts of these pictures are repeated in the PaintArrow calls in PaintBar and
// must change with them.
const char* const kUp[] = {"...x...", "..xxx..", ".xxxxx.", "xxxxxxx"};
const char* const kDown[] = {"xxxxxxx", ".xxxxx.", "..xxx..", "...x..."};
const char* const kLeft[] = {"...x", "..xx", ".xxx", "xxxx", ".xxx", "..xx", "...x"};
const char* const kRight[] = {"x...", "xx..", "xxx.", "xxxx", "xxx.", "xx..", "x..."};

void PaintArrow(HDC dc, const RECT& r, const char* const* picture, int rows, int columns) {
    FillSystem(dc, r, COLOR_BTNFACE);
    const RECT face = RaisedEdge(dc, r);
    // Centres the picture on the button's face: 7 columns on a face 13 wide start 3 pixels in.
    DrawPicture(dc, face.left + (WidthOf(face) - columns) / 2,
                face.top + (HeightOf(face) - rows) / 2, picture, rows, GetSysColor(COLOR_BTNTEXT));
}

} // namespace

// Both cuts are made before either bar is placed, so each bar stops short of the corner where they
// meet. If kBar is 16, a 100 by 80 client with both bars leaves 84 by 64 inside. A client narrower
// than a bar gives an empty inside, not a negative one.
ScrollBars::ScrollBars(DWORD style, const RECT& client) : inside_(client) {
    if (style & WS_VSCROLL) inside_.right = std::max(inside_.left, inside_.right - kBar);
    if (style & WS_HSCROLL) inside_.bottom = std::max(inside_.top, inside_.bottom - kBar);
    if (style & WS_VSCROLL)
        vertical_ = RECT{inside_.right, client.top, client.right, inside_.bottom};
    if (style & WS_HSCROLL)
        horizontal_ = RECT{client.left, inside_.bottom, inside_.right, client.bottom};
}

bool ScrollBars::HasBar(int bar) const {
    return bar == SB_VERT ? vertical_.has_value() : horizontal_.has_value();
}

// The thumb between the two arrow buttons, as long as the page is of the whole.
RECT ScrollBars::Thumb(int bar, const ScrollRange& range) const {
    // The bar must exist, as the optional is read unchecked; Paint and HitTest test for it first.
    const RECT r = bar == SB_VERT ? *vertical_ : *horizontal_;
    const bool vertical = bar == SB_VERT;
    const int track = (vertical ? HeightOf(r) : WidthOf(r)) - 2 * kBar;
    // At least 1, as an empty list has a maximum of -1 and the length is divided by this.
    const int whole = std::max(range.maximum + 1, 1);
    // A track of 100 with 20 items and a page of 6 gives a thumb of 100 * 6 / 20 = 30. It is at
    // least 8 pixels long, and the upper bound is raised to 8 too, so that the clamp stays valid
    // on a very short track.
    const int length =
        std::clamp(track * std::min(range.page, whole) / whole, 8, std::max(track, 8));
    const int last = range.LastPosition();
    // Spreads the positions over the track left free by the thumb: with 70 pixels free and a last
    // position of 14, position 7 lies at 35 and position 14 brings the thumb to the end.
    const int offset = last > 0 ? (track - length) * std::clamp(range.position, 0, last) / last : 0;
    const int start = (vertical ? r.top : r.left) + kBar + offset;
    return vertical ? RECT{r.left, start, r.right, start + length}
                    : RECT{start, r.top, start + length, r.bottom};
}

void ScrollBars::PaintBar(HDC dc, int bar, const ScrollRange& range) const {
    const RECT r = bar == SB_VERT ? *vertical_ : *horizontal_;
    FillSolid(dc, r, RGB(224, 224, 224));
    if (bar == SB_VERT) {
        PaintArrow(dc, RECT{r.left, r.top, r.right, r.top + kBar}, kUp, 4, 7);
        PaintArrow(dc, RECT{r.left, r.bottom - kBar, r.right, r.bottom}, kDown, 4, 7);
    } else {
        PaintArrow(dc, RECT{r.left, r.top, r.left + kBar, r.bottom}, kLeft, 7, 4);
        PaintArrow(dc, RECT{r.right - kBar, r.top, r.right, r.bottom}, kRight, 7, 4);
    }
    // Everything fits, so the bar keeps its arrows but shows no thumb.
    if (range.LastPosition() == 0) return;
    const RECT thumb = Thumb(bar, range);
    FillSystem(dc, thumb, COLOR_BTNFACE);
    RaisedEdge(dc, thumb);
}

void ScrollBars::Paint(HDC dc, const ScrollRange& vertical, const ScrollRange& horizontal) const {
    if (vertical_) PaintBar(dc, SB_VERT, vertical);
    if (horizontal_) PaintBar(dc, SB_HORZ, horizontal);
    // The corner square belongs to neither bar, so it is filled separately.
    if (vertical_ && horizontal_)
        FillSystem(dc, RECT{inside_.right, inside_.bottom, vertical_->right, horizontal_->bottom},
                   COLOR_BTNFACE);
}

std::optional<ScrollBars::Hit> ScrollBars::HitTest(POINT p, const ScrollRange& vertical,
                                                   const ScrollRange& horizontal) const {
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (!HasBar(bar)) continue;
        const RECT r = bar == SB_VERT ? *vertical_ : *horizontal_;
        if (!PtInRect(&r, p)) continue;
        const int at = bar == SB_VERT ? p.y : p.x;
        const int start = bar == SB_VERT ? r.top : r.left;
        const int end = bar == SB_VERT ? r.bottom : r.right;
        const RECT thumb = Thumb(bar, bar == SB_VERT ? vertical : horizontal);
        const int thumbStart = bar == SB_VERT ? thumb.top : thumb.left;
        // The arrows are tested before the thumb, so they win on a bar too short for both.
        if (at < start + kBar) return Hit{bar, SB_LINEUP};
        if (at >= end - kBar) return Hit{bar, SB_LINEDOWN};
        if (at < thumbStart) return Hit{bar, SB_PAGEUP};
        const int thumbEnd = bar == SB_VERT ? thumb.bottom : thumb.right;
        // A press on the thumb answers SB_ENDSCROLL, which ScrolledPosition treats as no movement.
        // When everything fits, the undrawn thumb still spans the track, so presses between the
        // arrows end up here too.
        return Hit{bar, at < thumbEnd ? SB_ENDSCROLL : SB_PAGEDOWN};
    }
    return std::nullopt;
}

int ScrolledPosition(const ScrollRange& range, WORD action, int thumbPosition) {
    int position = range.position;
    switch (action) {
    case SB_LINEUP:
        --position;
        break;
    case SB_LINEDOWN:
        ++position;
        break;
    case SB_PAGEUP:
        // At least one, so that a page action moves even with a page of 0.
        position -= std::max(range.page, 1);
        break;
    case SB_PAGEDOWN:
        position += std::max(range.page, 1);
        break;
    case SB_THUMBPOSITION:
        position = thumbPosition;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = range.LastPosition();
        break;
    default:
        break;
    }
    // Covers each action, including a thumb position from outside: from 12 with a page of 6 and a
    // last position of 14, a page down asks for 18 and gets 14.
    return std::clamp(position, 0, range.LastPosition());
}

} // namespace tessak::platform
