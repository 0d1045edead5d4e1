// A control's state: one object per control window, made at WM_NCCREATE, kept in the window's
// first extra value, and deleted after WM_NCDESTROY once no call into the control is running.
#pragma once

#include "tessak/platform/controls.h"
#include "tessak/platform/wingdi.h"

namespace tessak::platform {

inline constexpr int kControlStateValues = 1;

// A control may be destroyed from inside one of its own notifications (a parent that closes
// on a choice), while the calls that sent it still work on its state; the state therefore goes
// only when the last call into the control's procedure has returned.
template <class State>
struct ControlStateHolder {
    State state;
    int calls = 0;
    bool destroyed = false;
};

template <class State>
State* StateOf(HWND control) {
    auto* holder = reinterpret_cast<ControlStateHolder<State>*>(GetWindowLongPtrA(control, 0));
    return holder ? &holder->state : nullptr;
}

// A control's window procedure around its handler: the state comes with the window and goes
// with it.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    using Holder = ControlStateHolder<State>;
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(new Holder()));
    auto* holder = reinterpret_cast<Holder*>(GetWindowLongPtrA(control, 0));
    if (!holder) return DefWindowProcA(control, message, wParam, lParam);
    ++holder->calls;
    const LRESULT result = Handle(control, holder->state, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(control, 0, 0);
        holder->destroyed = true;
    }
    if (--holder->calls == 0 && holder->destroyed) delete holder;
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
