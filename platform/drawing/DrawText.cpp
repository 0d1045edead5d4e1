// DrawTextA: text laid out in a rectangle.
#include <algorithm>
#include <string>

#include "drawing/LineBreaking.h"
#include "drawing/TextContext.h"
#include "drawing/TextRenderer.h"

namespace tp = tessak::platform;

namespace {

// The text as shown, with "&&" made "&" and the "&" before a character taken away; that
// character (the last one so marked) is underlined.
struct ShownText {
    std::string text;
    std::size_t underlined = std::string::npos;
};

// "&Save && E&xit" becomes "Save & Exit" with index 8, the x, underlined: the later mark replaces
// the one on S. A lone "&" at the very end is dropped and marks nothing, so a marked index has a
// character in `text`.
ShownText WithoutPrefixes(std::string_view text) {
    ShownText shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown.text += '&';
            ++i;
        } else if (i + 1 < text.size()) {
            shown.underlined = shown.text.size();
        }
    }
    return shown;
}

ShownText Shown(std::string_view text, UINT format) {
    if (format & DT_NOPREFIX) return ShownText{std::string(text)};
    ShownText shown = WithoutPrefixes(text);
    // The marks are still taken out of the text; just the underline goes.
    if (format & DT_HIDEPREFIX) shown.underlined = std::string::npos;
    return shown;
}

std::vector<tp::TextSpan> LinesOf(const std::string& text, UINT format, int width,
                                  const tp::FontFace& face) {
    // Tested first, so it overrides DT_WORDBREAK. Even empty text gives one span here, and so the
    // height of one line.
    if (format & DT_SINGLELINE) return {tp::TextSpan{0, text.size()}};
    if (!(format & DT_WORDBREAK)) return tp::SplitLines(text);
    return tp::BreakLines(text, width, [&face](std::string_view line) { return face.Width(line); });
}

int WidestLine(const std::string& text, const std::vector<tp::TextSpan>& lines,
               const tp::FontFace& face) {
    int widest = 0;
    for (const tp::TextSpan& line : lines)
        widest =
            std::max(widest, face.Width(std::string_view(text).substr(line.start, line.length)));
    return widest;
}

// Rectangles may span the whole range of a LONG, so their sides are worked out wider.
int WidthOf(const RECT& rect) {
    return tp::ClampedCoordinate(0LL + rect.right - rect.left);
}

long long LineLeft(const RECT& rect, int width, UINT format) {
    if (format & DT_RIGHT) return 0LL + rect.right - width;
    if (format & DT_CENTER) return rect.left + (0LL + rect.right - rect.left - width) / 2;
    return rect.left;
}

long long FirstLineTop(const RECT& rect, int height, UINT format) {
    // Vertical alignment applies to single-line text; other text starts at the top. With top 0,
    // bottom 30 and height 16, DT_BOTTOM gives 14 and DT_VCENTER gives 7.
    if (!(format & DT_SINGLELINE)) return rect.top;
    if (format & DT_BOTTOM) return 0LL + rect.bottom - height;
    if (format & DT_VCENTER) return rect.top + (0LL + rect.bottom - rect.top - height) / 2;
    return rect.top;
}

POINT ClampedPoint(long long x, long long y) {
    return POINT{tp::ClampedCoordinate(x), tp::ClampedCoordinate(y)};
}

// The underline of the marked character, where it lies on this line.
void UnderlineMark(const tp::TextTarget& target, const ShownText& shown, const tp::TextSpan& line,
                   POINT origin, const RECT& clip) {
    // Without a mark `underlined` is npos, which lies past the end of every line, so this returns
    // too.
    if (shown.underlined < line.start || shown.underlined >= line.start + line.length) return;
    const std::string_view before(shown.text.data() + line.start, shown.underlined - line.start);
    const auto marked = static_cast<unsigned char>(shown.text[shown.underlined]);
    const POINT at = ClampedPoint(0LL + origin.x + target.face->Width(before), origin.y);
    tp::Surface& surface = target.context->window->surface;
    target.context->MarkDirty(tp::DrawUnderline(surface, *target.face, at,
                                                target.face->GlyphOf(marked).advance,
                                                target.context->textColour, clip));
}

void DrawLines(const tp::TextTarget& target, const ShownText& shown,
               const std::vector<tp::TextSpan>& lines, const RECT& rect, UINT format) {
    const int lineHeight = target.face->Metrics().height;
    const RECT clip = (format & DT_NOCLIP) ? target.context->window->surface.Bounds() : rect;
    // Kept wide while lines are added up, so that many lines below a large top do not overflow;
    // each line's origin is clamped on its own.
    long long top = FirstLineTop(rect, lineHeight, format);
    for (const tp::TextSpan& line : lines) {
        const std::string_view text = std::string_view(shown.text).substr(line.start, line.length);
        const POINT origin = ClampedPoint(LineLeft(rect, target.face->Width(text), format), top);
        tp::DrawLineAt(target, origin, text, clip);
        UnderlineMark(target, shown, line, origin, clip);
        top += lineHeight;
    }
}

} // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    const auto target = tp::TextTargetOf(dc);
    if (!target) return 0;
    if (!rect || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The marks go before the text is broken and measured, so that widths count just the
    // characters that are drawn.
    const ShownText shown = Shown(tp::TextOf(text, count), format);
    const auto lines = LinesOf(shown.text, format, WidthOf(*rect), *target->face);
    const int height = tp::ClampedCoordinate(static_cast<long long>(lines.size()) *
                                             target->face->Metrics().height);
    // Measuring draws nothing and leaves left and top alone. The old width has already served as
    // the limit for DT_WORDBREAK; right now moves to fit the widest line, which may be narrower or
    // wider than that limit.
    if (format & DT_CALCRECT) {
        rect->right =
            tp::ClampedCoordinate(0LL + rect->left + WidestLine(shown.text, lines, *target->face));
        rect->bottom = tp::ClampedCoordinate(0LL + rect->top + height);
        return height;
    }
    DrawLines(*target, shown, lines, *rect, format);
    return height;
}
