// msctls_progress32: a bar filled from the left in the highlight colour as far as its position
// lies in its range. A new bar runs from 0 to 100 in steps of 10; every message that moves the
// position keeps it in the range and answers the position before.
#include <algorithm>
#include <utility>

#include "controls/ControlClasses.h"
#include "controls/ControlPaint.h"
#include "controls/ControlState.h"

namespace tessak::platform {
namespace {

struct ProgressState {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

// The filled part's right edge: the position's share of the range, of the width.
LONG FilledTo(const ProgressState& state, const RECT& area) {
    if (state.high <= state.low) return area.left;
    // A range may span every int, wider than an int can count.
    const long long done = 0LL + state.position - state.low;
    const long long range = 0LL + state.high - state.low;
    return area.left + static_cast<LONG>(WidthOf(area) * done / range);
}

void Paint(HWND bar, const ProgressState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(bar, &paint);
    if (!dc) return;
    const RECT area = ClientOf(bar);
    const LONG filled = FilledTo(state, area);
    FillSystem(dc, RECT{area.left, area.top, filled, area.bottom}, COLOR_HIGHLIGHT);
    FillSystem(dc, RECT{filled, area.top, area.right, area.bottom}, COLOR_BTNFACE);
    EndPaint(bar, &paint);
}

// A range the wrong way round holds no position: one below its low end goes there, any other
// to its high end.
int KeptInRange(const ProgressState& state, long long position) {
    if (position < state.low) return state.low;
    return static_cast<int>(std::min<long long>(position, state.high));
}

LRESULT MoveTo(HWND bar, ProgressState& state, long long position) {
    const int before = state.position;
    state.position = KeptInRange(state, position);
    if (state.position != before) InvalidateRect(bar, nullptr, FALSE);
    return before;
}

// A range the wrong way round is kept as given; the bar then shows nothing filled.
LRESULT SetRange(HWND bar, ProgressState& state, int low, int high) {
    const LRESULT before =
        static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.low), static_cast<WORD>(state.high)));
    state.low = low;
    state.high = high;
    if (high >= low) MoveTo(bar, state, state.position);
    InvalidateRect(bar, nullptr, FALSE);
    return before;
}

LRESULT OnMessage(HWND bar, ProgressState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        InvalidateRect(bar, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        Paint(bar, state);
        return 0;
    case PBM_SETRANGE:
        return SetRange(bar, state, static_cast<SHORT>(LOWORD(lParam)),
                        static_cast<SHORT>(HIWORD(lParam)));
    case PBM_SETRANGE32:
        return SetRange(bar, state, static_cast<int>(static_cast<INT_PTR>(wParam)),
                        static_cast<int>(lParam));
    case PBM_GETRANGE:
        return wParam ? state.low : state.high;
    case PBM_SETPOS:
        return MoveTo(bar, state, static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_DELTAPOS:
        return MoveTo(bar, state,
                      0LL + state.position + static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_SETSTEP:
        return std::exchange(state.step, static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_STEPIT:
        return MoveTo(bar, state, 0LL + state.position + state.step);
    case PBM_GETPOS:
        return state.position;
    default:
        return DefWindowProcA(bar, message, wParam, lParam);
    }
}

} // namespace

WNDPROC ProgressBarProcedure() {
    return ControlProcedure<ProgressState, OnMessage>;
}

} // namespace tessak::platform
