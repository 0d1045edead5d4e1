// Dialog boxes from templates: the dialog window, its controls, WM_INITDIALOG, and the dialog
// class's default procedure.
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "kernel/CallBoundary.h"
#include "resources/ResourceModule.h"
#include "tessak/platform/resources.h"
#include "tessak/platform/wingdi.h"
#include "tessak/platform/winuser.h"
#include "windows/DialogManager.h"
#include "windows/DialogTemplate.h"
#include "windows/DialogTemplateLimits.h"
#include "windows/DialogTemplateUnits.h"
#include "windows/WindowTable.h"

using namespace tessak::platform;

namespace {

// The caller's arguments, handed unchanged through every creation step. Both public creators fill
// it by position in braces, so reordering the fields would silently swap the handles or fail to
// compile.
struct DialogRequest {
    HINSTANCE instance;
    HWND parent;
    DLGPROC procedure;
    LPARAM initParam;
};

// Each dialog's base units, for MapDialogRect, and the font it made from its template; both
// go with the dialog.
struct DialogFont {
    BaseUnits units;
    HFONT font = nullptr;
};

// Maps a dialog to its units and owned font. CreateDialogWindow adds the entry once the window
// exists, and DialogDefault drops it at WM_NCDESTROY. The mutex guards the map alone, and values
// leave it as copies.
class DialogUnitsTable {
public:
    // Takes over the font handle. Replacing an entry does not delete the font it held, so a dialog
    // is to be set once.
    void Set(HWND dialog, DialogFont font) {
        std::lock_guard lock(mutex_);
        units_[dialog] = font;
    }
    // A window with no entry, such as a dialog still inside CreateWindowExA, gets the default 6 ×
    // 13 units rather than an error.
    BaseUnits Get(HWND dialog) {
        std::lock_guard lock(mutex_);
        auto it = units_.find(dialog);
        return it == units_.end() ? BaseUnits{} : it->second.units;
    }
    // The font is deleted after the entry is gone and the lock released, so no lookup can find a
    // deleted handle. A second call finds no entry and does nothing.
    void Forget(HWND dialog) {
        HFONT font = nullptr;
        {
            std::lock_guard lock(mutex_);
            auto it = units_.find(dialog);
            if (it == units_.end()) return;
            font = it->second.font;
            units_.erase(it);
        }
        if (font) DeleteObject(font);
    }

private:
    std::mutex mutex_;
    std::map<HWND, DialogFont> units_;
};

DialogUnitsTable& DialogUnits() {
    // Allocated once and never destroyed, so dialogs torn down during program exit still find a
    // live table and mutex.
    static auto* table = new DialogUnitsTable;
    return *table;
}

// The pointer may point into the template's own string, so it is good only while `dialog` lives
// and is unchanged.
LPCSTR ClassOf(const DialogTemplate& dialog) {
    return dialog.windowClass.empty() ? WC_DIALOG : dialog.windowClass.c_str();
}

// A menu number takes precedence over a name; with neither the dialog has no menu. The caller owns
// the menu until a window takes it over.
HMENU MenuOf(const DialogTemplate& dialog, HINSTANCE instance) {
    if (dialog.menuOrdinal) return LoadMenuA(instance, MAKEINTRESOURCEA(*dialog.menuOrdinal));
    if (!dialog.menuName.empty()) return LoadMenuA(instance, dialog.menuName.c_str());
    return nullptr;
}

// The dialog's window rectangle: its client area from the template, grown by the frame its
// styles give; placed relative to the owner's client area unless DS_ABSALIGN says screen.
RECT WindowRectOf(const DialogTemplate& dialog, DWORD exStyle, HWND parent) {
    RECT rect = DialogUnitsToPixels(BaseUnitsOf(dialog), dialog.x, dialog.y, dialog.cx, dialog.cy);
    if (parent != nullptr && (dialog.style & DS_ABSALIGN) == 0) {
        POINT origin{0, 0};
        ClientToScreen(parent, &origin);
        OffsetRect(&rect, origin.x, origin.y);
    }
    AdjustWindowRectEx(&rect, dialog.style, FALSE, exStyle);
    return rect;
}

HWND CreateDialogWindow(const DialogTemplate& dialog, const DialogRequest& request) {
    DWORD exStyle = dialog.exStyle;
    if (dialog.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    const RECT rect = WindowRectOf(dialog, exStyle, request.parent);
    const HMENU menu = MenuOf(dialog, request.instance);
    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run; CreateDialogFrom shows it at the end.
    HWND window =
        CreateWindowExA(exStyle, ClassOf(dialog), dialog.caption.c_str(),
                        dialog.style & ~WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, request.parent, menu, request.instance, nullptr);
    if (window == nullptr) {
        // A window that was never made did not take the menu over.
        if (menu && IsMenu(menu)) DestroyMenu(menu);
        return nullptr;
    }
    // The procedure is stored only now, so messages sent during CreateWindowExA find none in
    // DefDlgProcA and get the default handling. WM_SETFONT below is sent after this and does reach
    // it.
    SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(request.procedure));
    HFONT font = CreateTemplateFont(dialog);
    // From here the table owns the font. It is recorded before WM_SETFONT runs client code, which
    // may already call MapDialogRect.
    DialogUnits().Set(window, DialogFont{BaseUnitsOf(dialog), font});
    if (font) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
}

// Makes the controls in template order, which is their z-order and so their tab order; false
// when one cannot be made.
bool CreateControls(HWND window, const DialogTemplate& dialog, HINSTANCE instance) {
    // The same units sized the dialog, which keeps the controls in proportion to it. At 6 × 13, an
    // item of 100 by 50 units becomes 150 by 81 pixels (100 · 6 / 4, and 50 · 13 / 8 = 81.25
    // rounded).
    const BaseUnits units = BaseUnitsOf(dialog);
    for (const auto& item : dialog.items) {
        const RECT rect = DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
        // A resource number stands as "#number", the form the resource functions take.
        char number[8];
        // The longest form, "#65535", takes seven bytes with its terminator, so a WORD always fits
        // the buffer.
        if (item.textOrdinal) std::snprintf(number, sizeof number, "#%u", *item.textOrdinal);
        const char* text = item.textOrdinal ? number : item.text.c_str();
        const void* creationData = item.creationData.empty() ? nullptr : item.creationData.data();
        // WS_CHILD is forced whatever the template says, because only for a child window is the
        // menu argument read as the control's id.
        HWND control =
            CreateWindowExA(item.exStyle, item.className.c_str(), text, item.style | WS_CHILD,
                            rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                            window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
                            instance, const_cast<void*>(creationData));
        // Stops at the first failure. Controls already made are left in place, as the caller
        // destroys the dialog and its children go with it.
        if (control == nullptr) return false;
        // Controls draw with the dialog's font, as the template gives it.
        if (const LRESULT font = SendMessageA(window, WM_GETFONT, 0, 0))
            SendMessageA(control, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    }
    return true;
}

// The first control in tab order that takes the focus by tabbing, or the first control.
HWND FirstTabStop(HWND window) {
    for (HWND control = GetWindow(window, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT))
        if (GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) return control;
    // Null when the dialog has no controls, which CreateDialogFrom checks before setting the
    // focus.
    return GetWindow(window, GW_CHILD);
}

// The order matters: window, controls, WM_INITDIALOG, focus, then showing. The dialog procedure
// can thus reach every control during WM_INITDIALOG and change them before anything is seen.
HWND CreateDialogFrom(const DialogTemplate& dialog, const DialogRequest& request) {
    HWND window = CreateDialogWindow(dialog, request);
    if (window == nullptr) return nullptr;
    if (!CreateControls(window, dialog, request.instance)) {
        // DestroyWindow runs message handlers that may change the last error, so the cause of the
        // failure is saved and put back.
        const DWORD error = GetLastError();
        DestroyWindow(window);
        SetLastError(error);
        return nullptr;
    }
    // A dialog procedure that answers TRUE leaves the focus to the dialog manager.
    HWND first = FirstTabStop(window);
    // The dialog procedure may destroy the dialog or this control while it handles the message, so
    // the handle is tested again before it gets the focus.
    if (SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), request.initParam) &&
        first && IsWindow(first))
        SetFocus(first);
    if (IsWindow(window) && (dialog.style & WS_VISIBLE)) ShowWindow(window, SW_SHOWNORMAL);
    // A dialog destroyed during its own WM_INITDIALOG or while being shown is reported as null,
    // not as a stale handle.
    return IsWindow(window) ? window : nullptr;
}

