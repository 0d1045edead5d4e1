// LISTBOX: a column of strings, one of them selected (shown in the highlight colour), scrolled
// with a bar (WS_VSCROLL) when they do not all fit. A press on a string or the arrow keys
// select it; with LBS_NOTIFY the parent hears LBN_SELCHANGE. A list box made as a pop-up
// window (the list a combo box drops down) never takes the focus.
#include <algorithm>

#include "controls/ControlClasses.h"
#include "controls/ControlPaint.h"
#include "controls/ControlState.h"
#include "controls/ControlText.h"
#include "controls/ItemList.h"
#include "controls/ScrollBars.h"

namespace tessak::platform {
namespace {

// Per-window state that OnMessage and its helpers read and change. `top` is the index of the first
// item drawn, and `focused` mirrors WM_SETFOCUS and WM_KILLFOCUS so that painting need not ask for
// the focus.
struct ListBoxState {
    ItemList items;
    int top = 0;
    bool focused = false;
};

// At least 1, because VisibleItems and OnMouseDown divide by it.
int ItemHeight(HWND list) {
    const MeasuringContext dc(list);
    return std::max(LineHeight(dc.Get(), list), 1);
}

RECT ItemsArea(HWND list) {
    return ScrollBars(StyleOf(list), ClientOf(list)).Inside();
}

// Counts whole rows only: an area 100 pixels high with 16-pixel rows gives 6. The minimum of 1
// keeps Page Up and Page Down moving in a list shorter than one row.
int VisibleItems(HWND list) {
    return std::max(HeightOf(ItemsArea(list)) / ItemHeight(list), 1);
}

// The range counts items, not pixels. With 20 items and 6 visible the maximum is 19 and the last
// top index is 19 - 6 + 1 = 14. An empty list has maximum -1, for which LastPosition answers 0.
ScrollRange Range(HWND list, const ListBoxState& state) {
    return ScrollRange{state.items.Count() - 1, VisibleItems(list), state.top};
}

// Scrolls by the least that shows `index`. With 6 rows visible and top 0, index 9 gives top 9 - 6
// + 1 = 4, so rows 4 to 9 show.
void KeepInView(HWND list, ListBoxState& state, int index) {
    const int visible = VisibleItems(list);
    if (index < state.top) state.top = index;
    if (index >= state.top + visible) state.top = index - visible + 1;
    // Pulls the list back when rows would stay blank below the last item: with 20 items and 6
    // visible, a top of 18 becomes 14.
    state.top = std::clamp(state.top, 0, Range(list, state).LastPosition());
}

// `index` must name an existing item, since the result of At is used unchecked; the loop in Paint
// stops at Count().
void PaintItem(HDC dc, HWND list, const ListBoxState& state, int index, const RECT& row) {
    const bool selected = index == state.items.Selected();
    FillSystem(dc, row, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    RECT label = row;
    // Only the text is inset; the highlight and the focus rectangle span the whole row.
    label.left += 2;
    DrawControlText(dc, list, state.items.At(index)->text, label,
                    kTextLeft | kTextVCentre | kTextSingleLine,
                    GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (selected && state.focused) FocusRectangle(dc, row);
}

void Paint(HWND list, const ListBoxState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(list, &paint);
    if (!dc) return;
    const ScrollBars bars(StyleOf(list), ClientOf(list));
    const RECT area = bars.Inside();
    FillSystem(dc, area, COLOR_WINDOW);
    // The same height as ItemHeight, measured on the paint DC. The two must agree, or a press
    // would select a different row from the one drawn under it.
    const int height = std::max(LineHeight(dc, list), 1);
    // The last row may be cut off by the area's bottom edge and still be drawn.
    for (int i = state.top, y = area.top; i < state.items.Count() && y < area.bottom;
         ++i, y += height)
        PaintItem(dc, list, state, i, RECT{area.left, y, area.right, y + height});
    // Painted after the rows, so a last row that runs over into a horizontal bar is covered. The
    // default range has nowhere to scroll, so that bar gets arrows but no thumb.
    bars.Paint(dc, Range(list, state), ScrollRange{});
    EndPaint(list, &paint);
}

// The user chose an item.
void Choose(HWND list, ListBoxState& state, int index) {
    // Without items the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (state.items.Count() == 0) return;
    // Callers may pass an index outside the list: Up on the first item, a page step past the end
    // or a press below the last item all settle on the nearest item.
    index = std::clamp(index, 0, state.items.Count() - 1);
    if (index == state.items.Selected()) return;
    state.items.Select(index);
    KeepInView(list, state, index);
    InvalidateRect(list, nullptr, FALSE);
    // Sent last, so a parent that asks for the selection or top index while handling it gets the
    // new values. LB_SETCURSEL does not come through here, so a selection set by message sends no
    // notification.
    if (StyleOf(list) & LBS_NOTIFY) Notify(list, LBN_SELCHANGE);
}

void OnMouseDown(HWND list, ListBoxState& state, LPARAM lParam) {
    const bool popup = !(StyleOf(list) & WS_CHILD);
    if (!popup && GetFocus() != list) SetFocus(list);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const ScrollBars bars(StyleOf(list), ClientOf(list));
    // The bars lie inside the client area, so they are tested before the items.
    if (const auto hit = bars.HitTest(point, Range(list, state), ScrollRange{})) {
        // The thumb position can be 0 because HitTest does not answer SB_THUMBPOSITION. A press on
        // the thumb gives SB_ENDSCROLL, which asks for no movement.
        state.top = ScrolledPosition(Range(list, state), hit->action, 0);
        InvalidateRect(list, nullptr, FALSE);
        return;
    }
    const RECT area = bars.Inside();
    // Rows count from the area's top: with 16-pixel rows and top 4, a press 40 pixels down picks 4
    // + 40 / 16 = item 6.
    if (PtInRect(&area, point))
        Choose(list, state, state.top + (point.y - area.top) / ItemHeight(list));
}

// The targets are not checked here; Choose clamps them. With 20 items and 6 visible, Page Down
// from 17 asks for 23 and selects 19.
void OnKeyDown(HWND list, ListBoxState& state, WPARAM key) {
    const int at = state.items.Selected();
    const int page = VisibleItems(list);
    switch (key) {
    case VK_UP:
        return Choose(list, state, at - 1);
    case VK_DOWN:
        return Choose(list, state, at + 1);
    case VK_PRIOR:
        return Choose(list, state, at - page);
    case VK_NEXT:
        return Choose(list, state, at + page);
    case VK_HOME:
        return Choose(list, state, 0);
    case VK_END:
        return Choose(list, state, state.items.Count() - 1);
    default:
        return;
    }
}

// The buffer must hold the text and a terminator, one byte more than the length returned. A null
// buffer only gets the length.
LRESULT CopyItemText(const ItemList& items, WPARAM index, LPARAM buffer) {
    const ItemList::Item* item = items.At(static_cast<INT_PTR>(index));
    if (!item) return LB_ERR;
    if (buffer) item->text.copy(reinterpret_cast<LPSTR>(buffer), item->text.size());
    // std::string::copy writes no terminator, so it is added here.
    if (buffer) reinterpret_cast<LPSTR>(buffer)[item->text.size()] = '\0';
    return static_cast<LRESULT>(item->text.size());
}

// Passes `result` through after asking for a repaint, so a message case can do both in one return.
LRESULT Changed(HWND list, LRESULT result) {
    InvalidateRect(list, nullptr, FALSE);
    return result;
}

LPCSTR TextParam(LPARAM lParam) {
    return lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
}

// Handles the LB_ messages in two switches: what the first does not know breaks out to the second,
// whose default goes to DefWindowProcA. Indices are cast to INT_PTR so that a -1 sent as WPARAM
// arrives negative rather than as a huge number.
LRESULT OnListMessage(HWND list, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    ItemList& items = state.items;
    switch (message) {
    case LB_ADDSTRING:
        return Changed(list, items.Add(TextParam(lParam), (StyleOf(list) & LBS_SORT)
                                                              ? ItemOrder::Sorted
                                                              : ItemOrder::Appended));
    case LB_INSERTSTRING:
        // The caller gives the place, so LBS_SORT is not consulted here.
        return Changed(list, items.Insert(static_cast<INT_PTR>(wParam), TextParam(lParam)));
    case LB_DELETESTRING:
        return Changed(list, items.Delete(static_cast<INT_PTR>(wParam)));
    case LB_RESETCONTENT:
        items.Clear();
        state.top = 0;
        return Changed(list, 0);
    case LB_SETCURSEL:
        if (!items.Select(static_cast<INT_PTR>(wParam))) return LB_ERR;
        // A negative value means that nothing is selected, which leaves nothing to scroll to.
        if (items.Selected() >= 0) KeepInView(list, state, items.Selected());
        return Changed(list, items.Selected());
    case LB_GETCURSEL:
        return items.Selected();
    case LB_GETTEXT:
        return CopyItemText(items, wParam, lParam);
    case LB_GETTEXTLEN:
        return items.At(static_cast<INT_PTR>(wParam))
                   ? static_cast<LRESULT>(items.At(static_cast<INT_PTR>(wParam))->text.size())
                   : LB_ERR;
    case LB_GETCOUNT:
        return items.Count();
    default:
        break;
    }
    switch (message) {
    case LB_GETTOPINDEX:
        return state.top;
    case LB_SETTOPINDEX:
        // Checked before the narrowing cast to int below, so only the index of an existing item
        // reaches it.
        if (!items.At(static_cast<INT_PTR>(wParam))) return LB_ERR;
        state.top = std::min(static_cast<int>(wParam), Range(list, state).LastPosition());
        return Changed(list, 0);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return items.Find(static_cast<INT_PTR>(wParam), TextParam(lParam),
                          message == LB_FINDSTRINGEXACT ? ItemMatch::Exact : ItemMatch::Prefix);
    case LB_GETITEMDATA:
        return items.At(static_cast<INT_PTR>(wParam)) ? items.At(static_cast<INT_PTR>(wParam))->data
                                                      : LB_ERR;
    // Item data is not drawn, so no repaint is asked for.
    case LB_SETITEMDATA:
        if (!items.At(static_cast<INT_PTR>(wParam))) return LB_ERR;
        items.At(static_cast<INT_PTR>(wParam))->data = lParam;
        return 0;
    case LB_GETITEMHEIGHT:
        return ItemHeight(list);
    default:
        return DefWindowProcA(list, message, wParam, lParam);
    }
}

LRESULT OnMessage(HWND list, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_ENABLE:
    case WM_SIZE:
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        Paint(list, state);
        return 0;
    case WM_LBUTTONDOWN:
        OnMouseDown(list, state, lParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(list, state, wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The repaint that follows shows or removes the focus rectangle on the selected item.
        state.focused = message == WM_SETFOCUS;
        return Changed(list, 0);
    case WM_VSCROLL:
        // The thumb position travels in the high word as a signed 16-bit number; ScrolledPosition
        // clamps it to the range.
        state.top = ScrolledPosition(Range(list, state), LOWORD(wParam),
                                     static_cast<SHORT>(HIWORD(wParam)));
        return Changed(list, 0);
    case WM_GETDLGCODE:
        // Tells a dialog to leave the arrow keys to the list instead of moving the focus with
        // them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return OnListMessage(list, state, message, wParam, lParam);
    }
}

} // namespace

WNDPROC ListBoxProcedure() {
    return ControlProcedure<ListBoxState, OnMessage>;
}

} // namespace tessak::platform
