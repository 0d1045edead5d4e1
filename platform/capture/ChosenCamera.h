// The camera a user chooses through the environment: TESSAK_CAMERA, when set and not empty,
// names one camera by its number in the camera list, its node ("/dev/video2") or its name
// ("vivid"). It is then the only camera: driver 0 is that camera, and a choice that no camera
// answers is a failure that says so, never another camera.
#pragma once

#include <string>
#include <vector>

#include "capture/V4l2Cameras.h"

namespace tessak::platform {

struct ChosenCamera {
    bool made = false;                 // TESSAK_CAMERA is set
    const NodeProbe* camera = nullptr; // the camera it names; null when none answers
    std::string failure;               // why none answers
};

// `cameras` are the nodes that take driver numbers, in driver order.
ChosenCamera ChooseCamera(const std::vector<const NodeProbe*>& cameras);

} // namespace tessak::platform
