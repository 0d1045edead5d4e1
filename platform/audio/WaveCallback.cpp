/*
 * Checks and delivers a device's notifications; Check must come before construction, since the
 * constructor takes the flags unchecked and Notify silently ignores kinds it does not handle.
 */
#include "audio/WaveCallback.h"

#include "tessak/platform/kernel.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {

MMRESULT WaveCallback::Check(DWORD_PTR target, DWORD flags) {
    switch (flags & CALLBACK_TYPEMASK) {
    case CALLBACK_NULL:
    case CALLBACK_WINDOW:
        return MMSYSERR_NOERROR;
    case CALLBACK_THREAD:
    case CALLBACK_EVENT:
        return target ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
    case CALLBACK_FUNCTION:
        return MMSYSERR_NOTSUPPORTED;
    default:
        return MMSYSERR_INVALFLAG;
    }
}

HWND WaveCallback::Window() const {
    return kind_ == CALLBACK_WINDOW ? reinterpret_cast<HWND>(target_) : nullptr;
}

void WaveCallback::Notify(UINT message, HANDLE device, const WAVEHDR* header) const {
    const auto wParam = reinterpret_cast<WPARAM>(device);
    const auto lParam = reinterpret_cast<LPARAM>(header);
    switch (kind_) {
    case CALLBACK_WINDOW:
        // Check lets a window callback through without a target; then nothing is posted.
        if (target_) PostMessageA(reinterpret_cast<HWND>(target_), message, wParam, lParam);
        break;
    case CALLBACK_THREAD:
        PostThreadMessageA(static_cast<DWORD>(target_), message, wParam, lParam);
        break;
    case CALLBACK_EVENT:
        // An event carries no message or header, so the waiting side learns only that something
        // happened.
        SetEvent(reinterpret_cast<HANDLE>(target_));
        break;
    default:
        break;
    }
}

} // namespace tessak::platform
