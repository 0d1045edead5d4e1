// A control's state: one object per control window, made at WM_NCCREATE, kept in the window's
// first extra value, and deleted after WM_NCDESTROY.
#pragma once

#include "tessak/platform/controls.h"
#include "tessak/platform/wingdi.h"

namespace tessak::platform {

// What every control keeps: the font it draws with (WM_SETFONT; null: the default GUI font).
struct ControlBase {
    HGDIOBJ font = nullptr;
};

inline constexpr int kControlStateValues = 1;

template <class State>
State* StateOf(HWND control) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(control, 0));
}

// The answer every control gives the font messages.
inline bool HandleFontMessage(ControlBase& base, HWND control, UINT message, WPARAM wParam,
                              LPARAM lParam, LRESULT& result) {
    if (message == WM_GETFONT) {
        result = reinterpret_cast<LRESULT>(base.font);
        return true;
    }
    if (message != WM_SETFONT) return false;
    base.font = reinterpret_cast<HGDIOBJ>(wParam);
    if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
    result = 0;
    return true;
}

// A control's window procedure around its handler: the state comes and goes with the window,
// and the font messages are answered for every control alike.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(new State()));
    State* state = StateOf<State>(control);
    if (!state) return DefWindowProcA(control, message, wParam, lParam);
    LRESULT result = 0;
    if (!HandleFontMessage(*state, control, message, wParam, lParam, result))
        result = Handle(control, *state, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(control, 0, 0);
        delete state;
    }
    return result;
}

// Tells the control's parent what the user did.
inline void Notify(HWND control, WORD code) {
    SendMessageA(GetParent(control), WM_COMMAND,
                 MAKELONG(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

inline DWORD StyleOf(HWND control) {
    return static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
}

inline RECT ClientOf(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    return client;
}

} // namespace tessak::platform
