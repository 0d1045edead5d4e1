/*
 * Synthesises 16-bit mono samples one by one as the sum of a sweep, a tone and gated noise; the
 * noise seed is fixed, so the same arguments give the same signal.
 */
#include "TestSignal.h"

#include <cmath>
#include <numbers>
#include <random>

namespace scope {

std::vector<std::int16_t> MakeTestSignal(int rate, double seconds) {
    // One second more than asked for: 2 s at 16000 Hz gives 48000 samples.
    const std::size_t count = static_cast<std::size_t>(rate * seconds) + rate;
    const double nyquist = rate / 2.0;
    const double low = 100.0, high = 0.9 * nyquist, tone = 0.25 * nyquist;
    const double sweepRate = (high - low) / (static_cast<double>(count) / rate);
    std::minstd_rand noise(1);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    double previousNoise = 0;
    std::vector<std::int16_t> samples(count);
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / rate;
        // The phase is the integral of a frequency rising linearly from low to high, hence the
        // half before t squared; at 16000 Hz it climbs from 100 to 7200 Hz.
        const double sweepPhase = 2 * std::numbers::pi * (low * t + 0.5 * sweepRate * t * t);
        const double swell = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 0.5 * t);
        const double sweep = 0.4 * swell * std::sin(std::fmod(sweepPhase, 2 * std::numbers::pi));
        const double steady = 0.15 * std::sin(2 * std::numbers::pi * tone * t);
        // High-passed noise, on for a fifth of every second.
        const double white = uniform(noise);
        const double band = (std::fmod(t, 1.0) < 0.2) ? 0.3 * (white - previousNoise) : 0.0;
        previousNoise = white;
        samples[n] = static_cast<std::int16_t>(std::lround((sweep + steady + band) * 32767 * 0.9));
    }
    return samples;
}

} // namespace scope
