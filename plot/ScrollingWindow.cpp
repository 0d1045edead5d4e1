#include "tessak/ScrollingWindow.h"

#include <algorithm>

#include "frame/resources/resource.h"
#include "tessak/platform/pixelcolumn.h"

namespace {

constexpr int kFirstStackTop = 600;
constexpr int kRunRows = 1024;

// The row of a value on a chart of `height` rows, counted from the bottom; -1 when its pixel
// (y = (height - 1) - height * value from the top, truncated) lies off the chart. The row is
// tested before it becomes an integer, so a value far outside the chart (or not a number)
// draws nothing rather than overflowing the conversion.
int ValueRow(int height, float value) {
    const double y = (height - 1) - height * static_cast<double>(value);
    if (!(y > -1.0 && y < height)) return -1;
    return height - 1 - static_cast<int>(y);
}

// The next window's top-left corner on the screen, shared by every chart of the process.
int nextX = 0;
int nextY = kFirstStackTop;

} // namespace

BEGIN_MESSAGE_MAP(ScrollingWindow, CDialog)
END_MESSAGE_MAP()

ScrollingWindow::ScrollingWindow(CWnd* pParent)
    : CDialog(IDD_SCROLLING_WINDOW, pParent), m_chartHeight(0),
      m_chartWidth(0), m_scrollRect{0, 0, 0, 0}, m_open(0) {
    // The creation step gets no parent: the framework's default owner applies.
    if (!Create(IDD_SCROLLING_WINDOW, NULL))
        AfxMessageBox("Couldn't create the ScrollingWindow!", MB_OK);
}

ScrollingWindow::~ScrollingWindow() = default;

void ScrollingWindow::DoDataExchange(CDataExchange*) {}

void ScrollingWindow::Set(const char* title, int height, int width) {
    SetWindowText(title);
    m_chartHeight = height;
    m_chartWidth = width;
    m_scrollRect = RECT{0, 0, width, height};
    SetWindowPos(&CWnd::wndTop, nextX, nextY, width, height, SWP_NOACTIVATE);
    nextY -= height;
    if (nextY < 0) {
        nextY = kFirstStackTop;
        nextX += width;
    }
}

void ScrollingWindow::Open() {
    ShowWindow(SW_SHOW);
    GetClientRect(&m_scrollRect);
    m_chartHeight = m_scrollRect.bottom;
    m_chartWidth = m_scrollRect.right;
    m_open = 1;
}

void ScrollingWindow::Close() {
    if (m_open != 1) return;
    ShowWindow(SW_HIDE);
    m_open = 0;
}

// Add makes the window test too, like Plot and PlotMany: a chart whose window has gone has no
// device context to draw on, so the call leaves everything as it is instead of failing there.
CDC* ScrollingWindow::BeginColumn(bool checkWindow) {
    if (!m_open) return nullptr;
    if (checkWindow && !::IsWindow(m_hWnd)) return nullptr;
    CDC* dc = GetDC();
    if (dc == nullptr) return nullptr;
    dc->ScrollDC(-1, 0, &m_scrollRect, NULL, NULL, NULL);
    return dc;
}

void ScrollingWindow::EndColumn(CDC* dc) {
    ReleaseDC(dc);
}

// The new column, rows counted from the bottom, in runs of up to kRunRows: `fill(first, run, n)`
// gives the colours of rows first … first + n - 1, and each run is one pixel-column call, which
// sets the pixels exactly as a SetPixelV per row, in the same order, would.
template <typename Fill>
void ScrollingWindow::DrawColumn(CDC* dc, PixelColumnFailure failure, Fill fill) {
    COLORREF run[kRunRows];
    for (int first = 0; first < m_chartHeight; first += kRunRows) {
        const int n = std::min(kRunRows, m_chartHeight - first);
        fill(first, run, n);
        const int set = SetPixelColumnV(dc->GetSafeHdc(), m_chartWidth - 2,
                                        m_chartHeight - 1 - first, run, n, failure);
        if (failure == PIXELCOLUMN_STOP_AT_FAILURE && set < n) return;
    }
}

void ScrollingWindow::Add(unsigned long* colours, int count) {
    // With no colour to draw, the call is not a column at all: nothing scrolls.
    if (count < 1 || colours == nullptr) return;
    CDC* dc = BeginColumn(true);
    if (dc == nullptr) return;
    DrawColumn(dc, PIXELCOLUMN_STOP_AT_FAILURE, [&](int first, COLORREF* run, int n) {
        for (int i = first; i < first + n; ++i) {
            int index = static_cast<int>(static_cast<double>(i) / m_chartHeight *
                                         static_cast<float>(count));
            if (index >= count) index = count - 1;
            run[i - first] = static_cast<COLORREF>(colours[index]);
        }
    });
    EndColumn(dc);
}

void ScrollingWindow::Plot(float value, long colour, long background) {
    PlotMany(&value, &colour, 1, background);
}

void ScrollingWindow::PlotMany(float* values, long* colours, int count, long background) {
    CDC* dc = BeginColumn(true);
    if (dc == nullptr) return;
    DrawColumn(dc, PIXELCOLUMN_SKIP_FAILURES, [&](int first, COLORREF* run, int n) {
        std::fill_n(run, n, static_cast<COLORREF>(background));
        for (int k = 0; k < count; ++k) {
            const int i = ValueRow(m_chartHeight, values[k]);
            if (i >= first && i < first + n) run[i - first] = static_cast<COLORREF>(colours[k]);
        }
    });
    EndColumn(dc);
}
