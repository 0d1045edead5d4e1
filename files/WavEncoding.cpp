// Writing WAV files.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "files/WavFormat.h"
#include "tessak/WavFile.h"
#include "tessak/platform/whole_files.h"

namespace tessak {
namespace {

using namespace wav;

class Writer {
public:
    explicit Writer(std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    void Tag(std::string_view tag) { bytes_.insert(bytes_.end(), tag.begin(), tag.end()); }
    void U16(std::uint16_t value) { Little(value, 2); }
    void U32(std::uint32_t value) { Little(value, 4); }

private:
    void Little(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes_.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    std::vector<unsigned char>& bytes_;
};

std::int16_t ToPcm16(float sample) {
    const float scaled = std::nearbyint(sample * 32768.0f);
    if (!(scaled > -32768.0f)) return scaled == scaled ? -32768 : 0; // a NaN is silence
    if (scaled > 32767.0f) return 32767;
    return static_cast<std::int16_t>(scaled);
}

std::uint32_t FloatBits(float sample) {
    std::uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    return bits;
}

// Why the audio cannot be written, or empty.
std::string Refusal(const WavAudio& audio, std::size_t width) {
    if (audio.rate < 1) return "the rate " + std::to_string(audio.rate) + " is not a rate";
    if (audio.channels < 1 || audio.channels > kMaxWavChannels)
        return std::to_string(audio.channels) + " channels: a WAV file takes 1 to " +
               std::to_string(kMaxWavChannels);
    if (audio.samples.size() % static_cast<std::size_t>(audio.channels) != 0)
        return std::to_string(audio.samples.size()) + " samples are no whole number of frames of " +
               std::to_string(audio.channels) + " channels";
    constexpr std::size_t headroom = 0xFFFFFFFFu - 64; // the RIFF size counts the headers too
    if (audio.samples.size() > headroom / width) return "too many samples for one WAV file";
    return {};
}

void PutFormat(Writer& out, const WavAudio& audio, std::uint16_t width) {
    const bool pcm = audio.encoding == WavEncoding::Pcm16;
    const auto channels = static_cast<std::uint16_t>(audio.channels);
    const auto rate = static_cast<std::uint32_t>(audio.rate);
    out.Tag("fmt ");
    out.U32(pcm ? 16 : 18); // a float format carries its (empty) extension size
    out.U16(pcm ? kFormatPcm : kFormatFloat);
    out.U16(channels);
    out.U32(rate);
    out.U32(rate * channels * width); // bytes per second; wraps only for absurd rates
    out.U16(static_cast<std::uint16_t>(channels * width));
    out.U16(static_cast<std::uint16_t>(8 * width));
    if (!pcm) out.U16(0);
}

} // namespace

bool EncodeWav(const WavAudio& audio, std::vector<unsigned char>& bytes, std::string& error) {
    const bool pcm = audio.encoding == WavEncoding::Pcm16;
    const std::uint16_t width = pcm ? 2 : 4;
    if (std::string refusal = Refusal(audio, width); !refusal.empty()) {
        error = "cannot write WAV: " + refusal;
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(audio.samples.size() * width);
    const std::uint32_t headerBytes = pcm ? 36 : 50; // a float file adds its fact chunk
    bytes.clear();
    bytes.reserve(8 + headerBytes + dataBytes);
    Writer out(bytes);
    out.Tag("RIFF");
    out.U32(headerBytes + dataBytes);
    out.Tag("WAVE");
    PutFormat(out, audio, width);
    if (!pcm) {
        out.Tag("fact");
        out.U32(4);
        out.U32(static_cast<std::uint32_t>(audio.samples.size() /
                                           static_cast<std::size_t>(audio.channels)));
    }
    out.Tag("data");
    out.U32(dataBytes);
    for (float sample : audio.samples)
        pcm ? out.U16(static_cast<std::uint16_t>(ToPcm16(sample))) : out.U32(FloatBits(sample));
    return true;
}

bool WriteWav(const std::string& path, const WavAudio& audio, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!EncodeWav(audio, bytes, error)) return false;
    const std::string failure = platform::ReplaceWholeFile(path, bytes.data(), bytes.size());
    if (failure.empty()) return true;
    error = "cannot write " + path + ": " + failure;
    return false;
}

} // namespace tessak
