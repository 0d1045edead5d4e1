// The DCB's line settings in terms of the terminal line.
#pragma once

#include "serial/SerialLine.h"
#include "tessak/platform/commapi.h"

namespace tessak::platform {

// The line settings a DCB asks for: ERROR_SUCCESS, ERROR_INVALID_PARAMETER for values no line
// has, or ERROR_NOT_SUPPORTED for controls Linux has not got.
DWORD LineSettingsFromDcb(const DCB& dcb, LineSettings& line);

// Writes the speed, framing and flow control in force into a DCB and leaves the rest.
void StoreLineSettings(const LineSettings& line, DCB& dcb);

// The DCB that describes a line nobody has configured through SetCommState yet.
DCB DcbForLine(const LineSettings& line);

} // namespace tessak::platform
