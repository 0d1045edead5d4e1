#include "SoundDevice.h"

#include <atomic>

#include "HomeThread.h"

namespace tessak::python {

bool ModuleSoundStream::Playing() const {
    for (const WAVEHDR& slot : m_outSlots) {
        // The device sets WHDR_DONE from its own thread.
        const DWORD flags =
            std::atomic_ref<const DWORD>(slot.dwFlags).load(std::memory_order_acquire);
        if (slot.lpData && (flags & WHDR_PREPARED) && !(flags & WHDR_DONE)) return true;
    }
    return false;
}

ModuleSoundStream& Sound() {
    CheckHomeThread("audio devices");
    // Never destroyed: its stream window is the process's only one.
    static auto* sound = new ModuleSoundStream;
    return *sound;
}

} // namespace tessak::python
