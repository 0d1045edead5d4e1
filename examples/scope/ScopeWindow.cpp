#include "ScopeWindow.h"

#include <string_view>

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

ScopeWindow::ScopeWindow(int width, int bins) : width_(width), bins_(bins), spectrogram_(bins) {}

BOOL ScopeWindow::CreateAndOpen() {
    if (!Create(nullptr, "tessak scope listener", WS_OVERLAPPED, RECT{0, 0, 1, 1}, nullptr, 0))
        return FALSE;
    if (!level_.m_hWnd || !spectrum_.m_hWnd) return FALSE;
    // Charts stack upward from the first one placed: the spectrogram below, the level above.
    Place(spectrum_, "tessak scope: spectrogram", bins_, width_);
    Place(level_, "tessak scope: level", levelRows, width_);
    return TRUE;
}

LRESULT ScopeWindow::OnText(WPARAM text, LPARAM) {
    std::string_view line = reinterpret_cast<const char*>(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::printf("  audio: %.*s\n", static_cast<int>(line.size()), line.data());
    return 0;
}

LRESULT ScopeWindow::OnData(WPARAM samples, LPARAM count) {
    const auto* block = reinterpret_cast<const float*>(samples);
    const int n = static_cast<int>(count);
    lastLevel_ = LevelFraction(block, n);
    level_.Plot(static_cast<float>(lastLevel_), traceColour, traceBackground);
    spectrum_.Add(const_cast<unsigned long*>(spectrogram_.Column(block, n).data()), bins_);
    if (recording_active_) recording_.Append(block, n);
    ++blocks_;
    return 0;
}

bool ScopeWindow::SaveCharts(const std::string& folder, std::string* error) {
    for (auto [chart, name] : {std::pair{&level_, "level.png"}, {&spectrum_, "spectrogram.png"}}) {
        const std::string path = folder + "/" + name;
        if (!SaveWindowSurfacePng(chart->m_hWnd, path.c_str())) {
            *error = path;
            return false;
        }
    }
    return true;
}

} // namespace scope
