// An ALSA configuration of a test's own: a capture device that reads a raw file and a playback
// device that writes one, both through ALSA's file plugin over its null device, so no sound card is
// needed. ALSA reads it through ALSA_CONFIG_PATH, which takes the place of the system's
// configuration.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wavetest {

class AlsaFileDevices {
public:
    static constexpr const char* kCaptureName = "Tessak file capture";
    static constexpr const char* kPlaybackName = "Tessak file playback";

    // `more` is appended to the configuration: further devices of a test's own. The playback
    // device writes out.raw in `playbackFolder` under the configuration's folder (a folder that
    // is not made, for a device that cannot write its file). With a `rate`, both files hold
    // samples at that rate alone, and ALSA's plug layer converts to or from any other rate a
    // client opens them at.
    explicit AlsaFileDevices(const std::vector<std::int16_t>& captured,
                             const std::string& more = "", const std::string& playbackFolder = "",
                             unsigned rate = 0) {
        char pattern[] = "/tmp/tessak-alsa-XXXXXX";
        dir_ = mkdtemp(pattern);
        std::ofstream(dir_ / "in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(captured.data()),
                   static_cast<std::streamsize>(captured.size() * 2));
        std::ofstream(dir_ / "asound.conf")
            << Device("tessak_capture", kCaptureName, "/dev/null", dir_ / "in.raw", rate)
            << Device("tessak_playback", kPlaybackName, dir_ / playbackFolder / "out.raw", "", rate)
            << more;
        setenv("ALSA_CONFIG_PATH", (dir_ / "asound.conf").c_str(), 1);
    }
    ~AlsaFileDevices() { std::filesystem::remove_all(dir_); }
    AlsaFileDevices(const AlsaFileDevices&) = delete;
    AlsaFileDevices& operator=(const AlsaFileDevices&) = delete;

    // Every sample the playback device has written; complete once its device is closed.
    std::vector<std::int16_t> Played() const {
        std::ifstream in(dir_ / "out.raw", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

private:
    // One direction each (asym), so each device is listed only where it serves.
    static std::string Device(const std::string& name, const std::string& description,
                              const std::filesystem::path& out, const std::filesystem::path& in,
                              unsigned rate) {
        std::string file = "{ type plug\n slave.pcm {\n  type file\n  slave.pcm { type null }\n" +
                           std::string("  file \"") + out.string() + "\"\n";
        if (!in.empty()) file += "  infile \"" + in.string() + "\"\n";
        file += "  format raw\n }";
        if (rate) file += "\n slave.rate " + std::to_string(rate) + "\n slave.format S16_LE";
        file += " }";
        return "pcm." + name + " {\n type asym\n " + (in.empty() ? "playback" : "capture") +
               ".pcm " + file + "\n hint { show on\n description \"" + description + "\" }\n}\n";
    }

    std::filesystem::path dir_;
};

} // namespace wavetest
