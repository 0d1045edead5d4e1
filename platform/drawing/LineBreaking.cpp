#include "drawing/LineBreaking.h"

#include <algorithm>

namespace tessak::platform {
namespace {

// The longest start of `line` that fits (at least one character of a line that has any). The
// search first doubles its step, so a long text costs about its length in measuring, not that
// length for every line it makes.
std::size_t LongestFit(std::string_view line, int maxWidth, const TextWidth& widthOf) {
    std::size_t fits = line.empty() ? 0 : 1, wider = 2;
    while (wider <= line.size() && widthOf(line.substr(0, wider)) <= maxWidth) {
        fits = wider;
        wider *= 2;
    }
    wider = std::min(wider, line.size() + 1);
    while (wider - fits > 1) {
        const std::size_t middle = fits + (wider - fits) / 2;
        if (widthOf(line.substr(0, middle)) <= maxWidth)
            fits = middle;
        else
            wider = middle;
    }
    return fits;
}

void BreakLine(std::string_view text, TextSpan line, int maxWidth, const TextWidth& widthOf,
               std::vector<TextSpan>& lines) {
    do {
        const std::string_view rest = text.substr(line.start, line.length);
        std::size_t take = LongestFit(rest, maxWidth, widthOf);
        std::size_t next = take;
        if (take < rest.size()) {
            // Break at the last run of spaces that keeps the line within the width.
            const std::size_t space = rest.rfind(' ', take);
            const std::size_t end = rest.find_last_not_of(' ', space);
            if (space != std::string_view::npos && end != std::string_view::npos) {
                take = end + 1;
                next = space;
            }
            while (next < rest.size() && rest[next] == ' ')
                ++next;
        }
        lines.push_back(TextSpan{line.start, take});
        line.start += next;
        line.length -= next;
    } while (line.length > 0);
}

} // namespace

std::vector<TextSpan> SplitLines(std::string_view text) {
    std::vector<TextSpan> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        lines.push_back(
            TextSpan{start, (end == std::string_view::npos ? text.size() : end) - start});
        if (end == std::string_view::npos) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (start == text.size()) break;
    }
    return lines;
}

std::vector<TextSpan> BreakLines(std::string_view text, int maxWidth, const TextWidth& widthOf) {
    std::vector<TextSpan> lines;
    for (const TextSpan& line : SplitLines(text))
        BreakLine(text, line, maxWidth, widthOf, lines);
    return lines;
}

} // namespace tessak::platform
