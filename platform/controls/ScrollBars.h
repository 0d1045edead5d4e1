// Scroll bars a control draws inside its own client area (WS_VSCROLL, WS_HSCROLL): two arrow
// buttons and a thumb on a track. A control keeps each bar's range, page and position and
// turns clicks on a bar into the SB_ actions of WM_VSCROLL and WM_HSCROLL.
#pragma once

#include <optional>

#include "tessak/platform/controls.h"

namespace tessak::platform {

struct ScrollRange {
    int maximum = 0; // the last position a page may start at is maximum - page + 1
    int page = 1;
    int position = 0;
    int LastPosition() const { return maximum - page + 1 > 0 ? maximum - page + 1 : 0; }
};

class ScrollBars {
public:
    // Which bars the style asks for, laid out in the client area.
    ScrollBars(DWORD style, const RECT& client);

    // The client area less the bars.
    RECT Inside() const { return inside_; }
    bool HasBar(int bar) const;
    void Paint(HDC dc, const ScrollRange& vertical, const ScrollRange& horizontal) const;
    // The action a press at `point` asks for on one of the bars, if the point lies on one.
    struct Hit {
        int bar;
        WORD action;
    };
    std::optional<Hit> HitTest(POINT point, const ScrollRange& vertical,
                               const ScrollRange& horizontal) const;

private:
    RECT Thumb(int bar, const ScrollRange& range) const;
    void PaintBar(HDC dc, int bar, const ScrollRange& range) const;

    RECT inside_{};
    std::optional<RECT> vertical_;
    std::optional<RECT> horizontal_;
};

// The position an SB_ action leads to.
int ScrolledPosition(const ScrollRange& range, WORD action, int thumbPosition);

} // namespace tessak::platform
