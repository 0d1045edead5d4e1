// WAV files: tessak's own addition beside the documented file classes, so that a recording can
// be saved in the form every audio tool opens and a WAV file read back as float samples.
//
//   tessak::WavAudio audio{16000, 1, tessak::WavEncoding::Pcm16, samples};
//   std::string error;
//   if (!tessak::WriteWav("take1.wav", audio, error)) std::fprintf(stderr, "%s\n", error.c_str());
//
//   tessak::WavAudio read;
//   if (!tessak::ReadWav("take1.wav", read, error)) ... // error says why, for the user
//
// What is read: a RIFF/WAVE file with a "fmt " chunk of 16-bit PCM or 32-bit IEEE float
// samples (plain or WAVE_FORMAT_EXTENSIBLE), any number of channels from 1 to kMaxWavChannels,
// any rate from 1 up, and a "data" chunk after it; other chunks are skipped. Anything else is
// refused with a reason and nothing is half read: a header cut short, a chunk that claims more
// bytes than the file holds (a recording whose writer was stopped before it finished its
// header), another encoding (8- or 24-bit PCM, A-law, ...), data that is no whole number of
// frames, or more samples than kMaxWavSamples. Files are untrusted input: no size in them is
// believed before it has been checked against the bytes there are.
//
// Thread safety: the functions keep no state; each may be called from any thread.
#pragma once

#include "tessak/platform/export.h"

#include <cstddef>
#include <string>
#include <vector>

TESSAK_EXPORT_BEGIN

namespace tessak {

enum class WavEncoding {
    Pcm16,   // 16-bit signed integers: a sample s is stored as s × 32768, rounded to the nearest
             // and held to −32768 … 32767 (so a captured sample, a multiple of 1/32768, stays
             // exact); read back as the integer / 32768
    Float32, // 32-bit IEEE floats, stored and read unchanged
};

// The most channels a file may have; more is refused as no audio this library deals in.
inline constexpr int kMaxWavChannels = 64;
// The most samples (of all channels together) a file is read with: 2^28, one gibibyte of floats,
// about 93 minutes of 48 kHz stereo. A file that claims more is refused rather than allocated.
inline constexpr std::size_t kMaxWavSamples = std::size_t{1} << 28;

struct WavAudio {
    int rate = 0;                              // frames per second
    int channels = 1;                          // samples per frame
    WavEncoding encoding = WavEncoding::Pcm16; // how the file holds (or is to hold) the samples
    std::vector<float> samples; // frame after frame, the channels of a frame side by side
};

// The samples of one channel: the channels of each frame averaged (a mono file's own samples).
std::vector<float> MonoSamples(const WavAudio& audio);

// The bytes of a WAV file; false, with the reason in `error`, for a rate below 1, channels
// outside 1 … kMaxWavChannels, a sample count that is no whole number of frames, or more data
// than a WAV file's 32-bit sizes can describe.
bool EncodeWav(const WavAudio& audio, std::vector<unsigned char>& bytes, std::string& error);
// Writes the file so that it appears whole or not at all: under a new temporary name beside it,
// renamed at the end. A symbolic link is followed to the file it names, and stays; a folder, a
// FIFO or a device there is refused, never replaced; a file there keeps its permissions. False,
// with the reason in `error`, as EncodeWav or when the file cannot be written.
bool WriteWav(const std::string& path, const WavAudio& audio, std::string& error);

// Reads WAV bytes (see above); false, with the reason in `error`, and `audio` unchanged.
bool DecodeWav(const unsigned char* bytes, std::size_t size, WavAudio& audio, std::string& error);
// Reads a WAV file; false, with the reason (the path first) in `error`, and `audio` unchanged.
// Only a regular file is read: a folder, a FIFO or a device is refused without waiting for it.
bool ReadWav(const std::string& path, WavAudio& audio, std::string& error);

} // namespace tessak

TESSAK_EXPORT_END
