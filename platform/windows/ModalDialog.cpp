// Modal dialogs: the owner disabled, a message loop of the dialog's own until EndDialog.
#include "kernel/CallBoundary.h"
#include "tessak/platform/controls.h"
#include "windows/DialogManager.h"

namespace tp = tessak::platform;

namespace {

// The top-level window a window lies in: the one a modal dialog disables.
HWND TopLevelAncestor(HWND window) {
    while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

// Dispatches the thread's messages, with the dialog's keys, until the dialog has ended.
INT_PTR RunModalLoop(HWND dialog) {
    for (;;) {
        if (auto result = tp::EndedDialogResult(dialog)) return *result;
        if (!IsWindow(dialog)) return -1;
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The caller's own loop must see the quit request too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        if (got < 0) return -1;
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

INT_PTR RunModal(HWND dialog, HWND owner) {
    if (!dialog) return -1;
    INT_PTR result = 0;
    const bool disable = owner && IsWindowEnabled(owner);
    if (auto ended = tp::EndedDialogResult(dialog)) {
        result = *ended;
    } else {
        if (disable) EnableWindow(owner, FALSE);
        ShowWindow(dialog, SW_SHOW);
        result = RunModalLoop(dialog);
    }
    // The owner comes back before the dialog goes, so that it is the one activated next.
    if (disable) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    return result;
}

} // namespace

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
    return tp::Guarded<INT_PTR>(-1, [&]() -> INT_PTR {
        owner = TopLevelAncestor(owner);
        HWND dialog = CreateDialogParamA(instance, templateName, owner, dialogProc, initParam);
        return RunModal(dialog, owner);
    });
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam) {
    return tp::Guarded<INT_PTR>(-1, [&]() -> INT_PTR {
        owner = TopLevelAncestor(owner);
        HWND dialog =
            CreateDialogIndirectParamA(instance, dialogTemplate, owner, dialogProc, initParam);
        return RunModal(dialog, owner);
    });
}
