/*
 * Measures a line by walking its runs between tabs and taking the end of the last one.
 */
#include "drawing/TabbedText.h"

#include <algorithm>
#include <limits>

namespace tessak::platform {

constexpr int kCharactersPerTab = 8;

// At least 1 when tabs expand, because ForEachPiece divides by it. At 0, Tab finds no tab and that
// division is never reached. The face must outlive this object.
TabbedText::TabbedText(const FontFace& face, Tabs tabs)
    : face_(face),
      tabStop_(tabs == Tabs::Expanded ? std::max(kCharactersPerTab * face.Metrics().averageWidth, 1)
                                      : 0) {}

std::size_t TabbedText::Tab(std::string_view line, std::size_t from) const {
    return tabStop_ == 0 ? line.size() : std::min(line.find('\t', from), line.size());
}

int TabbedText::Width(std::string_view line) const {
    long long end = 0;
    ForEachPiece(line, [&](std::string_view run, long long x) { end = x + face_.Width(run); });
    return static_cast<int>(std::min<long long>(end, std::numeric_limits<int>::max()));
}

} // namespace tessak::platform
