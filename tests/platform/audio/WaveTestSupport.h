// Helpers for the wave-audio tests: headers with their own buffers, and waits with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tessak/platform/kernel.h"
#include "tessak/platform/mmsystem.h"
#include "tessak/platform/virtual_audio.h"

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

// Virtual devices only, each case with an event for CALLBACK_EVENT opens; the devices a case
// installs are gone after it.
class VirtualWaveTest : public testing::Test {
protected:
    void SetUp() override {
        tessak::platform::SetWaveDeviceOrder(tessak::platform::WaveDeviceOrder::VirtualOnly);
        event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override {
        tessak::platform::UninstallVirtualWaveDevices();
        CloseHandle(event_);
    }
    DWORD_PTR Event() const { return reinterpret_cast<DWORD_PTR>(event_); }

    HANDLE event_ = nullptr;
};

} // namespace wavetest
