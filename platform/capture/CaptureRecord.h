// The process-wide record of capture requests behind RecordedCapture.
#pragma once

#include <functional>
#include <string>

#include "tessak/platform/test_pattern.h"

namespace tessak::platform {

void RecordCaptureEvent(std::string event);
// Changes the record under its lock.
void UpdateCaptureRecord(const std::function<void(CaptureRecord&)>& change);

} // namespace tessak::platform
