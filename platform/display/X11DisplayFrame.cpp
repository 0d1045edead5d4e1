// The frame and caption bar the X11 display draws around a window no manager frames.
#include "display/X11DisplayState.h"
#include "display/X11Image.h"
#include "drawing/TextRenderer.h"

namespace tessak::platform {
namespace {

constexpr COLORREF kCaptionColour = RGB(0, 0, 128); // navy, as captions are
constexpr COLORREF kCaptionTextColour = RGB(255, 255, 255);
constexpr int kCaptionIndent = 4;

} // namespace

// Everything outside the client area, which keeps its pixels.
void X11Display::State::DrawFrame(const Mirror& mirror) {
    if (mirror.framing == X11Framing::ByManager) return;
    const auto [width, height] = ExtentOf(mirror.windowRect);
    const SIZE client = ExtentOf(mirror.clientRect);
    const int left = mirror.clientRect.left - mirror.windowRect.left;
    const int top = mirror.clientRect.top - mirror.windowRect.top;
    const int right = left + client.cx;
    const int bottom = top + client.cy;
    XSetForeground(display, gc, ToServerPixel(kFrameColour));
    XFillRectangle(display, mirror.xWindow, gc, 0, 0, width, top);
    XFillRectangle(display, mirror.xWindow, gc, 0, bottom, width, height - bottom);
    XFillRectangle(display, mirror.xWindow, gc, 0, top, left, bottom - top);
    XFillRectangle(display, mirror.xWindow, gc, right, top, width - right, bottom - top);
    if (top > left) DrawCaption(mirror, RECT{left, left, right, top});
}

// The caption's text is drawn as the window's own text is, by the font service.
void X11Display::State::DrawCaption(const Mirror& mirror, const RECT& bar) {
    Surface pixels(WidthOf(bar), HeightOf(bar), kCaptionColour);
    if (captionFace) {
        const POINT origin{kCaptionIndent, (pixels.Height() - captionFace->Metrics().height) / 2};
        DrawTextLine(pixels, *captionFace, origin, mirror.caption, TextInk{kCaptionTextColour},
                     pixels.Bounds());
    }
    PutSurface(display, mirror.xWindow, gc, pixels, pixels.Bounds(), bar.left, bar.top);
}

void X11Display::State::Redraw(Mirror& mirror) {
    DrawFrame(mirror);
    DrawClient(mirror, RECT{0, 0, mirror.width, mirror.height});
}

} // namespace tessak::platform
