// The text of `camera --list`: every camera with its name, driver and bus, and its formats with
// their frame sizes and frame rates, laid out as v4l2-ctl --list-formats-ext lays them out.
#pragma once

#include <string>

#include "tessak/platform/cameras.h"

std::string DescribeCameras(const tessak::platform::CameraList& list);