// Malformed, extended and oversized templates all end here with ERROR_INVALID_DATA, before any
// window is made.
HWND CreateDialogFromBytes(const void* data, std::size_t size, const DialogRequest& request) {
    const auto dialog = ParseDialogTemplate(data, size);
    if (!dialog || !WithinDialogLimits(*dialog)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return CreateDialogFrom(*dialog, request);
}

// Messages whose dialog-procedure answer is the result itself rather than DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    return message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC;
}

// True means `result` is the answer; false sends the message on to DefWindowProcA. WM_NCDESTROY
// clears both per-dialog tables and still goes on.
bool DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_NCDESTROY) DialogUnits().Forget(dialog);
    if (DialogManagerDefault(dialog, message, wParam, lParam, result)) return true;
    if (message != WM_CLOSE) return false;
    // Closing is turned into a Cancel command and destroys nothing by itself; the dialog procedure
    // decides. lParam is null when there is no IDCANCEL control.
    SendMessageA(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    result = 0;
    return true;
}

ATOM RegisterDialogClass() {
    WNDCLASSA dialogClass{};
    dialogClass.style = CS_DBLCLKS | CS_SAVEBITS;
    dialogClass.lpfnWndProc = DefDlgProcA;
    // Reserves the window bytes behind DWLP_DLGPROC and DWLP_MSGRESULT; without them the procedure
    // could not be stored.
    dialogClass.cbWndExtra = DLGWINDOWEXTRA;
    dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    dialogClass.lpszClassName = "#32770";
    return RegisterClassA(&dialogClass);
}

