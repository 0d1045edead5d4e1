// Captions: kept by DefWindowProcA, reached through WM_SETTEXT and WM_GETTEXT.
#include <algorithm>
#include <cstring>

#include "kernel/CallBoundary.h"
#include "windows/DisplayNotify.h"
#include "windows/WindowTable.h"
#include "windows/WindowText.h"

namespace tessak::platform {

namespace {

// Changes the stored caption of the window, if it is still there, and tells the display.
template <class Change>
LRESULT ChangeStoredText(HWND handle, Change change) {
    // Guarded turns a failed allocation in `change` into false. The display is told only after
    // this block, when the lock has been released.
    const bool stored = Guarded(false, [&] {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        Window* window = table.Find(handle);
        if (!window) return false;
        change(window->text);
        return true;
    });
    if (!stored) return FALSE;
    NotifyCaptioned(handle);
    return TRUE;
}

} // namespace

LRESULT StoreText(HWND handle, LPCSTR text) {
    // A std::string cannot be assigned from a null pointer, hence the empty text in its place.
    return ChangeStoredText(handle, [&](std::string& stored) { stored = text ? text : ""; });
}

LRESULT ReplaceStoredText(HWND handle, std::size_t start, std::size_t removed,
                          std::string_view insert) {
    return ChangeStoredText(handle, [&](std::string& stored) {
        // The start is clamped because std::string::replace throws when it lies past the end; a
        // count that runs past the end is cut by replace itself. In "abcdef", start 2, removed 3
        // and insert "X" give "abXf", while start 10 appends.
        stored.replace(std::min(start, stored.size()), removed, insert);
    });
}

LRESULT CopyStoredText(HWND handle, LPSTR buffer, WPARAM size) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    // A window that is gone is copied as empty text, so the buffer still ends up terminated.
    return window ? CopyText(window->text, buffer, size) : CopyText({}, buffer, size);
}

std::size_t StoredTextLength(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    return window ? window->text.size() : 0;
}

LRESULT CopyText(std::string_view text, LPSTR buffer, WPARAM size) {
    if (!buffer || size == 0) return 0;
    // One byte is held back for the NUL: "Hello" into a buffer of 4 copies 3 characters, stores
    // "Hel" and returns 3. The size of 0 excluded above would wrap round in this subtraction.
    const std::size_t copied = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<LRESULT>(copied);
}

} // namespace tessak::platform

namespace tp = tessak::platform;

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // Sets the last error for a handle of no window, and has released the lock by the time the
        // message is sent, as storing the text takes it again.
        if (!tp::WindowExists(window)) return FALSE;
        return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
    });
}

namespace {

// Decides between asking the window by message, which lets its procedure supply the text, and
// reading the stored caption directly.
bool OwnedByCaller(HWND window) {
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

} // namespace

// A window of another thread is not asked: its stored text is read, as the system does, so
// that a busy or blocked owner cannot hold the caller up.
int GetWindowTextA(HWND window, LPSTR text, int size) {
    // Cleared before any check, so a caller who ignores a result of 0 reads an empty string and
    // not old contents.
    if (text && size > 0) text[0] = '\0';
    if (!tp::WindowExists(window)) return 0;
    if (!text || size <= 0) return 0;
    if (OwnedByCaller(window))
        return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                             reinterpret_cast<LPARAM>(text)));
    return static_cast<int>(tp::CopyStoredText(window, text, static_cast<WPARAM>(size)));
}

int GetWindowTextLengthA(HWND window) {
    if (!tp::WindowExists(window)) return 0;
    if (OwnedByCaller(window))
        return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    // As in GetWindowTextA, another thread's window gives the length of its stored caption, even
    // if its procedure would answer differently.
    return static_cast<int>(tp::StoredTextLength(window));
}
