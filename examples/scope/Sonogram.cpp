#include "Sonogram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scope {

namespace {

double Clamp01(double t) {
    return std::clamp(t, 0.0, 1.0);
}

// dB relative to full scale of a power value, floored far below anything drawn.
double Decibels(double power) {
    return 10.0 * std::log10(std::max(power, 1e-12));
}

std::vector<float> HannWindow(int length) {
    std::vector<float> window(length);
    for (int n = 0; n < length; ++n)
        window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / length));
    return window;
}

void BitReverse(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
}

// In-place radix-2 transform; the length is a power of two.
void Fft(std::vector<std::complex<double>>& data) {
    BitReverse(data);
    const std::size_t n = data.size();
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const auto step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> twiddle = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k, twiddle *= step) {
                auto even = data[start + k];
                auto odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
            }
        }
    }
}

} // namespace

double LevelDb(const float* samples, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const double power = count > 0 ? sum / count : 0.0;
    return std::clamp(Decibels(power), -60.0, 0.0);
}

COLORREF HeatColour(double t) {
    t = Clamp01(t);
    const double r = Clamp01(3.0 * t - 0.8);
    const double g = Clamp01(2.5 * t - 1.4) * 0.95 + Clamp01(t - 0.9) * 0.5;
    const double b = Clamp01(2.0 * t) * (1.0 - Clamp01(2.5 * t - 1.2)) + Clamp01(5 * t - 4) * 0.6;
    auto byte = [](double v) { return static_cast<BYTE>(std::lround(Clamp01(v) * 255)); };
    return RGB(byte(r), byte(g), byte(b));
}

Sonogram::Sonogram(int bins) : bins_(bins), spectrum_(2 * bins), column_(bins) {}

// The window spans the samples actually used, so a block shorter than the transform is
// tapered at both of its ends rather than cut off.
const std::vector<unsigned long>& Sonogram::Column(const float* samples, int count) {
    const int used = std::clamp(count, 0, 2 * bins_);
    if (static_cast<int>(window_.size()) != used) window_ = HannWindow(used);
    const float* newest = samples + (count - used);
    std::fill(spectrum_.begin(), spectrum_.end(), 0.0);
    for (int n = 0; n < used; ++n)
        spectrum_[n] = newest[n] * window_[n];
    Transform(used);
    return column_;
}

// A full-scale sine through a Hann window of n samples peaks at (n / 4)^2 in power; that is 0 dB.
void Sonogram::Transform(int used) {
    Fft(spectrum_);
    const double fullScale = std::max(std::pow(used / 4.0, 2), 1e-12);
    for (int k = 0; k < bins_; ++k) {
        const double db = Decibels(std::norm(spectrum_[k]) / fullScale);
        column_[k] = HeatColour(1.0 + db / 80.0);
    }
}

} // namespace scope
