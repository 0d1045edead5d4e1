// A message box drawn onto pixels: its face, its icon, its text in lines and its row of
// buttons (the default one with a heavier frame, a held one sunken). Display back ends show
// these pixels as they are, so a box looks the same wherever it appears.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/FontFace.h"
#include "drawing/Surface.h"
#include "tessak/platform/presenter.h"
#include "windows/MessageBoxLayout.h"

namespace tessak::platform {

inline constexpr COLORREF kBoxFace = RGB(192, 192, 192);
inline constexpr COLORREF kBoxLight = RGB(255, 255, 255);
inline constexpr COLORREF kBoxShadow = RGB(128, 128, 128);
inline constexpr COLORREF kBoxInk = RGB(0, 0, 0);

class MessageBoxPicture {
public:
    // Nothing when the machine has no font to draw the text with.
    static std::optional<MessageBoxPicture> Make(const MessageBoxRequest& request);

    const MessageBoxLayout& Layout() const { return layout_; }
    const Surface& Pixels() const { return surface_; }
    UINT Style() const { return style_; }
    // Draws the button of that index held down (-1: none) and the one held before released;
    // returns the area that changed.
    RECT Hold(int index);
    int Held() const { return held_; }
    // The index of the button at x, y, or -1.
    int ButtonAt(int x, int y) const;

private:
    MessageBoxPicture(std::shared_ptr<const FontFace> face, const MessageBoxRequest& request);
    void Paint();
    void PaintButton(std::size_t index);
    enum class Look { Raised, Held };
    void Bevel(RECT r, Look look);

    std::shared_ptr<const FontFace> face_;
    UINT style_;
    std::vector<std::string> lines_;
    MessageBoxLayout layout_;
    Surface surface_;
    int held_ = -1;
};

} // namespace tessak::platform