// The dialog class exists as soon as the layer is loaded, as the system's does.
[[maybe_unused]] const ATOM dialogClassAtom = RegisterDialogClass();

} // namespace

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                DLGPROC dialogProc, LPARAM initParam) {
    return tessak::platform::Guarded<HWND>(nullptr, [&]() -> HWND {
        if (dialogTemplate == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The caller gives no size, so TemplateBytesFrom supplies the bound that the parser's
        // reads keep to.
        return CreateDialogFromBytes(dialogTemplate, TemplateBytesFrom(dialogTemplate),
                                     {instance, parent, dialogProc, initParam});
    });
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam) {
    return tessak::platform::Guarded<HWND>(nullptr, [&]() -> HWND {
        HRSRC found = FindResourceA(instance, templateName, RT_DIALOG);
        if (found == nullptr) return nullptr;
        return CreateDialogFromBytes(LockResource(LoadResource(instance, found)),
                                     SizeofResource(instance, found),
                                     {instance, parent, dialogProc, initParam});
    });
}

// The dialog procedure goes first. Nonzero means it handled the message, and the answer is then
// its return value for the messages in AnswersDirectly, else what it left in DWLP_MSGRESULT. Zero
// leads to DialogDefault and then DefWindowProcA.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return tessak::platform::Guarded<LRESULT>(0, [&]() -> LRESULT {
        auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
        if (procedure != nullptr) {
            // Cleared for each message, so a procedure that returns TRUE without setting a result
            // answers 0 and not the value of an earlier message.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
            const INT_PTR handled = CallClient(procedure, dialog, message, wParam, lParam);
            if (AnswersDirectly(message) && handled != 0) return handled;
            if (handled != 0) return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
        }
        LRESULT result = 0;
        if (DialogDefault(dialog, message, wParam, lParam, result)) return result;
        return DefWindowProcA(dialog, message, wParam, lParam);
    });
}

// Converts in place with the units recorded for the dialog. At 6 × 13, {4, 8, 40, 80} becomes {6,
// 13, 60, 130}.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (rect == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (!tessak::platform::WindowExists(dialog)) return FALSE;
        // Each edge on its own, as the system maps them.
        const BaseUnits units = DialogUnits().Get(dialog);
        const RECT topLeft = DialogUnitsToPixels(units, rect->left, rect->top, 0, 0);
        // The right and bottom edges are passed as a position, not as a width and height, so each
        // is rounded independently of the left and top.
        const RECT bottomRight = DialogUnitsToPixels(units, rect->right, rect->bottom, 0, 0);
        *rect = RECT{topLeft.left, topLeft.top, bottomRight.left, bottomRight.top};
        return TRUE;
    });
}

LONG GetDialogBaseUnits() {
    return tessak::platform::Guarded<LONG>(0, [&]() -> LONG {
        const BaseUnits units = UsualBaseUnits();
        // The width is in the low word and the height in the high word: 6 × 13 gives 13 · 65536 +
        // 6 = 851974.
        return static_cast<LONG>(
            MAKELONG(static_cast<WORD>(units.width), static_cast<WORD>(units.height)));
    });
}
