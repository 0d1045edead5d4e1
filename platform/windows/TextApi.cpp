// The text state of a device context, text metrics and extents, and TextOutA.
#include "drawing/Fonts.h"
#include "drawing/GdiObjects.h"
#include "drawing/TextRenderer.h"
#include "kernel/CallBoundary.h"
#include "windows/DeviceContext.h"
#include "windows/TextContext.h"

#include <utility>

namespace tp = tessak::platform;

namespace tessak::platform {

// The face is looked up at the first text call and kept in the context until SelectObject puts in
// another font. A failed lookup leaves it null, so the next call tries again. The pointer returned
// is borrowed from the context.
const FontFace* FaceOfContext(DeviceContext& context) {
    if (!context.face) context.face = FaceOfFont(context.font);
    return context.face.get();
}

std::optional<TextTarget> TextTargetOf(HDC dc) {
    DeviceContext* context = UsableDeviceContext(dc);
    if (!context) return std::nullopt;
    const FontFace* face = FaceOfContext(*context);
    if (!face) return std::nullopt;
    return TextTarget{context, face};
}

// Underline and strikeout come from the font's description, not from its face; a font without a
// description gets neither.
TextInk InkOf(const TextTarget& target) {
    const auto font = LogFontOf(target.context->font);
    return TextInk{target.context->textColour, font && font->lfUnderline != 0,
                   font && font->lfStrikeOut != 0};
}

// The cell is cut to both `clip` and the surface before it is filled, so that only pixels really
// changed are marked dirty. The fill has to come before the glyphs, or it would paint over them.
// Cell and glyphs are marked separately, since in transparent mode the first rectangle stays empty
// and only the glyphs count.
RECT DrawLineAt(const TextTarget& target, POINT origin, std::string_view text, const RECT& clip) {
    DeviceContext& context = *target.context;
    Surface& surface = context.window->OwnSurface();
    RECT changed{};
    if (context.backgroundMode == OPAQUE) {
        changed = Intersection(Intersection(TextCell(*target.face, origin, text), clip),
                               surface.Bounds());
        surface.Fill(changed, context.backgroundColour);
    }
    const RECT drawn = DrawTextLine(surface, *target.face, origin, text, InkOf(target), clip);
    context.MarkDirty(changed);
    context.MarkDirty(drawn);
    return drawn;
}

// Null text passes only with a count of 0 and gives an empty view; with -1 it is refused, as there
// is no NUL to run to. For "abc", -1 gives three characters and 2 gives "ab". A positive count is
// taken at its word, so the caller must have that many bytes readable.
std::optional<std::string_view> CountedText(LPCSTR text, int count) {
    if (count < -1 || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    if (!text) return std::string_view{};
    return count == -1 ? std::string_view(text)
                       : std::string_view(text, static_cast<size_t>(count));
}

} // namespace tessak::platform

namespace {

// The member pointer picks which field is swapped, and the casts bridge the API's type and the
// field's. `failed` must be a value the setters never store, or callers could not tell a failure
// from a previous value.
template <typename Value, typename Field>
Value Exchange(HDC dc, Field tp::DeviceContext::*field, Value value, Value failed) {
    tp::DeviceContext* context = tp::UsableDeviceContext(dc);
    if (!context) return failed;
    const Value previous = static_cast<Value>(context->*field);
    context->*field = value;
    return previous;
}

template <typename Value, typename Field>
Value Read(HDC dc, Field tp::DeviceContext::*field, Value failed) {
    tp::DeviceContext* context = tp::UsableDeviceContext(dc);
    return context ? static_cast<Value>(context->*field) : failed;
}

} // namespace

// Font or brush is decided by the object itself, and the one it replaces is returned so that the
// caller can put it back. An object of neither kind leaves the context as it was.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    return tp::Guarded<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
        tp::DeviceContext* context = tp::UsableDeviceContext(dc);
        if (!context) return nullptr;
        HGDIOBJ previous = nullptr;
        if (tp::IsFontObject(object)) {
            previous = std::exchange(context->font, object);
            // The cached face belongs to the font just replaced; if it stayed, FaceOfContext would
            // go on drawing and measuring with it. The new face is found only when a text call
            // needs it.
            context->face = nullptr;
        } else if (tp::IsBrush(object)) {
            previous = std::exchange(context->brush, object);
        } else {
            SetLastError(ERROR_INVALID_HANDLE);
        }
        return previous;
    });
}

