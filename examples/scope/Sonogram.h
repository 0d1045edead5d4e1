// What the scope draws from one block of samples: a level for the trace and a column of
// colours for the spectrogram.
#pragma once

#include <complex>
#include <vector>

#include "tessak/platform/types.h"

namespace scope {

// The block's RMS level in decibels of full scale, held to -60 ... 0 dB.
double LevelDb(const float* samples, int count);

// A colour scale from black through blue, magenta and orange to pale yellow, for t in [0, 1].
COLORREF HeatColour(double t);

// Magnitude spectra of blocks, as colour columns with the lowest frequency first.
class Sonogram {
public:
    // bins is a power of two; the transform is twice as long, over the newest samples of a block.
    explicit Sonogram(int bins);

    // Colours of the block's spectrum, bins entries, from -80 dB (black) to 0 dB (pale yellow).
    const std::vector<unsigned long>& Column(const float* samples, int count);

private:
    void Transform(int used);

    int bins_;
    std::vector<float> window_;
    std::vector<std::complex<double>> spectrum_;
    std::vector<unsigned long> column_;
};

} // namespace scope
