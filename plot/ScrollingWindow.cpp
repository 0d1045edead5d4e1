#include "tessak/ScrollingWindow.h"

#include "frame/resources/resource.h"

namespace {

constexpr int kFirstStackTop = 600;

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

void ScrollingWindow::Add(unsigned long* colours, int count) {
    // With no colour to draw, the call is not a column at all: nothing scrolls.
    if (count < 1 || colours == nullptr) return;
    CDC* dc = BeginColumn(true);
    if (dc == nullptr) return;
    for (int i = 0; i < m_chartHeight; ++i) {
        int index =
            static_cast<int>(static_cast<double>(i) / m_chartHeight * static_cast<float>(count));
        if (index >= count) index = count - 1;
        if (!dc->SetPixelV(m_chartWidth - 2, m_chartHeight - 1 - i,
                           static_cast<COLORREF>(colours[index])))
            break;
    }
    EndColumn(dc);
}

void ScrollingWindow::PlotBackground(CDC* dc, long background) {
    for (int i = 0; i < m_chartHeight; ++i)
        dc->SetPixelV(m_chartWidth - 2, m_chartHeight - 1 - i, static_cast<COLORREF>(background));
}

// The row is tested before it becomes an integer, so a value far outside the chart (or not a
// number) draws nothing rather than overflowing the conversion; every value whose truncated row
// lies on the chart is drawn.
void ScrollingWindow::PlotValue(CDC* dc, float value, long colour) {
    const double row = (m_chartHeight - 1) - m_chartHeight * static_cast<double>(value);
    if (!(row > -1.0 && row < m_chartHeight)) return;
    dc->SetPixelV(m_chartWidth - 2, static_cast<int>(row), static_cast<COLORREF>(colour));
}

void ScrollingWindow::Plot(float value, long colour, long background) {
    CDC* dc = BeginColumn(true);
    if (dc == nullptr) return;
    PlotBackground(dc, background);
    PlotValue(dc, value, colour);
    EndColumn(dc);
}

void ScrollingWindow::PlotMany(float* values, long* colours, int count, long background) {
    CDC* dc = BeginColumn(true);
    if (dc == nullptr) return;
    PlotBackground(dc, background);
    for (int k = 0; k < count; ++k)
        PlotValue(dc, values[k], colours[k]);
    EndColumn(dc);
}
