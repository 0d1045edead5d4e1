// Writing WAV files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>

#include "files/WavFormat.h"
#include "tessak/WavFile.h"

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

struct Target {
    std::string path;
    mode_t permissions = 0666; // before the umask, for a new file
    bool existed = false;
};

// Where the file goes: through a symbolic link to the file it names, so that the link stays.
// Something there that is no regular file (a FIFO, a device, a folder) is refused rather than
// replaced by a file; a file there keeps its permissions (a private recording stays private).
std::string Destination(const std::string& path, Target& target) {
    target.path = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISLNK(status.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (!resolved) return std::strerror(errno);
        target.path = resolved.get();
        if (stat(target.path.c_str(), &status) != 0) return std::strerror(errno);
    }
    if (S_ISDIR(status.st_mode)) return "it is a folder";
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    target.permissions = status.st_mode & 07777;
    target.existed = true;
    return {};
}

// A new file beside the target, under a name no other file had: a file or link someone left
// under a name that could be guessed is never written through.
int CreateBeside(const std::string& target, std::string& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target + ".partial-" + std::to_string(random());
        const int fd =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes the bytes beside the target and renames them onto it; the reason it failed, or empty.
std::string WriteFileBytes(const Target& target, const std::vector<unsigned char>& bytes) {
    std::string temporary;
    const int fd = CreateBeside(target.path, temporary);
    if (fd < 0) return std::strerror(errno);
    const bool written =
        (!target.existed || fchmod(fd, target.permissions) == 0) && WriteAll(fd, bytes);
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    std::string failure = !written  ? std::strerror(writeError)
                          : !closed ? std::strerror(errno)
                                    : "";
    if (failure.empty() && std::rename(temporary.c_str(), target.path.c_str()) != 0)
        failure = std::strerror(errno);
    if (!failure.empty()) std::remove(temporary.c_str());
    return failure;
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
    Target target;
    std::string failure = Destination(path, target);
    if (failure.empty()) failure = WriteFileBytes(target, bytes);
    if (failure.empty()) return true;
    error = "cannot write " + path + ": " + failure;
    return false;
}

} // namespace tessak
