/*
 * Converts between float samples and the bytes of a WAV file, wholly in memory. Encoding writes
 * one fixed 44-byte header and then the samples. Decoding walks the chunks in file order, skips
 * those it does not know, remembers the format chunk and stops at the first data chunk, so the
 * format has to come before the data. Usable stands between the two steps: SampleAt and
 * ReadSamples rely on the widths and counts it lets through.
 */
#include "WavFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace scope {

static_assert(std::endian::native == std::endian::little, "WAV files are little-endian");

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kChunkHeader = 8;

template <class Value>
void Put(std::vector<char>& bytes, Value value) {
    const auto* raw = reinterpret_cast<const char*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

void PutTag(std::vector<char>& bytes, std::string_view tag) {
    bytes.insert(bytes.end(), tag.begin(), tag.end());
}

template <class Value>
Value Get(const std::vector<char>& bytes, std::size_t at) {
    // Copying the bytes allows a value to start at any offset, aligned or not. The caller must
    // know that the whole value lies inside the buffer.
    Value value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

bool TagAt(const std::vector<char>& bytes, std::size_t at, std::string_view tag) {
    // The length is tested before the view is made, so a file too short for the tag simply does
    // not match.
    return bytes.size() >= at + tag.size() &&
           std::string_view(bytes.data() + at, tag.size()) == tag;
}

std::int16_t ToPcm16(float sample) {
    const float scaled = std::nearbyint(sample * 32768.0f);
    // The limits are tested before the cast because converting a float outside the integer's range
    // is undefined. 1.0 scales to 32768 and is held to 32767; -1.0 becomes -32768.
    if (!(scaled > -32768.0f)) return -32768; // also a NaN
    if (scaled > 32767.0f) return 32767;
    return static_cast<std::int16_t>(scaled);
}

struct Format {
    std::uint16_t code = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
};

bool ReadFormat(const std::vector<char>& bytes, std::size_t at, std::uint32_t size,
                Format* format) {
    // Sixteen bytes reach to the end of the bits field at offset 14. DecodeWav has already checked
    // that size bytes are present.
    if (size < 16) return false;
    format->code = Get<std::uint16_t>(bytes, at);
    format->channels = Get<std::uint16_t>(bytes, at + 2);
    format->rate = Get<std::uint32_t>(bytes, at + 4);
    format->bits = Get<std::uint16_t>(bytes, at + 14);
    // An extensible header names the real format in the first two bytes of its sub-format.
    if (format->code == kFormatExtensible && size >= 26)
        format->code = Get<std::uint16_t>(bytes, at + 24);
    return true;
}

float SampleAt(const std::vector<char>& bytes, std::size_t at, const Format& format) {
    if (format.code == kFormatPcm) return Get<std::int16_t>(bytes, at) / 32768.0f;
    return Get<float>(bytes, at);
}

bool Usable(const Format& format) {
    const bool pcm16 = format.code == kFormatPcm && format.bits == 16;
    const bool float32 = format.code == kFormatFloat && format.bits == 32;
    // At least one channel keeps the frame size that ReadSamples divides by above zero, and the
    // upper bound lets the rate fit an int.
    return (pcm16 || float32) && format.channels > 0 && format.rate > 0 && format.rate <= 1000000;
}

void ReadSamples(const std::vector<char>& bytes, std::size_t at, std::size_t size,
                 const Format& format, DecodedWav* wav) {
    const std::size_t width = format.bits / 8;
    const std::size_t frame = width * format.channels;
    wav->samples.reserve(size / frame);
    // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give two 4-byte frames.
    // Samples are appended, so wav should come in empty.
    for (std::size_t start = at; start + frame <= at + size; start += frame) {
        float sum = 0;
        for (std::size_t channel = 0; channel < format.channels; ++channel)
            sum += SampleAt(bytes, start + channel * width, format);
        wav->samples.push_back(sum / static_cast<float>(format.channels));
    }
    wav->rate = static_cast<int>(format.rate);
}

} // namespace

std::vector<char> EncodeWav(const std::vector<float>& samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // This length counts what follows it: 4 bytes of WAVE, 24 of format chunk, 8 of data header,
    // then the data. 100 samples give 200 data bytes, 236 here and a file of 244.
    Put<std::uint32_t>(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put<std::uint32_t>(bytes, 16);
    Put<std::uint16_t>(bytes, kFormatPcm);
    Put<std::uint16_t>(bytes, 1);                                    // channels
    Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(rate));     // frames per second
    Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(rate) * 2); // bytes per second
    Put<std::uint16_t>(bytes, 2);                                    // bytes per frame
    Put<std::uint16_t>(bytes, 16);                                   // bits per sample
    PutTag(bytes, "data");
    Put<std::uint32_t>(bytes, dataBytes);
    for (float sample : samples)
        Put(bytes, ToPcm16(sample));
    return bytes;
}

bool LooksLikeWav(const std::vector<char>& bytes) {
    return TagAt(bytes, 0, "RIFF") && TagAt(bytes, 8, "WAVE");
}

bool DecodeWav(const std::vector<char>& bytes, DecodedWav* wav, std::string* error) {
    Format format;
    bool haveFormat = false;
    // Chunks start after the 12 bytes of RIFF, length and WAVE, which are not checked here;
    // LooksLikeWav does that.
    for (std::size_t at = 12; at + kChunkHeader <= bytes.size();) {
        const std::uint32_t size = Get<std::uint32_t>(bytes, at + 4);
        const std::size_t body = at + kChunkHeader;
        // A data chunk may claim more than was written (a recorder that was stopped); the
        // bytes that are there are the recording.
        const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
        if (TagAt(bytes, at, "fmt ")) {
            // Unlike sample data, a format chunk that is cut short cannot be used in part, so it
            // ends the search.
            if (available < size || !ReadFormat(bytes, body, size, &format)) break;
            haveFormat = true;
        } else if (TagAt(bytes, at, "data")) {
            if (!haveFormat) break;
            if (!Usable(format)) {
                *error = "not 16-bit PCM or 32-bit float samples (format " +
                         std::to_string(format.code) + ", " + std::to_string(format.bits) +
                         " bits, " + std::to_string(format.channels) + " channels)";
                return false;
            }
            ReadSamples(bytes, body, available, format, wav);
            return true;
        }
        // A chunk claiming 5 bytes is followed by one pad byte, so the next header is at body + 6.
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    *error = haveFormat ? "no data chunk" : "no usable format chunk before the samples";
    return false;
}

} // namespace scope
