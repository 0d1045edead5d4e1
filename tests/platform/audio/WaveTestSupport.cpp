/*
 * Builds mono 16-bit formats and headers backed by their own samples, and polls those headers
 * until they are done or a deadline passes.
 */
#include "WaveTestSupport.h"

#include <atomic>
#include <chrono>

namespace wavetest {

WAVEFORMATEX Mono16(DWORD rate) {
    return {WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
}

Block::Block(std::size_t samples, std::int16_t first) : data(samples) {
    for (std::size_t i = 0; i < samples; ++i)
        data[i] = static_cast<std::int16_t>(first + i);
    // The header points into data, so data must not be resized, and a copied Block would still
    // point at the original's samples.
    header.lpData = reinterpret_cast<LPSTR>(data.data());
    header.dwBufferLength = static_cast<DWORD>(samples * 2);
}

DWORD Block::Flags() const {
    // The device thread can change the flags during a poll, hence the atomic read; the cast is
    // there because atomic_ref is given a non-const DWORD.
    return std::atomic_ref<DWORD>(const_cast<DWORD&>(header.dwFlags)).load();
}

bool WaitFor(HANDLE event, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        WaitForSingleObject(event, static_cast<DWORD>(left.count()));
    }
    return true;
}

bool AllDone(const std::vector<std::unique_ptr<Block>>& blocks) {
    for (const auto& block : blocks)
        if (!(block->Flags() & WHDR_DONE)) return false;
    return true;
}

} // namespace wavetest
