/*
 * Turns a message box request into finished pixels, measuring before it draws. The font's widths
 * break the text into lines, the lines and the style's buttons decide the layout, and the layout
 * sizes the surface that is painted once at construction. After that only the held button changes:
 * Hold repaints the buttons concerned on the same surface, and ButtonAt finds the index to give
 * it.
 */
#include "display/MessageBoxPicture.h"

#include <algorithm>
#include <utility>

#include "display/MessageBoxIcons.h"
#include "drawing/FontService.h"
#include "drawing/TextRenderer.h"

namespace tessak::platform {
namespace {

int WidestLine(const FontFace& face, const std::vector<std::string>& lines) {
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, face.Width(line));
    return widest;
}

} // namespace

// The font is checked here because the constructor measures with it at once and has no way to
// report failure.
std::optional<MessageBoxPicture> MessageBoxPicture::Make(const MessageBoxRequest& request) {
    auto face = FaceFor(DialogFontRequest());
    if (!face) return std::nullopt;
    return MessageBoxPicture(std::move(face), request);
}

// The initialisers run in the order the header declares the members, and each reads earlier ones,
// so reordering those declarations would measure with unset values.
MessageBoxPicture::MessageBoxPicture(std::shared_ptr<const FontFace> face,
                                     const MessageBoxRequest& request)
    : face_(std::move(face)), style_(request.style),
      lines_(BreakIntoLines(request.text, kMessageBoxTextWidth,
                            [this](std::string_view s) { return face_->Width(s); })),
      layout_(LayOutMessageBox(WidestLine(*face_, lines_), lines_.size(), face_->Metrics().height,
                               ButtonsOf(style_).size(), IconOf(style_))),
      surface_(layout_.width, layout_.height, kBoxFace) {
    Paint();
}

void MessageBoxPicture::Paint() {
    DrawMessageBoxIcon(surface_, IconOf(style_), POINT{layout_.icon.left, layout_.icon.top});
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const POINT origin{layout_.text.x,
                           layout_.text.y + static_cast<LONG>(i) * layout_.lineHeight};
        DrawTextLine(surface_, *face_, origin, lines_[i], TextInk{kBoxInk}, surface_.Bounds());
    }
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i)
        PaintButton(i);
}

// Every button has a black outline; the default one a second, inside it. Within, a raised
// bevel, sunken while the button is held.
void MessageBoxPicture::PaintButton(std::size_t index) {
    // Rectangles and labels are paired by index, so the layout must keep the order of ButtonsOf.
    const RECT& r = layout_.buttons[index];
    // Filling first wipes the old bevel and label, so a button can be repainted in place.
    surface_.Fill(r, kBoxFace);
    DrawOutline(surface_, r, kBoxInk, kBoxInk, r);
    const bool isDefault = index == DefaultButtonIndex(style_);
    if (isDefault) DrawOutline(surface_, Inset(r, 1), kBoxInk, kBoxInk, r);
    Bevel(Inset(r, isDefault ? 2 : 1),
          held_ == static_cast<int>(index) ? Look::Held : Look::Raised);
    const std::string label = ButtonsOf(style_)[index].label;
    // Centres the label: edges 10 and 85 with a 25 wide label give (95 - 25) / 2 = 35, leaving 25
    // on both sides.
    const POINT origin{(r.left + r.right - face_->Width(label)) / 2,
                       (r.top + r.bottom - face_->Metrics().height) / 2};
    DrawTextLine(surface_, *face_, origin, label, TextInk{kBoxInk}, Inset(r, 2));
}

void MessageBoxPicture::Bevel(RECT r, Look look) {
    const bool held = look == Look::Held;
    const COLORREF lit = held ? kBoxShadow : kBoxLight, shaded = held ? kBoxLight : kBoxShadow;
    DrawOutline(surface_, r, lit, shaded, r);
}

RECT MessageBoxPicture::Hold(int index) {
    // held_ changes before any painting because PaintButton reads it: going from 0 to 1 draws 0
    // raised, then 1 sunken.
    const int before = std::exchange(held_, index);
    RECT changed{};
    for (const int i : {before, index})
        if (i >= 0) {
            PaintButton(static_cast<std::size_t>(i));
            const RECT& r = layout_.buttons[static_cast<std::size_t>(i)];
            changed = Union(changed, r);
        }
    return changed;
}

int MessageBoxPicture::ButtonAt(int x, int y) const {
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
        const RECT& r = layout_.buttons[i];
        if (Contains(r, POINT{x, y})) return static_cast<int>(i);
    }
    return -1;
}

} // namespace tessak::platform
