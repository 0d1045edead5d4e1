// A control's state: one object per control window, made at WM_NCCREATE, kept in the window's
// first extra value, and deleted after WM_NCDESTROY.
#pragma once

#include "tessak/platform/controls.h"
#include "tessak/platform/wingdi.h"

namespace tessak::platform {

inline constexpr int kControlStateValues = 1;

template <class State>
State* StateOf(HWND control) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(control, 0));
}

// A control's window procedure around its handler: the state comes and goes with the window.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(new State()));
    State* state = StateOf<State>(control);
    if (!state) return DefWindowProcA(control, message, wParam, lParam);
    const LRESULT result = Handle(control, *state, message, wParam, lParam);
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