// The mask keeps the low 24 bits, so 0xFF112233 is stored as 0x00112233, and no stored colour can
// equal CLR_INVALID, the failure answer.
COLORREF SetTextColor(HDC dc, COLORREF colour) {
    return Exchange(dc, &tp::DeviceContext::textColour, colour & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) {
    return Read(dc, &tp::DeviceContext::textColour, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF colour) {
    return Exchange(dc, &tp::DeviceContext::backgroundColour, colour & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) {
    return Read(dc, &tp::DeviceContext::backgroundColour, CLR_INVALID);
}

// Since only the two known modes are let through, and neither is 0, a result of 0 means failure.
int SetBkMode(HDC dc, int mode) {
    if (mode != OPAQUE && mode != TRANSPARENT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &tp::DeviceContext::backgroundMode, mode, 0);
}
int GetBkMode(HDC dc) {
    return Read(dc, &tp::DeviceContext::backgroundMode, 0);
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const auto target = tp::TextTargetOf(dc);
        if (!target || !metrics) return FALSE;
        const tp::FaceMetrics& m = target->face->Metrics();
        const auto font = tp::LogFontOf(target->context->font);
        *metrics = TEXTMETRICA{};
        metrics->tmHeight = m.height;
        metrics->tmAscent = m.ascent;
        metrics->tmDescent = m.descent;
        // The part of the line height beyond the character height: a height of 16 with characters
        // of 13 gives 3.
        metrics->tmInternalLeading = m.height - m.characterHeight;
        metrics->tmAveCharWidth = m.averageWidth;
        metrics->tmMaxCharWidth = m.maxWidth;
        // FW_DONTCARE is no real weight, so it is reported as FW_NORMAL, as is a font without a
        // description.
        metrics->tmWeight = font && font->lfWeight != FW_DONTCARE ? font->lfWeight : FW_NORMAL;
        metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
        metrics->tmFirstChar = 0x20;
        metrics->tmLastChar = 0xFF;
        metrics->tmDefaultChar = 0x1F;
        metrics->tmBreakChar = 0x20;
        metrics->tmItalic = font && font->lfItalic ? 1 : 0;
        metrics->tmUnderlined = font && font->lfUnderline ? 1 : 0;
        metrics->tmStruckOut = font && font->lfStrikeOut ? 1 : 0;
        // As the system has it, the low bit set means a font of variable pitch.
        metrics->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : 1) | 0x06);
        metrics->tmCharSet = ANSI_CHARSET;
        return TRUE;
    });
}

// The height is the face's line height whatever the text, so an empty string still has it. `size`
// is written only once every check has passed.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const auto target = tp::TextTargetOf(dc);
        if (!target) return FALSE;
        const auto line = tp::CountedText(text, count);
        if (!line) return FALSE;
        if (!size) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *size = SIZE{target->face->Width(*line), target->face->Metrics().height};
        return TRUE;
    });
}

// The point is the top left of the text's cell, not its baseline, and the clip is the whole
// surface. Text lying wholly outside still answers TRUE, because the rectangle DrawLineAt returns
// is not looked at.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const auto target = tp::TextTargetOf(dc);
        if (!target) return FALSE;
        const auto line = tp::CountedText(text, count);
        if (!line) return FALSE;
        tp::DrawLineAt(*target, POINT{x, y}, *line, target->context->window->OwnSurface().Bounds());
        return TRUE;
    });
}
