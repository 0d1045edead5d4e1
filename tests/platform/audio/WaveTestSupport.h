// Helpers for the wave-audio tests: headers with their own buffers, and waits with a deadline.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tessak/platform/kernel.h"
#include "tessak/platform/mmsystem.h"

namespace wavetest {

WAVEFORMATEX Mono16(DWORD rate);

// A header that owns a buffer of `samples` 16-bit samples.
struct Block {
    explicit Block(std::size_t samples, std::int16_t first = 0);
    std::vector<std::int16_t> data;
    WAVEHDR header{};
    DWORD Flags() const;
};

// Waits for `done` to hold, waking on the event; false after five seconds.
bool WaitFor(HANDLE event, const std::function<bool()>& done);

// Every block has WHDR_DONE.
bool AllDone(const std::vector<std::unique_ptr<Block>>& blocks);

} // namespace wavetest
