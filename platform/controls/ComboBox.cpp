// COMBOBOX as a drop-down list: a field showing the chosen string with a button beside it. A
// press on it drops the list down (a LISTBOX pop-up below the field, as tall as the control's
// height in its template); a press on a string there chooses it and closes the list; the arrow
// keys choose the previous or next string directly. A change of choice tells the parent
// CBN_SELCHANGE.
#include <algorithm>
#include <utility>

#include "controls/ControlClasses.h"
#include "controls/ControlPaint.h"
#include "controls/ControlState.h"
#include "controls/ControlText.h"
#include "controls/ItemList.h"

namespace tessak::platform {
namespace {

// The list window exists only while it is open, so `dropped` is both its handle and the flag that
// says it is showing. The strings live in `items` and are copied into the list at each drop.
struct ComboState {
    ItemList items;
    HWND dropped = nullptr;
    // The height the combo box was created with, kept because OnCreate then shrinks the window to
    // its field.
    int dropHeight = 0;
    bool focused = false;
};

// Seven characters by four rows. Paint centres the picture with those two numbers, so they change
// together.
const char* const kArrow[] = {"xxxxxxx", ".xxxxx.", "..xxx..", "...x..."};

int FieldHeight(HWND combo) {
    const MeasuringContext dc(combo);
    return LineHeight(dc.Get(), combo) + 8;
}

void Paint(HWND combo, const ComboState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(combo, &paint);
    if (!dc) return;
    const RECT inside = SunkenEdge(dc, ClientOf(combo));
    // In a control narrower than the button, the max stops the button at the inner left edge, and
    // the field becomes empty rather than inverted.
    const RECT button{std::max(inside.left, inside.right - CONTROL_SCROLLBAR_WIDTH), inside.top,
                      inside.right, inside.bottom};
    RECT field{inside.left, inside.top, button.left, inside.bottom};
    FillSystem(dc, field, IsWindowEnabled(combo) ? COLOR_WINDOW : COLOR_BTNFACE);
    const RECT text = Inset(field, 1);
    // The highlight marks the field as the place the keyboard acts on; while the list is open the
    // field is drawn plain.
    if (state.focused && !state.dropped) FillSystem(dc, text, COLOR_HIGHLIGHT);
    // With nothing chosen At gives null and the field stays blank.
    if (const ItemList::Item* chosen = state.items.At(state.items.Selected()))
        DrawControlText(
            dc, combo, chosen->text, RECT{text.left + 2, text.top, text.right, text.bottom},
            kTextLeft | kTextVCentre | kTextSingleLine,
            GetSysColor(state.focused && !state.dropped ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    FillSystem(dc, button, COLOR_BTNFACE);
    const RECT face = state.dropped ? PushedEdge(dc, button) : RaisedEdge(dc, button);
    DrawPicture(dc, face.left + (WidthOf(face) - 7) / 2, face.top + (HeightOf(face) - 4) / 2,
                kArrow, 4, GetSysColor(COLOR_BTNTEXT));
    EndPaint(combo, &paint);
}

void Repaint(HWND combo) {
    InvalidateRect(combo, nullptr, FALSE);
}

// Every choice by key or by mouse ends here. The index may lie one past either end: with three
// strings and the last chosen, Down asks for 3, the clamp gives 2, and as that is the choice
// already the parent hears nothing.
void Choose(HWND combo, ComboState& state, int index) {
    // An empty list would give std::clamp an upper bound of -1, below its lower bound, which is
    // undefined.
    if (state.items.Count() == 0) return;
    index = std::clamp(index, 0, state.items.Count() - 1);
    if (index == state.items.Selected()) return;
    state.items.Select(index);
    if (state.dropped) SendMessageA(state.dropped, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Repaint(combo);
    // Sent last, so that a parent asking CB_GETCURSEL from its handler gets the new choice.
    Notify(combo, CBN_SELCHANGE);
}

void CloseUp(HWND combo, ComboState& state) {
    if (!state.dropped) return;
    // Cleared before the window is destroyed, so a call that comes back here meanwhile finds the
    // list closed, and the parent gets a single CBN_CLOSEUP.
    HWND list = std::exchange(state.dropped, nullptr);
    DestroyWindow(list);
    Repaint(combo);
    Notify(combo, CBN_CLOSEUP);
}

// The list is a pop-up owned by the combo box, so its notifications come here.
void DropDown(HWND combo, ComboState& state) {
    if (state.dropped) return;
    RECT field{};
    GetWindowRect(combo, &field);
    // The template's height counts the field too: a height of 100 with a field of 21 leaves a list
    // of 79. A template too short for that still gets a list one field high.
    const int height = std::max(state.dropHeight - HeightOf(field), FieldHeight(combo));
    state.dropped = CreateWindowExA(
        0, "LISTBOX", "", WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, field.left, field.bottom,
        WidthOf(field), height, combo, nullptr, nullptr, nullptr);
    // When the window cannot be made, the null handle already means closed, and the parent is not
    // told of a drop.
    if (!state.dropped) return;
    SendMessageA(state.dropped, WM_SETFONT,
                 static_cast<WPARAM>(SendMessageA(combo, WM_GETFONT, 0, 0)), FALSE);
    // The list is made without LBS_SORT and filled in order, so an index in it is the same index
    // in `items`. Choose and OnListCommand pass indices across unchanged on the strength of that.
    for (int i = 0; i < state.items.Count(); ++i)
        SendMessageA(state.dropped, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(state.items.At(i)->text.c_str()));
    SendMessageA(state.dropped, LB_SETCURSEL, static_cast<WPARAM>(state.items.Selected()), 0);
    // Shown without being activated, so the focus stays with the combo box; losing it would close
    // the list again through WM_KILLFOCUS.
    ShowWindow(state.dropped, SW_SHOWNA);
    Repaint(combo);
    Notify(combo, CBN_DROPDOWN);
}

void OnCreate(HWND combo, ComboState& state, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // Must be read before the SetWindowPos below, while the full height asked for is still known.
    state.dropHeight = create ? create->cy : 0;
    const RECT client = ClientOf(combo);
    SetWindowPos(combo, nullptr, 0, 0, WidthOf(client), FieldHeight(combo),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(combo);
}

void OnKeyDown(HWND combo, ComboState& state, WPARAM key) {
    switch (key) {
    case VK_UP:
        return Choose(combo, state, state.items.Selected() - 1);
    case VK_DOWN:
        return Choose(combo, state, state.items.Selected() + 1);
    // Both keys only close the list. The arrow keys have already made their choice, so Escape does
    // not bring the former one back.
    case VK_RETURN:
    case VK_ESCAPE:
        return CloseUp(combo, state);
    default:
        return;
    }
}

void OnListCommand(HWND combo, ComboState& state, WPARAM wParam, LPARAM lParam) {
    // The handle is compared as well as the code, so a late message from a list closed earlier is
    // ignored.
    if (HIWORD(wParam) != LBN_SELCHANGE || reinterpret_cast<HWND>(lParam) != state.dropped) return;
    // The index has to be read before CloseUp destroys the list. The parent therefore hears
    // CBN_SELCHANGE first and CBN_CLOSEUP after it; if its handler closed the list itself, CloseUp
    // returns at once.
    Choose(combo, state, static_cast<int>(SendMessageA(state.dropped, LB_GETCURSEL, 0, 0)));
    CloseUp(combo, state);
}

// The message carries no buffer size: the caller must provide the length given by CB_GETLBTEXTLEN
// plus one for the terminator. A null buffer just gets the length.
LRESULT CopyItemText(const ItemList& items, WPARAM index, LPARAM buffer) {
    const ItemList::Item* item = items.At(static_cast<INT_PTR>(index));
    if (!item) return CB_ERR;
    if (buffer) item->text.copy(reinterpret_cast<LPSTR>(buffer), item->text.size());
    if (buffer) reinterpret_cast<LPSTR>(buffer)[item->text.size()] = '\0';
    return static_cast<LRESULT>(item->text.size());
}

LPCSTR TextParam(LPARAM lParam) {
    return lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
}

// The result is an argument, so the change to the items is complete before the repaint is asked
// for.
LRESULT Changed(HWND combo, LRESULT result) {
    Repaint(combo);
    return result;
}

LRESULT OnComboMessage(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    ItemList& items = state.items;
    // Signed, so that a caller's -1 stays -1 instead of becoming a huge index.
    const auto index = static_cast<INT_PTR>(wParam);
    switch (message) {
    case CB_ADDSTRING:
        return Changed(combo, items.Add(TextParam(lParam), (StyleOf(combo) & CBS_SORT)
                                                               ? ItemOrder::Sorted
                                                               : ItemOrder::Appended));
    case CB_INSERTSTRING:
        return Changed(combo, items.Insert(index, TextParam(lParam)));
    case CB_DELETESTRING:
        return Changed(combo, items.Delete(index));
    case CB_RESETCONTENT:
        items.Clear();
        return Changed(combo, 0);
    // Set by the program, the choice bypasses Choose, and so the parent gets no CBN_SELCHANGE.
    case CB_SETCURSEL:
        return items.Select(index) ? Changed(combo, items.Selected()) : CB_ERR;
    case CB_GETCURSEL:
        return items.Selected();
    case CB_GETLBTEXT:
        return CopyItemText(items, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return items.At(index) ? static_cast<LRESULT>(items.At(index)->text.size()) : CB_ERR;
    case CB_GETCOUNT:
        return items.Count();
    default:
        break;
    }
    switch (message) {
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return items.Find(index, TextParam(lParam),
                          message == CB_FINDSTRINGEXACT ? ItemMatch::Exact : ItemMatch::Prefix);
    case CB_GETITEMDATA:
        return items.At(index) ? items.At(index)->data : CB_ERR;
    case CB_SETITEMDATA:
        if (!items.At(index)) return CB_ERR;
        items.At(index)->data = lParam;
        return 0;
    case CB_SHOWDROPDOWN:
        wParam ? DropDown(combo, state) : CloseUp(combo, state);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state.dropped != nullptr;
    default:
        return DefWindowProcA(combo, message, wParam, lParam);
    }
}

LRESULT OnMessage(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(combo, state, lParam);
        return 0;
    case WM_PAINT:
        Paint(combo, state);
        return 0;
    case WM_LBUTTONDOWN:
        // The focus is taken before the list is dropped, because the list stays open only while
        // the combo box has it.
        if (GetFocus() != combo) SetFocus(combo);
        state.dropped ? CloseUp(combo, state) : DropDown(combo, state);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(combo, state, wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.focused = message == WM_SETFOCUS;
        if (!state.focused) CloseUp(combo, state);
        return Changed(combo, 0);
    case WM_COMMAND:
        OnListCommand(combo, state, wParam, lParam);
        return 0;
    case WM_ENABLE:
        return Changed(combo, 0);
    case WM_GETDLGCODE:
        // While the list is open a dialog must hand over Return and Escape, which close it here;
        // otherwise they are left to the dialog's default and cancel buttons.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.dropped ? DLGC_WANTALLKEYS : 0);
    default:
        return OnComboMessage(combo, state, message, wParam, lParam);
    }
}

} // namespace

WNDPROC ComboBoxProcedure() {
    return ControlProcedure<ComboState, OnMessage>;
}

} // namespace tessak::platform
