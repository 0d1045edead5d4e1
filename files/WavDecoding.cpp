// Reading WAV files, which are untrusted input: every size in them is checked against the bytes
// there are before it is used.

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "files/WavFormat.h"
#include "tessak/WavFile.h"
#include "tessak/platform/whole_files.h"

namespace tessak {
namespace {

using namespace wav;

// The tail of the sub-format GUID that every standard extensible format shares; its first two
// bytes are the plain format code.
constexpr unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian reads at positions the caller has checked.
struct Bytes {
    const unsigned char* data;
    std::size_t size;

    std::uint16_t U16(std::size_t at) const {
        return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
    }
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    bool Tag(std::size_t at, std::string_view tag) const {
        return std::memcmp(data + at, tag.data(), tag.size()) == 0;
    }
    // A chunk's tag as the user can read it: its letters, or its bytes in hex.
    std::string Shown(std::size_t at) const {
        std::string text = "'";
        for (std::size_t i = 0; i < 4; ++i) {
            if (!std::isprint(data[at + i])) return "of tag " + Hex(at);
            text += static_cast<char>(data[at + i]);
        }
        return text + "'";
    }
    std::string Hex(std::size_t at) const {
        char text[16];
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x", data[at], data[at + 1], data[at + 2],
                      data[at + 3]);
        return text;
    }
};

struct Format {
    std::uint16_t code = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

// Each step gives the reason it refuses, or an empty text.
std::string ReadFormat(const Bytes& in, std::size_t at, std::uint32_t size, Format& format) {
    if (size < kPlainFormatBytes)
        return "its format chunk has " + std::to_string(size) + " bytes, fewer than 16";
    format.code = in.U16(at);
    format.channels = in.U16(at + 2);
    format.rate = in.U32(at + 4);
    format.blockAlign = in.U16(at + 12);
    format.bits = in.U16(at + 14);
    if (format.code != kFormatExtensible) return {};
    if (size < kExtensibleFormatBytes)
        return "its extensible format chunk has " + std::to_string(size) + " bytes, fewer than 40";
    // Anything but a standard sub-format is an encoding this reader does not know.
    const bool standard = std::memcmp(in.data + at + 26, kGuidTail, sizeof kGuidTail) == 0;
    format.code = standard ? in.U16(at + 24) : 0;
    return {};
}

std::string CheckFormat(const Format& format) {
    const bool pcm16 = format.code == kFormatPcm && format.bits == 16;
    const bool float32 = format.code == kFormatFloat && format.bits == 32;
    if (!pcm16 && !float32)
        return "its samples are format " + std::to_string(format.code) + " with " +
               std::to_string(format.bits) +
               " bits; only 16-bit PCM (1) and 32-bit float (3) are read";
    if (format.channels < 1 || format.channels > kMaxWavChannels)
        return "it has " + std::to_string(format.channels) + " channels; 1 to " +
               std::to_string(kMaxWavChannels) + " are read";
    if (format.rate < 1 || format.rate > INT_MAX)
        return "its rate " + std::to_string(format.rate) + " is not a rate";
    if (format.blockAlign != format.channels * format.bits / 8)
        return "its frames of " + std::to_string(format.blockAlign) + " bytes do not hold " +
               std::to_string(format.channels) + " samples of " + std::to_string(format.bits) +
               " bits";
    return {};
}

float SampleAt(const Bytes& in, std::size_t at, const Format& format) {
    if (format.code == kFormatPcm)
        return static_cast<float>(static_cast<std::int16_t>(in.U16(at))) / 32768.0f;
    const std::uint32_t bits = in.U32(at);
    float sample;
    std::memcpy(&sample, &bits, sizeof sample);
    return sample;
}

std::string ReadSamples(const Bytes& in, std::size_t at, std::uint32_t size, const Format& format,
                        WavAudio& audio) {
    if (size % format.blockAlign != 0)
        return "its data chunk of " + std::to_string(size) + " bytes is no whole number of " +
               std::to_string(format.blockAlign) + "-byte frames";
    const std::size_t width = format.bits / 8u;
    const std::size_t count = size / width;
    if (count > kMaxWavSamples)
        return "it holds " + std::to_string(count) + " samples, more than the " +
               std::to_string(kMaxWavSamples) + " read at most";
    WavAudio read;
    read.rate = static_cast<int>(format.rate);
    read.channels = format.channels;
    read.encoding = format.code == kFormatPcm ? WavEncoding::Pcm16 : WavEncoding::Float32;
    read.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        read.samples[i] = SampleAt(in, at + i * width, format);
    audio = std::move(read);
    return {};
}

// The chunks in order, up to the data chunk that follows the format.
std::string ReadChunks(const Bytes& in, std::size_t end, WavAudio& audio) {
    Format format;
    bool haveFormat = false;
    for (std::size_t at = kRiffHeaderBytes; at < end;) {
        if (end - at < kChunkHeaderBytes)
            return "it is cut short in a chunk header at byte " + std::to_string(at);
        const std::uint32_t size = in.U32(at + 4);
        const std::size_t body = at + kChunkHeaderBytes;
        if (size > end - body)
            return "its chunk " + in.Shown(at) + " at byte " + std::to_string(at) + " claims " +
                   std::to_string(size) + " bytes, and " + std::to_string(end - body) +
                   " follow (cut short?)";
        if (in.Tag(at, "fmt ")) {
            if (haveFormat) return "it has a second format chunk";
            if (std::string refusal = ReadFormat(in, body, size, format); !refusal.empty())
                return refusal;
            haveFormat = true;
        } else if (in.Tag(at, "data")) {
            if (!haveFormat) return "its data chunk comes before any format chunk";
            if (std::string refusal = CheckFormat(format); !refusal.empty()) return refusal;
            return ReadSamples(in, body, size, format, audio);
        }
        at = body + size + (size & 1u); // chunks are padded to an even length
    }
    return haveFormat ? "it has no data chunk" : "it has no format chunk";
}

std::string Decode(const Bytes& in, WavAudio& audio) {
    if (in.size < kRiffHeaderBytes)
        return "it has " + std::to_string(in.size) + " bytes, fewer than a WAV header";
    if (!in.Tag(0, "RIFF") || !in.Tag(8, "WAVE")) return "it does not begin with RIFF ... WAVE";
    const std::size_t end = std::size_t{in.U32(4)} + kChunkHeaderBytes;
    if (end > in.size)
        return "its header claims " + std::to_string(end) + " bytes, and the file has " +
               std::to_string(in.size) + " (cut short?)";
    return ReadChunks(in, end, audio);
}

} // namespace

bool DecodeWav(const unsigned char* bytes, std::size_t size, WavAudio& audio, std::string& error) {
    const std::string refusal = Decode(Bytes{bytes, size}, audio);
    if (refusal.empty()) return true;
    error = "not a WAV file that can be read: " + refusal;
    return false;
}

bool ReadWav(const std::string& path, WavAudio& audio, std::string& error) {
    std::vector<unsigned char> bytes;
    // No WAV file that is read holds more than its largest data and a megabyte of other chunks.
    constexpr std::size_t largest = kMaxWavSamples * 4 + (1 << 20);
    if (std::string failure = platform::ReadWholeFile(path, largest, bytes); !failure.empty()) {
        error = "cannot read " + path + ": " + failure;
        return false;
    }
    if (DecodeWav(bytes.data(), bytes.size(), audio, error)) return true;
    error = path + ": " + error;
    return false;
}

std::vector<float> MonoSamples(const WavAudio& audio) {
    const auto channels = static_cast<std::size_t>(audio.channels > 0 ? audio.channels : 1);
    std::vector<float> mono(audio.samples.size() / channels);
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        float sum = 0;
        for (std::size_t channel = 0; channel < channels; ++channel)
            sum += audio.samples[frame * channels + channel];
        mono[frame] = sum / static_cast<float>(channels);
    }
    return mono;
}

} // namespace tessak
