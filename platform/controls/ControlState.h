// A control's state: one object per control window, made at WM_NCCREATE, kept in the window's
// first extra value, and deleted after WM_NCDESTROY once no call into the control is running.
#pragma once

#include "kernel/CallBoundary.h"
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

// What a control answers a message it had no memory to carry out: list and combo box messages
// their own code, WM_CREATE -1 and everything else 0 (WM_NCCREATE then fails the creation).
inline LRESULT OutOfMemoryAnswer(UINT message) {
    if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) return LB_ERRSPACE;
    if (message >= CB_ADDSTRING && message <= CB_FINDSTRINGEXACT) return CB_ERRSPACE;
    return message == WM_CREATE ? -1 : 0;
}

// Counts a call into the control while it runs, however it ends.
template <class Holder>
class ControlCall {
public:
    explicit ControlCall(Holder& holder) : holder_(holder) { ++holder.calls; }
    ~ControlCall() {
        if (--holder_.calls == 0 && holder_.destroyed) delete &holder_;
    }
    ControlCall(const ControlCall&) = delete;
    ControlCall& operator=(const ControlCall&) = delete;

private:
    Holder& holder_;
};

// A control's window procedure around its handler: the state comes with the window and goes
// with it. Memory running out inside the handler answers the message's failure code; what a
// client's procedure throws on a notification passes through.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    using Holder = ControlStateHolder<State>;
    if (message == WM_NCCREATE) {
        auto* made = Guarded<Holder*>(nullptr, [] { return new Holder(); });
        if (!made) return FALSE;
        SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(made));
    }
    auto* holder = reinterpret_cast<Holder*>(GetWindowLongPtrA(control, 0));
    if (!holder) return DefWindowProcA(control, message, wParam, lParam);
    ControlCall<Holder> call(*holder);
    const LRESULT result = Guarded(OutOfMemoryAnswer(message), [&] {
        return Handle(control, holder->state, message, wParam, lParam);
    });
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(control, 0, 0);
        holder->destroyed = true;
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
