// Arbitrary bytes as a WAV file: the reader either refuses them with a reason, or gives audio
// that a file of those bytes could hold and that writes back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tessak/WavFile.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessak::WavAudio audio;
    std::string error;
    if (!tessak::DecodeWav(data, size, audio, error)) {
        Check(!error.empty());
        return 0;
    }
    const std::size_t width = audio.encoding == tessak::WavEncoding::Pcm16 ? 2 : 4;
    Check(audio.rate >= 1 && audio.channels >= 1 && audio.channels <= tessak::kMaxWavChannels);
    Check(audio.samples.size() % static_cast<std::size_t>(audio.channels) == 0);
    Check(audio.samples.size() * width <= size);
    std::vector<unsigned char> again;
    Check(tessak::EncodeWav(audio, again, error));
    tessak::WavAudio reread;
    Check(tessak::DecodeWav(again.data(), again.size(), reread, error));
    Check(reread.rate == audio.rate && reread.channels == audio.channels &&
          reread.encoding == audio.encoding && reread.samples.size() == audio.samples.size());
    return 0;
}
