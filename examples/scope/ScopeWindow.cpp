/*
 * Receives text and sample blocks as window messages and turns each block into one level point,
 * one spectrogram column and an addition to the recording. CreateAndOpen has to run before
 * messages can arrive: it sizes the charts, then stands the scale windows around the places the
 * charts took. SaveCharts copies the charts' surfaces and repaints the scales into one figure
 * through the painters the scale windows use. Scales and charts line up because both are sized
 * from width_, bins_ and levelRows.
 */
#include "ScopeWindow.h"

#include <string_view>

#include "Figure.h"
#include "Scales.h"

namespace scope {

namespace {

constexpr int levelRows = 64;
constexpr long traceColour = RGB(90, 230, 130);
constexpr long traceBackground = RGB(14, 16, 26);

// Outer size minus client size of a chart window, so a chart's client area gets exactly the
// rows and columns asked for.
SIZE FrameOf(CWnd& chart) {
    RECT outer{}, client{};
    GetWindowRect(chart.m_hWnd, &outer);
    GetClientRect(chart.m_hWnd, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are already its width and height.
    return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

void Place(ScrollingWindow& chart, const char* title, int rows, int columns) {
    const SIZE frame = FrameOf(chart);
    chart.Set(title, rows + frame.cy, columns + frame.cx);
    chart.Open();
}

} // namespace

BEGIN_MESSAGE_MAP(ScopeWindow, CWnd)
ON_MESSAGE(WM_SCOPE_TEXT, OnText)
ON_MESSAGE(WM_SCOPE_DATA, OnData)
END_MESSAGE_MAP()

ScopeWindow::ScopeWindow(int width, int bins, int rate, int block)
    : width_(width), bins_(bins), rate_(rate), block_(block),
      title_([this](HDC dc, const RECT& area) {
          DrawTitle(dc, area,
                    "tessak scope: level and spectrogram at " + std::to_string(rate_) + " Hz");
      }),
      levelScale_(
          [](HDC dc, const RECT& area) { DrawValueScale(dc, area, LevelTicks(levelRows)); }),
      spectrumScale_([this](HDC dc, const RECT& area) {
          DrawValueScale(dc, area, FrequencyTicks(bins_, rate_));
      }),
      timeScale_([this](HDC dc, const RECT& area) {
          // The cast keeps this from being a whole-number division: 320 samples at 16000 Hz make
          // 0.02 s a column, where integers would give 0 and TimeTicks no marks.
          DrawTimeScale(dc, area, TimeTicks(width_, double(block_) / rate_));
      }),
      spectrogram_(bins) {}

BOOL ScopeWindow::CreateAndOpen() {
    if (!Create(nullptr, "tessak scope listener", WS_OVERLAPPED, RECT{0, 0, 1, 1}, nullptr, 0))
        return FALSE;
    // Both chart windows must exist by now, since Place measures their frames before it opens
    // them.
    if (!level_.m_hWnd || !spectrum_.m_hWnd) return FALSE;
    // Charts stack upward from the first one placed: the spectrogram below, the level above.
    Place(spectrum_, "tessak scope: spectrogram", bins_, width_);
    Place(level_, "tessak scope: level", levelRows, width_);
    OpenScales();
    return TRUE;
}

namespace {

// Where a chart's client area and its window stand on the screen.
struct ChartPlace {
    RECT outer;
    POINT client;
};

ChartPlace PlaceOf(const CWnd& chart) {
    ChartPlace place{};
    GetWindowRect(chart.m_hWnd, &place.outer);
    ClientToScreen(chart.m_hWnd, &place.client);
    return place;
}

} // namespace

// Each value scale stands right of its chart, level with its rows; the time scale under the
// spectrogram, the title over the level chart.
void ScopeWindow::OpenScales() {
    // The positions are read back from the screen, so both charts must have been placed before
    // this runs.
    const ChartPlace level = PlaceOf(level_), spectrum = PlaceOf(spectrum_);
    levelScale_.Open(RECT{level.outer.right, level.client.y, level.outer.right + kValueScaleWidth,
                          level.client.y + levelRows});
    spectrumScale_.Open(RECT{spectrum.outer.right, spectrum.client.y,
                             spectrum.outer.right + kValueScaleWidth, spectrum.client.y + bins_});
    timeScale_.Open(RECT{spectrum.client.x, spectrum.outer.bottom, spectrum.client.x + width_,
                         spectrum.outer.bottom + kTimeScaleHeight});
    title_.Open(RECT{level.client.x, level.outer.top - kTitleHeight,
                     level.outer.right + kValueScaleWidth, level.outer.top});
}

bool ScopeWindow::IsOwnWindow(HWND window) const {
    // A scale that did not open has a null handle; skipping those keeps a null window from
    // matching.
    for (HWND own : {level_.m_hWnd, spectrum_.m_hWnd, title_.Handle(), levelScale_.Handle(),
                     spectrumScale_.Handle(), timeScale_.Handle()})
        if (own && window == own) return true;
    return false;
}

// The picture lays the parts out as the screen does, without the windows' frames.
std::vector<FigurePart> ScopeWindow::FigureParts() const {
    // With width_ 400 and bins_ 128, the right edge is 464, the level chart starts at row 24, the
    // spectrogram at 88 and the time scale at 216.
    const int right = width_ + kValueScaleWidth;
    const int levelTop = kTitleHeight, spectrumTop = levelTop + levelRows;
    const int timeTop = spectrumTop + bins_;
    auto paint = [](const ScaleWindow& scale) {
        // The painter holds a reference to a member window, so the parts must not outlive this
        // ScopeWindow. It paints whether or not that scale's window is open.
        return [&scale](HDC dc, const RECT& area) { scale.PaintInto(dc, area); };
    };
    return {
        {RECT{0, 0, right, kTitleHeight}, paint(title_)},
        {RECT{0, levelTop, width_, spectrumTop}, CopyOf(level_.m_hWnd)},
        {RECT{width_, levelTop, right, spectrumTop}, paint(levelScale_)},
        {RECT{0, spectrumTop, width_, timeTop}, CopyOf(spectrum_.m_hWnd)},
        {RECT{width_, spectrumTop, right, timeTop}, paint(spectrumScale_)},
        {RECT{0, timeTop, width_, timeTop + kTimeScaleHeight}, paint(timeScale_)},
        {RECT{width_, timeTop, right, timeTop + kTimeScaleHeight},
         [](HDC dc, const RECT& area) { DrawTitle(dc, area, ""); }},
    };
}

LRESULT ScopeWindow::OnText(WPARAM text, LPARAM) {
    std::string_view line = reinterpret_cast<const char*>(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // The trimmed view has no terminator at its new end, so its length is passed as the precision.
    std::printf("  audio: %.*s\n", static_cast<int>(line.size()), line.data());
    return 0;
}

LRESULT ScopeWindow::OnData(WPARAM samples, LPARAM count) {
    const auto* block = reinterpret_cast<const float*>(samples);
    const int n = static_cast<int>(count);
    lastLevel_ = LevelFraction(block, n);
    level_.Plot(static_cast<float>(lastLevel_), traceColour, traceBackground);
    // The column is the sonogram's own buffer, bins_ entries long, and the next block overwrites
    // it.
    spectrum_.Add(const_cast<unsigned long*>(spectrogram_.Column(block, n).data()), bins_);
    // A full or stopped recording does not stop the charts: the block has been drawn by now and is
    // still counted.
    if (recording_active_) recording_.Append(block, n);
    ++blocks_;
    return 0;
}

bool ScopeWindow::SaveCharts(const std::string& folder, std::string* error) {
    for (auto [chart, name] : {std::pair{&level_, "level.png"}, {&spectrum_, "spectrogram.png"}}) {
        const std::string path = folder + "/" + name;
        // The first failure ends the saving; files written before it stay in the folder.
        if (!SaveWindowSurfacePng(chart->m_hWnd, path.c_str())) {
            *error = path;
            return false;
        }
    }
    const std::string figure = folder + "/scope.png";
    // Must match the extent of the rectangles in FigureParts: 464 by 238 in the example there.
    const SIZE size{width_ + kValueScaleWidth, kTitleHeight + levelRows + bins_ + kTimeScaleHeight};
    if (!SaveFigure(FigureParts(), size, figure)) {
        *error = figure;
        return false;
    }
    return true;
}

} // namespace scope
