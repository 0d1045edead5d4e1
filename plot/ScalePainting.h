// Painting a chart's scales and title, as the scope has always drawn them. Internal to the
// library.
#pragma once

#include <string>
#include <vector>

#include "plot/ChartTicks.h"
#include "tessak/ChartScales.h"
#include "tessak/platform/windows.h"

namespace tessak {

// Each fills `area` with the scales' background first. Value marks stand at the rows the range
// gives them in a chart of the area's height; time marks at their columns.
void PaintValueScale(HDC dc, const RECT& area, const ValueRange& range,
                     const std::vector<ChartTick>& ticks);
void PaintTimeScale(HDC dc, const RECT& area, const std::vector<TimeTick>& ticks);
void PaintTitle(HDC dc, const RECT& area, const std::string& title);

} // namespace tessak
