/*
 * Surrounds a chart with a value scale, a time scale and a title, and can write the whole as one
 * PNG picture. On screen each part is a window of its own, placed around the chart's window by
 * OpenScales; for a picture PaintFigure lays out the same parts in a single device context, using
 * the same painters. Both read the scales, rows and columns that Open stores, so Open comes before
 * plotting or writing.
 */
#include "tessak/ScaledChart.h"

#include "frame/SystemErrorText.h"
#include "plot/ScalePainting.h"
#include "plot/ScaleWindow.h"
#include "tessak/platform/kernel.h"

namespace tessak {
namespace {

// Outer size minus client size of the chart's window, so that its client area gets exactly the
// rows and columns asked for.
SIZE FrameOf(HWND chart) {
    RECT outer{}, client{};
    GetWindowRect(chart, &outer);
    GetClientRect(chart, &client);
    // A client rectangle starts at 0,0, so its right and bottom are its width and height. An outer
    // width of 210 around a client width of 200 gives 10, which Open adds to the columns.
    return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

// `area` is in the target's coordinates and the source starts at 0,0: for an area whose top left
// is 0,20, the target's pixel 0,20 comes from the window's 0,0.
void CopyPixels(HWND window, HDC to, const RECT& area) {
    HDC from = GetDC(window);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            SetPixelV(to, x, y, GetPixel(from, x - area.left, y - area.top));
    ReleaseDC(window, from);
}

std::string LastErrorText() {
    LPSTR text = FormatSystemErrorText(GetLastError());
    // Falls back to a fixed text when the system has none for the error; LocalFree accepts the
    // null pointer of that case.
    std::string reason = text ? text : noSystemErrorText;
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
        reason.pop_back();
    return reason;
}

} // namespace

// Defined here, where ScaleWindow is a complete type, as the unique pointers need in order to
// delete their windows.
ScaledChart::ScaledChart() = default;
ScaledChart::~ScaledChart() = default;

bool ScaledChart::Open(const char* caption, int rows, int columns, const ChartScales& scales) {
    if (!chart_.m_hWnd) return false;
    // Stored before OpenScales runs, because opening a scale paints it at once from these fields.
    scales_ = scales;
    rows_ = rows;
    columns_ = columns;
    const SIZE frame = FrameOf(chart_.m_hWnd);
    chart_.Set(caption, rows + frame.cy, columns + frame.cx);
    chart_.Open();
    OpenScales();
    return true;
}

// The value scale stands right of the chart, level with its rows; the time scale under it; the
// title over it, as wide as both.
void ScaledChart::OpenScales() {
    RECT outer{};
    POINT client{};
    GetWindowRect(chart_.m_hWnd, &outer);
    ClientToScreen(chart_.m_hWnd, &client);
    const bool values = !scales_.ticks.empty();
    // The title reaches as far as the value scale, or only to the chart's outer edge when there
    // are no ticks.
    const int right = outer.right + (values ? kValueScaleWidth : 0);
    auto open = [](std::unique_ptr<ScaleWindow>& scale, bool wanted, ScaleWindow::Painter painter,
                   const RECT& place) {
        if (!wanted) return;
        // An existing window keeps its first painter. That suffices because the painters capture
        // `this` and read the current scales each time they paint.
        if (!scale) scale = std::make_unique<ScaleWindow>(std::move(painter));
        scale->Open(place);
    };
    open(
        valueScale_, values,
        [this](HDC dc, const RECT& area) {
            PaintValueScale(dc, area, scales_.range, scales_.ticks);
        },
        RECT{outer.right, client.y, right, client.y + rows_});
    open(
        timeScale_, scales_.secondsPerColumn > 0,
        [this](HDC dc, const RECT& area) {
            PaintTimeScale(dc, area, TimeTicks(columns_, scales_.secondsPerColumn));
        },
        RECT{client.x, outer.bottom, client.x + columns_, outer.bottom + kTimeScaleHeight});
    open(
        title_, !scales_.title.empty(),
        [this](HDC dc, const RECT& area) { PaintTitle(dc, area, scales_.title); },
        RECT{client.x, outer.top - kTitleHeight, right, outer.top});
}

void ScaledChart::Close() {
    chart_.Close();
    // The windows are hidden, not destroyed, so the next Open moves and shows them again.
    for (const auto* scale : {&title_, &valueScale_, &timeScale_})
        if (*scale) (*scale)->Hide();
}

void ScaledChart::Plot(double value, long colour, long background) {
    // The value is converted by the range for a chart of `rows_` rows, so the plotted curve
    // follows the same range as the marks beside it.
    chart_.Plot(scales_.range.Fraction(value, rows_), colour, background);
}

bool ScaledChart::Owns(HWND window) const {
    if (window && window == chart_.m_hWnd) return true;
    // The null test keeps a null handle from matching a scale whose window was never made.
    for (const auto* scale : {&title_, &valueScale_, &timeScale_})
        if (*scale && window && (*scale)->Handle() == window) return true;
    return false;
}

// Counts only the parts the scales call for and uses client sizes, so the chart's frame is not in
// the picture. PaintFigure's layout must agree with these sums.
SIZE ScaledChart::FigureSize() const {
    const int titleHeight = scales_.title.empty() ? 0 : kTitleHeight;
    const int timeHeight = scales_.secondsPerColumn > 0 ? kTimeScaleHeight : 0;
    return {columns_ + (scales_.ticks.empty() ? 0 : kValueScaleWidth),
            titleHeight + rows_ + timeHeight};
}

void ScaledChart::PaintFigure(HDC dc, POINT origin) const {
    const SIZE size = FigureSize();
    const int top = origin.y + (scales_.title.empty() ? 0 : kTitleHeight);
    const int left = origin.x, middle = left + columns_, right = left + size.cx;
    const int bottom = top + rows_;
    if (!scales_.title.empty()) PaintTitle(dc, RECT{left, origin.y, right, top}, scales_.title);
    CopyPixels(chart_.m_hWnd, dc, RECT{left, top, middle, bottom});
    if (!scales_.ticks.empty())
        PaintValueScale(dc, RECT{middle, top, right, bottom}, scales_.range, scales_.ticks);
    if (scales_.secondsPerColumn <= 0) return;
    PaintTimeScale(dc, RECT{left, bottom, middle, bottom + kTimeScaleHeight},
                   TimeTicks(columns_, scales_.secondsPerColumn));
    // An empty title paints just the background, filling the corner below the value scale and
    // right of the time scale. Without ticks `middle` equals `right` and the corner has no width.
    PaintTitle(dc, RECT{middle, bottom, right, bottom + kTimeScaleHeight}, "");
}

bool ScaledChart::WritePng(const std::string& path, std::string& error) const {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TessakChartFigure";
    RegisterClassA(&windowClass); // a second time fails harmlessly
    const SIZE size = FigureSize();
    // Never shown: it only holds the pixels until they are written.
    HWND picture = CreateWindowExA(0, "TessakChartFigure", "", WS_POPUP, 0, 0, size.cx, size.cy,
                                   nullptr, nullptr, nullptr, nullptr);
    BOOL saved = FALSE;
    if (picture) {
        HDC dc = GetDC(picture);
        PaintFigure(dc, POINT{0, 0});
        // Released before saving, when the drawing is complete.
        ReleaseDC(picture, dc);
        saved = SaveWindowSurfacePng(picture, path.c_str());
    }
    // The error text is fetched before DestroyWindow, which could replace the last error. It also
    // covers a picture window that could not be made, as `saved` is then still FALSE.
    if (!saved) error = "cannot write " + path + ": " + LastErrorText();
    if (picture) DestroyWindow(picture);
    return saved != FALSE;
}

} // namespace tessak
