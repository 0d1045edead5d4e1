/*
 * Paints message box icons onto a surface by laying filled shapes over one another.
 * DrawMessageBoxIcon picks a routine by icon, and each routine gives its shapes in the icon's own
 * coordinates; Fill moves them to the target point and limits them to the icon's square. Later
 * shapes cover earlier ones, so the order of the calls within a routine matters.
 */
#include "display/MessageBoxIcons.h"

#include "drawing/FontService.h"
#include "drawing/Shapes.h"
#include "drawing/TextRenderer.h"

namespace tessak::platform {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr double kCentre = kMessageBoxIconSize / 2.0;

RECT IconArea(POINT at) {
    return RECT{at.x, at.y, at.x + kMessageBoxIconSize, at.y + kMessageBoxIconSize};
}

// A shape given in the icon's own coordinates, placed at `at`.
ShapeTest Placed(POINT at, ShapeTest shape) {
    // Captures by value, so the returned test does not depend on the arguments' lifetime. It
    // subtracts `at` because it is asked about surface points, while the shape knows only icon
    // coordinates.
    return [at, shape](double x, double y) { return shape(x - at.x, y - at.y); };
}

void Fill(Surface& surface, POINT at, COLORREF colour, ShapeTest shape) {
    FillShape(surface, IconArea(at), colour, Placed(at, std::move(shape)));
}

void DrawHand(Surface& surface, POINT at) {
    Fill(surface, at, kErrorRed, Disc(kCentre, kCentre, 15));
    Fill(surface, at, kWhite, Stroke(10, 10, 22, 22, 4));
    Fill(surface, at, kWhite, Stroke(22, 10, 10, 22, 4));
}

void DrawExclamation(Surface& surface, POINT at) {
    // The black triangle goes first and the smaller yellow one on top, which leaves a black rim
    // around it.
    Fill(surface, at, kBlack, Triangle(kCentre, 1, 31.5, 30, 0.5, 30));
    Fill(surface, at, kWarningYellow, Triangle(kCentre, 3.5, 29.5, 28.5, 2.5, 28.5));
    Fill(surface, at, kBlack, Stroke(kCentre, 11, kCentre, 19.5, 3.5));
    Fill(surface, at, kBlack, Disc(kCentre, 24.5, 2));
}

void DrawInformation(Surface& surface, POINT at) {
    Fill(surface, at, kInformationBlue, Disc(kCentre, kCentre, 15));
    Fill(surface, at, kWhite, Disc(kCentre, 9, 2.5));
    Fill(surface, at, kWhite, Stroke(kCentre, 14, kCentre, 24, 4));
}

// The question mark is the sans face's own glyph, bold, centred in the disc.
void DrawQuestion(Surface& surface, POINT at) {
    Fill(surface, at, kQuestionBlue, Disc(kCentre, kCentre, 15));
    const auto face = FaceFor(FontRequest{"sans-serif", FaceSize{-22}, 700, false, false});
    // Without a face the icon stays a plain blue disc.
    if (!face) return;
    const FaceMetrics& m = face->Metrics();
    // Centres the glyph's width and the face's full height: in a 32-pixel icon, a width of 12
    // starts 10 pixels in.
    const POINT origin{at.x + (kMessageBoxIconSize - face->Width("?")) / 2,
                       at.y + (kMessageBoxIconSize - m.height) / 2};
    DrawTextLine(surface, *face, origin, "?", TextInk{kWhite}, IconArea(at));
}

} // namespace

void DrawMessageBoxIcon(Surface& surface, MessageBoxIcon icon, POINT at) {
    switch (icon) {
    case MessageBoxIcon::Hand:
        return DrawHand(surface, at);
    case MessageBoxIcon::Question:
        return DrawQuestion(surface, at);
    case MessageBoxIcon::Exclamation:
        return DrawExclamation(surface, at);
    case MessageBoxIcon::Asterisk:
        return DrawInformation(surface, at);
    case MessageBoxIcon::NoIcon:
        return;
    }
}

} // namespace tessak::platform
