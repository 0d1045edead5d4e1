#include "audio/WaveCallback.h"

#include "tessak/platform/kernel.h"

namespace tessak::platform {
namespace {

// The window layer's post; a null or destroyed window takes nothing.
void PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
}

void PostToThread(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)thread;
    (void)message;
    (void)wParam;
    (void)lParam;
}

} // namespace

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
        if (target_) PostToWindow(reinterpret_cast<HWND>(target_), message, wParam, lParam);
        break;
    case CALLBACK_THREAD:
        PostToThread(static_cast<DWORD>(target_), message, wParam, lParam);
        break;
    case CALLBACK_EVENT:
        SetEvent(reinterpret_cast<HANDLE>(target_));
        break;
    default:
        break;
    }
}

} // namespace tessak::platform
