// TrackPopupMenu: the menu's items in a pop-up window owned by the caller's window, tracked in
// a message loop of its own. The menu window holds the capture (so every press reaches it, and
// one outside dismisses the menu) and the keyboard focus (so the keys typed into the owner
// reach it) until an item is chosen or the menu is dismissed.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ControlPaint.h"
#include "controls/ControlState.h"
#include "controls/ControlText.h"
#include "kernel/CallBoundary.h"

namespace tessak::platform {
namespace {

// Space above and below an item's text; RowHeight counts it twice.
constexpr int kPadding = 3;
// Space left of the text; MenuSize reserves the same on the right.
constexpr int kTextIndent = 16;

// A copy of one menu entry, taken when the window opens, so painting and hit tests do not go back
// to the HMENU.
struct MenuItem {
    std::string text;
    UINT id = 0;
    bool separator = false;
    bool enabled = true;
};

// Shared by the window's message handler and the loop in Track. `highlighted` is -1 when no item
// is lit. `done` ends the loop, and `chosen` stays empty when the menu is dismissed, which keeps a
// dismissal apart from an item whose id is 0.
struct MenuState {
    std::vector<MenuItem> items;
    int highlighted = -1;
    bool done = false;
    std::optional<UINT> chosen;
};

std::vector<MenuItem> ItemsOf(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Longer text is cut to 255 characters and the terminator.
        char text[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const bool submenu = (state & MF_POPUP) != 0;
        // A submenu has no command id of its own, so it gets 0 and is marked disabled: it is shown
        // in grey and cannot be chosen.
        items.push_back({text, submenu ? 0 : GetMenuItemID(menu, i), (state & MF_SEPARATOR) != 0,
                         !(state & (MF_GRAYED | MF_DISABLED)) && !submenu});
    }
    return items;
}

// ItemAt, Paint and MenuSize all take their heights from here, so the row hit, the row drawn and
// the window's height agree. A line height of 13 gives 13 + 2 * 3 = 19.
int RowHeight(HDC dc, HWND menu, const MenuItem& item) {
    return item.separator ? 8 : LineHeight(dc, menu) + 2 * kPadding;
}

// The item under `y` (client coordinates), or -1.
int ItemAt(HWND menu, const MenuState& state, int y) {
    const MeasuringContext dc(menu);
    // Rows start one pixel down, as in Paint. With rows of 19 and 8 pixels the first covers y 1 to
    // 19 and the second 20 to 27.
    int top = 1;
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const int bottom = top + RowHeight(dc.Get(), menu, state.items[i]);
        if (y >= top && y < bottom) return static_cast<int>(i);
        top = bottom;
    }
    return -1;
}

void PaintItem(HDC dc, HWND menu, const MenuItem& item, bool lit, const RECT& row) {
    // Returns before the highlight fill, so a separator is not drawn lit.
    if (item.separator) {
        const int middle = row.top + HeightOf(row) / 2;
        Outline(dc, RECT{row.left + 1, middle - 1, row.right - 1, middle + 1},
                GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    FillSystem(dc, row, lit ? COLOR_HIGHLIGHT : COLOR_MENU);
    // Grey goes before the highlight colour: a disabled item under the mouse gets the lit
    // background but keeps grey text.
    const int ink = !item.enabled ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    DrawControlText(dc, menu, item.text,
                    RECT{row.left + kTextIndent, row.top, row.right, row.bottom},
                    kTextLeft | kTextVCentre | kTextSingleLine, GetSysColor(ink));
}

void Paint(HWND menu, const MenuState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(menu, &paint);
    if (!dc) return;
    const RECT client = ClientOf(menu);
    FillSystem(dc, client, COLOR_MENU);
    int top = 1;
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const int height = RowHeight(dc, menu, state.items[i]);
        PaintItem(dc, menu, state.items[i], static_cast<int>(i) == state.highlighted,
                  RECT{client.left + 1, top, client.right - 1, top + height});
        top += height;
    }
    EndPaint(menu, &paint);
}

void Highlight(HWND menu, MenuState& state, int index) {
    // Mouse moves within one item end here, without repainting the window each time.
    if (index == state.highlighted) return;
    state.highlighted = index;
    InvalidateRect(menu, nullptr, FALSE);
}

// The next item that can be chosen, going round.
void Step(HWND menu, MenuState& state, int direction) {
    const int n = static_cast<int>(state.items.size());
    // With nothing lit, Down starts from -1 and reaches item 0, while Up starts from n and reaches
    // n - 1. At most n steps are tried, so a menu with no enabled item leaves the highlight alone,
    // and an empty one skips the loop and its division by n.
    for (int step = 1, at = state.highlighted < 0 && direction < 0 ? n : state.highlighted;
         step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: from item 0 of
        // 5, Up gives (-1 % 5 + 5) % 5 = 4.
        const int i = ((at + direction * step) % n + n) % n;
        if (state.items[static_cast<std::size_t>(i)].enabled) return Highlight(menu, state, i);
    }
}

// Only records the outcome. The window stays until Track sees `done` and TrackPopupMenu destroys
// it.
void Finish(MenuState& state, std::optional<UINT> chosen) {
    state.done = true;
    state.chosen = chosen;
}

void Choose(MenuState& state, int index) {
    // A release or Enter on no item or on a disabled one leaves the menu open.
    if (index < 0 || !state.items[static_cast<std::size_t>(index)].enabled) return;
    Finish(state, state.items[static_cast<std::size_t>(index)].id);
}

void OnKeyDown(HWND menu, MenuState& state, WPARAM key) {
    switch (key) {
    case VK_UP:
        return Step(menu, state, -1);
    case VK_DOWN:
        return Step(menu, state, +1);
    case VK_RETURN:
        return Choose(state, state.highlighted);
    case VK_ESCAPE:
        return Finish(state, std::nullopt);
    default:
        return;
    }
}

// With the capture held, mouse messages also arrive for points outside the window, some with
// negative coordinates. ItemAt looks at y alone, so callers use this to rule out points to the
// left or right.
bool Inside(HWND menu, LPARAM lParam) {
    const RECT client = ClientOf(menu);
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT OnMessage(HWND menu, MenuState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(menu, state);
        return 0;
    case WM_MOUSEMOVE:
        Highlight(menu, state,
                  Inside(menu, lParam) ? ItemAt(menu, state, GET_Y_LPARAM(lParam)) : -1);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A press inside does nothing yet; the release chooses. A release outside is ignored, so
        // letting go of the button that opened the menu does not dismiss it.
        if (!Inside(menu, lParam)) Finish(state, std::nullopt);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (Inside(menu, lParam)) Choose(state, ItemAt(menu, state, GET_Y_LPARAM(lParam)));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(menu, state, wParam);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. Losing it to another window, or releasing it,
        // dismisses the menu and clears `chosen`.
        if (reinterpret_cast<HWND>(lParam) != menu) Finish(state, std::nullopt);
        return 0;
    case WM_GETDLGCODE:
        // Claims every key, so dialog keyboard handling leaves Enter, Escape and the arrows to the
        // menu.
        return DLGC_WANTALLKEYS;
    default:
        return DefWindowProcA(menu, message, wParam, lParam);
    }
}

SIZE MenuSize(HWND menu, const MenuState& state) {
    const MeasuringContext dc(menu);
    // The height starts with the one-pixel margins above and below the rows. The 2 added to each
    // side at the end is for the WS_BORDER frame, as SetWindowPos takes outer sizes. Rows of 19, 8
    // and 19 give 46 + 2 + 2 = 50.
    int width = 80, height = 2;
    for (const MenuItem& item : state.items) {
        width = std::max(width, kTextIndent * 2 + TextWidth(dc.Get(), menu, item.text));
        height += RowHeight(dc.Get(), menu, item);
    }
    return SIZE{width + 2, height + 2};
}

HWND OpenMenuWindow(HMENU menu, int x, int y, HWND owner) {
    // Created with no size, because measuring the items needs the window; it is sized and shown
    // once its state is filled.
    HWND window =
        CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupMenuClass, "", WS_POPUP | WS_BORDER,
                        x, y, 0, 0, owner, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    MenuState* state = StateOf<MenuState>(window);
    state->items = ItemsOf(menu);
    const SIZE size = MenuSize(window, *state);
    // Neither this call nor SW_SHOWNA activates the menu, so opening it does not take activation
    // from the owner.
    SetWindowPos(window, HWND_TOP, x, y, size.cx, size.cy, SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNA);
    return window;
}

// Dispatches the thread's messages until the menu is done; a quit request ends the menu and is
// posted again for the caller's own loop.
void Track(HWND window) {
    // Checked again after each message, since a dispatched one may finish the menu or destroy its
    // window. IsWindow must come first, as the state is looked up through the window.
    while (IsWindow(window) && !StateOf<MenuState>(window)->done) {
        MSG msg;
        // No window filter, so the thread's other windows go on painting and working while the
        // menu is open.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

WNDPROC PopupMenuProcedure() {
    return ControlProcedure<MenuState, OnMessage>;
}

} // namespace tessak::platform

namespace tp = tessak::platform;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!IsMenu(menu)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // The menu reports to its owner, and only the owner's thread can feed it input: without
        // one nobody could ever end it.
        if (!owner || !IsWindow(owner)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Sent, not posted, and before OpenMenuWindow copies the items, so that the owner's
        // changes to the menu show in it.
        if (!(flags & TPM_NONOTIFY))
            SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        HWND window = tp::OpenMenuWindow(menu, x, y, owner);
        if (!window) return FALSE;
        // Remembered before the menu takes the focus, to be given back at the end.
        const HWND focus = GetFocus();
        SetCapture(window);
        SetFocus(window);
        tp::Track(window);
        // The window may have been destroyed while tracking; that counts as a dismissal.
        const tp::MenuState* state =
            IsWindow(window) ? tp::StateOf<tp::MenuState>(window) : nullptr;
        const bool chosen = state && state->chosen;
        // Copied before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, whose
        // handler clears `chosen`, and the window is then destroyed.
        const UINT command = chosen ? *state->chosen : 0;
        if (GetCapture() == window) ReleaseCapture();
        DestroyWindow(window);
        if (focus && IsWindow(focus)) SetFocus(focus);
        // A dismissed menu answers 0, so an item with id 0 cannot be told from a dismissal here.
        if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
        // Posted, so the owner handles the command from its message queue, not inside this call.
        if (chosen) PostMessageA(owner, WM_COMMAND, command, 0);
        return chosen ? TRUE : FALSE;
    });
}
