// The marks of a chart's time scale. Internal to the library.
#pragma once

#include <string>
#include <vector>

namespace tessak {

struct TimeTick {
    int column;
    std::string label;
};

// Marks back from the newest column (columns - 2) every whole second, or every 2, 5, 10, ...
// seconds where whole seconds would stand closer than 48 columns.
std::vector<TimeTick> TimeTicks(int columns, double secondsPerColumn);

} // namespace tessak
