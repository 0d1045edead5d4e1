#include "audio/WaveDeviceChoice.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tessak::platform {
namespace {

const char* VariableOf(WaveDirection direction) {
    return direction == WaveDirection::Input ? "TESSAK_INPUT_DEVICE" : "TESSAK_OUTPUT_DEVICE";
}

// Stands in the list for a choice that no device answers, so that whoever opens the first
// device learns why there is none.
class UnknownChoice final : public WaveDevice {
public:
    UnknownChoice(WaveDirection direction, std::string choice)
        : direction_(direction), choice_(std::move(choice)) {}

    MMRESULT Caps(WaveCaps& caps) override {
        caps.name = choice_;
        caps.formats = 0;
        return MMSYSERR_NOERROR;
    }
    MMRESULT Open(const OpenRequest&, std::unique_ptr<WaveStream>&) override {
        return direction_ == WaveDirection::Input ? WAVERR_NOCHOSENINPUT : WAVERR_NOCHOSENOUTPUT;
    }

private:
    const WaveDirection direction_;
    const std::string choice_;
};

// A number in the list, written as the lists show it: decimal digits and nothing else.
bool ParseNumber(std::string_view text, std::size_t* number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *number);
    return error == std::errc{} && stop == end;
}

std::shared_ptr<WaveDevice> Find(const WaveDeviceList& devices, const std::string& choice) {
    std::size_t number = 0;
    if (ParseNumber(choice, &number)) return number < devices.size() ? devices[number] : nullptr;
    for (const auto& device : devices) {
        WaveCaps caps;
        if (device->Caps(caps) == MMSYSERR_NOERROR && caps.name == choice) return device;
    }
    return nullptr;
}

} // namespace

WaveDeviceList ApplyDeviceChoice(WaveDirection direction, WaveDeviceList devices) {
    const char* chosen = std::getenv(VariableOf(direction));
    if (!chosen || !*chosen) return devices;
    if (auto device = Find(devices, chosen)) return {device};
    return {std::make_shared<UnknownChoice>(direction, chosen)};
}

} // namespace tessak::platform
