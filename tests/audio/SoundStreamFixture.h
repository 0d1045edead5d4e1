// The fixture of the SoundStream tests: virtual devices only, a recording message-box presenter,
// a listener window, and a stream whose fields the tests may read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ListenerWindow.h"
#include "tessak/SoundStream.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/virtual_audio.h"

namespace soundtest {

// A rising ramp of 16-bit samples that wraps every 30,000, so each block tells where it lies.
inline std::vector<std::int16_t> Ramp(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(i % 30000);
    return samples;
}

struct SoundStreamProbe : SoundStream {
    using SoundStream::m_blockLength;
    using SoundStream::m_listenerCount;
    using SoundStream::m_outSlots;
    using SoundStream::m_sampleRate;
    using SoundStream::m_state;
};

class SoundStreamTest : public testing::Test {
protected:
    void SetUp() override {
        // Only the first StreamTo of a process makes a stream window, so every case runs in a
        // process of its own (as ctest runs them).
        static bool streamWindowTaken = false;
        if (std::exchange(streamWindowTaken, true))
            GTEST_SKIP() << "needs a process of its own: run it alone or through ctest";
        tessak::platform::SetWaveDeviceOrder(tessak::platform::WaveDeviceOrder::VirtualOnly);
        tessak::platform::UninstallVirtualWaveDevices();
        stream_ = std::make_unique<SoundStreamProbe>();
    }
    void TearDown() override {
        stream_.reset();
        Drain();
        tessak::platform::UninstallVirtualWaveDevices();
    }

    void Register(Listener& listener, int samplesPerBlock) {
        stream_->StreamTo(listener.Window(), Listener::kText, Listener::kData, samplesPerBlock);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes_->Shown())
            texts.push_back(box.text);
        return texts;
    }
    static std::string ErrorText(MMRESULT result) {
        char text[128];
        waveInGetErrorTextA(result, text, sizeof text);
        return text;
    }

    tessak::platform::ScopedRecordingPresenter boxes_;
    Listener listener_;
    std::unique_ptr<SoundStreamProbe> stream_;
};

} // namespace soundtest
