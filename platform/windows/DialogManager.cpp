// Keyboard navigation in dialogs and the dialog class's default button. Written on the public
// window calls alone: the dialog manager is a client of the window layer like any control.
#include "windows/DialogManager.h"

#include <map>
#include <mutex>
#include <vector>

#include "kernel/CallBoundary.h"
#include "tessak/platform/controls.h"

namespace tessak::platform {
namespace {

struct DialogState {
    std::optional<WORD> defaultId;
    std::optional<INT_PTR> endedWith;
};

class DialogStates {
public:
    template <class F>
    auto With(HWND dialog, F f) {
        std::lock_guard lock(mutex_);
        return f(states_[dialog]);
    }
    void Forget(HWND dialog) {
        std::lock_guard lock(mutex_);
        states_.erase(dialog);
    }

private:
    std::mutex mutex_;
    std::map<HWND, DialogState> states_;
};

DialogStates& States() {
    static auto* states = new DialogStates;
    return *states;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

LRESULT DialogCode(HWND control, const MSG* msg = nullptr) {
    return SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
                        reinterpret_cast<LPARAM>(msg));
}

// The first control that calls itself the default push button.
std::optional<WORD> DefaultButtonOf(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (DialogCode(c) & DLGC_DEFPUSHBUTTON) return static_cast<WORD>(GetDlgCtrlID(c));
    return std::nullopt;
}

LRESULT GetDefaultId(HWND dialog) {
    auto id = States().With(dialog, [](DialogState& s) { return s.defaultId; });
    if (!id) id = DefaultButtonOf(dialog);
    return id ? static_cast<LRESULT>(MAKELONG(*id, DC_HASDEFID)) : 0;
}

// The dialog itself taking the focus passes it on to its first tab stop.
void PassFocusOn(HWND dialog) {
    if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE)) SetFocus(first);
}

} // namespace

bool DialogManagerDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    result = 0;
    switch (message) {
    case DM_GETDEFID:
        result = GetDefaultId(dialog);
        return true;
    case DM_SETDEFID:
        States().With(dialog, [wParam](DialogState& s) { s.defaultId = LOWORD(wParam); });
        result = TRUE;
        return true;
    case WM_SETFOCUS:
        PassFocusOn(dialog);
        return true;
    case WM_NCCREATE:
        // Made with the dialog, so that ending it later needs no memory.
        States().With(dialog, [](DialogState&) {});
        return false;
    case WM_NCDESTROY:
        States().Forget(dialog);
        return false;
    default:
        return false;
    }
}

std::optional<INT_PTR> EndedDialogResult(HWND dialog) {
    return States().With(dialog, [](DialogState& s) { return s.endedWith; });
}

namespace {

bool CanTakeFocus(HWND control) {
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

std::vector<HWND> ControlsOf(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        controls.push_back(c);
    return controls;
}

// Steps round `controls` from `from` (or from the start when it is not among them) to the
// next one `wanted` takes.
template <class Wanted>
HWND StepRound(const std::vector<HWND>& controls, HWND from, bool previous, Wanted wanted) {
    const auto n = static_cast<long>(controls.size());
    long at = -1;
    for (long i = 0; i < n; ++i)
        if (controls[static_cast<std::size_t>(i)] == from) at = i;
    if (at < 0) at = previous ? 0 : n - 1;
    for (long step = 1; step <= n; ++step) {
        const long i = ((previous ? at - step : at + step) % n + n) % n;
        if (wanted(controls[static_cast<std::size_t>(i)]))
            return controls[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

// The controls of the group `control` is in: from the nearest WS_GROUP at or before it to the
// one before the next WS_GROUP.
std::vector<HWND> GroupOf(const std::vector<HWND>& controls, HWND control) {
    std::size_t first = 0, at = controls.size();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (at == controls.size() && (StyleOf(controls[i]) & WS_GROUP)) first = i;
        if (controls[i] == control) at = i;
    }
    if (at == controls.size()) return {};
    std::size_t end = at + 1;
    while (end < controls.size() && !(StyleOf(controls[end]) & WS_GROUP))
        ++end;
    return std::vector<HWND>(controls.begin() + static_cast<long>(first),
                             controls.begin() + static_cast<long>(end));
}

void SendCommand(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control)) return;
    SendMessageA(dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// Return: the push button with the focus, else the default button, else IDOK.
void PressDefault(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) &&
        (DialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return SendCommand(dialog, GetDlgCtrlID(focus));
    const LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    SendCommand(dialog, HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK);
}

void MoveFocus(HWND control) {
    if (!control) return;
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// The arrow keys move within the group; a radio button reached is chosen.
void MoveInGroup(HWND dialog, HWND focus, bool previous) {
    HWND next = GetNextDlgGroupItem(dialog, focus, previous);
    if (!next || next == focus) return;
    MoveFocus(next);
    if (DialogCode(next) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
}

bool IsNavigationChar(WPARAM c) {
    return c == '\t' || c == '\r' || c == 0x1B;
}

// True when the dialog handled the key itself.
bool HandleKey(HWND dialog, const MSG& msg) {
    const LRESULT code = DialogCode(msg.hwnd, &msg);
    if (code & DLGC_WANTALLKEYS) return false;
    if (msg.message == WM_CHAR) return IsNavigationChar(msg.wParam);
    if (msg.message != WM_KEYDOWN) return false;
    HWND focus = GetFocus();
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        MoveFocus(GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        MoveInGroup(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return true;
    case VK_RETURN:
        PressDefault(dialog);
        return true;
    case VK_ESCAPE:
        SendCommand(dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

} // namespace

} // namespace tessak::platform

namespace tp = tessak::platform;

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
        if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
        if (tp::HandleKey(dialog, *msg)) return TRUE;
        TranslateMessage(msg);
        DispatchMessageA(msg);
        return TRUE;
    });
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    return tp::Guarded<HWND>(nullptr, [&]() -> HWND {
        const auto controls = tp::ControlsOf(dialog);
        HWND next = tp::StepRound(controls, control, previous != FALSE, [](HWND c) {
            return (tp::StyleOf(c) & WS_TABSTOP) && tp::CanTakeFocus(c);
        });
        return next ? next : control;
    });
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    return tp::Guarded<HWND>(nullptr, [&]() -> HWND {
        const auto group = tp::GroupOf(tp::ControlsOf(dialog), control);
        HWND next = tp::StepRound(group, control, previous != FALSE, tp::CanTakeFocus);
        return next ? next : control;
    });
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!IsWindow(dialog)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        tp::States().With(dialog, [result](tp::DialogState& s) { s.endedWith = result; });
        // Wakes the modal loop, which looks for the result after every message.
        PostMessageA(dialog, WM_NULL, 0, 0);
        return TRUE;
    });
}
