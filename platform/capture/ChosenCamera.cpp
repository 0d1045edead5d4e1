/*
 * Resolves TESSAK_CAMERA against the caller's camera list, trying it as a number first and then as
 * a node path or card name. The result points into the caller's probes, which must outlive it.
 */
#include "capture/ChosenCamera.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tessak::platform {
namespace {

// The whole text must be digits: "2" passes, while "2x", "-1" or an overflowing value fails and is
// then tried as a name.
bool IsNumber(std::string_view text, std::size_t* number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *number);
    return error == std::errc{} && stop == end;
}

bool Names(const NodeProbe& camera, const std::string& choice) {
    return camera.path == choice ||
           (camera.openError == 0 && FieldText(camera.cap.card, sizeof camera.cap.card) == choice);
}

const NodeProbe* Find(const std::vector<const NodeProbe*>& cameras, const std::string& choice) {
    std::size_t number = 0;
    // A number is final: "3" with two cameras finds nothing, even if a card is named "3".
    if (IsNumber(choice, &number)) return number < cameras.size() ? cameras[number] : nullptr;
    // Among cameras of the same name, the first in driver order wins.
    for (const NodeProbe* camera : cameras)
        if (Names(*camera, choice)) return camera;
    return nullptr;
}

std::string UnknownChoiceText(const std::string& choice, std::size_t cameras) {
    return "No camera has the number, node or name \"" + choice +
           "\" that TESSAK_CAMERA gives: this machine has " + std::to_string(cameras) +
           (cameras == 1 ? " camera." : " cameras.");
}

} // namespace

ChosenCamera ChooseCamera(const std::vector<const NodeProbe*>& cameras) {
    const char* chosen = std::getenv("TESSAK_CAMERA");
    if (!chosen || !*chosen) return {};
    ChosenCamera choice{true, Find(cameras, chosen), {}};
    if (!choice.camera) choice.failure = UnknownChoiceText(chosen, cameras.size());
    return choice;
}

} // namespace tessak::platform
