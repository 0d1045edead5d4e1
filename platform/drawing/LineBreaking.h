// Breaking text into lines: at line ends, and where asked at the spaces that keep each line
// within a width. Message boxes and DrawTextA break their text with this.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tessak::platform {

using TextWidth = std::function<int(std::string_view)>;

// A line: where it starts in the text and how many characters it shows.
struct TextSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

// One span per line end (CR LF, LF or CR alone; a line end at the very end adds no empty
// line). With a width, each line is further broken at spaces (or anywhere in a word wider
// than `maxWidth`) so that no line is wider than `maxWidth` as `widthOf` measures it; the
// spaces of a break end no line and start none.
std::vector<TextSpan> SplitLines(std::string_view text);
std::vector<TextSpan> BreakLines(std::string_view text, int maxWidth, const TextWidth& widthOf);

} // namespace tessak::platform
