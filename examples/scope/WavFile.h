// WAV files for the scope: it writes its recording as 16-bit PCM at the recording's rate, the
// form every audio tool opens, and reads one back for --replay.
#pragma once

#include <string>
#include <vector>

namespace scope {

// The bytes of a mono 16-bit PCM WAV file. Each sample is scaled by 32768, rounded to the
// nearest integer and held to -32768 ... 32767, so a captured sample (a multiple of 1/32768)
// is kept exactly.
std::vector<char> EncodeWav(const std::vector<float>& samples, int rate);

// True when the bytes begin as a WAV file does ("RIFF", a length, "WAVE").
bool LooksLikeWav(const std::vector<char>& bytes);

struct DecodedWav {
    std::vector<float> samples; // mono: the channels of each frame averaged
    int rate = 0;
};

// Reads 16-bit PCM or 32-bit float WAV data with any number of channels. False, with the
// reason in *error, for any other format or a file whose chunks do not fit in it.
bool DecodeWav(const std::vector<char>& bytes, DecodedWav* wav, std::string* error);

} // namespace scope
