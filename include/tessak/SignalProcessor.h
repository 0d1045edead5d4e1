// SignalProcessor: the settings, buffers and filter state of a short-time analysis.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>

#include "tessak/OwnedArray.h"

TESSAK_EXPORT_BEGIN

// The pre-emphasis and smoothing filters' memory, copied as it is.
struct SignalFilterState {
    double m_history[7];
};
static_assert(sizeof(SignalFilterState) == 56);

class SignalProcessor {
public:
    SignalProcessor() = default;
    // Member by member in declaration order, each array by its own rules. A copy that fails part
    // way releases the members built so far, in reverse order, before the exception leaves.
    SignalProcessor(const SignalProcessor& source);
    SignalProcessor& operator=(const SignalProcessor& source);

    std::int32_t m_nSampleRate = 0;
    std::int32_t m_nFrameLength = 0;
    std::int32_t m_nFrameShift = 0;
    std::int32_t m_nOrder = 0;
    OwnedArray<float> m_window;
    OwnedArray<float> m_frame;
    SignalFilterState m_filter{};
    std::int32_t m_nBands = 0;
    OwnedArray<double> m_spectrum;
    OwnedArray<double> m_bandEnergies;
    OwnedArray<double> m_cepstrum;
    std::int32_t m_nFrames = 0;
};

TESSAK_EXPORT_END
