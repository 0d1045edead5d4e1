// DrawTextA: text laid out in a rectangle.
#include <algorithm>
#include <string>

#include "drawing/LineBreaking.h"
#include "drawing/TabbedText.h"
#include "drawing/TextRenderer.h"
#include "kernel/CallBoundary.h"
#include "windows/TextContext.h"

namespace tp = tessak::platform;

namespace {

// The text as shown, with "&&" made "&" and the "&" before a character taken away; that
// character (the last one so marked) is underlined.
struct ShownText {
    std::string text;
    // An index into `text`, not into the caller's string; npos when nothing is marked.
    std::size_t underlined = std::string::npos;
};

// One pass over the text: "&Save && E&xit" becomes "Save & Exit" with `underlined` 8, the x,
// because the later mark replaces the one on S. A lone "&" at the very end is dropped and marks
// nothing.
ShownText WithoutPrefixes(std::string_view text) {
    ShownText shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown.text += '&';
            ++i;
        } else if (i + 1 < text.size()) {
            // The marked character is appended on the next round, so the present length is the
            // index it will get.
            shown.underlined = shown.text.size();
        }
    }
    return shown;
}

ShownText Shown(std::string_view text, UINT format) {
    if (format & DT_NOPREFIX) return ShownText{std::string(text)};
    ShownText shown = WithoutPrefixes(text);
    // The "&" signs are still taken out; just the underline goes.
    if (format & DT_HIDEPREFIX) shown.underlined = std::string::npos;
    return shown;
}

// Spans index into `text`. DT_SINGLELINE wins over DT_WORDBREAK and makes one span of the whole
// text, so even empty text counts as one line. Wrapping measures with `measure`, so tabs take the
// same width here as when drawn.
std::vector<tp::TextSpan> LinesOf(const std::string& text, UINT format, int width,
                                  const tp::TabbedText& measure) {
    if (format & DT_SINGLELINE) return {tp::TextSpan{0, text.size()}};
    if (!(format & DT_WORDBREAK)) return tp::SplitLines(text);
    return tp::BreakLines(text, width,
                          [&measure](std::string_view line) { return measure.Width(line); });
}

int WidestLine(const std::string& text, const std::vector<tp::TextSpan>& lines,
               const tp::TabbedText& measure) {
    int widest = 0;
    for (const tp::TextSpan& line : lines)
        widest =
            std::max(widest, measure.Width(std::string_view(text).substr(line.start, line.length)));
    return widest;
}

// The leading 0LL makes the sums 64-bit, so extreme coordinates can't overflow before
// ClampedPoint. For a rectangle from 10 to 110 and a width of 40, DT_RIGHT gives 70 and DT_CENTER
// 40. A line wider than the rectangle starts left of it in both cases.
long long LineLeft(const RECT& rect, int width, UINT format) {
    if (format & DT_RIGHT) return 0LL + rect.right - width;
    if (format & DT_CENTER) return rect.left + (0LL + rect.right - rect.left - width) / 2;
    return rect.left;
}

// Vertical alignment applies to DT_SINGLELINE alone, which is why `height` can be that of one
// line.
long long FirstLineTop(const RECT& rect, int height, UINT format) {
    if (!(format & DT_SINGLELINE)) return rect.top;
    if (format & DT_BOTTOM) return 0LL + rect.bottom - height;
    if (format & DT_VCENTER) return rect.top + (0LL + rect.bottom - rect.top - height) / 2;
    return rect.top;
}

POINT ClampedPoint(long long x, long long y) {
    return POINT{tp::ClampedCoordinate(x), tp::ClampedCoordinate(y)};
}

// A line as it is drawn, and where its marked character is (npos when it has none).
struct DrawnLine {
    std::string text;
    std::size_t underlined = std::string::npos;
};

DrawnLine LineOf(const ShownText& shown, const tp::TextSpan& span) {
    // With npos the second comparison fails, so unmarked text needs no test of its own.
    const bool marked =
        shown.underlined >= span.start && shown.underlined < span.start + span.length;
    return DrawnLine{shown.text.substr(span.start, span.length),
                     marked ? shown.underlined - span.start : std::string::npos};
}

