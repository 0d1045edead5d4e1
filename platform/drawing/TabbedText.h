// A line of text measured and drawn as DrawTextA lays it out: with DT_EXPANDTABS a tab moves
// the pen to the next stop, every eight average characters of the face from the line's start;
// without it a tab is a character like any other.
#pragma once

#include <cstddef>
#include <string_view>

#include "drawing/FontFace.h"

namespace tessak::platform {

// What a tab is: a character like any other, or a move to the next stop (DT_EXPANDTABS).
enum class Tabs { AsCharacters, Expanded };

class TabbedText {
public:
    TabbedText(const FontFace& face, Tabs tabs);

    // The line's width: where the pen stands after it, or INT_MAX where that is more.
    int Width(std::string_view line) const;
    // Calls piece(text, x) for each run of the line between tabs, x from the line's start.
    template <class Piece>
    void ForEachPiece(std::string_view line, Piece piece) const {
        long long x = 0;
        std::size_t start = 0;
        for (std::size_t tab = Tab(line, 0);; tab = Tab(line, start)) {
            const std::string_view run = line.substr(start, tab - start);
            piece(run, x);
            x += face_.Width(run);
            if (tab == line.size()) return;
            x = (x / tabStop_ + 1) * tabStop_;
            start = tab + 1;
        }
    }

private:
    // The next tab from `from` on that stops the pen, or the line's end.
    std::size_t Tab(std::string_view line, std::size_t from) const;

    const FontFace& face_;
    long long tabStop_; // 0 when tabs are characters
};

} // namespace tessak::platform
