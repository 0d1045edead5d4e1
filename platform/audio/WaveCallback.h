#pragma once

#include "tessak/platform/mmsystem.h"

namespace tessak::platform {

// Where an open device's notifications go: the callback of waveInOpen or waveOutOpen.
class WaveCallback {
public:
    // MMSYSERR_INVALFLAG for an unknown kind, MMSYSERR_NOTSUPPORTED for function callbacks,
    // MMSYSERR_INVALPARAM for an event or thread callback without a target.
    static MMRESULT Check(DWORD_PTR target, DWORD flags);
    WaveCallback(DWORD_PTR target, DWORD flags)
        : target_(target), kind_(flags & CALLBACK_TYPEMASK) {}

    // The notification window, or null for other kinds.
    HWND Window() const;
    // Posts (window, thread) or signals (event); never runs client code.
    void Notify(UINT message, HANDLE device, const WAVEHDR* header) const;

private:
    DWORD_PTR target_;
    DWORD kind_;
};

} // namespace tessak::platform