// A line wider than `width` is cut where what is left of it and "..." fit.
void CutWithEllipsis(DrawnLine& line, int width, const tp::TabbedText& measure) {
    constexpr std::string_view kEllipsis = "...";
    if (measure.Width(line.text) <= width) return;
    // May be negative when "..." is wider than `width`; then no prefix fits and the line becomes
    // "..." alone.
    const long long room = 0LL + width - measure.Width(kEllipsis);
    // Binary search: a prefix of `kept` characters fits and one of `over` doesn't, until the two
    // are neighbours. With 10 characters of 8 pixels, a width of 60 and dots of 24, `room` is 36:
    // the tries 5, 2, 3, 4 end with 4 kept.
    std::size_t kept = 0, over = line.text.size();
    while (kept + 1 < over) {
        const std::size_t middle = kept + (over - kept) / 2;
        (measure.Width(std::string_view(line.text).substr(0, middle)) <= room ? kept : over) =
            middle;
    }
    line.text.resize(kept);
    line.text += kEllipsis;
    // The marked character was cut away, and its old index would now point into the dots or past
    // the end.
    if (line.underlined >= kept) line.underlined = std::string::npos;
}

// The line's runs between tabs at their stops, then the underline of its marked character.
void DrawLine(const tp::TextTarget& target, const tp::TabbedText& measure, const DrawnLine& line,
              POINT origin, const RECT& clip) {
    measure.ForEachPiece(line.text, [&](std::string_view run, long long x) {
        tp::DrawLineAt(target, ClampedPoint(origin.x + x, origin.y), run, clip);
    });
    if (line.underlined == std::string::npos) return;
    const std::string_view before(line.text.data(), line.underlined);
    const auto marked = static_cast<unsigned char>(line.text[line.underlined]);
    // Measuring the text before the mark from the line's start counts its tabs too, so the
    // underline lands below the character.
    const POINT at = ClampedPoint(0LL + origin.x + measure.Width(before), origin.y);
    tp::Surface& surface = target.context->window->OwnSurface();
    target.context->MarkDirty(tp::DrawUnderline(surface, *target.face, at,
                                                target.face->GlyphOf(marked).advance,
                                                target.context->textColour, clip));
}

void DrawLines(const tp::TextTarget& target, const tp::TabbedText& measure, const ShownText& shown,
               const std::vector<tp::TextSpan>& lines, const RECT& rect, UINT format) {
    const int lineHeight = target.face->Metrics().height;
    // DT_NOCLIP lifts the clipping to the whole surface; alignment and the ellipsis still go by
    // `rect`.
    const RECT clip = (format & DT_NOCLIP) ? target.context->window->OwnSurface().Bounds() : rect;
    long long top = FirstLineTop(rect, lineHeight, format);
    for (const tp::TextSpan& span : lines) {
        DrawnLine line = LineOf(shown, span);
        if (format & DT_END_ELLIPSIS) CutWithEllipsis(line, tp::WidthOf(rect), measure);
        // Measured after the cut, so a shortened line is aligned by the width it now has.
        const POINT origin = ClampedPoint(LineLeft(rect, measure.Width(line.text), format), top);
        DrawLine(target, measure, line, origin, clip);
        top += lineHeight;
    }
}

} // namespace

// Returns the height of the laid-out lines, drawn or just measured, even where they reach beyond
// the rectangle; 0 means failure. The text is stripped of prefixes before it is split, so the
// spans fit the shown text.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    return tp::Guarded<int>(0, [&]() -> int {
        const auto target = tp::TextTargetOf(dc);
        if (!target) return 0;
        const auto counted = tp::CountedText(text, count);
        if (!counted) return 0;
        if (!rect) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const ShownText shown = Shown(*counted, format);
        const tp::TabbedText measure(
            *target->face, (format & DT_EXPANDTABS) ? tp::Tabs::Expanded : tp::Tabs::AsCharacters);
        const auto lines = LinesOf(shown.text, format, tp::WidthOf(*rect), measure);
        // Multiplied in 64 bits and then clamped, so a huge number of lines can't overflow the
        // result.
        const int height = tp::ClampedCoordinate(static_cast<long long>(lines.size()) *
                                                 target->face->Metrics().height);
        if (format & DT_CALCRECT) {
            rect->right =
                tp::ClampedCoordinate(0LL + rect->left + WidestLine(shown.text, lines, measure));
            rect->bottom = tp::ClampedCoordinate(0LL + rect->top + height);
            return height;
        }
        DrawLines(*target, measure, shown, lines, *rect, format);
        return height;
    });
}
