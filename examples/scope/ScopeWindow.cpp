/*
 * Receives texts and sample blocks as window messages and draws each block into both charts.
 * OnData does the work for a block: it plots the level, adds a spectrum column, and passes the
 * samples to the recording while that is active. CreateAndOpen has to succeed first, as it makes
 * the window that the messages are addressed to. SaveCharts then writes each chart alone and both
 * together as one figure.
 */
#include "ScopeWindow.h"

#include <algorithm>
#include <string_view>

#include "Figure.h"
#include "Scales.h"

namespace scope {

namespace {

constexpr long traceColour = RGB(90, 230, 130);
constexpr long traceBackground = RGB(14, 16, 26);

} // namespace

BEGIN_MESSAGE_MAP(ScopeWindow, CWnd)
ON_MESSAGE(WM_SCOPE_TEXT, OnText)
ON_MESSAGE(WM_SCOPE_DATA, OnData)
END_MESSAGE_MAP()

ScopeWindow::ScopeWindow(int width, int bins, int rate, int block)
    : width_(width), bins_(bins), rate_(rate), block_(block), spectrogram_(bins) {}

BOOL ScopeWindow::CreateAndOpen() {
    if (!Create(nullptr, "tessak scope listener", WS_OVERLAPPED, RECT{0, 0, 1, 1}, nullptr, 0))
        return FALSE;
    // Charts stack upward from the first one placed: the spectrogram below, the level above.
    return spectrum_.Open("tessak scope: spectrogram", bins_, width_,
                          SpectrumScales(rate_, block_)) &&
           level_.Open("tessak scope: level", kLevelRows, width_, LevelScales(rate_));
}

bool ScopeWindow::IsOwnWindow(HWND window) const {
    return level_.Owns(window) || spectrum_.Owns(window);
}

// The picture lays the charts out as the screen does: the level with the title over the
// spectrogram with the time scale.
std::vector<FigurePart> ScopeWindow::FigureParts() const {
    // The painter holds a reference to the chart, so the parts must not outlive this window. It
    // uses only the top left corner of its area; the extent comes from the chart's own figure
    // size.
    auto part = [](const tessak::ScaledChart& chart, int top) {
        const SIZE size = chart.FigureSize();
        return FigurePart{RECT{0, top, size.cx, top + size.cy}, [&chart](HDC dc, const RECT& area) {
                              chart.PaintFigure(dc, POINT{area.left, area.top});
                          }};
    };
    return {part(level_, 0), part(spectrum_, level_.FigureSize().cy)};
}

LRESULT ScopeWindow::OnText(WPARAM text, LPARAM) {
    std::string_view line = reinterpret_cast<const char*>(text);
    // Trailing line ends are cut because the format below adds its own.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::printf("  audio: %.*s\n", static_cast<int>(line.size()), line.data());
    return 0;
}

// The message carries a pointer to the floats and their number. The recording copies what it
// takes, so it does not depend on the block after this call.
LRESULT ScopeWindow::OnData(WPARAM samples, LPARAM count) {
    const auto* block = reinterpret_cast<const float*>(samples);
    const int n = static_cast<int>(count);
    lastLevelDb_ = LevelDb(block, n);
    level_.Plot(lastLevelDb_, traceColour, traceBackground);
    // The column is a buffer inside spectrogram_ that the next call to Column overwrites.
    spectrum_.Chart().Add(const_cast<unsigned long*>(spectrogram_.Column(block, n).data()), bins_);
    // Once the recording is full, Append drops the samples, but the block is still drawn and
    // counted.
    if (recording_active_) recording_.Append(block, n);
    ++blocks_;
    return 0;
}

bool ScopeWindow::SaveCharts(const std::string& folder, std::string* error) {
    // Stops at the first chart that fails; a picture written before it stays in the folder.
    for (auto [chart, name] : {std::pair{&level_, "level.png"}, {&spectrum_, "spectrogram.png"}}) {
        const std::string path = folder + "/" + name;
        if (!SaveWindowSurfacePng(chart->Chart().m_hWnd, path.c_str())) {
            *error = path;
            return false;
        }
    }
    const std::string figure = folder + "/scope.png";
    // As wide as the wider chart and as tall as both together, to match the stack that FigureParts
    // builds.
    const SIZE size{std::max(level_.FigureSize().cx, spectrum_.FigureSize().cx),
                    level_.FigureSize().cy + spectrum_.FigureSize().cy};
    if (!SaveFigure(FigureParts(), size, figure)) {
        *error = figure;
        return false;
    }
    return true;
}

} // namespace scope
